// The introspection export: what a host or tool reads of a control and its boxes without knowing
// the library's records.
#include "QVTXTextCtrl.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using qvtx::test::TempDir;
using qvtx::test::toUtf8;
using qvtx::test::toWide;

namespace {

class StateExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        host = qvtxHostCreateWindow(0, 0, 1280, 720);
        std::string path = dir.write("t.json", R"({"name":"T","width":1,"height":1,"centerX":0.5,"centerY":0.5,
            "text":[{"textContent":"Caption","fontName":"Liberation Sans","fontSize":40,"alignment":"center",
                     "showRect":[0.1,0.1,0.5,0.7]}],
            "colorRect":[{"color":[200,30,60],"showRect":[0.0,0.8,0.5,0.1]}]})");
        ctrl = CreateTextWnd(host, 16.0 / 9.0, toWide(path).c_str(), 1, 0);
        ASSERT_NE(ctrl, nullptr);
    }
    void TearDown() override
    {
        DestoryTextWnd(ctrl);
        qvtxHostDestroyWindow(host);
    }

    // Hands out a fresh record on the heap, a snapshot that later changes to the control do not
    // touch. The size must be set before the call, since a record whose size does not match is
    // refused.
    std::unique_ptr<QvtxState> State(int index)
    {
        auto state = std::make_unique<QvtxState>();
        std::memset(state.get(), 0, sizeof(QvtxState));
        state->size = sizeof(QvtxState);
        EXPECT_EQ(qvtxHostGetState(ctrl, index, state.get()), 1);
        return state;
    }

    TempDir dir;
    HWND host = nullptr;
    SubtitleCtrl* ctrl = nullptr;
    // The reader orders areas colour rectangle, then text.
    static constexpr int kRect = 0, kText = 1;
};

} // namespace

TEST_F(StateExport, RefusesWithoutWritingAnything)
{
    auto state = std::make_unique<QvtxState>();
    // Fills the record with a pattern that a refused call must not disturb. It also resets the
    // size, so the loop sets the case's own size afterwards.
    auto untouched = [&] {
        std::memset(state.get(), 0xAB, sizeof(QvtxState));
        state->size = sizeof(QvtxState);
    };
    struct Case {
        const char* what;
        SubtitleCtrl* control;
        int index;
        std::uint32_t size;
    };
    // Each case has one thing wrong: -1 is a valid index, meaning the control itself, and 2 is the
    // first index past the two areas.
    const Case cases[] = {
        {"null control", nullptr, -1, sizeof(QvtxState)},
        {"index below -1", ctrl, -2, sizeof(QvtxState)},
        {"index past the areas", ctrl, 2, sizeof(QvtxState)},
        {"record of another size", ctrl, 0, sizeof(QvtxState) - 4},
    };
    for (const Case& c : cases) {
        untouched();
        state->size = c.size;
        EXPECT_EQ(qvtxHostGetState(c.control, c.index, state.get()), 0) << c.what;
        // The size field comes first and is set by the test, so the scan for changed bytes starts
        // behind it.
        const auto* bytes = reinterpret_cast<const unsigned char*>(state.get()) + sizeof state->size;
        for (std::size_t i = 0; i < sizeof(QvtxState) - sizeof state->size; ++i)
            ASSERT_EQ(bytes[i], 0xAB) << c.what << ": byte " << i;
    }
    EXPECT_EQ(qvtxHostGetState(ctrl, 0, nullptr), 0);
}

TEST_F(StateExport, DescribesTheControlAndEachBoxAsTheyAreNow)
{
    // Index -1 asks for the control as a whole, which has a count of areas but no window in its
    // record.
    const auto control = State(-1);
    EXPECT_EQ(control->nCount, 2);
    EXPECT_EQ(control->index, -1);
    EXPECT_EQ(control->hasWindow, 0);
    EXPECT_EQ(control->host[2], 1280);
    // Showing a box activates it: the last one shown holds the focus.
    ASSERT_GE(control->focus, 0);
    EXPECT_EQ(TextWndGetWindowHwnd(ctrl, control->focus), qvtxHostGetFocus());

    ASSERT_EQ(TextWndUpdateText(ctrl, kText, u"Changed"), 1);
    ASSERT_EQ(TextWndUpdateAngle(ctrl, kText, -30), 1);
    const auto text = State(kText);
    ASSERT_EQ(text->hasWindow, 1);
    // A reference into the record that text owns, so it stays valid to the end of the test.
    const QvtxWindowState& w = text->window;
    // The control's entry keeps the template's text; the window's own copy has the host's.
    EXPECT_EQ(toUtf8(text->area.szText), "Caption");
    ASSERT_EQ(w.hasTextArea, 1);
    EXPECT_EQ(toUtf8(w.m_pTextArea.szText), "Changed");
    int rect[4];
    qvtxHostGetWindowRect(TextWndGetWindowHwnd(ctrl, kText), rect);
    EXPECT_EQ(std::memcmp(rect, w.rect, sizeof rect), 0);
    // The window is wider than the text by the whole handle size, half of it on each side.
    EXPECT_EQ(w.rect[2] - w.rect[0], w.m_nTextWidth + w.m_nHandleSize);
    EXPECT_EQ(w.m_nAngle, -30);
    // The cast cuts off the fraction: 30 at a scale of 1.55 is 46.5 and is drawn at 46.
    EXPECT_EQ(w.drawnFontSize, static_cast<int>(w.nFontSize * w.m_pTextArea.fScale));
    EXPECT_EQ(w.visible, 1);

    const auto rectArea = State(kRect);
    EXPECT_EQ(rectArea->area.nType, 1);
    // Red sits in the low byte here, so 200, 30, 60 is 0x3C1EC8, the reverse of the order in
    // captured pixels.
    EXPECT_EQ(rectArea->area.clrRect, 200u | (30u << 8) | (60u << 16));
}
