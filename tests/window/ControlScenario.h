// A whole control over a host window on the virtual desktop, driven by injected input on the
// virtual clock, with every host callback recorded in order as one line each.
#pragma once

#include "QVTXTextCtrl.h"
#include "platform/win/Clock.h"
#include "platform/win/Desktop.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"
#include "support/CleanPlatformTest.h"
#include "support/TestSupport.h"
#include "window/ControlState.h"
#include "window/TextDlg.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace qvtx::test {

using qvtx::win::InputFate;

class ControlScenario : public CleanPlatformTest {
protected:
    // Two texts side by side in the upper half and a colour rectangle below them, apart from each
    // other, over a 1280 x 720 host at (100, 50).
    static constexpr const char* kTwoTexts = R"({"name":"S",
        "text":[{"textContent":"First","fontName":"Liberation Sans","fontSize":40,"alignment":"left",
                 "showRect":[0.1,0.1,0.6,0.7]},
                {"textContent":"Second","fontName":"Liberation Sans","fontSize":40,"alignment":"left",
                 "showRect":[0.55,0.3,0.1,0.5]}],
        "colorRect":[{"color":[200,30,60],"showRect":[0.1,0.75,0.6,0.1]}]})";

    void SetUp() override
    {
        CleanPlatformTest::SetUp();
        if (IsSkipped())
            return;
        qvtx::win::useVirtualClock();
        g_nLastLButtonDownTime = 0;
        g_ptLastLButtonDown = POINT{0, 0};
        host = qvtxHostCreateWindow(100, 50, 1280, 720);
    }

    void TearDown() override
    {
        if (ctrl)
            DestoryTextWnd(ctrl);
        CleanPlatformTest::TearDown();
    }

    // Creates the control and registers the change, text-change, focus and kill-focus callbacks
    // (the mouse slot keeps the group handler unless `hostMouse`).
    void create(const char* json, bool hostMouse = false)
    {
        std::u16string path = toWide(dir.write("t.json", json));
        ctrl = CreateTextWnd(host, 16.0 / 9.0, path.c_str(), 1, 0);
        ASSERT_NE(ctrl, nullptr);
        TextWndSetChangeEventFun(ctrl, &ControlScenario::onChange, this);
        TextWndSetTextChangeEventFun(ctrl, &ControlScenario::onTextChange, this);
        TextWndSetFocusEventFun(ctrl, &ControlScenario::onFocus, this);
        TextWndKillFocusEventFun(ctrl, &ControlScenario::onKillFocus, this);
        if (hostMouse)
            TextWndSetMouseEventFun(ctrl, &ControlScenario::onMouse, this);
        qvtx::win::pumpMessages(0);
        events.clear();
    }

    CTextDlg* box(int index) const { return ctrl->pAreas[index].pTextDlg; }
    // The area index of the first area of a kind.
    int areaOf(int type, int nth = 0) const
    {
        for (int i = 0; i < ctrl->nCount; ++i)
            if (ctrl->pAreas[i].nType == type && nth-- == 0)
                return i;
        return -1;
    }
    CRect rectOf(int index) const
    {
        CRect r;
        GetWindowRect(box(index)->m_hWnd, &r);
        return r;
    }
    POINT centreOf(int index) const
    {
        CRect r = rectOf(index);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    InputFate press(POINT p)
    {
        qvtx::win::injectMouseMove(p.x, p.y);
        InputFate fate = qvtx::win::injectMouseDown();
        qvtx::win::pumpMessages(0);
        return fate;
    }
    void moveTo(POINT p)
    {
        qvtx::win::injectMouseMove(p.x, p.y);
        qvtx::win::pumpMessages(0);
    }
    void release()
    {
        qvtx::win::injectMouseUp();
        qvtx::win::pumpMessages(0);
    }
    InputFate click(POINT p)
    {
        InputFate fate = press(p);
        release();
        return fate;
    }
    void wait(int ms) { qvtx::win::pumpMessages(ms); }
    InputFate key(UINT vk)
    {
        InputFate fate = qvtx::win::injectKeyDown(vk);
        qvtx::win::injectKeyUp(vk);
        qvtx::win::pumpMessages(0);
        return fate;
    }
    void type(const std::u16string& text)
    {
        for (char16_t c : text)
            qvtx::win::injectChar(c);
        qvtx::win::pumpMessages(0);
    }
    std::u16string textOf(int index) const { return box(index)->Areas().m_pTextArea->szText; }

    // Every callback received, in order: "change I K", "text I TEXT", "focus I", "killFocus I",
    // "mouse I E X Y".
    std::vector<std::string> events;
    // What the change callback answers to a move (kind 1).
    int moveAnswer = 1;

    TempDir dir;
    HWND host = nullptr;
    SubtitleCtrl* ctrl = nullptr;

private:
    static int onChange(int index, int kind, double, double, double, double, void* user)
    {
        auto* self = static_cast<ControlScenario*>(user);
        self->events.push_back("change " + std::to_string(index) + " " + std::to_string(kind));
        return kind == 1 ? self->moveAnswer : 1;
    }
    static int onTextChange(int index, const QVTX_WCHAR* text, void* user)
    {
        static_cast<ControlScenario*>(user)->events.push_back("text " + std::to_string(index) + " " +
                                                              toUtf8(text));
        return 0;
    }
    static int onFocus(int index, void* user)
    {
        static_cast<ControlScenario*>(user)->events.push_back("focus " + std::to_string(index));
        return 0;
    }
    static int onKillFocus(int index, void* user)
    {
        static_cast<ControlScenario*>(user)->events.push_back("killFocus " + std::to_string(index));
        return 0;
    }
    static int onMouse(int index, int event, int x, int y, void* user)
    {
        static_cast<ControlScenario*>(user)->events.push_back("mouse " + std::to_string(index) + " " +
                                                              std::to_string(event) + " " + std::to_string(x) +
                                                              " " + std::to_string(y));
        return 0;
    }
};

// The two-text control with `first` its first text box, which the editing scenarios start from.
class FirstTextScenario : public ControlScenario {
protected:
    void SetUp() override
    {
        ControlScenario::SetUp();
        if (IsSkipped())
            return;
        create(kTwoTexts);
        first = areaOf(kAreaText);
        ASSERT_GE(first, 0);
    }
    std::string i() const { return std::to_string(first); }
    int first = -1;
};

// Whether `events` holds `line`.
inline bool Has(const std::vector<std::string>& events, const std::string& line)
{
    for (const auto& e : events)
        if (e == line)
            return true;
    return false;
}

} // namespace qvtx::test
