// Rendering: a full text render, a caret blink and the composition of a selected box, against Pango
// and cairo drawing the same layers and a plain copy of the composed picture.
//
// A figure named "X" has its baselines named "X@what"; scripts/bench prints the ratios.
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/win/Desktop.h"
#include "platform/win/Utf.h"
#include "render/LayerCompositor.h"
#include "window/BoxPicture.h"
#include "template/TextArea.h"
#include "window/TextDlg.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The box of the targets: 1000 × 200, a 40-character text at 64 px with background, stroke 3,
// shadow and fill, in editing mode.
const std::u16string kText = u"Forty characters of caption text, drawn.";
constexpr int kBoxWidth = 1000;
constexpr int kBoxHeight = 200;
constexpr int kFontSize = 64;
constexpr int kStroke = 3;

std::unique_ptr<CTextDlg> MakeBox()
{
    auto dlg = std::make_unique<CTextDlg>();
    dlg->m_pTextArea = static_cast<TextArea*>(std::calloc(1, sizeof(TextArea)));
    dlg->m_pTextListResult = static_cast<TextArea*>(std::calloc(1, sizeof(TextArea)));
    for (TextArea* a : {dlg->m_pTextArea, dlg->m_pTextListResult}) {
        qvtx::win::wideCopy(a->szText, kTextCapacity, kText.c_str());
        qvtx::win::wideCopy(a->szFontName, kNameCapacity, u"Liberation Sans");
        qvtx::win::wideCopy(a->szAlignment, kNameCapacity, u"center");
        a->nType = kAreaText;
        a->nFontSize = kFontSize;
        a->fScale = 1.0;
        a->dAlpha = 1.0;
        a->clrFont = 0xFFFFFF;
        a->nStrokeWidth = kStroke;
        a->clrStroke = 0x000000;
        a->nShadow = 1;
        a->clrShadow = 0x404040;
        a->bUseBackClr = 1;
        a->clrBack = 0x802000;
        a->dBackColorAlpha = 0.5;
    }
    dlg->m_arrLines.Add(CString(kText));
    dlg->m_nTextWidth = kBoxWidth;
    dlg->m_nTextHeight = kBoxHeight;
    dlg->m_bEditing = 1;
    dlg->m_nCaretPos = 20;
    dlg->m_bCaretShow = 1;
    return dlg;
}

// Every render draws everything: the caret moves between two letters, as when typing.
void FullRender(benchmark::State& state)
{
    auto dlg = MakeBox();
    dlg->apiDrawText2Graphic();
    for (auto _ : state) {
        dlg->m_nCaretPos = dlg->m_nCaretPos == 20 ? 21 : 20;
        benchmark::DoNotOptimize(dlg->apiDrawText2Graphic());
    }
}

void CaretBlink(benchmark::State& state)
{
    auto dlg = MakeBox();
    dlg->apiDrawText2Graphic();
    for (auto _ : state) {
        dlg->m_bCaretShow = !dlg->m_bCaretShow;
        benchmark::DoNotOptimize(dlg->apiDrawText2Graphic());
    }
}

// Pango and cairo drawing the same four layers into a new surface of the box's size: background,
// stroke, shadow two pixels to the right, fill.
void PangoRender(benchmark::State& state)
{
    PangoFontMap* fontMap = pango_cairo_font_map_new();
    PangoContext* context = pango_font_map_create_context(fontMap);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* description = pango_font_description_from_string("Liberation Sans");
    pango_font_description_set_absolute_size(description, double(kFontSize) * PANGO_SCALE);
    const std::string utf8 = qvtx::win::utf16ToUtf8(kText);

    for (auto _ : state) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kBoxWidth, kBoxHeight);
        cairo_t* cr = cairo_create(surface);
        pango_layout_set_font_description(layout, description);
        pango_layout_set_text(layout, utf8.data(), int(utf8.size()));
        PangoRectangle ink;
        pango_layout_get_pixel_extents(layout, &ink, nullptr);
        const double x = (kBoxWidth - ink.width) / 2 - ink.x;
        const double y = -ink.y;

        cairo_set_source_rgba(cr, 0.0, 0.125, 0.5, 0.5);
        cairo_paint(cr);
        cairo_set_line_width(cr, kStroke);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_move_to(cr, x, y);
        pango_cairo_layout_path(cr, layout);
        cairo_set_source_rgba(cr, 0, 0, 0, 1);
        cairo_stroke(cr);
        cairo_move_to(cr, x + 2, y);
        pango_cairo_layout_path(cr, layout);
        cairo_set_source_rgba(cr, 0.25, 0.25, 0.25, 1);
        cairo_fill(cr);
        cairo_move_to(cr, x, y);
        pango_cairo_layout_path(cr, layout);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_fill(cr);

        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }

    pango_font_description_free(description);
    g_object_unref(layout);
    g_object_unref(context);
    g_object_unref(fontMap);
}

// The rendered box, selected, in a layered window of its size plus the handles.
struct ComposedBox {
    std::unique_ptr<CTextDlg> dlg = MakeBox();
    int width = kBoxWidth + 8;
    int height = kBoxHeight + 8;

    ComposedBox()
    {
        dlg->apiDrawText2Graphic();
        dlg->m_bSelected = 1;
        dlg->m_hParentWnd = qvtx::win::Desktop::instance().create(qvtx::win::WindowKind::Host,
                                                                  RECT{0, 0, 1920, 1080}, WS_POPUP, 0, nullptr, nullptr);
        dlg->m_hWnd = qvtx::win::Desktop::instance().create(qvtx::win::WindowKind::Popup,
                                                            RECT{100, 100, 100 + width, 100 + height}, WS_POPUP,
                                                            WS_EX_LAYERED | WS_EX_TOOLWINDOW, nullptr, nullptr);
    }
    ~ComposedBox() { qvtx::win::resetPlatform(); }
};

void Compose(benchmark::State& state)
{
    ComposedBox box;
    for (auto _ : state)
        benchmark::DoNotOptimize(box.dlg->UpdateTextWndLayer());
}

// Composition alone, into a picture that is made once and cleared before each call.
void ComposeOnly(benchmark::State& state)
{
    ComposedBox box;
    std::vector<std::uint32_t> pixels(std::size_t(box.width) * box.height);
    const LayerPixels target{pixels.data(), box.width, box.height, true};
    const LayerView view = LayerViewOf(*box.dlg);
    for (auto _ : state) {
        std::fill(pixels.begin(), pixels.end(), 0u);
        benchmark::DoNotOptimize(ComposeUprightTextWndLayer(view, target, 1920, 1080));
        benchmark::ClobberMemory();
    }
}

// The same through the drawing surfaces, the way turned boxes are composed.
void ComposeDrawn(benchmark::State& state)
{
    ComposedBox box;
    Gdiplus::Bitmap target(box.width, box.height);
    const LayerView view = LayerViewOf(*box.dlg);
    for (auto _ : state) {
        std::memset(target.pixels(), 0, std::size_t(box.width) * box.height * 4);
        Gdiplus::Graphics screen(&target);
        ComposeTextWndLayer(view, screen, box.width, box.height, 1920, 1080);
        benchmark::DoNotOptimize(target.pixels());
    }
}

// A plain copy of the composed picture: the memory-bandwidth floor.
void CopyPicture(benchmark::State& state)
{
    const std::size_t bytes = std::size_t(kBoxWidth + 8) * (kBoxHeight + 8) * 4;
    std::vector<unsigned char> from(bytes, 0x5A);
    std::vector<unsigned char> to(bytes, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}

} // namespace

int main(int argc, char** argv)
{
    const std::uintptr_t token = StartDrawingLayer();

    const auto us = benchmark::kMicrosecond;
    benchmark::RegisterBenchmark("apiDrawText2Graphic/full", FullRender)->Unit(us);
    benchmark::RegisterBenchmark("apiDrawText2Graphic/full@pango", PangoRender)->Unit(us);
    benchmark::RegisterBenchmark("apiDrawText2Graphic/blink", CaretBlink)->Unit(us);
    benchmark::RegisterBenchmark("apiDrawText2Graphic/blink@full", FullRender)->Unit(us);
    benchmark::RegisterBenchmark("UpdateTextWndLayer/selected", Compose)->Unit(us);
    benchmark::RegisterBenchmark("UpdateTextWndLayer/selected@memcpy", CopyPicture)->Unit(us);
    benchmark::RegisterBenchmark("ComposeUprightTextWndLayer/selected", ComposeOnly)->Unit(us);
    benchmark::RegisterBenchmark("ComposeUprightTextWndLayer/selected@memcpy", CopyPicture)->Unit(us);
    benchmark::RegisterBenchmark("ComposeTextWndLayer/selected", ComposeDrawn)->Unit(us);
    benchmark::RegisterBenchmark("ComposeTextWndLayer/selected@memcpy", CopyPicture)->Unit(us);

    return RunBenchmarks(argc, argv, token);
}
