// Pictures a user sees and exports, for the faults found by trying the library: a box placed at
// creation stays inside the video frame, a lone vertical text keeps its place, a box the host
// placed stays there when its text changes, and an export keeps the preview's outline and shadow.
#include "QVTXTextCtrl.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using qvtx::test::LoadPicture;
using qvtx::test::Picture;
using qvtx::test::TempDir;
using qvtx::test::toWide;

namespace {

// Inclusive pixel bounds that start inside out, so the first pixel taken in sets all four sides
// and a box that met none stays empty.
struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool empty() const { return right < left; }
    // The right column is part of the box, hence the + 1: columns 10 to 19 have their centre at
    // 15.0.
    double centreX() const { return (left + right + 1) / 2.0; }
};

int Red(std::uint32_t p) { return (p >> 16) & 0xFF; }
int Green(std::uint32_t p) { return (p >> 8) & 0xFF; }
int Blue(std::uint32_t p) { return p & 0xFF; }
int Alpha(std::uint32_t p) { return p >> 24; }

Picture Capture(HWND host)
{
    Picture p;
    int rect[4] = {};
    qvtxHostGetClientRect(host, rect);
    // The client rectangle starts at 0, 0, so its right and bottom serve as width and height.
    p.width = rect[2];
    p.height = rect[3];
    p.pixels.resize(static_cast<std::size_t>(p.width) * p.height);
    qvtxHostCaptureWindow(host, p.pixels.data(), static_cast<int>(p.pixels.size()));
    return p;
}

// The box of the bright (text) pixels of a capture over a black host.
Box BrightBox(const Picture& p)
{
    Box b;
    // Asking for more than half brightness drops the faint pixels of smoothed glyph edges, so the
    // box can come out slightly tighter than the drawn text.
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (Red(p.at(x, y)) > 128 && Green(p.at(x, y)) > 128) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
    return b;
}

// The mean length of the runs of pixels that `is` picks along row y.
template <typename Pick>
double MeanRun(const Picture& p, int y, Pick is)
{
    int runs = 0, total = 0;
    // The loop head has no step: a pixel that fails moves x by one, and a run moves it to the
    // run's end. Runs of 4 and 6 pixels give 5, and a row without any gives 0.
    for (int x = 0; x < p.width;) {
        if (!is(p.at(x, y))) {
            ++x;
            continue;
        }
        int start = x;
        while (x < p.width && is(p.at(x, y)))
            ++x;
        ++runs;
        total += x - start;
    }
    return runs ? static_cast<double>(total) / runs : 0;
}

class PlacementAndExport : public ::testing::Test {
protected:
    // The tests differ in frame size and template, so creation happens in the test body; a null
    // result is returned for the test to assert on.
    SubtitleCtrl* Create(int width, int height, const std::string& json)
    {
        host = qvtxHostCreateWindow(0, 0, width, height);
        std::string path = dir.write("t.json", json);
        ctrl = CreateTextWnd(host, 16.0 / 9.0, toWide(path).c_str(), 1, 0);
        return ctrl;
    }
    // Either pointer may still be null when creation failed, and one test runs this by hand
    // halfway through.
    void TearDown() override
    {
        if (ctrl)
            DestoryTextWnd(ctrl);
        if (host)
            qvtxHostDestroyWindow(host);
    }

    TempDir dir;
    HWND host = nullptr;
    SubtitleCtrl* ctrl = nullptr;
};

} // namespace

TEST_F(PlacementAndExport, ABoxPlacedNearTheFrameEdgeStopsThere)
{
    // A 1600 x 720 host shows the 16:9 frame from x 160 to 1440, with black bars beside it.
    ASSERT_TRUE(Create(1600, 720, R"({"name":"edge","text":[{"textContent":"Right at the edge of the frame",
        "fontName":"DejaVu Sans","fontSize":30,"fontColor":[255,255,255],"alpha":1,"alignment":"right",
        "showRect":[0.8,0.45,0.0,0.45]}]})"));
    int rect[4] = {};
    qvtxHostGetWindowRect(TextWndGetWindowHwnd(ctrl, 0), rect);
    // A box that fitted inside the frame would pass the check on the right edge without any limit
    // being applied. The host sits at 0, 0, so window and capture coordinates agree.
    ASSERT_GT(rect[2], 1440) << "the box must reach past the frame for this test";
    Picture shot = Capture(host);
    Box text = BrightBox(shot);
    ASSERT_FALSE(text.empty());
    EXPECT_LT(text.right, 1440) << "text drawn into the bar right of the frame";
    EXPECT_GT(text.right, 1400) << "the text runs up to the frame's edge";
}

TEST_F(PlacementAndExport, ALoneVerticalTextKeepsItsPlaceAndAHorizontalOneIsCentred)
{
    // The two templates differ in the vertical flag alone, so the flag decides the place: about x
    // 1088 (0.85 of 1280) for the column, about 640 for the line.
    const std::string text = R"("textContent":"縦書き","fontName":"WenQuanYi Micro Hei","fontSize":40,
        "fontColor":[255,255,255],"alpha":1,"alignment":"center","showRect":[0.2,0.05,0.2,0.05])";
    const std::string box = R"("name":"v","width":0.2,"height":0.8,"centerX":0.85,"centerY":0.5)";
    ASSERT_TRUE(Create(1280, 720, "{" + box + R"(,"text":[{"vertical":1,)" + text + "}]}"));
    Box vertical = BrightBox(Capture(host));
    ASSERT_FALSE(vertical.empty());
    EXPECT_NEAR(vertical.centreX() / 1280, 0.85, 0.03) << "the column stays in its template box";
    // Destroys the first control and host. The pointers are cleared because the framework runs
    // TearDown once more at the end, which must not meet handles already destroyed.
    TearDown();
    ctrl = nullptr;
    host = nullptr;

    ASSERT_TRUE(Create(1280, 720, "{" + box + R"(,"text":[{"vertical":0,)" + text + "}]}"));
    Box horizontal = BrightBox(Capture(host));
    ASSERT_FALSE(horizontal.empty());
    EXPECT_NEAR(horizontal.centreX() / 1280, 0.5, 0.01) << "a lone centred line is centred on the frame";
}

TEST_F(PlacementAndExport, ATextUpdateKeepsTheShowRectangleTheHostSet)
{
    ASSERT_TRUE(Create(1280, 720, R"({"name":"m","width":1,"height":1,"centerX":0.5,"centerY":0.5,
        "text":[{"textContent":"Moved","fontName":"DejaVu Sans","fontSize":30,"fontColor":[255,255,255],
                 "alpha":1,"alignment":"center","showRect":[0.1,0.1,0.6,0.7]}]})"));
    double l = 0, t = 0, r = 0, b = 0;
    ASSERT_EQ(TextWndGetShowRect(ctrl, 0, &l, &t, &r, &b), 1);
    // The same size somewhere else: no refit, the box only moves.
    ASSERT_EQ(TextWndSetShowRect(ctrl, 0, 0.6, 0.6, 0.6 + (r - l), 0.6 + (b - t)), 1);
    Box placed = BrightBox(Capture(host));
    // 0.6 of 1280 is 768, so text starting right of 700 shows that the box really moved.
    ASSERT_GT(placed.left, 700);

    // The same text again: the update must not carry the box back to the template's place.
    ASSERT_EQ(TextWndUpdateText(ctrl, 0, u"Moved"), 1);
    Box same = BrightBox(Capture(host));
    EXPECT_NEAR(same.left, placed.left, 1);
    EXPECT_NEAR(same.top, placed.top, 1);

    ASSERT_EQ(TextWndUpdateText(ctrl, 0, u"Moved further"), 1);
    Box longer = BrightBox(Capture(host));
    EXPECT_GT(longer.right - longer.left, placed.right - placed.left + 50);
    EXPECT_NEAR(longer.centreX(), placed.centreX(), 2) << "the longer text grows about the new place";
    EXPECT_NEAR(longer.top, placed.top, 1);
}

TEST_F(PlacementAndExport, AnExportScalesTheOutlineAndTheShadowWithThePicture)
{
    // A 960-wide frame exported for a 1920-wide video: everything twice as large.
    ASSERT_TRUE(Create(960, 540, R"({"name":"x","width":1,"height":1,"centerX":0.5,"centerY":0.5,"text":[
        {"textContent":"IIII","fontName":"DejaVu Sans","fontSize":48,"bold":1,"fontColor":[255,255,255],"alpha":1,
         "strokeWidth":4,"strokeColor":[255,0,0],"alignment":"left","showRect":[0.1,0.1,0.5,0.5]},
        {"textContent":"IIII","fontName":"DejaVu Sans","fontSize":48,"bold":1,"fontColor":[255,255,255],"alpha":1,
         "shadow":1,"shadowColor":[0,0,255],"alignment":"left","showRect":[0.1,0.6,0.5,0.1]}]})"));
    // A width of 0 picks the screen-size export; otherwise the height follows from 16:9, so 1920
    // asks for 1080. EXPECT is used because ASSERT returns no value and cannot stand in a function
    // with a result.
    auto save = [&](int index, const std::string& name, int width) {
        std::u16string wide = toWide(dir.path() + "/" + name);
        std::vector<char16_t> buffer(1024, 0);
        wide.copy(buffer.data(), wide.size());
        EXPECT_EQ(width ? TextWndSaveImage2(ctrl, index, buffer.data(), width, width * 9 / 16)
                        : TextWndSaveImage(ctrl, index, buffer.data()),
                  1);
        Picture picture;
        LoadPicture(dir.path() + "/" + name, picture);
        return picture;
    };
    // White text is also full of red and of blue, so each test rejects it by a colour its target
    // lacks: green for the red outline, red for the blue shadow.
    auto outline = [](std::uint32_t p) { return Alpha(p) > 128 && Red(p) > 160 && Green(p) < 96; };
    auto shadow = [](std::uint32_t p) { return Alpha(p) > 128 && Blue(p) > 160 && Red(p) < 96; };

    Picture preview = save(0, "outline-preview.png", 0);
    Picture exported = save(0, "outline-1920.png", 1920);
    // The slack of 20 allows for the margin, which does not grow with the picture.
    ASSERT_GT(exported.width, 2 * preview.width - 20);
    // The middle row crosses the upright stems of the I's, so the runs there are as long as the
    // outline is thick.
    double seen = MeanRun(preview, preview.height / 2, outline);
    double big = MeanRun(exported, exported.height / 2, outline);
    // Needed because a row without outline gives 0 in both pictures, and 0 equals twice 0.
    ASSERT_GT(seen, 1.0);
    EXPECT_NEAR(big, 2 * seen, 1.0) << "outline " << seen << " px in the preview, " << big << " px at twice the size";

    Picture shadowPreview = save(1, "shadow-preview.png", 0);
    Picture shadowExported = save(1, "shadow-1920.png", 1920);
    double offset = MeanRun(shadowPreview, shadowPreview.height / 2, shadow);
    double bigOffset = MeanRun(shadowExported, shadowExported.height / 2, shadow);
    EXPECT_NEAR(offset, 2, 0.75);
    EXPECT_NEAR(bigOffset, 2 * offset, 1.0) << "shadow " << offset << " px beside the preview's text, " << bigOffset;
}
