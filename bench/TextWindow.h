// A text window of one area over a host window, made the way control creation makes one, for the
// benchmarks that time a box's own members.
#pragma once

#include "platform/win/Utf.h"
#include "platform/win/Window.h"
#include "template/TextArea.h"
#include "window/TextDlg.h"
#include "window/TextWndSizing.h"

#include <cstdlib>
#include <string>

// A text area of `text` in Liberation Sans at `fontSize`, aligned `alignment`, opaque, at scale 1,
// allocated the way the window frees it.
inline TextArea* NewTextArea(const std::u16string& text, int fontSize, const char16_t* alignment)
{
    auto* area = static_cast<TextArea*>(std::calloc(1, sizeof(TextArea)));
    area->nType = kAreaText;
    qvtx::win::wideCopy(area->szText, kTextCapacity, text.c_str());
    qvtx::win::wideCopy(area->szFontName, kNameCapacity, u"Liberation Sans");
    qvtx::win::wideCopy(area->szAlignment, kNameCapacity, alignment);
    area->nFontSize = fontSize;
    area->fScale = 1.0;
    area->dAlpha = 1.0;
    return area;
}

// A layered popup over `host` that takes `area` (from NewTextArea), sized, drawn and placed at its
// show rectangle in a 16:9 frame. Release it with DestroyWindow and delete.
inline CTextDlg* MakeTextWindow(HWND host, TextArea* area)
{
    static const WNDCLASSW windowClass{0, &DefWindowProcW, nullptr, nullptr, u"QvtxBenchTextBox"};
    RegisterClassW(&windowClass);
    auto* dlg = new CTextDlg;
    dlg->m_hWnd = CreateWindowExW(WS_EX_LAYERED | WS_EX_TOPMOST, u"QvtxBenchTextBox", nullptr, WS_POPUP | WS_VISIBLE,
                                  0, 0, 1, 1, host, nullptr);
    dlg->m_pTextArea = area;
    dlg->m_bHasTextArea = 1;
    dlg->m_hParentWnd = host;
    dlg->m_dAspectRatio = 16.0 / 9.0;
    CalcTextWndSizeMulti(dlg, 1);
    dlg->apiDrawText2Graphic();
    dlg->PlaceWindow();
    return dlg;
}
