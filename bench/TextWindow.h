// A text window of one area over a host window, made the way control creation makes one, for the
// benchmarks that time a box's own members.
#pragma once

#include "platform/win/Utf.h"
#include "platform/win/Window.h"
#include "template/TextArea.h"
#include "window/TextDlg.h"

#include <string>

// A text area of `text` in Liberation Sans at `fontSize`, aligned `alignment`, opaque, at scale 1.
inline TextArea NewTextArea(const std::u16string& text, int fontSize, const char16_t* alignment)
{
    TextArea area{};
    area.nType = kAreaText;
    qvtx::win::wideCopy(area.szText, kTextCapacity, text.c_str());
    qvtx::win::wideCopy(area.szFontName, kNameCapacity, u"Liberation Sans");
    qvtx::win::wideCopy(area.szAlignment, kNameCapacity, alignment);
    area.nFontSize = fontSize;
    area.fScale = 1.0;
    area.dAlpha = 1.0;
    return area;
}

// A layered popup over `host` that takes a copy of `area`, sized, drawn and placed at its show
// rectangle in a 16:9 frame. Release it with DestroyWindow and delete.
inline CTextDlg* MakeTextWindow(HWND host, const TextArea& area)
{
    static const WNDCLASSW windowClass{0, &DefWindowProcW, nullptr, nullptr, u"QvtxBenchTextBox"};
    RegisterClassW(&windowClass);
    auto* dlg = new CTextDlg;
    dlg->m_hWnd = CreateWindowExW(WS_EX_LAYERED | WS_EX_TOPMOST, u"QvtxBenchTextBox", nullptr, WS_POPUP | WS_VISIBLE,
                                  0, 0, 1, 1, host, nullptr);
    dlg->SetTextArea(area);
    dlg->AttachTo(HostLink{host, 16.0 / 9.0, nullptr, std::nullopt});
    dlg->CalcTextWndSizeMulti(1);
    dlg->apiDrawText2Graphic();
    dlg->PlaceWindow();
    return dlg;
}
