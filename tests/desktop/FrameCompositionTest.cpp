// A whole frame of a control's titles (qvtxHostComposeFrame): each shown area is its own scaled
// export, placed where its box stands and stacked as the screen stacks the windows; videos and
// hidden areas are left out; a call that cannot compose writes nothing.
#include "QVTXTextCtrl.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using qvtx::test::HostLog;
using qvtx::test::LoadPicture;
using qvtx::test::Picture;
using qvtx::test::TempDir;
using qvtx::test::toWide;

namespace {

struct Box {
    int left, top, right, bottom;
};

// Whether frame pixel (x, y) lies inside box `b`.
bool Inside(const Box& b, int x, int y)
{
    return x >= b.left && x < b.right && y >= b.top && y < b.bottom;
}

// examples/media, copied so that a test can take a picture away: a video (0), an image (1), a red
// colour bar (2) and a white text over the bar (3).
class FrameComposition : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"media.json", "logo.png", "clip-thumb.png"})
            std::filesystem::copy_file(std::string(QVTX_SOURCE_DIR) + "/examples/media/" + name, dir.path() + "/" + name);
        host = qvtxHostCreateWindow(0, 0, 1280, 720);
        ctrl = CreateTextWnd(host, 16.0 / 9.0, toWide(dir.path() + "/media.json").c_str(), 1, 0);
        ASSERT_NE(ctrl, nullptr);
    }
    void TearDown() override
    {
        if (ctrl)
            DestoryTextWnd(ctrl);
        qvtxHostDestroyWindow(host);
    }

    Picture Compose(int width, int height)
    {
        Picture p;
        p.width = width;
        p.height = height;
        p.pixels.assign(static_cast<std::size_t>(width) * height, 0xDEADBEEF);
        EXPECT_EQ(qvtxHostComposeFrame(ctrl, width, height, p.pixels.data(), static_cast<int>(p.pixels.size())),
                  width * height);
        return p;
    }

    // Area `index` as TextWndSaveImage2 writes it for a frame `width` wide.
    Picture Export(int index, int width, int height)
    {
        const std::string path = dir.path() + "/area-" + std::to_string(index) + ".png";
        std::u16string wide = toWide(path);
        wide.resize(1024);
        EXPECT_EQ(TextWndSaveImage2(ctrl, index, wide.data(), width, height), 1);
        Picture p;
        EXPECT_TRUE(LoadPicture(path, p));
        return p;
    }

    Box FrameBox(int index, int width)
    {
        int b[4] = {};
        EXPECT_EQ(qvtxHostGetFrameBox(ctrl, index, width, b), 1);
        return {b[0], b[1], b[2], b[3]};
    }

    TempDir dir;
    HWND host = nullptr;
    SubtitleCtrl* ctrl = nullptr;
};

constexpr int kHandleBand = 4; // half the handle size: the export's margin around the box

} // namespace

TEST_F(FrameComposition, EveryAreaIsItsExportPlacedWhereItsBoxStands)
{
    const int W = 1920, H = 1080;
    const Picture frame = Compose(W, H);
    const Box video = FrameBox(0, W), image = FrameBox(1, W), bar = FrameBox(2, W), text = FrameBox(3, W);
    for (int index : {1, 2, 3}) {
        const Picture exported = Export(index, W, H);
        const Box box = FrameBox(index, W);
        EXPECT_EQ(exported.width, box.right - box.left + 2 * kHandleBand) << "area " << index;
        EXPECT_EQ(exported.height, box.bottom - box.top + 2 * kHandleBand) << "area " << index;
        int compared = 0;
        for (int y = box.top; y < box.bottom; ++y) {
            for (int x = box.left; x < box.right; ++x) {
                if (x < 0 || y < 0 || x >= W || y >= H)
                    continue;
                const std::uint32_t own = exported.at(x - box.left + kHandleBand, y - box.top + kHandleBand);
                // The bar lies under the text: the bar is compared where the text is not, the text
                // where it covers what lies under it.
                if ((index == 2 && Inside(text, x, y)) || (index == 3 && own >> 24 != 255))
                    continue;
                ASSERT_EQ(frame.at(x, y), own) << "area " << index << " at " << x << "," << y;
                ++compared;
            }
        }
        EXPECT_GT(compared, 500) << "area " << index;
    }
    // The text stands over the bar as on the screen: inside the text's box the bar's red shows only
    // where the text leaves it, and the text's white shows.
    int white = 0;
    for (int y = text.top; y < text.bottom; ++y)
        for (int x = text.left; x < text.right; ++x)
            white += (frame.at(x, y) & 0xFFFFFF) == 0xFFFFFF && Inside(bar, x, y);
    EXPECT_GT(white, 100);
    // The video's thumbnail is the host's to show: nothing of it is in the frame.
    for (int y = video.top; y < video.bottom; ++y) {
        for (int x = video.left; x < video.right; ++x) {
            if (!Inside(image, x, y)) {
                ASSERT_EQ(frame.at(x, y) >> 24, 0u) << x << "," << y;
            }
        }
    }
}

TEST_F(FrameComposition, ATurnedBoxIsItsTurnedExport)
{
    ASSERT_EQ(TextWndUpdateAngle(ctrl, 3, 30), 1);
    const int W = 1280, H = 720;
    // Its square reaches over the image and the bar: they are hidden.
    TextWndShow(ctrl, 1, 0);
    TextWndShow(ctrl, 2, 0);
    const Picture frame = Compose(W, H);
    const Picture exported = Export(3, W, H);
    const Box box = FrameBox(3, W);
    ASSERT_EQ(box.right - box.left, box.bottom - box.top) << "a turned box takes the square of its diagonal";
    ASSERT_EQ(exported.width, box.right - box.left + 2 * kHandleBand);
    for (int y = std::max(0, box.top); y < std::min(H, box.bottom); ++y)
        for (int x = std::max(0, box.left); x < std::min(W, box.right); ++x)
            ASSERT_EQ(frame.at(x, y), exported.at(x - box.left + kHandleBand, y - box.top + kHandleBand)) << x << "," << y;
}

TEST_F(FrameComposition, HiddenAreasAreLeftOutAndAllHiddenIsTransparent)
{
    const int W = 640, H = 360;
    TextWndShow(ctrl, 1, 0);
    const Picture withoutImage = Compose(W, H);
    const Box image = FrameBox(1, W);
    for (int y = image.top; y < image.bottom; ++y)
        for (int x = image.left; x < image.right; ++x)
            ASSERT_EQ(withoutImage.at(x, y) >> 24, 0u);
    for (int i = 0; i < 4; ++i)
        TextWndShow(ctrl, i, 0);
    for (std::uint32_t p : Compose(W, H).pixels)
        ASSERT_EQ(p, 0u);
}

TEST_F(FrameComposition, ACallThatCannotComposeWritesNothing)
{
    HostLog log;
    std::vector<std::uint32_t> pixels(64 * 36, 0xDEADBEEF);
    const int capacity = static_cast<int>(pixels.size());
    // The size is asked for with too small a buffer, and nothing is written.
    EXPECT_EQ(qvtxHostComposeFrame(ctrl, 64, 36, pixels.data(), 10), 64 * 36);
    EXPECT_EQ(qvtxHostComposeFrame(ctrl, 64, 36, nullptr, 0), 64 * 36);
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{0, 36}, {64, -1}, {20000, 10}, {16384, 16384}})
        EXPECT_EQ(qvtxHostComposeFrame(ctrl, w, h, pixels.data(), capacity), 0) << w << " x " << h;
    EXPECT_TRUE(log.has("is not a picture size"));
    EXPECT_EQ(qvtxHostComposeFrame(nullptr, 64, 36, pixels.data(), capacity), 0);
    EXPECT_EQ(qvtxHostComposeFramePng(ctrl, 64, 36, nullptr), 0);
    errno = 0;
    EXPECT_EQ(qvtxHostComposeFramePng(ctrl, 64, 36, (dir.path() + "/no/such/folder/f.png").c_str()), 0);
    EXPECT_EQ(errno, ENOENT);
    int box[4] = {7, 7, 7, 7};
    EXPECT_EQ(qvtxHostGetFrameBox(ctrl, 4, 64, box), 0);
    EXPECT_EQ(qvtxHostGetFrameBox(ctrl, 3, 0, box), 0);
    EXPECT_EQ(box[0], 7);
    // An image whose file went away cannot be drawn: the frame fails as its export does.
    std::filesystem::remove(dir.path() + "/logo.png");
    EXPECT_EQ(qvtxHostComposeFrame(ctrl, 64, 36, pixels.data(), capacity), 0);
    EXPECT_TRUE(log.has("cannot be read"));
    for (std::uint32_t p : pixels)
        ASSERT_EQ(p, 0xDEADBEEFu);
}
