// Host operations: a text update through the whole chain (sizing, render, placement, compose,
// present) against a Pango chain doing the same steps, and the PNG writing of SaveImage2 on the
// examples' export canvases against libpng with the same settings and against cairo's writer.
#include "QVTXTextCtrl.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/GlyphCoverage.h"
#include "platform/gfx/PngCodec.h"
#include "platform/gfx/TextLayout.h"
#include "platform/win/Desktop.h"
#include "platform/win/Utf.h"
#include "platform/win/Window.h"
#include "window/TextDlg.h"
#include "window/TextUpdate.h"

#include "BenchMain.h"
#include "PangoBaseline.h"
#include "TextWindow.h"

#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// A centred text window over a 960 x 540 host, made the way control creation makes one.
class Box {
public:
    Box(const std::u16string& text, int fontSize, int multiLine)
    {
        host_ = qvtxHostCreateWindow(0, 0, 960, 540);
        TextArea* area = NewTextArea(text, fontSize, u"center");
        area->bMultiLine = multiLine;
        area->clrFont = 0xFFFFFF;
        area->rtShow[0] = 0.05f;
        area->rtShow[1] = 0.1f;
        dlg = MakeTextWindow(host_, area);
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

// n units of caption text ending in `last`, in lines of `lineLength` characters with CR LF between.
std::u16string CaptionText(int n, char16_t last, std::size_t lineLength)
{
    const std::u16string words = u"A caption of many characters, typed into a box that grows with every key the user hits ";
    std::u16string text;
    for (std::size_t column = 0, at = 0; text.size() < std::size_t(n);) {
        if (column == lineLength && text.size() + 3 <= std::size_t(n)) {
            text += u"\r\n";
            column = 0;
            continue;
        }
        text += words[at++ % words.size()];
        ++column;
    }
    text.back() = last;
    return text;
}

// How the texts of the updates follow each other: two texts in turn that differ in their last
// character (their glyphs' coverage in the cache after the first two); texts whose last five
// characters count up, as typing makes new texts; or two texts in turn with the shaped lines and
// the glyphs' coverage let go before each update (not timed).
enum class Texts { Alternate, Typing, Cold };

// One keystroke's worth of work: the text changes and the chain lays the box out again.
void UpdateTextChain(benchmark::State& state, int n, int fontSize, std::size_t lineLength, Texts texts = Texts::Alternate)
{
    Box box(CaptionText(n, u'a', lineLength), fontSize, 0);
    const std::u16string pair[2] = {CaptionText(n, u'b', lineLength), CaptionText(n, u'c', lineLength)};
    std::u16string typed = pair[0];
    int turn = 0;
    std::uint32_t count = 0;
    for (auto _ : state) {
        const std::u16string* text = &pair[turn];
        if (texts == Texts::Typing) {
            std::uint32_t k = count++;
            for (std::size_t i = typed.size() - 5; i < typed.size(); ++i, k /= 10)
                typed[i] = char16_t(u'0' + k % 10);
            text = &typed;
        } else if (texts == Texts::Cold) {
            state.PauseTiming();
            Gdiplus::releaseShapedLines();
            Gdiplus::releaseGlyphCoverage();
            state.ResumeTiming();
        }
        if (!UpdateText(box.dlg, 1, text->c_str())) {
            state.SkipWithError("UpdateText failed");
            return;
        }
        turn ^= 1;
    }
    state.counters["box_w"] = box.dlg->m_nTextWidth;
    state.counters["box_h"] = box.dlg->m_nTextHeight;
}

// The same steps with Pango and cairo: the new text laid out and its ink measured, the box sized
// from the ink by the block measure's rule, the text filled from its outlines into a new surface of
// the box's size, the window placed about its anchor, the box composed into a new window-sized
// picture with the transparent handle band, and that picture copied to the kept window picture.
void PangoChain(benchmark::State& state, int n, int fontSize, std::size_t lineLength)
{
    PangoText pango("Liberation Sans", fontSize);
    pango_layout_set_alignment(pango.layout(), PANGO_ALIGN_CENTER);
    const std::string texts[2] = {qvtx::win::utf16ToUtf8(CaptionText(n, u'b', lineLength)),
                                  qvtx::win::utf16ToUtf8(CaptionText(n, u'c', lineLength))};
    std::vector<std::uint32_t> shown;
    int turn = 0, boxWidth = 0, boxHeight = 0, left = 0;
    for (auto _ : state) {
        pango.setText(texts[turn]);
        const PangoRectangle ink = pango.ink();
        boxWidth = 2 * ink.x + ink.width;
        boxHeight = (ink.y < 0 ? 0 : 2 * ink.y) + ink.height + 3;
        CairoPicture box(boxWidth, boxHeight);
        cairo_set_fill_rule(box.cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_move_to(box.cr, (boxWidth - ink.width) / 2 - ink.x, -ink.y);
        pango_cairo_layout_path(box.cr, pango.layout());
        SetRgb(box.cr, 0xFFFFFF);
        cairo_fill(box.cr);
        box.finish();
        const int W = boxWidth + 8, H = boxHeight + 8;
        left = 480 - W / 2;
        CairoPicture window(W, H);
        cairo_set_source_surface(window.cr, box.surface, 4, 4);
        cairo_paint(window.cr);
        const unsigned char* pixels = window.finish();
        shown.resize(std::size_t(W) * H);
        const int stride = cairo_image_surface_get_stride(window.surface);
        for (int y = 0; y < H; ++y)
            std::memcpy(shown.data() + std::size_t(y) * W, pixels + std::size_t(y) * stride, std::size_t(W) * 4);
        benchmark::DoNotOptimize(shown.data());
        benchmark::DoNotOptimize(left);
        turn ^= 1;
    }
    state.counters["box_w"] = boxWidth;
    state.counters["box_h"] = boxHeight;
}

// An example's export canvases: every area with a window exported through TextWndSaveImage2 for a
// 1920 x 1080 frame, read back in memory.
struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // premultiplied ARGB
};

std::vector<Canvas> ExampleCanvases(const std::string& name)
{
    std::vector<Canvas> canvases;
    HWND host = qvtxHostCreateWindow(0, 0, 1280, 720);
    const std::string path = std::string(QVTX_SOURCE_DIR) + "/examples/" + name + "/" + name + ".json";
    SubtitleCtrl* ctrl = CreateTextWnd(host, 16.0 / 9.0, qvtx::win::utf8ToUtf16(path).c_str(), 0, 1);
    if (ctrl) {
        const std::string file = TempPath("canvas.png");
        for (int i = 0; i < TextWndGetWindowCount(ctrl); ++i) {
            char16_t buffer[1024] = {};
            const std::u16string wide = qvtx::win::utf8ToUtf16(file);
            wide.copy(buffer, wide.size());
            if (!TextWndSaveImage2(ctrl, i, buffer, 1920, 1080) || !std::filesystem::exists(file))
                continue;
            Gdiplus::Bitmap bitmap(wide.c_str());
            Canvas c;
            c.width = int(bitmap.GetWidth());
            c.height = int(bitmap.GetHeight());
            c.pixels.assign(bitmap.pixels(), bitmap.pixels() + std::size_t(c.width) * c.height);
            canvases.push_back(std::move(c));
            std::remove(file.c_str());
        }
        DestoryTextWnd(ctrl);
    }
    qvtxHostDestroyWindow(host);
    return canvases;
}

long FileSize(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? long(st.st_size) : -1;
}

enum class Writer { Library, PlainLibpng, Cairo };

// libpng written plainly, with the compression the library's writer uses: the same rows (straight
// alpha RGBA, un-premultiplied with rounding), zlib level, strategy and filters.
bool WritePlainPng(const std::string& path, const Canvas& c)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<std::uint8_t> row(std::size_t(c.width) * 4);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(c.width), png_uint_32(c.height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, qvtx::gfx::kPngCompression.level);
    png_set_compression_strategy(png, qvtx::gfx::kPngCompression.strategy);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, qvtx::gfx::kPngCompression.filters);
    png_write_info(png, info);
    for (int y = 0; y < c.height; ++y) {
        const std::uint32_t* from = c.pixels.data() + std::size_t(y) * c.width;
        for (int x = 0; x < c.width; ++x) {
            const std::uint32_t p = from[x], a = p >> 24;
            std::uint8_t* out = &row[std::size_t(x) * 4];
            auto un = [a](std::uint32_t v) { return std::uint8_t(a ? std::min(255u, (v * 255 + a / 2) / a) : 0); };
            out[0] = un((p >> 16) & 0xFF);
            out[1] = un((p >> 8) & 0xFF);
            out[2] = un(p & 0xFF);
            out[3] = std::uint8_t(a);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

bool WriteCairoPng(const std::string& path, const Canvas& c)
{
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(c.pixels.data())), CAIRO_FORMAT_ARGB32, c.width,
        c.height, c.width * 4);
    const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

void WriteExample(benchmark::State& state, const std::string& example, Writer writer)
{
    const std::vector<Canvas> canvases = ExampleCanvases(example);
    if (canvases.empty()) {
        state.SkipWithError("no canvas was exported");
        return;
    }
    const std::string file = TempPath(example + ".png");
    long bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const Canvas& c : canvases) {
            bool ok = false;
            switch (writer) {
            case Writer::Library:
                ok = qvtx::gfx::writePng(file, c.width, c.height, c.pixels.data(), c.width * 4) == Gdiplus::Ok;
                break;
            case Writer::PlainLibpng:
                ok = WritePlainPng(file, c);
                break;
            case Writer::Cairo:
                ok = WriteCairoPng(file, c);
                break;
            }
            if (!ok) {
                state.SkipWithError("the PNG could not be written");
                return;
            }
            bytes += FileSize(file);
        }
    }
    std::remove(file.c_str());
    long pixels = 0;
    for (const Canvas& c : canvases)
        pixels += long(c.width) * c.height;
    state.counters["bytes"] = double(bytes);
    state.counters["kpixels"] = double(pixels) / 1000;
}

// The whole export of a 1000 x 200 box for a 1920-wide frame: render at the export's scale, canvas,
// PNG file.
void SaveImage2Export(benchmark::State& state)
{
    Box box(u"Export", 48, 0);
    const int m = box.dlg->m_nHandleSize;
    box.dlg->m_nTextWidth = 1000;
    box.dlg->m_nTextHeight = 200;
    CRect w;
    box.dlg->GetWindowRect(&w);
    box.dlg->MoveWindow(w.left, w.top, 1000 + m, 200 + m, TRUE);
    box.dlg->apiDrawText2Graphic();
    const std::string file = TempPath("saveimage2.png");
    const std::u16string path = qvtx::win::utf8ToUtf16(file);
    for (auto _ : state) {
        char16_t buffer[1024] = {};
        path.copy(buffer, path.size());
        benchmark::DoNotOptimize(box.dlg->SaveImage2(buffer, 1920, 1080));
    }
    state.counters["bytes"] = double(FileSize(file));
    std::remove(file.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    const std::uintptr_t token = StartDrawingLayer();

    Register("UpdateText/100chars-48px", "UpdateText of a centred 100-character line at 48 px in Liberation Sans over "
             "a 960 x 540 host, alternating two texts that differ in the last character (both drawn before): "
             "sizing, render (fill), placement about the anchor, compose and present",
             [](benchmark::State& s) { UpdateTextChain(s, 100, 48, 100); });
    Register("UpdateText/100chars-48px@pango-same-steps", "Pango and cairo doing the same steps: the new text laid "
             "out and its ink measured, the box sized by the block measure's rule, the text filled from its outlines "
             "into a new surface of the box's size, the window placed, the box composed into a new window-sized "
             "picture with the handle band and copied to the kept window picture",
             [](benchmark::State& s) { PangoChain(s, 100, 48, 100); });
    Register("UpdateText/100chars-48px/typing", "the same UpdateText with texts never drawn before: the last five "
             "characters count up",
             [](benchmark::State& s) { UpdateTextChain(s, 100, 48, 100, Texts::Typing); });
    Register("UpdateText/100chars-48px/typing@pango-same-steps", "the Pango chain as above",
             [](benchmark::State& s) { PangoChain(s, 100, 48, 100); });
    Register("UpdateText/100chars-48px/cold", "the same UpdateText with the shaped lines and the glyphs' coverage "
             "let go before each update (not timed): every glyph shaped and rasterised again",
             [](benchmark::State& s) { UpdateTextChain(s, 100, 48, 100, Texts::Cold); });
    Register("UpdateText/100chars-48px/cold@pango-same-steps", "the Pango chain as above (it keeps nothing "
             "between updates but Pango's fonts)",
             [](benchmark::State& s) { PangoChain(s, 100, 48, 100); });
    RegisterSeries("UpdateText/lines", "chars", {10, 100, 1000},
                   "UpdateText of n units of caption text at 24 px in centred lines of 48 characters (CR LF between), "
                   "alternating two texts that differ in the last character: the whole chain as above",
                   [](benchmark::State& s, int n) { UpdateTextChain(s, n, 24, 48); });
    RegisterSeries("UpdateText/lines@pango-same-steps", "chars", {10, 100, 1000},
                   "the same steps with Pango and cairo (as for 100chars-48px)",
                   [](benchmark::State& s, int n) { PangoChain(s, n, 24, 48); });

    for (const char* example : {"title", "lower-third", "multiline", "media", "vertical", "bubble"}) {
        const std::string figure = std::string("SaveImage2/png-") + example + "-at-1920";
        Register(figure, std::string("the PNG files SaveImage2 writes for every area of examples/") + example +
                 " exported for a 1920 x 1080 frame, written from their canvases by the library's writer "
                 "(bytes: the files' total)",
                 [example](benchmark::State& s) { WriteExample(s, example, Writer::Library); });
        Register(figure + "@libpng-same-settings", "the same canvases written by a plain libpng writer with the "
                 "library's zlib level, strategy and filters",
                 [example](benchmark::State& s) { WriteExample(s, example, Writer::PlainLibpng); });
        Register(figure + "@cairo", "the same canvases written by cairo_surface_write_to_png (libpng's default "
                 "compression and filters)",
                 [example](benchmark::State& s) { WriteExample(s, example, Writer::Cairo); });
    }
    Register("SaveImage2/1000x200-at-1920", "the whole SaveImage2 of a 1000 x 200 box for a 1920 x 1080 frame: "
             "render at the export's scale, the export canvas, the PNG file", SaveImage2Export);
    return RunBenchmarks(argc, argv, token);
}
