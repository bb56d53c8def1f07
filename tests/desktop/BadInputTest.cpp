// Every export and host-side call given what a careless or hostile host can give: null, destroyed
// and made-up controls, bad indexes, null pointers, absurd numbers, hostile templates. Each row has
// its expected result, and a call on a live control that fails must leave the control as it was.
#include "QVTXTextCtrl.h"
#include "support/AreaReadings.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

using qvtx::test::TempDir;
using qvtx::test::toWide;

namespace {

// Feeds bad arguments to the exports and host calls, mostly as tables of rows that pair a call
// with its expected result. Check runs a table: it takes a snapshot of the live control, makes the
// call, compares the result, and on a result of 0 takes a second snapshot that must equal the
// first. Two builder functions supply the tables for whole groups of exports, so one list serves
// for null, destroyed and invented controls and for bad indexes. Creation and throwing callbacks
// are tested apart, because their outcome is a pointer or an exception. The fixture's control must
// stay alive throughout, since it is what the snapshots read.
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Everything a host can read of a control: its areas' readings and the screen as the user sees it.
struct Observed {
    qvtx::test::AreaReadings areas;
    std::vector<uint32_t> screen;

    // Exact equality, pixel for pixel. A failed call that shifts a box by one pixel or redraws it
    // in another shade is caught even when the area readings agree.
    bool operator==(const Observed& o) const { return areas == o.areas && screen == o.screen; }
};

// Reads the areas first, then pumps without advancing time, so that messages already waiting are
// handled before the screen is captured. A change that a failed call had merely queued would
// therefore show in the pixels.
Observed Observe(SubtitleCtrl* ctrl, HWND host)
{
    Observed o{qvtx::test::ReadAreas(ctrl), {}};
    qvtxHostPump(0);
    // The buffer takes the size the window has now. If a failed call resized the host, the two
    // captures would differ in length and compare as unequal.
    o.screen.resize(static_cast<std::size_t>(qvtxHostCaptureWindow(host, nullptr, 0)));
    qvtxHostCaptureWindow(host, o.screen.data(), static_cast<int>(o.screen.size()));
    return o;
}

// One call with its name for the failure message. The exports return int, float or double, and
// rows about pointers or conditions reduce them to 1 or 0, so a double can hold any of these
// results. The expected values are small whole numbers, which a double stores exactly, so they can
// be compared with ==.
struct Row {
    const char* what;
    std::function<double()> call;
    double expected;
};

class BadInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Switched on before the control exists, so its timers run on virtual time. Otherwise real
        // time passing between two snapshots could change the picture, and Check would blame the
        // call.
        qvtxHostUseVirtualClock(1);
        host = qvtxHostCreateWindow(0, 0, 1280, 720);
        path = toWide(dir.write("t.json", R"({"name":"T","width":1,"height":1,"centerX":0.5,"centerY":0.5,
            "text":[{"textContent":"Caption","fontName":"Liberation Sans","fontSize":40,"alignment":"center",
                     "showRect":[0.1,0.1,0.5,0.7]}],
            "colorRect":[{"color":[200,30,60],"showRect":[0.0,0.8,0.5,0.1]}],
            "video":[{"name":"clip.mp4","showRect":[0.6,0.1,0.1,0.5]}]})"));
        ctrl = CreateTextWnd(host, 16.0 / 9.0, path.c_str(), 1, 0);
        ASSERT_NE(ctrl, nullptr);
        ASSERT_EQ(TextWndGetWindowCount(ctrl), 3);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the control goes before the host window it sits on, and the
        // real clock returns last. This also runs when SetUp stopped at an ASSERT, in which case
        // the control may still be null and the call simply returns 0.
        DestoryTextWnd(ctrl);
        qvtxHostDestroyWindow(host);
        qvtxHostUseVirtualClock(0);
    }

    // Runs each row on the live control; a row that fails must write a line saying why and change
// nothing a host can see.
    void Check(const std::vector<Row>& rows)
    {
        for (const Row& row : rows) {
            const Observed before = Observe(ctrl, host);
            const std::size_t lines = log.lines().size();
            const double result = row.call();
            EXPECT_EQ(result, row.expected) << row.what;
            if (result == 0) {
                EXPECT_GT(log.lines().size(), lines) << row.what << ": a failed call wrote no line saying why";
                EXPECT_TRUE(Observe(ctrl, host) == before) << row.what << ": a failed call changed the control";
            }
        }
    }

    std::string PathIn(const std::string& name) const { return dir.path() + "/" + name; }
    // Searches the messages gathered by the fixture's log. Tests use it to make sure a call was
    // refused for the intended reason, since the return value 0 is the same for all reasons.
    bool Logged(const std::string& part) const { return log.has(part); }

    qvtx::test::HostLog log;
    TempDir dir;
    HWND host = nullptr;
    std::u16string path;
    SubtitleCtrl* ctrl = nullptr;
    // The indexes follow the control's order and not the template's, which lists the text first
    // and the video last. Adding an area to the template can shift them.
    static constexpr int kVideo = 0, kRect = 1, kText = 2;
};

// Every export that takes a control, called with `c` and area `index`, each expecting `expected`.
std::vector<Row> EveryExport(SubtitleCtrl* c, int index, double expected)
{
    // These must be static: the rows are called after this function has returned, and ordinary
    // locals would be gone by then. The lambdas copy the control and the index but refer to these
    // shared objects directly, so one row's output may be another row's input.
    static TextParam param;
    static QVTX_WCHAR buffer[1024];
    static double l, t, r, b;
    return {
        {"TextWndGetWindowHwnd", [=] { return TextWndGetWindowHwnd(c, index) ? 1.0 : 0.0; }, expected},
        {"TextWndGetTextParam", [=] { return TextWndGetTextParam(c, index, &param); }, expected},
        {"TextWndUpdateTextParam", [=] { return TextWndUpdateTextParam(c, index, &param); }, expected},
        {"TextWndUpdateText", [=] { return TextWndUpdateText(c, index, u"x"); }, expected},
        {"TextWndSetVertical", [=] { return TextWndSetVertical(c, index, 1); }, expected},
        {"TextWndUpdateCurSel", [=] { return TextWndUpdateCurSel(c, index, 1); }, expected},
        {"TextWndSetScale", [=] { return TextWndSetScale(c, index, 2.0f); }, expected},
        {"TextWndGetScale", [=] { return TextWndGetScale(c, index); }, expected},
        {"TextWndUpdateAngle", [=] { return TextWndUpdateAngle(c, index, 30); }, expected},
        {"TextWndGetAngle", [=] { return TextWndGetAngle(c, index); }, expected},
        {"TextWndGetShowRect", [=] { return TextWndGetShowRect(c, index, &l, &t, &r, &b); }, expected},
        {"TextWndGetShowRect2", [=] { return TextWndGetShowRect2(c, index, &l, &t, &r, &b); }, expected},
        {"TextWndSetShowRect", [=] { return TextWndSetShowRect(c, index, 0.1, 0.1, 0.5, 0.5); }, expected},
        {"TextWndShow", [=] { return TextWndShow(c, index, 0); }, expected},
        {"TextWndSetFocusStatus", [=] { return TextWndSetFocusStatus(c, index, 1); }, expected},
        {"TextWndKeepAspect", [=] { return TextWndKeepAspect(c, index, 0); }, expected},
        {"TextWndSaveImage", [=] { return TextWndSaveImage(c, index, buffer); }, expected},
        {"TextWndSaveImage2", [=] { return TextWndSaveImage2(c, index, buffer, 1920, 1080); }, expected},
        {"qvtxHostGetVideoPath", [=] { return qvtxHostGetVideoPath(c, index, buffer, 1024); }, expected},
        // Index -1 asks qvtxHostGetState for the control alone; -2 is its bad index.
        {"qvtxHostGetState", [=] {
             // The caller states the record's size before the call, so it is set here each time
             // the row runs and a failure can be put down to the control or the index.
             static QvtxState state;
             state.size = sizeof state;
             return qvtxHostGetState(c, index == -1 ? -2 : index, &state); }, expected},
    };
}

// The counterpart for exports that take no index. The last row destroys its control, so this table
// must not be run on the fixture's own one, which Check still reads after the call and TearDown
// destroys.
std::vector<Row> EveryControlExport(SubtitleCtrl* c, double expected)
{
    return {
        {"TextWndGetWindowCount", [=] { return TextWndGetWindowCount(c); }, expected},
        {"TextWndSetAllFocusStatus", [=] { return TextWndSetAllFocusStatus(c); }, expected},
        {"TextWndSetMouseEventFun", [=] { return TextWndSetMouseEventFun(c, nullptr, nullptr); }, expected},
        {"TextWndSetFocusEventFun", [=] { return TextWndSetFocusEventFun(c, nullptr, nullptr); }, expected},
        {"TextWndKillFocusEventFun", [=] { return TextWndKillFocusEventFun(c, nullptr, nullptr); }, expected},
        {"TextWndSetTextChangeEventFun", [=] { return TextWndSetTextChangeEventFun(c, nullptr, nullptr); }, expected},
        {"TextWndSetChangeEventFun", [=] { return TextWndSetChangeEventFun(c, nullptr, nullptr); }, expected},
        {"DestoryTextWnd", [=] { return DestoryTextWnd(c); }, expected},
    };
}

} // namespace

TEST_F(BadInput, NullDestroyedAndMadeUpControlsFailCleanly)
{
    // Created image-only and destroyed at once, which leaves a pointer that used to be valid. The
    // ASSERT makes sure the destruction really took place, or the rows below would test a live
    // control.
    SubtitleCtrl* destroyed = CreateTextWnd(host, 16.0 / 9.0, path.c_str(), 1, 1);
    ASSERT_NE(destroyed, nullptr);
    ASSERT_EQ(DestoryTextWnd(destroyed), 1);
    // Some other memory that was never a control.
    std::vector<unsigned char> madeUp(4096, 0xA5);
    // The vector owns this memory and outlives the loop, so the address stays readable while the
    // exports refuse it.
    auto* fake = reinterpret_cast<SubtitleCtrl*>(madeUp.data());
    for (SubtitleCtrl* c : {static_cast<SubtitleCtrl*>(nullptr), destroyed, fake}) {
        // Index 0 would be valid for a real control, which leaves the control as the one bad
        // argument. The snapshots in Check still come from the fixture's live control, so they
        // also show that a bad pointer does not disturb a good one.
        Check(EveryExport(c, 0, 0));
        Check(EveryControlExport(c, 0));
    }
    EXPECT_TRUE(Logged("is not a live control"));
}

// The allocator hands a freed block's address to the next block of its size: a host keeping a
// destroyed control's pointer must not reach the control created after it.
TEST_F(BadInput, ADestroyedHandleNeverNamesALaterControl)
{
    // Without a sink, as many hosts run: the lines the log keeps would take the freed blocks first.
    qvtxHostSetDebugSink(nullptr, nullptr);
    SubtitleCtrl* gone = nullptr;
    for (int i = 0; i < 20; ++i) {
        SubtitleCtrl* later = CreateTextWnd(host, 16.0 / 9.0, path.c_str(), 1, 1);
        ASSERT_NE(later, nullptr);
        if (gone) {
            EXPECT_NE(later, gone) << "a new control at a destroyed one's address";
            EXPECT_EQ(TextWndUpdateText(gone, kText, u"through the old handle"), 0);
            EXPECT_EQ(DestoryTextWnd(gone), 0);
            TextParam p{};
            ASSERT_EQ(TextWndGetTextParam(later, kText, &p), 1);
            EXPECT_EQ(std::u16string(p.szText), u"Caption");
        }
        ASSERT_EQ(DestoryTextWnd(later), 1);
        gone = later;
    }
}

TEST_F(BadInput, IndexesOutsideTheControlFail)
{
    // The control has areas 0 to 2, so -1 and 3 are the nearest values outside. The two extremes
    // would expose index arithmetic that overflows before the range check.
    for (int index : {-1, 3, INT_MAX, INT_MIN})
        Check(EveryExport(ctrl, index, 0));
}

TEST_F(BadInput, NullPointers)
{
    // Null is not an error everywhere. The two rectangle getters treat their outputs as optional
    // and return 1, and a null buffer for the video path asks for the needed size, which the row
    // turns into 1 by testing that it is greater than 1. The remaining rows expect 0.
    Check({
        {"TextWndGetTextParam null record", [&] { return TextWndGetTextParam(ctrl, kText, nullptr); }, 0},
        {"TextWndUpdateTextParam null record", [&] { return TextWndUpdateTextParam(ctrl, kText, nullptr); }, 0},
        {"TextWndSaveImage null path", [&] { return TextWndSaveImage(ctrl, kText, nullptr); }, 0},
        {"TextWndSaveImage2 null path", [&] { return TextWndSaveImage2(ctrl, kText, nullptr, 1920, 1080); }, 0},
        {"TextWndGetShowRect null outputs", [&] { return TextWndGetShowRect(ctrl, kText, nullptr, nullptr, nullptr, nullptr); }, 1},
        {"TextWndGetShowRect2 null outputs", [&] { return TextWndGetShowRect2(ctrl, kText, nullptr, nullptr, nullptr, nullptr); }, 1},
        {"qvtxHostGetVideoPath null buffer asks for the size", [&] { return qvtxHostGetVideoPath(ctrl, kVideo, nullptr, 0) > 1; }, 1},
        {"CreateTextWnd null template", [&] { return CreateTextWnd(host, 16.0 / 9.0, nullptr, 1, 1) != nullptr; }, 0},
        {"CreateTextWnd null host", [&] { return CreateTextWnd(nullptr, 16.0 / 9.0, path.c_str(), 1, 1) != nullptr; }, 0},
        {"qvtxHostCaptureScreen null pixels", [&] { return qvtxHostCaptureScreen(0, 0, 4, 4, nullptr); }, 0},
        {"qvtxHostCapturePng null path", [&] { return qvtxHostCapturePng(host, nullptr); }, 0},
        {"qvtxHostLoadPicture null path", [&] { return qvtxHostLoadPicture(nullptr, nullptr, 0, nullptr, nullptr); }, 0},
        {"qvtxHostGetWindowRect of no window", [&] { int r[4]; return qvtxHostGetWindowRect(nullptr, r); }, 0},
    });
}

TEST_F(BadInput, AbsurdNumbersAreRefusedAndChangeNothing)
{
    const std::string out = PathIn("out.png");
    QVTX_WCHAR file[1024] = {};
    toWide(out).copy(file, out.size());
    auto param = [&](auto change) {
        TextParam p;
        std::memset(&p, 0, sizeof p);
        TextWndGetTextParam(ctrl, kText, &p);
        change(p);
        return TextWndUpdateTextParam(ctrl, kText, &p);
    };
    const std::u16string wide(1000, u'W');
    Check({
        {"scale not a number", [&] { return TextWndSetScale(ctrl, kText, static_cast<float>(kNan)); }, 0},
        {"scale infinite", [&] { return TextWndSetScale(ctrl, kText, static_cast<float>(kInf)); }, 0},
        {"scale 1e30", [&] { return TextWndSetScale(ctrl, kText, 1e30f); }, 0},
        {"scale 1000: a box too large to draw", [&] { return TextWndSetScale(ctrl, kText, 1000.0f); }, 0},
        {"scale 0: no box", [&] { return TextWndSetScale(ctrl, kText, 0.0f); }, 0},
        {"font size 100000", [&] { return param([](TextParam& p) { p.nFontSize = 100000; }); }, 0},
        {"font size INT_MIN", [&] { return param([](TextParam& p) { p.nFontSize = INT_MIN; }); }, 0},
        {"font size INT_MAX", [&] { return param([](TextParam& p) { p.nFontSize = INT_MAX; }); }, 0},
        {"alpha not a number", [&] { return param([](TextParam& p) { p.dAlpha = kNan; }); }, 0},
        {"delay infinite", [&] { return param([](TextParam& p) { p.dDelay = -kInf; }); }, 0},
        {"a text whose box cannot be drawn", [&] { return TextWndUpdateText(ctrl, kText, wide.c_str()); }, 0},
        {"a text of 1024 units", [&] { return TextWndUpdateText(ctrl, kText, std::u16string(1024, u'a').c_str()); }, 0},
        {"show rectangle 1e9 wide", [&] { return TextWndSetShowRect(ctrl, kText, 0, 0, 1e9, 1e9); }, 0},
        {"show rectangle not a number", [&] { return TextWndSetShowRect(ctrl, kText, kNan, 0, 1, 1); }, 0},
        {"show rectangle infinite", [&] { return TextWndSetShowRect(ctrl, kRect, 0, 0, kInf, 1); }, 0},
        {"show rectangle with right before left", [&] { return TextWndSetShowRect(ctrl, kText, 0.5, 0.1, 0.1, 0.5); }, 0},
        {"show rectangle of no width", [&] { return TextWndSetShowRect(ctrl, kRect, 0.1, 0.1, 0.1, 0.5); }, 0},
        {"show rectangle with bottom above top", [&] { return TextWndSetShowRect(ctrl, kRect, 0.1, 0.5, 0.5, 0.4); }, 0},
        {"export for a frame 0 wide", [&] { return TextWndSaveImage2(ctrl, kText, file, 0, 1080); }, 0},
        {"export for a frame -1 wide", [&] { return TextWndSaveImage2(ctrl, kText, file, -1, 1080); }, 0},
        {"export for a frame 0 high", [&] { return TextWndSaveImage2(ctrl, kText, file, 1920, 0); }, 0},
        {"export for a frame INT_MIN wide", [&] { return TextWndSaveImage2(ctrl, kText, file, INT_MIN, INT_MIN); }, 0},
        {"angles wrap", [&] { return TextWndUpdateAngle(ctrl, kRect, INT_MIN) + TextWndUpdateAngle(ctrl, kRect, 0); }, 2},
        {"caret far outside the text is clamped", [&] { return TextWndUpdateCurSel(ctrl, kText, INT_MAX); }, 1},
    });
    EXPECT_FALSE(std::filesystem::exists(out)) << "refused exports write nothing";
    EXPECT_TRUE(Logged("TextWndSetScale refused: nan is not a finite number"));
    EXPECT_TRUE(Logged("SaveImage2 failed! 0 x 1080 is not a frame size"));
    EXPECT_TRUE(Logged("is beyond the picture limits"));
    EXPECT_TRUE(Logged("TextWndSetShowRect refused: 0.5 0.1 0.1 0.5 describes no box"));

    // After every refusal the control works as before: both exports write their pictures.
    EXPECT_EQ(TextWndSaveImage(ctrl, kText, file), 1);
    EXPECT_EQ(TextWndSaveImage2(ctrl, kText, file, 1920, 1080), 1);
    EXPECT_EQ(TextWndUpdateText(ctrl, kText, u"Still here"), 1);
}

TEST_F(BadInput, HostileCreationsReturnNull)
{
    // Asks for 2000 backgrounds, each as large as the frame. In a 1280 x 720 host that is 921600
    // pixels for one and 1843200000 for all, so it is the sum that breaks the budget while a
    // single picture would be modest.
    const std::u16string budgetBuster = toWide(dir.write("bg.json", R"({"name":"B","width":1,"height":1,
        "centerX":0.5,"centerY":0.5,"background":{"count":2000}})"));
    const std::u16string missing = toWide(PathIn("missing.json"));
    // Each case is kept as a function, so creation happens inside the loop, one after another. The
    // aspects 1e-9 and 1e9 are finite and positive, so they show that a sign and NaN check alone
    // would not be enough.
    const std::vector<std::pair<const char*, std::function<SubtitleCtrl*()>>> cases = {
        {"aspect 0", [&] { return CreateTextWnd(host, 0, path.c_str(), 1, 1); }},
        {"aspect -1", [&] { return CreateTextWnd(host, -1, path.c_str(), 1, 1); }},
        {"aspect not a number", [&] { return CreateTextWnd(host, kNan, path.c_str(), 1, 1); }},
        {"aspect infinite", [&] { return CreateTextWnd(host, kInf, path.c_str(), 1, 1); }},
        {"aspect 1e-9", [&] { return CreateTextWnd(host, 1e-9, path.c_str(), 1, 1); }},
        {"aspect 1e9", [&] { return CreateTextWnd(host, 1e9, path.c_str(), 1, 1); }},
        {"no such template", [&] { return CreateTextWnd(host, 16.0 / 9.0, missing.c_str(), 1, 1); }},
        {"2000 full-frame background areas", [&] { return CreateTextWnd(host, 16.0 / 9.0, budgetBuster.c_str(), 1, 1); }},
        {"a destroyed host window", [&] {
             // Creates and destroys a window to get a handle that was once valid, which a plain
             // null test would let through.
             HWND gone = qvtxHostCreateWindow(0, 0, 100, 100);
             qvtxHostDestroyWindow(gone);
             return CreateTextWnd(gone, 16.0 / 9.0, path.c_str(), 1, 1); }},
    };
    for (const auto& [what, create] : cases) {
        SubtitleCtrl* c = create();
        EXPECT_EQ(c, nullptr) << what;
        // Reached with a control only when the expectation above has failed. Destroying it keeps
        // that one failure from affecting the later cases.
        if (c)
            DestoryTextWnd(c);
    }
    EXPECT_TRUE(Logged("CreateTextWnd failed: the pictures of the windows would take more than the budget"));
}

TEST_F(BadInput, HostSideCallsRefuseAbsurdValues)
{
    // Only 16 pixels stand behind this pointer, so oversized requests must be refused before the
    // buffer is touched. 65536 * 65536 is 2^32, which becomes 0 in 32-bit arithmetic, so a size
    // check done in that width would see nothing wrong.
    std::vector<uint32_t> pixels(16, 0);
    // A known word in the buffer shows whether a refused call wrote to it. Two rows pass this
    // buffer, and the second compares the word after both have run.
    QVTX_WCHAR small[8] = {u'k', u'e', u'e', u'p', 0};
    // Begins with a correct PNG signature followed by plain text, so a look at the first bytes
    // accepts it and the refusal has to come from decoding.
    const std::string garbage = dir.write("garbage.png", "\x89PNG\r\n\x1a\nnot really");
    Check({
        {"window with a negative size", [] { return qvtxHostCreateWindow(0, 0, -1, 10) != nullptr; }, 0},
        {"window at INT_MAX", [] { return qvtxHostCreateWindow(INT_MAX, 0, 10, 10) != nullptr; }, 0},
        {"window INT_MAX wide", [] { return qvtxHostCreateWindow(0, 0, INT_MAX, 10) != nullptr; }, 0},
        {"move to INT_MIN", [&] { return qvtxHostMoveWindow(host, INT_MIN, 0); }, 0},
        {"resize to INT_MAX", [&] { return qvtxHostResizeWindow(host, INT_MAX, INT_MAX); }, 0},
        {"move a box window, not a host one", [&] { return qvtxHostMoveWindow(TextWndGetWindowHwnd(ctrl, kText), 5, 5); }, 0},
        {"destroy a box window", [&] { return qvtxHostDestroyWindow(TextWndGetWindowHwnd(ctrl, kText)); }, 0},
        {"content larger than any picture", [&] { return qvtxHostSetContent(host, pixels.data(), 65536, 65536); }, 0},
        {"content of a negative size", [&] { return qvtxHostSetContent(host, pixels.data(), -4, 4); }, 0},
        {"capture of a negative size", [&] { return qvtxHostCaptureScreen(0, 0, -1, 4, pixels.data()); }, 0},
        {"capture larger than any picture", [&] { return qvtxHostCaptureScreen(0, 0, 1 << 20, 1 << 20, pixels.data()); }, 0},
        {"capture from INT_MAX", [&] { return qvtxHostCaptureScreen(INT_MAX, INT_MAX, 2, 2, pixels.data()); }, 0},
        {"capture of no window", [&] { return qvtxHostCaptureWindow(nullptr, pixels.data(), 16); }, 0},
        {"picture that is no picture", [&] { return qvtxHostLoadPicture(garbage.c_str(), nullptr, 0, nullptr, nullptr); }, 0},
        {"picture budget 0", [] { return qvtxHostSetPictureBudget(0); }, 0},
        {"picture budget -1", [] { return qvtxHostSetPictureBudget(-1); }, 0},
        {"video path of a text area", [&] { return qvtxHostGetVideoPath(ctrl, kText, small, 8); }, 0},
        {"video path into a buffer too small", [&] {
             // When the path does not fit, the call returns the size it needs, here more than 8,
             // and leaves the buffer as it was instead of cutting the path short. A caller must
             // compare the result with its buffer size before using the text.
             const int needed = qvtxHostGetVideoPath(ctrl, kVideo, small, 8);
             return needed > 8 && std::u16string(small) == u"keep"; }, 1},
    });
}

namespace {
int sinkCalls = 0, sinkDepth = 0, sinkDeepest = 0;
} // namespace

// A host's debug sink that throws is caught where the library calls it: each call returns what it
// would have returned. A sink that calls the library, which writes lines of its own, is not handed
// those lines while it runs.
TEST_F(BadInput, ADebugSinkThatThrowsOrCallsBackIsNeverReentered)
{
    sinkCalls = 0;
    qvtxHostSetDebugSink([](const char*, void*) {
        ++sinkCalls;
        throw std::runtime_error("sink fault");
    }, nullptr);
    EXPECT_EQ(TextWndUpdateText(ctrl, 7, u"x"), 0) << "a refused call keeps its failure value";
    EXPECT_EQ(TextWndUpdateText(ctrl, kText, u"Logged through a throwing sink"), 1);
    SubtitleCtrl* other = CreateTextWnd(host, 16.0 / 9.0, path.c_str(), 1, 1);
    EXPECT_NE(other, nullptr);
    EXPECT_EQ(DestoryTextWnd(other), 1);
    EXPECT_GT(sinkCalls, 3);

    qvtxHostSetDebugSink([](const char*, void*) {
        sinkDeepest = std::max(sinkDeepest, ++sinkDepth);
        TextWndGetWindowCount(nullptr);
        --sinkDepth;
    }, nullptr);
    EXPECT_EQ(TextWndGetWindowCount(nullptr), 0);
    EXPECT_EQ(sinkDeepest, 1);
    qvtxHostSetDebugSink(nullptr, nullptr);
}

TEST_F(BadInput, NothingThrownCrossesTheBoundary)
{
    // A host written in C++ whose callback throws: the export returns its failure value instead of
    // unwinding through the library into the host's caller.
    TextWndSetChangeEventFun(
        ctrl, [](int, int, double, double, double, double, void*) -> int { throw std::runtime_error("host fault"); },
        nullptr);
    // The text update calls the change callback, which throws. The export catches the exception
    // and returns 0.
    EXPECT_EQ(TextWndUpdateText(ctrl, kText, u"Thrown"), 0);
    // The message joins the export's name with the exception's own text, so the host can find
    // which callback failed.
    EXPECT_TRUE(Logged("TextWndUpdateText failed: host fault"));
    // The callback has to be removed first, or the next update would throw again. The update that
    // follows returns 1, so the exception did not leave the control unusable.
    TextWndSetChangeEventFun(ctrl, nullptr, nullptr);
    EXPECT_EQ(TextWndUpdateText(ctrl, kText, u"Fine"), 1);
}
