// Host operations: a text update through the whole chain (sizing, render, placement, compose,
// present) against a Pango chain doing the same steps, and the PNG writing of SaveImage2 on the
// examples' export canvases against libpng with the same settings and against cairo's writer.
#include "QVTXTextCtrl.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/GlyphCoverage.h"
#include "platform/gfx/PngWriter.h"
#include "platform/gfx/Premultiply.h"
#include "platform/gfx/TextLayout.h"
#include "platform/win/Desktop.h"
#include "platform/win/Utf.h"
#include "platform/win/Window.h"
#include "window/TextDlg.h"

#include "BenchMain.h"
#include "PangoBaseline.h"
#include "SameCacheBaseline.h"
#include "TextWindow.h"

#include <libdeflate.h>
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
        TextArea area = NewTextArea(text, fontSize, u"center");
        area.bMultiLine = multiLine;
        area.clrFont = 0xFFFFFF;
        area.rtShow[0] = 0.05f;
        area.rtShow[1] = 0.1f;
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

// Which Pango and cairo baseline: with the same kind of cache as the library, or as other title
// tools draw.
enum class PangoWay { SameCache, TitleTools };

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
        if (!box.dlg->UpdateText(1, text->c_str())) {
            state.SkipWithError("UpdateText failed");
            return;
        }
        turn ^= 1;
    }
    state.counters["box_w"] = box.dlg->Geometry().m_nTextWidth;
    state.counters["box_h"] = box.dlg->Geometry().m_nTextHeight;
}

// The texts an update chain goes through: two in turn, or one whose last five characters count up.
class ChainTexts {
public:
    ChainTexts(int n, std::size_t lineLength, Texts texts)
        : pair_{CaptionText(n, u'b', lineLength), CaptionText(n, u'c', lineLength)}, typed_(pair_[0]), texts_(texts)
    {
    }
    const std::u16string& next()
    {
        if (texts_ != Texts::Typing)
            return pair_[turn_ ^= 1];
        std::uint32_t k = count_++;
        for (std::size_t i = typed_.size() - 5; i < typed_.size(); ++i, k /= 10)
            typed_[i] = char16_t(u'0' + k % 10);
        return typed_;
    }

private:
    std::u16string pair_[2];
    std::u16string typed_;
    Texts texts_;
    int turn_ = 1;
    std::uint32_t count_ = 0;
};

// The same steps with Pango and cairo: the new text laid out and its ink measured, the box sized
// from the ink by the block measure's rule, the text filled into the box's surface, the window
// placed about its anchor, the box composed into a window-sized picture with the transparent handle
// band, and that picture copied to the kept window picture. As other title tools draw, the fill
// comes from the layout's outlines into new surfaces; with the same kind of cache as the library,
// through pango_cairo_show_layout (cairo's glyph cache) into surfaces kept while their size stays.
// Afterwards the last text's box is drawn by the library too and the two pictures compared.
void PangoChain(benchmark::State& state, int n, int fontSize, std::size_t lineLength, Texts texts, PangoWay way)
{
    PangoText pango("Liberation Sans", fontSize);
    pango_layout_set_alignment(pango.layout(), PANGO_ALIGN_CENTER);
    ChainTexts chain(n, lineLength, texts);
    std::vector<std::uint32_t> shown;
    std::unique_ptr<CairoPicture> box, window;
    std::u16string text;
    int boxWidth = 0, boxHeight = 0, left = 0;
    auto kept = [&](std::unique_ptr<CairoPicture>& picture, int w, int h) {
        if (way == PangoWay::TitleTools || !picture || cairo_image_surface_get_width(picture->surface) != w ||
            cairo_image_surface_get_height(picture->surface) != h) {
            picture = std::make_unique<CairoPicture>(w, h);
            cairo_set_fill_rule(picture->cr, CAIRO_FILL_RULE_EVEN_ODD);
        } else {
            ClearPicture(picture->cr);
        }
        return picture->cr;
    };
    for (auto _ : state) {
        text = chain.next();
        pango.setText(qvtx::win::utf16ToUtf8(text));
        const PangoRectangle ink = pango.ink();
        boxWidth = 2 * ink.x + ink.width;
        boxHeight = (ink.y < 0 ? 0 : 2 * ink.y) + ink.height + 3;
        cairo_t* cr = kept(box, boxWidth, boxHeight);
        double x = 0, y = 0;
        RendererPlacement(ink, boxWidth, &x, &y);
        cairo_move_to(cr, x, y);
        SetRgb(cr, 0xFFFFFF);
        if (way == PangoWay::SameCache) {
            pango_cairo_show_layout(cr, pango.layout());
        } else {
            pango_cairo_layout_path(cr, pango.layout());
            cairo_fill(cr);
        }
        box->finish();
        const int W = boxWidth + 8, H = boxHeight + 8;
        left = 480 - W / 2;
        cairo_t* wc = kept(window, W, H);
        cairo_set_source_surface(wc, box->surface, 4, 4);
        cairo_paint(wc);
        const unsigned char* pixels = window->finish();
        shown.resize(std::size_t(W) * H);
        const int stride = cairo_image_surface_get_stride(window->surface);
        for (int y = 0; y < H; ++y)
            std::memcpy(shown.data() + std::size_t(y) * W, pixels + std::size_t(y) * stride, std::size_t(W) * 4);
        benchmark::DoNotOptimize(shown.data());
        benchmark::DoNotOptimize(left);
    }
    state.counters["box_w"] = boxWidth;
    state.counters["box_h"] = boxHeight;
    if (!box)
        return;
    Box ours(text, fontSize, 0);
    const Gdiplus::Bitmap* picture = ours.dlg->Picture().m_pBitmap;
    const int w = std::min(boxWidth, int(picture->GetWidth())), h = std::min(boxHeight, int(picture->GetHeight()));
    ReportMatch(state, ComparePictures(picture->pixels(), int(picture->GetWidth()),
                                       reinterpret_cast<const std::uint32_t*>(box->finish()),
                                       cairo_image_surface_get_stride(box->surface) / 4, w, h));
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

enum class Writer { Library, PlainLibpng, Libdeflate, Cairo };

// The settings the library wrote its PNG files with through libpng before its own writer: zlib's
// level 4, default strategy, rows unfiltered.
constexpr int kLibpngLevel = 4;

// A row of premultiplied ARGB as straight RGBA, by the library's own table.
void StraightRow(const std::uint32_t* from, int width, std::uint8_t* out)
{
    for (int x = 0; x < width; ++x, out += 4) {
        const std::uint32_t p = from[x], a = p >> 24;
        std::uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        if (a == 0) {
            r = g = b = 0;
        } else if (a != 255) {
            const std::uint8_t* un = qvtx::gfx::unpremultiplyRow(a);
            r = un[r], g = un[g], b = un[b];
        }
        out[0] = std::uint8_t(r), out[1] = std::uint8_t(g), out[2] = std::uint8_t(b), out[3] = std::uint8_t(a);
    }
}

// libpng written plainly at the settings above, from the same straight-alpha rows.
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
    png_set_compression_level(png, kLibpngLevel);
    png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
    png_set_compression_buffer_size(png, 1 << 17);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    for (int y = 0; y < c.height; ++y) {
        StraightRow(c.pixels.data() + std::size_t(y) * c.width, c.width, row.data());
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

// The floor of the library's writer: the same unfiltered rows compressed by libdeflate at the same
// level and written out as one zlib stream, without the PNG chunks around it.
bool WriteLibdeflate(const std::string& path, const Canvas& c)
{
    const std::size_t rowBytes = 1 + std::size_t(c.width) * 4;
    std::vector<std::uint8_t> raw(rowBytes * std::size_t(c.height));
    for (int y = 0; y < c.height; ++y) {
        raw[std::size_t(y) * rowBytes] = 0;
        StraightRow(c.pixels.data() + std::size_t(y) * c.width, c.width, &raw[std::size_t(y) * rowBytes + 1]);
    }
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(qvtx::gfx::kPngDeflateLevel);
    std::vector<std::uint8_t> out(libdeflate_zlib_compress_bound(compressor, raw.size()));
    const std::size_t size = libdeflate_zlib_compress(compressor, raw.data(), raw.size(), out.data(), out.size());
    libdeflate_free_compressor(compressor);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool ok = size > 0 && std::fwrite(out.data(), 1, size, file) == size;
    return std::fclose(file) == 0 && ok;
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

bool Write(Writer writer, const std::string& file, const Canvas& c)
{
    switch (writer) {
    case Writer::Library:
        return qvtx::gfx::writePng(file, c.width, c.height, c.pixels.data(), c.width * 4) == Gdiplus::Ok;
    case Writer::PlainLibpng:
        return WritePlainPng(file, c);
    case Writer::Libdeflate:
        return WriteLibdeflate(file, c);
    case Writer::Cairo:
        return WriteCairoPng(file, c);
    }
    return false;
}

// The canvases written by `writer`: the files' total size, and whether every PNG read back holds the
// canvas's very pixels (same_pixels; not for the bare zlib stream).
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
            if (!Write(writer, file, c)) {
                state.SkipWithError("the PNG could not be written");
                return;
            }
            bytes += FileSize(file);
        }
    }
    long pixels = 0;
    bool same = true;
    for (const Canvas& c : canvases) {
        pixels += long(c.width) * c.height;
        if (writer == Writer::Libdeflate || !Write(writer, file, c))
            continue;
        Gdiplus::Bitmap back(qvtx::win::utf8ToUtf16(file).c_str());
        same = same && int(back.GetWidth()) == c.width && int(back.GetHeight()) == c.height &&
               std::equal(c.pixels.begin(), c.pixels.end(), back.pixels());
    }
    std::remove(file.c_str());
    state.counters["bytes"] = double(bytes);
    state.counters["kpixels"] = double(pixels) / 1000;
    if (writer != Writer::Libdeflate)
        state.counters["same_pixels"] = same ? 1 : 0;
}

// The whole export of a 1000 x 200 box for a 1920-wide frame: render at the export's scale, canvas,
// PNG file.
void SaveImage2Export(benchmark::State& state)
{
    Box box(u"Export", 48, 0);
    const int m = box.dlg->Geometry().m_nHandleSize;
    BoxGeometry geometry = box.dlg->Geometry();
    geometry.m_nTextWidth = 1000;
    geometry.m_nTextHeight = 200;
    box.dlg->SetGeometry(geometry);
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

    const std::string titleTools = "Pango and cairo as other title tools draw, doing the same steps: the new text "
                                   "laid out and its ink measured, the box sized by the block measure's rule, the "
                                   "text filled from its outlines into a new surface of the box's size, the window "
                                   "placed, the box composed into a new window-sized picture with the handle band and "
                                   "copied to the kept window picture";
    const std::string sameCache = "the same steps by Pango and cairo with the same kind of cache as the library: the "
                                  "fill through pango_cairo_show_layout (cairo's glyph cache), the box's and the "
                                  "window's surfaces kept while their size stays";
    Register("UpdateText/100chars-48px", "UpdateText of a centred 100-character line at 48 px in Liberation Sans over "
             "a 960 x 540 host, alternating two texts that differ in the last character (both drawn before): "
             "sizing, render (fill), placement about the anchor, compose and present",
             [](benchmark::State& s) { UpdateTextChain(s, 100, 48, 100); });
    Register("UpdateText/100chars-48px@pango-cairo-same-cache", sameCache + ", the same two texts",
             [](benchmark::State& s) { PangoChain(s, 100, 48, 100, Texts::Alternate, PangoWay::SameCache); });
    Register("UpdateText/100chars-48px@pango-cairo-as-title-tools-draw", titleTools,
             [](benchmark::State& s) { PangoChain(s, 100, 48, 100, Texts::Alternate, PangoWay::TitleTools); });
    Register("UpdateText/100chars-48px/typing", "the same UpdateText with texts never drawn before: the last five "
             "characters count up, so every update shapes anew (the glyphs' coverage is in the cache)",
             [](benchmark::State& s) { UpdateTextChain(s, 100, 48, 100, Texts::Typing); });
    Register("UpdateText/100chars-48px/typing@pango-cairo-same-cache", sameCache + ", the same new texts",
             [](benchmark::State& s) { PangoChain(s, 100, 48, 100, Texts::Typing, PangoWay::SameCache); });
    Register("UpdateText/100chars-48px/typing@pango-cairo-as-title-tools-draw", titleTools + ", the same new texts",
             [](benchmark::State& s) { PangoChain(s, 100, 48, 100, Texts::Typing, PangoWay::TitleTools); });
    Register("UpdateText/100chars-48px/cold", "the same UpdateText with the shaped lines and the glyphs' coverage "
             "let go before each update (not timed): every glyph shaped and rasterised again",
             [](benchmark::State& s) { UpdateTextChain(s, 100, 48, 100, Texts::Cold); });
    Register("UpdateText/100chars-48px/cold@pango-cairo-as-title-tools-draw", titleTools + " (it keeps nothing "
             "between updates but Pango's fonts)",
             [](benchmark::State& s) { PangoChain(s, 100, 48, 100, Texts::Alternate, PangoWay::TitleTools); });
    RegisterSeries("UpdateText/lines", "chars", {10, 100, 1000},
                   "UpdateText of n units of caption text at 24 px in centred lines of 48 characters (CR LF between), "
                   "its last five characters counting up (new texts): the whole chain as above",
                   [](benchmark::State& s, int n) { UpdateTextChain(s, n, 24, 48, Texts::Typing); });
    RegisterSeries("UpdateText/lines@pango-cairo-same-cache", "chars", {10, 100, 1000}, sameCache,
                   [](benchmark::State& s, int n) { PangoChain(s, n, 24, 48, Texts::Typing, PangoWay::SameCache); });
    RegisterSeries("UpdateText/lines@pango-cairo-as-title-tools-draw", "chars", {10, 100, 1000}, titleTools,
                   [](benchmark::State& s, int n) { PangoChain(s, n, 24, 48, Texts::Typing, PangoWay::TitleTools); });

    for (const char* example : {"title", "lower-third", "multiline", "media", "vertical", "bubble"}) {
        const std::string figure = std::string("SaveImage2/png-") + example + "-at-1920";
        Register(figure, std::string("the PNG files SaveImage2 writes for every area of examples/") + example +
                 " exported for a 1920 x 1080 frame, written from their canvases by the library's writer: straight "
                 "RGBA rows unfiltered, libdeflate at level " + std::to_string(qvtx::gfx::kPngDeflateLevel) +
                 ", its own chunks with zlib's crc32 (bytes: the files' total; same_pixels: read back unchanged)",
                 [example](benchmark::State& s) { WriteExample(s, example, Writer::Library); });
        Register(figure + "@libpng-as-before", "the same canvases written by libpng at the settings the library "
                 "used before (zlib level 4, default strategy, rows unfiltered), from the same straight-alpha rows",
                 [example](benchmark::State& s) { WriteExample(s, example, Writer::PlainLibpng); });
        Register(figure + "@libdeflate-alone", "the same rows compressed by libdeflate at the same level and "
                 "written as a bare zlib stream, without PNG chunks: the floor of the library's writer",
                 [example](benchmark::State& s) { WriteExample(s, example, Writer::Libdeflate); });
        Register(figure + "@cairo", "the same canvases written by cairo_surface_write_to_png (libpng's default "
                 "compression and filters), as other tools write them",
                 [example](benchmark::State& s) { WriteExample(s, example, Writer::Cairo); });
    }
    Register("SaveImage2/1000x200-at-1920", "the whole SaveImage2 of a 1000 x 200 box for a 1920 x 1080 frame: "
             "render at the export's scale, the export canvas, the PNG file", SaveImage2Export);
    return RunBenchmarks(argc, argv, token);
}
