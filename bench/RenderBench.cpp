// Rendering: a full text render at two sizes and in two fonts, a caret blink, a line of 10 to 1000
// characters, and the composition of a selected box upright and turned, against Pango and cairo
// drawing the same layers and against a plain copy of the composed picture.
#include "layout/TextMeasure.h"
#include "layout/WindowSizing.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ColorGlyphs.h"
#include "platform/gfx/GlyphCoverage.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/TextLayout.h"
#include "platform/win/Desktop.h"
#include "platform/win/Utf.h"
#include "render/LayerCompositor.h"
#include "template/TextArea.h"
#include "window/BoxPicture.h"
#include "window/TextDlg.h"

#include "BenchMain.h"
#include "PangoBaseline.h"
#include "SameCacheBaseline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// A box of the renderer: its text, font, size and picture, drawn with every effect (background at
// half opacity, stroke, shadow, fill) in editing mode.
struct BoxCase {
    std::u16string text;
    const char16_t* face;
    const char* pangoFace;
    int fontSize;
    int width;
    int height;
    int stroke;
    bool layers = true; // background, stroke and shadow under the fill; otherwise the fill alone
};

const std::u16string kForty = u"Forty characters of caption text, drawn.";
const BoxCase kSans64{kForty, u"Liberation Sans", "Liberation Sans", 64, 1000, 200, 3};
const BoxCase kSans32{kForty, u"Liberation Sans", "Liberation Sans", 32, 600, 100, 2};
const BoxCase kSerif64{kForty, u"Liberation Serif", "Liberation Serif", 64, 1000, 200, 3};
const BoxCase kSans64Outline2{kForty, u"Liberation Sans", "Liberation Sans", 64, 1000, 200, 2};

// Written as 0xRRGGBB, which is how the Pango side takes them. White, black and grey read the same
// with red and blue swapped, so MakeBox passes those three on unchanged. A new colour with unequal
// red and blue needs swapping there, as the background does.
constexpr unsigned kFill = 0xFFFFFF, kStrokeColor = 0x000000, kShadowColor = 0x404040, kBack = 0x002080;

// Editing with the caret after the 20th character shown, or neither.
void SetEditing(CTextDlg& dlg, bool editing)
{
    EditingState edit = dlg.Edit();
    edit.m_bEditing = editing ? 1 : 0;
    edit.m_nCaretPos = 20;
    edit.m_bCaretShow = editing ? 1 : 0;
    dlg.SetEdit(edit);
}

std::unique_ptr<CTextDlg> MakeBox(const BoxCase& c)
{
    auto dlg = std::make_unique<CTextDlg>();
    TextArea a{};
    qvtx::win::wideCopy(a.szText, kTextCapacity, c.text.c_str());
    qvtx::win::wideCopy(a.szFontName, kNameCapacity, c.face);
    qvtx::win::wideCopy(a.szAlignment, kNameCapacity, u"center");
    a.nType = kAreaText;
    a.nFontSize = c.fontSize;
    a.fScale = 1.0;
    a.dAlpha = 1.0;
    a.clrFont = kFill;
    a.nStrokeWidth = c.layers ? c.stroke : 0;
    a.clrStroke = kStrokeColor;
    a.nShadow = c.layers ? 1 : 0;
    a.clrShadow = kShadowColor;
    a.bUseBackClr = c.layers ? 1 : 0;
    a.clrBack = 0x802000; // COLORREF: red in the low byte, so this is kBack
    a.dBackColorAlpha = 0.5;
    dlg->ChangeAreas([&](AreaCopies& copies) {
        copies.m_pTextArea = a;
        copies.m_pTextListResult = a;
        copies.m_arrLines.Add(CString(c.text));
    });
    BoxGeometry geometry = dlg->Geometry();
    geometry.m_nTextWidth = c.width;
    geometry.m_nTextHeight = c.height;
    dlg->SetGeometry(geometry);
    SetEditing(*dlg, true);
    return dlg;
}

enum class Cache { Warm, Cold };

// Every render draws everything: the caret moves between two letters, as when typing. Cold, the
// shaped lines and the glyphs' coverage are let go before each render (not timed).
void FullRender(benchmark::State& state, const BoxCase& c, Cache cache)
{
    auto dlg = MakeBox(c);
    dlg->apiDrawText2Graphic();
    for (auto _ : state) {
        if (cache == Cache::Cold) {
            state.PauseTiming();
            Gdiplus::releaseShapedLines();
            Gdiplus::releaseGlyphCoverage();
            Gdiplus::releaseColorPictures();
            state.ResumeTiming();
        }
        EditingState edit = dlg->Edit();
        edit.m_nCaretPos = edit.m_nCaretPos == 20 ? 21 : 20;
        dlg->SetEdit(edit);
        benchmark::DoNotOptimize(dlg->apiDrawText2Graphic());
    }
}

// The caret blink's phase, turned as its timer turns it.
void ToggleCaret(CTextDlg& dlg)
{
    EditingState edit = dlg.Edit();
    edit.m_bCaretShow = !edit.m_bCaretShow;
    dlg.SetEdit(edit);
}

void CaretBlink(benchmark::State& state, const BoxCase& c)
{
    auto dlg = MakeBox(c);
    dlg->apiDrawText2Graphic();
    for (auto _ : state) {
        ToggleCaret(*dlg);
        benchmark::DoNotOptimize(dlg->apiDrawText2Graphic());
    }
}

// The layers the renderer draws for the box, as Pango and cairo draw them.
PangoEffects EffectsOf(const BoxCase& c)
{
    PangoEffects effects;
    effects.background = c.layers;
    effects.backColor = kBack;
    effects.backAlpha = 0.5;
    effects.stroke = c.layers ? c.stroke : 0;
    effects.strokeColor = kStrokeColor;
    effects.shadow = c.layers;
    effects.shadowColor = kShadowColor;
    effects.fillColor = kFill;
    return effects;
}

// Pango and cairo drawing the same layers into a new surface of the box's size, the text centred
// by its ink as the renderer centres it.
void PangoRender(benchmark::State& state, const BoxCase& c, bool glyphs)
{
    PangoText pango(c.pangoFace, c.fontSize);
    pango.setText(qvtx::win::utf16ToUtf8(c.text));
    const PangoEffects effects = EffectsOf(c);
    for (auto _ : state) {
        CairoPicture picture(c.width, c.height);
        cairo_set_fill_rule(picture.cr, CAIRO_FILL_RULE_EVEN_ODD);
        double x = 0, y = 0;
        RendererPlacement(pango.ink(), c.width, &x, &y);
        DrawPangoLayers(picture.cr, pango.layout(), x, y, effects, glyphs);
        benchmark::DoNotOptimize(picture.finish());
    }
}

// The box's text with its first five characters counting up: a text never drawn before.
std::u16string NewText(const std::u16string& text, std::uint32_t n)
{
    std::u16string out = text;
    for (std::size_t i = 0; i < std::min<std::size_t>(5, out.size()); ++i, n /= 10)
        out[i] = char16_t(u'0' + n % 10);
    return out;
}

void SetBoxText(CTextDlg& dlg, const std::u16string& text)
{
    dlg.ChangeAreas([&](AreaCopies& a) {
        for (TextArea* copy : {&*a.m_pTextArea, &*a.m_pTextListResult})
            qvtx::win::wideCopy(copy->szText, kTextCapacity, text.c_str());
        a.m_arrLines.RemoveAll();
        a.m_arrLines.Add(CString(text));
    });
}

// Every render draws a text never drawn before (no shaped line or picture is reused); the glyphs'
// coverage stays in the cache. Not editing: no caret.
void FullRenderNewText(benchmark::State& state, const BoxCase& c)
{
    auto dlg = MakeBox(c);
    SetEditing(*dlg, false);
    std::uint32_t n = 0;
    dlg->apiDrawText2Graphic();
    for (auto _ : state) {
        SetBoxText(*dlg, NewText(c.text, n++));
        benchmark::DoNotOptimize(dlg->apiDrawText2Graphic());
    }
}

// Which Pango and cairo baseline draws: with the glyph stroke cache, or every layer from the
// layout's outlines as other title tools draw.
enum class PangoWay { SameCache, TitleTools };

// Pango and cairo drawing the same new text every time, centred by its ink as the renderer centres
// it; afterwards the last text is drawn by the library too and the two pictures compared.
void PangoNewText(benchmark::State& state, const BoxCase& c, PangoWay way)
{
    PangoText pango(c.pangoFace, c.fontSize);
    const PangoEffects effects = EffectsOf(c);
    CairoPicture kept(c.width, c.height);
    cairo_set_fill_rule(kept.cr, CAIRO_FILL_RULE_EVEN_ODD);
    StrokedGlyphs strokes;
    std::uint32_t n = 0;
    std::u16string text;
    for (auto _ : state) {
        text = NewText(c.text, n++);
        pango.setText(qvtx::win::utf16ToUtf8(text));
        double x = 0, y = 0;
        RendererPlacement(pango.ink(), c.width, &x, &y);
        if (way == PangoWay::SameCache) {
            ClearPicture(kept.cr);
            DrawSameCacheLayers(kept.cr, pango.layout(), x, y, effects, strokes);
            benchmark::DoNotOptimize(kept.finish());
        } else {
            CairoPicture picture(c.width, c.height);
            cairo_set_fill_rule(picture.cr, CAIRO_FILL_RULE_EVEN_ODD);
            DrawPangoLayers(picture.cr, pango.layout(), x, y, effects, false);
            benchmark::DoNotOptimize(picture.finish());
        }
    }
    // The last text once more into the kept surface (either way), and by the library.
    ClearPicture(kept.cr);
    double x = 0, y = 0;
    RendererPlacement(pango.ink(), c.width, &x, &y);
    if (way == PangoWay::SameCache)
        DrawSameCacheLayers(kept.cr, pango.layout(), x, y, effects, strokes);
    else
        DrawPangoLayers(kept.cr, pango.layout(), x, y, effects, false);
    auto dlg = MakeBox(c);
    SetEditing(*dlg, false);
    SetBoxText(*dlg, text);
    dlg->apiDrawText2Graphic();
    const auto* theirs = reinterpret_cast<const std::uint32_t*>(kept.finish());
    ReportMatch(state, ComparePictures(dlg->Picture().m_pBitmap->pixels(), c.width, theirs,
                                       cairo_image_surface_get_stride(kept.surface) / 4, c.width, c.height));
    if (way == PangoWay::SameCache)
        state.counters["stroked_glyphs"] = double(strokes.size());
}

// Pango and cairo drawing the box's layers as the same-cache baseline draws them (the stroke from
// each glyph's stroke coverage, shadow and fill through pango_cairo_show_layout) at a size never
// drawn before every render: the box's size plus a new 1/1024 pixel, so that the layout is shaped
// anew and every glyph's image and stroke is made anew (the font map and its faces stay, as the
// library's faces do). Afterwards the last render is compared with the library's at the box's size.
void PangoNewSize(benchmark::State& state, const BoxCase& c)
{
    PangoText pango(c.pangoFace);
    pango.setText(qvtx::win::utf16ToUtf8(c.text));
    const PangoEffects effects = EffectsOf(c);
    std::unique_ptr<CairoPicture> picture;
    std::uint32_t n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        picture.reset();
        state.ResumeTiming();
        auto strokes = std::make_unique<StrokedGlyphs>();
        pango.setSize(c.fontSize + double(++n % 1000000) / 1024);
        picture = std::make_unique<CairoPicture>(c.width, c.height);
        cairo_set_fill_rule(picture->cr, CAIRO_FILL_RULE_EVEN_ODD);
        double x = 0, y = 0;
        RendererPlacement(pango.ink(), c.width, &x, &y);
        DrawSameCacheLayers(picture->cr, pango.layout(), x, y, effects, *strokes);
        benchmark::DoNotOptimize(picture->finish());
        state.PauseTiming();
        strokes.reset();
        state.ResumeTiming();
    }
    if (!picture)
        return;
    auto dlg = MakeBox(c);
    SetEditing(*dlg, false);
    dlg->apiDrawText2Graphic();
    ReportMatch(state, ComparePictures(dlg->Picture().m_pBitmap->pixels(), c.width,
                                       reinterpret_cast<const std::uint32_t*>(picture->finish()),
                                       cairo_image_surface_get_stride(picture->surface) / 4, c.width, c.height));
}

// n characters of caption text on one line at 20 px, in a box just wide enough.
BoxCase LineCase(int n)
{
    const std::u16string text = CaptionLine(n);
    // The size here must equal the font size in the case returned below, or the box is measured
    // for different text from what is drawn.
    const TextPathFont font = ResolveTextFont(u"Liberation Sans", 20, 0);
    const Gdiplus::StringFormat format = DefaultTextFormat(false);
    const Gdiplus::RectF b = MeasureTextPath(text.c_str(), font, &format).bounds;
    // Takes the right edge, X + Width, not the width alone, so a left offset of the ink is counted
    // too. An X of 1.5 and a Width of 95.2 give 96.7, rounded up to 97, plus 8 for a box of 105.
    return BoxCase{text, u"Liberation Sans", "Liberation Sans", 20, int(std::ceil(b.X + b.Width)) + 8, 30, 2};
}

// A box just wide enough for `text` on one line at `size`, in `face`.
BoxCase FittedCase(const std::u16string& text, const char16_t* face, const char* pangoFace, int size, bool layers)
{
    const TextPathFont font = ResolveTextFont(face, size, 0);
    const Gdiplus::StringFormat format = DefaultTextFormat(false);
    const Gdiplus::RectF b = MeasureTextPath(text.c_str(), font, &format).bounds;
    return BoxCase{text, face, pangoFace, size, int(std::ceil(b.X + b.Width)) + 8, int(std::ceil(b.Height)) + 16, 2,
                   layers};
}

// 100 characters of a caption that runs between English and Hebrew, with numbers.
std::u16string MixedLine()
{
    return u"Tonight at nine: \u05D7\u05D3\u05E9\u05D5\u05EA \u05D4\u05E2\u05E8\u05D1 from the studio, 2024 "
           u"\u05D1\u05D9\u05E8\u05D5\u05E9\u05DC\u05D9\u05DD \u05D5\u05EA\u05DC \u05D0\u05D1\u05D9\u05D1, live "
           u"with all our guests, \u05E9\u05DC\u05D5\u05DD!";
}

// 20 emoji on one line: faces, a family joined by ZWJ, a thumb with its skin tone, flags.
std::u16string EmojiLine()
{
    return u"\U0001F389\U0001F382\U0001F600\U0001F602\U0001F60D\U0001F44D\U0001F3FD"
           u"\U0001F468\u200D\U0001F469\u200D\U0001F467\U0001F1F8\U0001F1EA\U0001F1EF\U0001F1F5"
           u"\U0001F680\U0001F308\U0001F355\U0001F3B8\U0001F431\U0001F436\U0001F30D\U0001F4F7\u2764\uFE0F"
           u"\U0001F525\U0001F3C6\U0001F381";
}

// The rendered box, selected (or idle: neither selected nor edited), in a layered window of its size
// plus the handles; upright, or turned by `angle` degrees in the square of its diagonal.
struct ComposedBox {
    std::unique_ptr<CTextDlg> dlg = MakeBox(kSans64);
    // The extra 8 is 4 px on each side, half of an 8 px handle centred on the box's edge; 1000 x
    // 200 becomes 1008 x 208.
    int width = kSans64.width + 8;
    int height = kSans64.height + 8;

    explicit ComposedBox(int angle = 0, bool selected = true)
    {
        dlg->apiDrawText2Graphic();
        EditingState edit = dlg->Edit();
        edit.m_bSelected = selected ? 1 : 0;
        if (!selected)
            edit.m_bEditing = 0;
        dlg->SetEdit(edit);
        if (angle > 0) {
            BoxGeometry g = dlg->Geometry();
            const TurnedSquare square = TurnedSquareOf(kSans64.width, kSans64.height, g.m_nHandleSize);
            width = height = square.side;
            g.m_nAngle = angle;
            g.m_dInsetX = square.insetX;
            g.m_dInsetY = square.insetY;
            dlg->SetGeometry(g);
        }
        auto& desktop = qvtx::win::Desktop::instance();
        dlg->AttachTo(HostLink{
            desktop.create(qvtx::win::WindowKind::Host, RECT{0, 0, 1920, 1080}, WS_POPUP, 0, nullptr, nullptr), 0,
            nullptr, std::nullopt});
        dlg->m_hWnd = desktop.create(qvtx::win::WindowKind::Popup, RECT{100, 100, 100 + width, 100 + height}, WS_POPUP,
                                     WS_EX_LAYERED | WS_EX_TOOLWINDOW, nullptr, nullptr);
    }
    ~ComposedBox() { qvtx::win::resetPlatform(); }
};

// What changes before each composition: nothing (the window keeps what it presented), the text
// picture (as after a render, so a turned box is turned again), or the picture and the box's clip
// too (a clip that cuts nothing, but the turn is of another geometry and clears the whole window).
enum class Change { Nothing, Picture, PictureAndClip };

void Compose(benchmark::State& state, int angle, Change change, bool selected)
{
    ComposedBox box(angle, selected);
    for (auto _ : state) {
        if (change != Change::Nothing) {
            // A caret blink draws a new text picture of the same size, as every render does (not timed).
            state.PauseTiming();
            ToggleCaret(*box.dlg);
            box.dlg->apiDrawText2Graphic();
            if (change == Change::PictureAndClip) {
                BoxGeometry g = box.dlg->Geometry();
                g.m_nClipWidth = g.m_nClipHeight = g.m_nClipWidth ? 0 : box.width + 100;
                box.dlg->SetGeometry(g);
            }
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(box.dlg->UpdateTextWndLayer());
    }
    state.counters["picture_kb"] = double(box.width) * box.height * 4 / 1024;
}

// A render of the box's text picture anew (its area copies counted as changed, so the blink cache
// does not answer) and the composition after it, both timed; the box is not edited.
void RenderAndCompose(benchmark::State& state, bool selected)
{
    ComposedBox box(0, selected);
    SetEditing(*box.dlg, false);
    for (auto _ : state) {
        box.dlg->ChangeAreas([](AreaCopies&) {});
        box.dlg->apiDrawText2Graphic();
        benchmark::DoNotOptimize(box.dlg->UpdateTextWndLayer());
    }
}

// Composition alone, into a picture that is made once (the composition sets every pixel).
void ComposeOnly(benchmark::State& state)
{
    ComposedBox box;
    std::vector<std::uint32_t> pixels(std::size_t(box.width) * box.height);
    const LayerPixels target{pixels.data(), box.width, box.height, false};
    // Taken once, outside the loop, so that gathering the box's state is not part of the figure.
    const LayerView view = LayerViewOf(*box.dlg);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ComposeUprightTextWndLayer(view, target, 1920, 1080));
        // Makes the compiler treat the pixels as read after each pass; keeping the return value
        // alone would not tie down the writes to the buffer.
        benchmark::ClobberMemory();
    }
}

// cairo doing the turned box's steps: the text picture, a dashed frame and eight handles into a
// scratch surface, which is drawn turned about the window centre with the same filter into a new
// window-sized surface.
void CairoTurned(benchmark::State& state, int angle)
{
    ComposedBox box(angle);
    RECT inner{};
    box.dlg->GetInnerRect(&inner);
    const Gdiplus::Bitmap* picture = box.dlg->Picture().m_pBitmap;
    cairo_surface_t* text = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(picture->pixels())), CAIRO_FORMAT_ARGB32,
        int(picture->GetWidth()), int(picture->GetHeight()), int(picture->GetWidth()) * 4);
    const int W = box.width, H = box.height;
    for (auto _ : state) {
        CairoPicture scratch(W, H);
        cairo_set_source_surface(scratch.cr, text, inner.left, inner.top);
        cairo_paint(scratch.cr);
        const double dash[] = {3.0};
        const double w = inner.right - inner.left, h = inner.bottom - inner.top;
        cairo_set_line_width(scratch.cr, 1);
        SetRgb(scratch.cr, 0xFFFFFF);
        cairo_rectangle(scratch.cr, inner.left - 0.5, inner.top - 0.5, w + 1, h + 1);
        cairo_stroke(scratch.cr);
        cairo_set_dash(scratch.cr, dash, 1, 0);
        SetRgb(scratch.cr, 0x424242);
        cairo_rectangle(scratch.cr, inner.left - 0.5, inner.top - 0.5, w + 1, h + 1);
        cairo_stroke(scratch.cr);
        SetRgb(scratch.cr, 0x2787FF);
        for (int hx : {0, 1, 2})
            for (int hy : {0, 1, 2})
                if (hx != 1 || hy != 1)
                    cairo_rectangle(scratch.cr, inner.left + hx * w / 2 - 4, inner.top + hy * h / 2 - 4, 8, 8);
        cairo_fill(scratch.cr);
        scratch.finish();

        CairoPicture window(W, H);
        cairo_translate(window.cr, W / 2, H / 2);
        cairo_rotate(window.cr, angle * M_PI / 180.0);
        cairo_translate(window.cr, -(W / 2), -(H / 2));
        cairo_set_source_surface(window.cr, scratch.surface, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(window.cr), CAIRO_FILTER_GOOD);
        cairo_paint(window.cr);
        benchmark::DoNotOptimize(window.finish());
    }
    cairo_surface_destroy(text);
}

// A plain copy of a picture the size of the box's window: the memory-bandwidth floor.
void CopyPicture(benchmark::State& state, int angle)
{
    // Built only for its window size, so the copy moves as many bytes as the composition it is
    // compared with.
    ComposedBox box(angle);
    const std::size_t bytes = std::size_t(box.width) * box.height * 4;
    std::vector<unsigned char> from(bytes, 0x5A);
    // Filling both buffers touches their memory before the loop, which keeps first-use page faults
    // out of the timing.
    std::vector<unsigned char> to(bytes, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}

// Text length, font, sizes and stroke come from the case, but the opacity, joins and shadow offset
// are fixed words, to be edited by hand when the drawing changes. The count is of UTF-16 units,
// which equals characters for this plain text.
std::string WhatItDraws(const BoxCase& c)
{
    return std::to_string(c.text.size()) + " characters of " + qvtx::win::utf16ToUtf8(c.face) + " at " +
           std::to_string(c.fontSize) + " px, centred in a " + std::to_string(c.width) + " x " +
           std::to_string(c.height) + " box: background at half opacity, stroke " + std::to_string(c.stroke) +
           " with round joins, shadow 2 px to the right, fill";
}

} // namespace

int main(int argc, char** argv)
{
    const std::uintptr_t token = StartDrawingLayer();

    for (const auto& [name, c] : {std::make_pair("sans-64px-1000x200", kSans64),
                                  std::make_pair("sans-32px-600x100", kSans32),
                                  std::make_pair("serif-64px-1000x200", kSerif64)}) {
        const std::string figure = std::string("apiDrawText2Graphic/") + name;
        Register(figure, "apiDrawText2Graphic of " + WhatItDraws(c) + ", the caret moving between two letters so "
                 "that every render draws everything; the glyphs' coverage is in the cache from the render before",
                 FullRender, c, Cache::Warm);
        Register(figure + "@pango-cairo-as-title-tools-draw", "Pango and cairo drawing the same layers into a new surface of the "
                 "box's size, every layer from the layout's outlines (pango_cairo_layout_path, stroke and fill)",
                 PangoRender, c, false);
        Register(figure + "@pango-cairo-glyphs", "the same with shadow and fill from Pango's glyph images "
                 "(pango_cairo_show_layout through cairo's glyph cache, warm) and the stroke from the outlines",
                 PangoRender, c, true);
        Register(figure + "/cold", "the same render with the shaped lines and the glyphs' coverage let go before "
                 "each render (not timed): every glyph shaped and rasterised again", FullRender, c, Cache::Cold);
        Register(figure + "/cold@pango-cairo-as-title-tools-draw", "Pango and cairo drawing every layer from the outlines, as "
                 "above (they keep nothing between renders)", PangoRender, c, false);
        Register(figure + "/cold@pango-cairo-same-cache-new-size", "Pango and cairo drawing the same layers with the "
                 "same kind of cache as the library (each glyph's stroke coverage made per glyph, quarter-pixel phase "
                 "and pen, shadow and fill through pango_cairo_show_layout), at a size never drawn before every render "
                 "(the box's size plus a new 1/1024 px): the layout shaped anew, every glyph's image and stroke made "
                 "anew; the font map and its faces stay", PangoNewSize, c);
    }
    const BoxCase mixed = FittedCase(MixedLine(), u"Liberation Sans", "Liberation Sans", 32, true);
    Register("apiDrawText2Graphic/mixed100", "apiDrawText2Graphic of a 100-character line running between English "
             "and Hebrew with numbers (four runs each way), " + WhatItDraws(mixed) + "; the caret moving as above; "
             "the glyphs' coverage is in the cache from the render before", FullRender, mixed, Cache::Warm);
    Register("apiDrawText2Graphic/mixed100@pango-cairo-as-title-tools-draw", "Pango and cairo drawing the same line (its own "
             "bidirectional layout) and layers into a new surface, every layer from the outlines", PangoRender, mixed,
             false);
    Register("apiDrawText2Graphic/mixed100@pango-cairo-glyphs", "the same with shadow and fill from Pango's glyph "
             "images (cairo's glyph cache, warm)", PangoRender, mixed, true);
    Register("apiDrawText2Graphic/mixed100/cold", "the same render with the shaped lines and the glyphs' coverage "
             "let go before each render (not timed)", FullRender, mixed, Cache::Cold);
    Register("apiDrawText2Graphic/mixed100/cold@pango-cairo-as-title-tools-draw", "Pango and cairo drawing every layer from the "
             "outlines, as above", PangoRender, mixed, false);
    const BoxCase emoji = FittedCase(EmojiLine(), u"Liberation Sans", "Liberation Sans", 32, false);
    Register("apiDrawText2Graphic/emoji20", "apiDrawText2Graphic of 20 colour emoji (a ZWJ family, a skin tone, "
             "two flags among them) on one line at 32 px, the fill alone in a " + std::to_string(emoji.width) +
             " x " + std::to_string(emoji.height) + " box: each emoji's picture from Noto Color Emoji scaled "
             "from its 109-pixel strike; the decoded pictures are in the cache from the render before",
             FullRender, emoji, Cache::Warm);
    Register("apiDrawText2Graphic/emoji20@pango-cairo-glyphs", "Pango and cairo drawing the same line into a new "
             "surface (pango_cairo_show_layout: cairo's glyph cache keeps the scaled pictures, warm)", PangoRender,
             emoji, true);
    Register("apiDrawText2Graphic/emoji20/cold", "the same render with the shaped lines and the decoded pictures let "
             "go before each render (not timed): every picture decoded from its PNG again", FullRender, emoji,
             Cache::Cold);
    const std::string newText = ", a text never drawn before every render (its first five characters count up, not "
                                "editing): shaped anew, the glyphs' coverage from the cache";
    const std::string sameCache = "Pango and cairo drawing the same new text every time into a kept surface of the "
                                  "box's size: the stroke from each glyph's stroke coverage, made once per glyph, "
                                  "quarter-pixel phase and pen with cairo_glyph_path + cairo_stroke and masked in; "
                                  "shadow and fill through pango_cairo_show_layout (cairo's glyph cache)";
    const std::string titleTools = "Pango and cairo as other title tools draw: the same new text, every layer "
                                   "stroked and filled from the layout's outlines into a new surface";
    for (const auto& [name, c] : {std::make_pair("1000x200-outline-3", kSans64),
                                  std::make_pair("1000x200-outline-2", kSans64Outline2),
                                  std::make_pair("caption-40chars", LineCase(40))}) {
        const std::string figure = std::string("apiDrawText2Graphic/new-text/") + name;
        Register(figure, "apiDrawText2Graphic of " + WhatItDraws(c) + newText, FullRenderNewText, c);
        Register(figure + "@pango-cairo-same-cache", sameCache, PangoNewText, c, PangoWay::SameCache);
        Register(figure + "@pango-cairo-as-title-tools-draw", titleTools, PangoNewText, c, PangoWay::TitleTools);
    }
    RegisterSeries("apiDrawText2Graphic/new-text-line", "chars", {10, 100, 1000},
                   "a full render of n characters of caption text on one line at 20 px in Liberation Sans, in a "
                   "box as wide as the text (background, stroke 2, shadow, fill)" + newText,
                   [](benchmark::State& s, int n) { FullRenderNewText(s, LineCase(n)); });
    RegisterSeries("apiDrawText2Graphic/new-text-line@pango-cairo-same-cache", "chars", {10, 100, 1000}, sameCache,
                   [](benchmark::State& s, int n) { PangoNewText(s, LineCase(n), PangoWay::SameCache); });
    RegisterSeries("apiDrawText2Graphic/new-text-line@pango-cairo-as-title-tools-draw", "chars", {10, 100, 1000},
                   titleTools, [](benchmark::State& s, int n) { PangoNewText(s, LineCase(n), PangoWay::TitleTools); });

    Register("apiDrawText2Graphic/blink", "a caret blink of the sans-64px box: only the caret phase changes",
             CaretBlink, kSans64);
    Register("apiDrawText2Graphic/blink@full", "the full render of the same box", FullRender, kSans64, Cache::Warm);
    RegisterSeries("apiDrawText2Graphic/line", "chars", {10, 100, 1000},
                   "a full render of n characters of caption text on one line at 20 px in Liberation Sans, in a "
                   "box as wide as the text: background, stroke 2, shadow, fill",
                   [](benchmark::State& s, int n) { FullRender(s, LineCase(n), Cache::Warm); });
    RegisterSeries("apiDrawText2Graphic/line-cold", "chars", {10, 100, 1000},
                   "the same render with the shaped lines and the glyphs' coverage let go before each render (not "
                   "timed)",
                   [](benchmark::State& s, int n) { FullRender(s, LineCase(n), Cache::Cold); });
    RegisterSeries("apiDrawText2Graphic/line@pango-cairo-as-title-tools-draw", "chars", {10, 100, 1000},
                   "Pango and cairo drawing the same layers from the outlines",
                   [](benchmark::State& s, int n) { PangoRender(s, LineCase(n), false); });

    Register("UpdateTextWndLayer/selected", "UpdateTextWndLayer of the sans-64px box, selected and upright, in its "
             "1008 x 208 window: composed (picture, dashed frame, eight handles) into the layered window's "
             "picture and presented", Compose, 0, Change::Nothing, true);
    Register("UpdateTextWndLayer/selected@memcpy", "one memcpy of a picture of the window's size", CopyPicture, 0);
    Register("UpdateTextWndLayer/idle", "UpdateTextWndLayer of the same box upright, neither selected nor edited: "
             "the layered window shows the box's bitmap through a shared reference, nothing is copied",
             [](benchmark::State& s) { Compose(s, 0, Change::Nothing, false); });
    Register("UpdateTextWndLayer/idle/after-render", "a render of the idle box's text picture anew (the window "
             "first takes its own copy of the picture it shows) and UpdateTextWndLayer, both timed",
             [](benchmark::State& s) { RenderAndCompose(s, false); });
    Register("UpdateTextWndLayer/idle/after-render@selected", "the same for the box selected: the render draws "
             "into the bitmap, the composition copies it into the layered window's picture with frame and handles",
             [](benchmark::State& s) { RenderAndCompose(s, true); });
    Register("ComposeUprightTextWndLayer/selected", "the upright composition alone into a picture made once: "
             "every pixel set, the text picture copied, frame and handles drawn", ComposeOnly);
    Register("ComposeUprightTextWndLayer/selected@memcpy", "one memcpy of a picture of the window's size",
             CopyPicture, 0);
    Register("UpdateTextWndLayer/turned-30", "UpdateTextWndLayer of the same box selected and turned by 30 "
             "degrees in the square of its diagonal, nothing changed since it was last presented: the window keeps its "
             "turned picture and presents it",
             Compose, 30, Change::Nothing, true);
    Register("UpdateTextWndLayer/turned-30/new-picture", "the same with a text picture it has not composed every "
             "time (as after each render): the box turned again, only its own pixels sampled; the pixels around "
             "it stay as the last turn of the same geometry cleared them",
             [](benchmark::State& s) { Compose(s, 30, Change::Picture, true); });
    Register("UpdateTextWndLayer/turned-30/new-picture@memcpy", "one memcpy of a picture of the square window's size",
             CopyPicture, 30);
    Register("UpdateTextWndLayer/turned-30/new-geometry", "the same with the box's clip changing too (it cuts "
             "nothing): every turn clears the whole window around the box as well",
             [](benchmark::State& s) { Compose(s, 30, Change::PictureAndClip, true); });
    Register("UpdateTextWndLayer/turned-30/new-geometry@memcpy", "one memcpy of a picture of the square window's "
             "size", CopyPicture, 30);
    Register("UpdateTextWndLayer/turned-30@memcpy", "one memcpy of a picture of the square window's size",
             CopyPicture, 30);
    Register("UpdateTextWndLayer/turned-30@cairo-same-steps", "cairo doing the turned box's steps: picture, frame "
             "and handles into a new scratch surface, drawn turned with the same filter into a new window-sized "
             "surface (not presented)", CairoTurned, 30);

    return RunBenchmarks(argc, argv, token);
}
