// A text window made by hand the way control creation makes one: its own area copies, a layered
// popup on the virtual desktop over a host window, sized, rendered and placed at its show
// rectangle. For the suites that reach the library's internals.
#pragma once

#include "platform/gfx/FontFamily.h"
#include "support/BoxSetup.h"
#include "support/FontFaces.h"
#include "platform/win/DebugOutput.h"
#include "platform/win/Desktop.h"
#include "platform/win/Utf.h"
#include "platform/win/Window.h"
#include "template/TextArea.h"
#include "window/TextDlg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace qvtx::test {

// A zeroed text area: the text in Liberation Sans at `fontSize`, centred, opaque black, at scale 1,
// its show rectangle from (0.1, 0.1).
inline TextArea TextAreaOf(const std::u16string& text, int fontSize = 48)
{
    TextArea area;
    std::memset(&area, 0, sizeof area);
    area.nType = kAreaText;
    qvtx::win::wideCopy(area.szText, kTextCapacity, text.c_str());
    qvtx::win::wideCopy(area.szFontName, kNameCapacity, u"Liberation Sans");
    qvtx::win::wideCopy(area.szAlignment, kNameCapacity, u"center");
    area.nFontSize = fontSize;
    area.fScale = 1.0;
    area.dAlpha = 1.0;
    area.rtShow[0] = 0.1f;
    area.rtShow[1] = 0.1f;
    return area;
}

// A colour rectangle (or another kind) covering the show rectangle's insets.
inline TextArea PlainAreaOf(int type, float left, float top, float rightInset, float bottomInset)
{
    TextArea area;
    std::memset(&area, 0, sizeof area);
    area.nType = type;
    area.fScale = 1.0;
    area.clrRect = 0x0000FF;
    area.rtShow[0] = left;
    area.rtShow[1] = top;
    area.rtShow[2] = rightInset;
    area.rtShow[3] = bottomInset;
    return area;
}

class TextBox {
public:
    explicit TextBox(const TextArea& area, int hostWidth = 1280, int hostHeight = 720, double aspect = 16.0 / 9.0,
                     bool interactive = true)
    {
        host = qvtxHostCreateWindow(0, 0, hostWidth, hostHeight);
        static const WNDCLASSW windowClass{0, &DefWindowProcW, nullptr, nullptr, u"QvtxTestTextBox"};
        RegisterClassW(&windowClass);
        dlg = new CTextDlg;
        dlg->m_hWnd = CreateWindowExW(WS_EX_LAYERED | WS_EX_TOPMOST | WS_EX_TOOLWINDOW, u"QvtxTestTextBox", nullptr,
                                      WS_POPUP | WS_VISIBLE, 0, 0, 1, 1, host, nullptr);
        dlg->SetTextArea(area);
        AttachToHost(*dlg, host, aspect);
        if (interactive)
            ChangeCallbacks(*dlg, [](HostCallbacks& c) { c.m_pfnRaiseAll = [](int, SubtitleCtrl*) { return 1; }; });
        dlg->CalcTextWndSizeMulti(1);
        dlg->apiDrawText2Graphic();
        dlg->PlaceWindow();
        dlg->UpdateTextWndLayer();
    }
    ~TextBox()
    {
        dlg->DestroyWindow();
        delete dlg;
        qvtxHostDestroyWindow(host);
    }
    TextBox(const TextBox&) = delete;
    TextBox& operator=(const TextBox&) = delete;

    CRect window() const
    {
        CRect r;
        dlg->GetWindowRect(&r);
        return r;
    }

    // Gives the box an exact text size and window of w + m by h + m at (x, y), as a sizing and
    // placement would leave it, anchored at its centre.
    void setBox(int x, int y, int w, int h)
    {
        const int m = dlg->Geometry().m_nHandleSize;
        dlg->MoveWindow(x, y, w + m, h + m, TRUE);
        RECT p{};
        GetWindowRect(host, &p);
        ChangeGeometry(*dlg, [&](BoxGeometry& g) {
            g.m_nTextWidth = w;
            g.m_nTextHeight = h;
            g.m_nOffsetX = x - p.left;
            g.m_nOffsetY = y - p.top;
            g.m_fCenterX = static_cast<float>((x - p.left - g.m_video.left + (w + m) * 0.5) / g.m_video.width);
            g.m_fCenterY = static_cast<float>((y - p.top - g.m_video.top + (h + m) * 0.5) / g.m_video.height);
        });
    }

    HWND host = nullptr;
    CTextDlg* dlg = nullptr;
};

// Collects the debugger output lines written while it lives.
class LogCapture {
public:
    LogCapture() { qvtx::win::setDebugSink(&LogCapture::sink, this); }
    ~LogCapture() { qvtx::win::setDebugSink(nullptr, nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool has(const std::string& line) const
    {
        for (const auto& l : lines) {
            if (l == line)
                return true;
        }
        return false;
    }

    std::vector<std::string> lines;

private:
    static void sink(const char* line, void* user) { static_cast<LogCapture*>(user)->lines.emplace_back(line); }
};

} // namespace qvtx::test
