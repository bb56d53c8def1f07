// Host operations: a text update through the whole chain (sizing, render, placement, compose), and
// the scaled PNG export against cairo writing the same canvas with its own PNG writer.
//
// A figure named "X" has its baselines named "X@what"; scripts/bench prints the ratios.
#include "QVTXTextCtrl.h"
#include "window/TextUpdate.h"
#include "window/TextWndSizing.h"
#include "platform/gfx/Bitmap.h"
#include "platform/win/Desktop.h"
#include "platform/win/Utf.h"
#include "platform/win/Window.h"
#include "window/TextDlg.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// A text window over a 960 x 540 host, made the way control creation makes one.
class Box {
public:
    explicit Box(const std::u16string& text, int fontSize)
    {
        host_ = qvtxHostCreateWindow(0, 0, 960, 540);
        static const WNDCLASSW windowClass{0, &DefWindowProcW, nullptr, nullptr, u"QvtxBenchTextBox"};
        RegisterClassW(&windowClass);
        dlg = new CTextDlg;
        dlg->m_hWnd = CreateWindowExW(WS_EX_LAYERED | WS_EX_TOPMOST, u"QvtxBenchTextBox", nullptr,
                                      WS_POPUP | WS_VISIBLE, 0, 0, 1, 1, host_, nullptr);
        auto* area = static_cast<TextArea*>(std::calloc(1, sizeof(TextArea)));
        area->nType = kAreaText;
        qvtx::win::wideCopy(area->szText, kTextCapacity, text.c_str());
        qvtx::win::wideCopy(area->szFontName, kNameCapacity, u"Liberation Sans");
        qvtx::win::wideCopy(area->szAlignment, kNameCapacity, u"center");
        area->nFontSize = fontSize;
        area->fScale = 1.0;
        area->dAlpha = 1.0;
        area->rtShow[0] = 0.05f;
        area->rtShow[1] = 0.1f;
        dlg->m_pTextArea = area;
        dlg->m_bHasTextArea = 1;
        dlg->m_hParentWnd = host_;
        dlg->m_dAspectRatio = 16.0 / 9.0;
        CalcTextWndSizeMulti(dlg, 1);
        dlg->apiDrawText2Graphic();
        dlg->PlaceWindow();
        dlg->UpdateTextWndLayer();
    }
    ~Box()
    {
        dlg->DestroyWindow();
        delete dlg;
        qvtxHostDestroyWindow(host_);
    }
    Box(const Box&) = delete;
    Box& operator=(const Box&) = delete;

    CTextDlg* dlg = nullptr;

private:
    HWND host_ = nullptr;
};

std::u16string HundredCharacters(char16_t last)
{
    std::u16string text = u"A caption of one hundred characters, typed into a box that grows with every key the user hits ";
    text.resize(99, u'x');
    return text + last;
}

// One keystroke's worth of work: the text changes and the chain lays the box out again.
void UpdateTextChain(benchmark::State& state)
{
    Box box(HundredCharacters(u'a'), 48);
    const std::u16string texts[2] = {HundredCharacters(u'b'), HundredCharacters(u'c')};
    int turn = 0;
    for (auto _ : state) {
        int done = UpdateText(box.dlg, 1, texts[turn].c_str());
        turn ^= 1;
        benchmark::DoNotOptimize(done);
    }
}

// What a caption tool would otherwise do per keystroke: lay the text out with Pango and draw it
// with cairo onto a fresh transparent surface of the box size.
void PangoRedraw(benchmark::State& state)
{
    Box box(HundredCharacters(u'a'), 48);
    const int w = box.dlg->m_nTextWidth, h = box.dlg->m_nTextHeight;
    const std::string texts[2] = {qvtx::win::utf16ToUtf8(HundredCharacters(u'b')),
                                  qvtx::win::utf16ToUtf8(HundredCharacters(u'c'))};
    PangoFontDescription* font = pango_font_description_from_string("Liberation Sans");
    pango_font_description_set_absolute_size(font, 48.0 * PANGO_SCALE);
    int turn = 0;
    for (auto _ : state) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(surface);
        PangoLayout* layout = pango_cairo_create_layout(cr);
        pango_layout_set_font_description(layout, font);
        pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
        pango_layout_set_text(layout, texts[turn].data(), static_cast<int>(texts[turn].size()));
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        pango_cairo_show_layout(cr, layout);
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
        g_object_unref(layout);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        turn ^= 1;
    }
    pango_font_description_free(font);
}

std::string ExportPath(const char* name)
{
    return std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/qvtx-bench-" + name + ".png";
}

// A 1000 x 200 box exported for a 1920-wide frame (twice the 960-pixel frame).
std::unique_ptr<Box> ExportBox()
{
    auto box = std::make_unique<Box>(u"Export", 48);
    const int m = box->dlg->m_nHandleSize;
    box->dlg->m_nTextWidth = 1000;
    box->dlg->m_nTextHeight = 200;
    CRect w;
    box->dlg->GetWindowRect(&w);
    box->dlg->MoveWindow(w.left, w.top, 1000 + m, 200 + m, TRUE);
    box->dlg->apiDrawText2Graphic();
    return box;
}

void SaveImage2Export(benchmark::State& state)
{
    auto box = ExportBox();
    std::u16string path = qvtx::win::utf8ToUtf16(ExportPath("saveimage2"));
    for (auto _ : state) {
        char16_t buffer[1024] = {};
        path.copy(buffer, path.size());
        int done = box->dlg->SaveImage2(buffer, 1920, 1080);
        benchmark::DoNotOptimize(done);
    }
}

// cairo writes the canvas SaveImage2 wrote, with the same pixels, through cairo_surface_write_to_png.
void CairoWritePng(benchmark::State& state)
{
    auto box = ExportBox();
    std::string file = ExportPath("saveimage2");
    std::u16string path = qvtx::win::utf8ToUtf16(file);
    char16_t buffer[1024] = {};
    path.copy(buffer, path.size());
    box->dlg->SaveImage2(buffer, 1920, 1080);
    Gdiplus::Bitmap canvas(path.c_str());
    const int w = static_cast<int>(canvas.GetWidth()), h = static_cast<int>(canvas.GetHeight());
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y)
        std::memcpy(data + y * stride, canvas.pixels() + y * w, static_cast<std::size_t>(w) * 4);
    cairo_surface_mark_dirty(surface);
    std::string out = ExportPath("cairo");
    for (auto _ : state) {
        cairo_status_t status = cairo_surface_write_to_png(surface, out.c_str());
        benchmark::DoNotOptimize(status);
    }
    cairo_surface_destroy(surface);
}

} // namespace

int main(int argc, char** argv)
{
    const std::uintptr_t token = StartDrawingLayer();

    const auto us = benchmark::kMicrosecond;
    benchmark::RegisterBenchmark("UpdateText/100chars-48px", UpdateTextChain)->Unit(us);
    benchmark::RegisterBenchmark("UpdateText/100chars-48px@pango", PangoRedraw)->Unit(us);
    benchmark::RegisterBenchmark("SaveImage2/1000x200-at-1920", SaveImage2Export)->Unit(us);
    benchmark::RegisterBenchmark("SaveImage2/1000x200-at-1920@cairo-png", CairoWritePng)->Unit(us);
    return RunBenchmarks(argc, argv, token);
}
