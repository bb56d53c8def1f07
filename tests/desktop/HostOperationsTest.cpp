// The host's operations on a control's areas through the exports: text and style, scale, angle,
// show rectangle and image export, with the callbacks the host receives.
#include "QVTXTextCtrl.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using qvtx::test::TempDir;
using qvtx::test::toWide;

namespace {


// The record's doubles are not 8-byte aligned, and the test macros take their arguments by
// reference: compare copies.
double Value(double packed)
{
    return packed;
}

// The change callback appends here and the text callback counts here, both through their user
// pointer, so a test makes a call and then reads what the host was told.
struct Events {
    struct Change {
        int index, kind;
        double left, top, right, bottom;
    };
    std::vector<Change> changes;
    int textChanges = 0;
};

class HostOperations : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The host has the 16:9 shape passed to CreateTextWnd, so the video frame fills it and a
        // fraction turns into pixels directly: 0.25 of 1280 is 320.
        host = qvtxHostCreateWindow(0, 0, 1280, 720);
        std::string path = dir.write("t.json", R"({"name":"T","width":1,"height":1,"centerX":0.5,"centerY":0.5,
            "text":[{"textContent":"Caption","fontName":"Liberation Sans","fontSize":40,"alignment":"center",
                     "showRect":[0.1,0.1,0.5,0.7]}],
            "colorRect":[{"color":[200,30,60],"showRect":[0.0,0.8,0.5,0.1]}],
            "video":[{"name":"clip.mp4","showRect":[0.6,0.1,0.1,0.5]}]})");
        ctrl = CreateTextWnd(host, 16.0 / 9.0, toWide(path).c_str(), 1, 0);
        ASSERT_NE(ctrl, nullptr);
        // The index constants below rest on this count, and the bad-index test takes 3 as the
        // first index past the end.
        ASSERT_EQ(TextWndGetWindowCount(ctrl), 3);
        // Set after creation, so changes made while the boxes are built are not recorded and a
        // test counts from zero. The lambdas capture nothing, which lets them convert to plain
        // function pointers; the fixture's events arrive through the user argument.
        TextWndSetChangeEventFun(
            ctrl,
            [](int index, int kind, double l, double t, double r, double b, void* user) {
                static_cast<Events*>(user)->changes.push_back({index, kind, l, t, r, b});
                return 1;
            },
            &events);
        TextWndSetTextChangeEventFun(
            ctrl, [](int, const QVTX_WCHAR*, void* user) { return ++static_cast<Events*>(user)->textChanges; },
            &events);
    }
    void TearDown() override
    {
        DestoryTextWnd(ctrl);
        qvtxHostDestroyWindow(host);
    }

    TextParam Read(int index)
    {
        TextParam p;
        // Zeroed first, so that a read which fails without writing hands the test an empty record;
        // EXPECT does not stop the function.
        std::memset(&p, 0, sizeof p);
        EXPECT_EQ(TextWndGetTextParam(ctrl, index, &p), 1);
        return p;
    }

    TempDir dir;
    HWND host = nullptr;
    SubtitleCtrl* ctrl = nullptr;
    Events events;
    // The reader orders areas video, colour rectangle, text.
    static constexpr int kVideo = 0, kRect = 1, kText = 2;
};

} // namespace

TEST_F(HostOperations, EveryOperationFailsForANullControlOrABadIndex)
{
    TextParam p{};
    double l, t, r, b;
    // Sized at 1024 units because a save call may write a path back into the buffer, as the export
    // test shows for a video. The last check of this test proves that refused calls leave it
    // alone.
    char16_t path[1024] = u"/tmp/x.png";
    for (SubtitleCtrl* c : {static_cast<SubtitleCtrl*>(nullptr), ctrl}) {
        for (int index : {-1, 3}) {
            EXPECT_EQ(TextWndGetTextParam(c, index, &p), 0);
            EXPECT_EQ(TextWndUpdateTextParam(c, index, &p), 0);
            EXPECT_EQ(TextWndUpdateText(c, index, u"x"), 0);
            EXPECT_EQ(TextWndSetVertical(c, index, 1), 0);
            EXPECT_EQ(TextWndSetScale(c, index, 2.0f), 0);
            EXPECT_EQ(TextWndUpdateAngle(c, index, 30), 0);
            EXPECT_EQ(TextWndGetShowRect(c, index, &l, &t, &r, &b), 0);
            EXPECT_EQ(TextWndGetShowRect2(c, index, &l, &t, &r, &b), 0);
            EXPECT_EQ(TextWndSetShowRect(c, index, 0.1, 0.1, 0.5, 0.5), 0);
            EXPECT_EQ(TextWndSaveImage(c, index, path), 0);
            EXPECT_EQ(TextWndSaveImage2(c, index, path, 1920, 1080), 0);
        }
    }
    EXPECT_EQ(TextWndUpdateTextParam(ctrl, kText, nullptr), 0);
    EXPECT_EQ(std::u16string(path), u"/tmp/x.png");
}

TEST_F(HostOperations, TextAndStyleRoundTripThroughTheRecord)
{
    TextParam p = Read(kText);
    EXPECT_EQ(std::u16string(p.szText), u"Caption");
    EXPECT_EQ(p.nAlignment, 1);
    p.nFontSize = 30;
    p.bBold = 1;
    // The duration is changed along with the style to show that an update does not take it over:
    // the read below must not return 99.
    p.dDuration = 99.0;
    // u16string::copy adds no terminator, so the zeros left here are what ends the new text.
    std::memset(p.szText, 0, sizeof p.szText);
    std::u16string text = u"Two\r\nlines";
    text.copy(p.szText, text.size());
    ASSERT_EQ(TextWndUpdateTextParam(ctrl, kText, &p), 1);
    TextParam back = Read(kText);
    EXPECT_EQ(std::u16string(back.szText), text);
    EXPECT_EQ(back.nFontSize, 30);
    EXPECT_EQ(back.bBold, 1);
    EXPECT_NE(Value(back.dDuration), 99.0);
    ASSERT_EQ(events.changes.size(), 1u);
    EXPECT_EQ(events.changes[0].index, kText);
    EXPECT_EQ(events.changes[0].kind, 0);
    EXPECT_EQ(events.textChanges, 0) << "host updates do not echo the text back";
}

TEST_F(HostOperations, UpdateTextReportsTheNewBoxInFractions)
{
    ASSERT_EQ(TextWndUpdateText(ctrl, kText, u"A longer caption"), 1);
    ASSERT_EQ(events.changes.size(), 1u);
    double l, t, r, b;
    ASSERT_EQ(TextWndGetShowRect(ctrl, kText, &l, &t, &r, &b), 1);
    EXPECT_EQ(events.changes[0].left, l);
    EXPECT_EQ(events.changes[0].top, t);
    EXPECT_EQ(events.changes[0].right, r);
    EXPECT_EQ(events.changes[0].bottom, b);
    EXPECT_LT(l, r);
    EXPECT_LT(t, b);
    // A colour rectangle has no text to replace, so the call is refused though the index is valid.
    EXPECT_EQ(TextWndUpdateText(ctrl, kRect, u"x"), 0);
}

TEST_F(HostOperations, ShowRectOfAColourRectangleIsWhatTheHostSet)
{
    ASSERT_EQ(TextWndSetShowRect(ctrl, kRect, 0.25, 0.5, 0.75, 0.75), 1);
    double l, t, r, b;
    ASSERT_EQ(TextWndGetShowRect(ctrl, kRect, &l, &t, &r, &b), 1);
    // The 1280 x 720 frame: a quarter is a whole number of pixels.
    EXPECT_EQ(l, 0.25);
    // 0.5 of 720 is 360 and 0.75 is 540, so no rounding comes between what is set and what is
    // read.
    EXPECT_EQ(t, 0.5);
    EXPECT_EQ(r, 0.75);
    EXPECT_EQ(b, 0.75);
    double l2, t2, r2, b2;
    ASSERT_EQ(TextWndGetShowRect2(ctrl, kRect, &l2, &t2, &r2, &b2), 1);
    EXPECT_EQ(std::make_tuple(l2, t2, r2, b2), std::make_tuple(l, t, r, b)) << "upright boxes agree";
}

TEST_F(HostOperations, AngleAndScale)
{
    EXPECT_EQ(TextWndUpdateAngle(ctrl, kText, 370), 1);
    EXPECT_EQ(TextWndGetAngle(ctrl, kText), 10);
    EXPECT_EQ(TextWndUpdateAngle(ctrl, kText, 0), 1);
    EXPECT_EQ(TextWndGetAngle(ctrl, kText), 0);

    EXPECT_EQ(TextWndSetScale(ctrl, kText, 1.5f), 1);
    EXPECT_EQ(TextWndGetScale(ctrl, kText), 1.5f);
    EXPECT_EQ(TextWndSetScale(ctrl, kRect, 3.0f), 0);
    EXPECT_EQ(TextWndGetScale(ctrl, kRect), 3.0f) << "a colour rectangle keeps the scale it refuses";
}

TEST_F(HostOperations, ExportsWriteTheBoxOrHandBackTheVideo)
{
    std::string screen = dir.path() + "/screen.png", scaled = dir.path() + "/scaled.png";
    char16_t buffer[1024] = {};
    toWide(screen).copy(buffer, screen.size());
    ASSERT_EQ(TextWndSaveImage(ctrl, kText, buffer), 1);
    int rect[4];
    qvtxHostGetWindowRect(TextWndGetWindowHwnd(ctrl, kText), rect);
    EXPECT_EQ(qvtx::test::pngSize(screen), std::make_pair(rect[2] - rect[0], rect[3] - rect[1]));

    std::memset(buffer, 0, sizeof buffer);
    toWide(scaled).copy(buffer, scaled.size());
    ASSERT_EQ(TextWndSaveImage2(ctrl, kText, buffer, 2560, 1440), 1);
    auto [w, h] = qvtx::test::pngSize(scaled);
    // The 8 pixels are the margin, 4 on each side, which the export does not scale. A window 208
    // wide holds 200 of content, which becomes 400, so the picture is 408 wide; the tolerance of 1
    // takes up rounding.
    EXPECT_NEAR(w - 8, 2 * (rect[2] - rect[0] - 8), 1) << "the 1280 frame exported at 2560";
    EXPECT_NEAR(h - 8, 2 * (rect[3] - rect[1] - 8), 1);

    std::string video = dir.path() + "/video.png";
    std::memset(buffer, 0, sizeof buffer);
    toWide(video).copy(buffer, video.size());
    // For a video the call succeeds without drawing: it replaces the path in the buffer with the
    // clip's own path and writes no file at the path asked for.
    ASSERT_EQ(TextWndSaveImage2(ctrl, kVideo, buffer, 1920, 1080), 1);
    EXPECT_EQ(std::u16string(buffer), toWide(dir.path() + "/clip.mp4"));
    EXPECT_FALSE(std::filesystem::exists(video));

    // The bounded call for hosts whose buffers are smaller than 1024 units.
    const std::u16string clip = toWide(dir.path() + "/clip.mp4");
    // The length counts the terminator: a path of 20 units needs 21. The vector gets one unit
    // more, whose '#' would be lost to a write past the capacity.
    const int needed = static_cast<int>(clip.size()) + 1;
    std::vector<char16_t> exact(static_cast<std::size_t>(needed) + 1, u'#');
    // A null buffer with capacity 0 asks for the size. The same number comes back for a buffer one
    // unit short, so a caller compares it with its capacity to learn whether the path was copied.
    EXPECT_EQ(qvtxHostGetVideoPath(ctrl, kVideo, nullptr, 0), needed);
    EXPECT_EQ(qvtxHostGetVideoPath(ctrl, kVideo, exact.data(), needed - 1), needed);
    EXPECT_EQ(exact[0], u'#') << "a buffer too small is left alone";
    EXPECT_EQ(qvtxHostGetVideoPath(ctrl, kVideo, exact.data(), needed), needed);
    EXPECT_EQ(std::u16string(exact.data()), clip);
    EXPECT_EQ(exact[static_cast<std::size_t>(needed)], u'#') << "nothing is written past the capacity";
}

TEST_F(HostOperations, AnImageThatCannotBeReadFailsToExport)
{
    qvtx::test::HostLog log;
    // The bytes start with the PNG signature and go on as plain text, so the file passes for a
    // picture by name and header but cannot be decoded.
    dir.write("broken.png", "\x89PNG\r\n\x1a\nthis is no picture");
    HWND other = qvtxHostCreateWindow(0, 0, 640, 360);
    std::u16string path = toWide(dir.write("i.json", R"({"name":"I","image":[{"name":"broken.png",
        "showRect":[0.1,0.1,0.5,0.5]}]})"));
    SubtitleCtrl* images = CreateTextWnd(other, 16.0 / 9.0, path.c_str(), 1, 1);
    ASSERT_NE(images, nullptr);
    const std::string out = dir.path() + "/out.png";
    char16_t buffer[1024] = {};
    toWide(out).copy(buffer, out.size());
    EXPECT_EQ(TextWndSaveImage(images, 0, buffer), 0);
    EXPECT_EQ(TextWndSaveImage2(images, 0, buffer, 1920, 1080), 0);
    EXPECT_FALSE(std::filesystem::exists(out));
    DestoryTextWnd(images);
    qvtxHostDestroyWindow(other);
    // The same reason must appear behind three prefixes: that of the drawing and those of the two
    // save calls.
    const std::string reason = "index:0 picture \"" + dir.path() + "/broken.png\" cannot be read";
    EXPECT_TRUE(log.has("apiDrawText2Graphic " + reason));
    EXPECT_TRUE(log.has("SaveImage failed! " + reason));
    EXPECT_TRUE(log.has("SaveImage2 failed! " + reason));
}

namespace {
// A PNG file of `width` x `height` pixels of one colour, written through the host-side API.
void WritePicture(const std::string& path, uint32_t argb)
{
    std::vector<uint32_t> pixels(16 * 16, argb);
    HWND w = qvtxHostCreateWindowWithContent(0, 0, 16, 16, pixels.data(), 16, 16);
    ASSERT_EQ(qvtxHostCapturePng(w, path.c_str()), 1);
    qvtxHostDestroyWindow(w);
}
} // namespace

// A picture is checked as what it is when it is opened to be drawn or exported: one swapped for a
// link out of the template's folder after the control was made is refused, and a FIFO or a device
// named as a picture is never waited on.
TEST_F(HostOperations, PicturesAreReadOnlyFromRegularFilesInsideTheTemplateFolder)
{
    TempDir outside;
    const std::string secret = outside.path() + "/secret.png";
    WritePicture(secret, 0xFFFF0000);
    const std::string picture = dir.path() + "/p.png";
    WritePicture(picture, 0xFF00FF00);
    const std::u16string path = toWide(dir.write("p.json", R"({"name":"P","image":[{"name":"p.png",
        "showRect":[0.1,0.1,0.5,0.5]}]})"));
    HWND other = qvtxHostCreateWindow(0, 0, 640, 360);
    SubtitleCtrl* images = CreateTextWnd(other, 16.0 / 9.0, path.c_str(), 1, 1);
    ASSERT_NE(images, nullptr);
    const std::string out = dir.path() + "/out.png";
    char16_t buffer[1024] = {};
    toWide(out).copy(buffer, out.size());
    EXPECT_EQ(TextWndSaveImage(images, 0, buffer), 1);

    qvtx::test::HostLog log;
    ASSERT_EQ(std::remove(picture.c_str()), 0);
    ASSERT_EQ(symlink(secret.c_str(), picture.c_str()), 0);
    EXPECT_EQ(TextWndSaveImage(images, 0, buffer), 0) << "the picture now leads outside";
    EXPECT_TRUE(log.has("SaveImage failed! index:0 picture \"" + picture + "\" cannot be read (status 10: leads outside " +
                        qvtx::test::Resolved(dir.path()) + ", to " + qvtx::test::Resolved(secret) + ")"));
    DestoryTextWnd(images);
    qvtxHostDestroyWindow(other);

    // In a child that an alarm ends, so that a reader that blocks fails the test instead of hanging it.
    const std::string fifo = dir.path() + "/fifo.png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::u16string fifoTemplate = toWide(dir.write("f.json", R"({"name":"F","image":[{"name":"fifo.png",
        "showRect":[0.1,0.1,0.5,0.5]}]})"));
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(5);
        HWND h = qvtxHostCreateWindow(0, 0, 640, 360);
        SubtitleCtrl* c = CreateTextWnd(h, 16.0 / 9.0, fifoTemplate.c_str(), 1, 1);
        const bool drawnEmpty = c && TextWndSaveImage(c, 0, buffer) == 0;
        const bool refused = qvtxHostLoadPicture(fifo.c_str(), nullptr, 0, nullptr, nullptr) == 0 &&
                             qvtxHostLoadPicture("/dev/zero", nullptr, 0, nullptr, nullptr) == 0;
        _exit(drawnEmpty && refused ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

TEST_F(HostOperations, SetVerticalTurnsTheBoxUpright)
{
    int after[4];
    ASSERT_EQ(TextWndSetVertical(ctrl, kText, 1), 1);
    qvtxHostGetWindowRect(TextWndGetWindowHwnd(ctrl, kText), after);
    EXPECT_GT(after[3] - after[1], after[2] - after[0]);
    EXPECT_EQ(Read(kText).bVertical, 1);
    EXPECT_EQ(events.changes.size(), 1u);
    // Setting the value the box already has succeeds but reports nothing, so the count stays at 1.
    ASSERT_EQ(TextWndSetVertical(ctrl, kText, 1), 1);
    EXPECT_EQ(events.changes.size(), 1u);
}

TEST_F(HostOperations, TheScreenShowsAColourRectangleWhereTheHostPutIt)
{
    ASSERT_EQ(TextWndSetShowRect(ctrl, kRect, 0.25, 0.5, 0.75, 0.75), 1);
    qvtxHostPump(0);
    std::vector<uint32_t> screen(1280 * 720);
    ASSERT_EQ(qvtxHostCaptureWindow(host, screen.data(), static_cast<int>(screen.size())), 1280 * 720);
    // Rows follow each other without padding, so a pixel lies at y * 1280 + x. The mask drops the
    // top byte and leaves red, green and blue: the template's 200, 30, 60 is 0xC81E3C.
    auto at = [&](int x, int y) { return screen[static_cast<std::size_t>(y) * 1280 + x] & 0xFFFFFFu; };
    // The 1280 x 720 frame: (320, 360) to (960, 540), the colour drawn inside the 4-pixel margin.
    EXPECT_EQ(at(640, 450), 0xC81E3Cu) << std::hex << at(640, 450);
    // This point and the next lie ten pixels inside two opposite corners, clear of the margin; the
    // two black points after them lie ten pixels outside the left and bottom edges.
    EXPECT_EQ(at(330, 370), 0xC81E3Cu);
    EXPECT_EQ(at(950, 530), 0xC81E3Cu);
    EXPECT_EQ(at(310, 450), 0u);
    EXPECT_EQ(at(640, 550), 0u);
}

TEST_F(HostOperations, AnEditedTextStaysCentredWhereTheTemplatePutIt)
{
    HWND box = TextWndGetWindowHwnd(ctrl, kText);
    int before[4], after[4];
    qvtxHostGetWindowRect(box, before);
    ASSERT_EQ(TextWndUpdateText(ctrl, kText, u"A caption that grew longer"), 1);
    qvtxHostGetWindowRect(box, after);
    EXPECT_GT(after[2] - after[0], before[2] - before[0]);
    // The box grows to both sides about its centre while its top stays put. Halving whole numbers
    // can lose half a pixel, hence the tolerance.
    EXPECT_NEAR((after[0] + after[2]) / 2, (before[0] + before[2]) / 2, 1);
    EXPECT_EQ(after[1], before[1]);
    ASSERT_EQ(events.changes.size(), 1u);
    const double centre = (events.changes[0].left + events.changes[0].right) / 2;
    EXPECT_GT(centre, 0.0) << "the anchor lies in the frame";
    EXPECT_LT(centre, 0.5);
}
