// Fuzz target: any UTF-16 text, style and format through the outline engine, the font-size fitting
// and the renderer at sizes from -500 to 2000, must lay out, fit and draw or fail cleanly.
#include "FuzzSupport.h"
#include "layout/LineLayout.h"
#include "layout/TextMeasure.h"
#include "platform/gfx/FontFamily.h"
#include "platform/gfx/GraphicsPath.h"
#include "platform/gfx/StringFormat.h"
#include "platform/win/Utf.h"
#include "platform/win/Window.h"
#include "window/TextDlg.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const char16_t* const kFamilies[] = {u"Liberation Sans", u"Liberation Serif", u"DejaVu Sans", u"WenQuanYi Micro Hei",
                                     u"No Such Family"};
const char16_t* const kAlignments[] = {u"left", u"center", u"RIGHT", u"justify"};

// The outline engine alone: the text added to a path, its bounds and points read back.
void Outline(const std::u16string& text, int style, int flags, int alignment, float emSize, const char16_t* name,
             bool wrap)
{
    Gdiplus::FontFamily family(name);
    const Gdiplus::FontFamily* use = family.IsAvailable() ? &family : Gdiplus::FontFamily::GenericSansSerif();
    Gdiplus::StringFormat format(flags);
    format.SetAlignment(static_cast<Gdiplus::StringAlignment>(alignment % 3));
    const Gdiplus::RectF layout(0, 0, wrap ? 200.0f : 0.0f, 0);
    Gdiplus::GraphicsPath path;
    path.AddString(text.c_str(), -1, use, style, emSize, layout, &format);
    Gdiplus::RectF bounds;
    path.GetBounds(&bounds);
    volatile std::size_t points = path.points().size();
    (void)points;
}

// A text window made as control creation makes one, sized, drawn, placed and composed.
void Window(const TextArea& area)
{
    static const WNDCLASSW windowClass{0, &DefWindowProcW, nullptr, nullptr, u"QvtxFuzzTextBox"};
    static const bool registered = RegisterClassW(&windowClass) != 0;
    (void)registered;
    auto* dlg = new CTextDlg;
    dlg->m_hWnd = CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW, u"QvtxFuzzTextBox", nullptr, WS_POPUP, 0, 0, 1, 1,
                                  fuzzing::Workplace::get().host(), nullptr);
    dlg->SetTextArea(area);
    dlg->AttachTo(HostLink{fuzzing::Workplace::get().host(), 16.0 / 9.0, nullptr, std::nullopt});
    dlg->CalcTextWndSizeMulti(1);
    dlg->apiDrawText2Graphic();
    dlg->PlaceWindow();
    dlg->UpdateTextWndLayer();
    EditingState edit = dlg->Edit();
    edit.m_bEditing = edit.m_bCaretShow = 1;
    edit.m_nCaretPos = static_cast<int>(AreaTextLength(&area) / 2);
    dlg->SetEdit(edit);
    dlg->apiDrawText2Graphic();
    dlg->DestroyWindow();
    delete dlg;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 8)
        return 0;
    fuzzing::Workplace::get();
    fuzzing::Bytes in(data, 8);
    const int style = in.byte() & 0x0F;
    const int flags = in.byte();
    const int fontSize = in.range(-500, 2000);
    const std::uint8_t choice = in.byte();
    const std::uint8_t effects = in.byte();
    const std::uint8_t frame = in.byte();
    const char16_t* name = kFamilies[choice % 5];
    std::u16string text((size - 8) / 2, u'\0');
    std::memcpy(text.data(), data + 8, text.size() * 2);
    text = text.substr(0, text.find(u'\0'));
    if (text.size() > kTextCapacity - 1)
        text.resize(kTextCapacity - 1);

    Outline(text, style, flags & 0x03, (flags >> 2) & 0x03, 1.0f + static_cast<float>(std::abs(fontSize) % 97),
            name, (flags & 0x10) != 0);

    TextArea area;
    std::memset(&area, 0, sizeof area);
    qvtx::win::wideCopy(area.szText, kTextCapacity, text.c_str(), text.size());
    qvtx::win::wideCopy(area.szFontName, kNameCapacity, name);
    qvtx::win::wideCopy(area.szAlignment, kNameCapacity, kAlignments[(choice >> 3) % 4]);
    area.nType = kAreaText;
    area.nFontSize = fontSize;
    area.fScale = 1.0;
    area.dAlpha = (effects & 1) ? 0.5 : 1.0;
    area.bBold = style & 1;
    area.bItalic = (style >> 1) & 1;
    area.bUnderline = (style >> 2) & 1;
    area.bVertical = (flags >> 5) & 1;
    area.bMultiLine = (flags >> 6) & 1;
    area.nStrokeWidth = (effects >> 1) & 7;
    area.nShadow = (effects >> 4) & 1;
    area.bUseBackClr = (effects >> 5) & 1;
    area.dBackColorAlpha = 0.5;
    area.clrFont = 0xFFFFFF;
    area.rtShow[0] = (frame & 0x0F) / 32.0f;
    area.rtShow[1] = (frame >> 4) / 32.0f;
    area.rtShow[2] = area.rtShow[3] = 0.1f;

    // The fitting search and both measures, in frames from nothing to a large preview.
    const int frameWidth = (frame & 0x80) ? 1920 : (frame & 0x40) ? 0 : 320;
    int fitted = 0;
    WCHAR split[kTextCapacity] = {};
    apiGetTextBound(frameWidth, frameWidth * 9 / 16, (choice >> 5) & 1, (choice >> 6) & 1, &area, &fitted, split);
    int w = 0, h = 0;
    DetectTextWidth(&area, fontSize, &w, &h);
    DetectTextWidth(frameWidth, frameWidth * 9 / 16, (choice >> 7) & 1, &area, fontSize, 100, &w, &h, split);

    // Large sizes draw large pictures: their texts are cut short (boxes beyond the picture limits
    // are refused whatever their text), so that each run stays quick.
    const std::size_t drawn = std::abs(fontSize) > 500 ? 2 : std::abs(fontSize) > 150 ? 6 : kTextCapacity - 1;
    if (text.size() > drawn)
        area.szText[drawn] = 0;
    Window(area);
    return 0;
}
