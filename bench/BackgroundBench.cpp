// The background renderer: the bubble example's window with a two-line text, rendered at the scale
// of a 1920-wide export, against Pango and cairo doing the same work.
#include "QVTXTextCtrl.h"
#include "platform/gfx/Bitmap.h"
#include "platform/win/Utf.h"
#include "window/TextDlg.h"

#include "BenchMain.h"
#include "SameCacheBaseline.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const std::string kPicture = std::string(QVTX_SOURCE_DIR) + "/examples/bubble/bubble0.png";
// Two lines, as a user types them, in the bubble example's box on a 1280 x 720 host.
const std::u16string kText = u"Hello there!\r\nLovely evening for a walk, isn't it?";
constexpr float kExportScale = 1920.0f / 1280.0f;
constexpr int kStroke = 2;

// The bubble example's window, sized by the background sizing the way creation sizes it, with a
// stroke and a shadow on so that every layer of the renderer is drawn.
class Bubble {
public:
    Bubble()
    {
        host_ = qvtxHostCreateWindow(0, 0, 1280, 720);
        dlg.AttachTo(HostLink{host_, 16.0 / 9.0, nullptr, std::nullopt});
        BgRecord background{};
        qvtx::win::wideCopy(background.szImagePath, kBgPathCapacity, qvtx::win::utf8ToUtf16(kPicture).c_str());
        background.nStretch = 1;
        const float stretch[4] = {0.15f, 0.2f, 0.15f, 0.4f};
        std::memcpy(background.rtStretch, stretch, sizeof(stretch));
        dlg.SetBackground(background, 1, 0.28125f, 0.2f, 0.5f, 0.72f);
        TextArea area{};
        std::memcpy(area.rtShow, stretch, sizeof(stretch));
        qvtx::win::wideCopy(area.szText, kTextCapacity, kText.c_str());
        qvtx::win::wideCopy(area.szFontName, kNameCapacity, u"Liberation Sans");
        qvtx::win::wideCopy(area.szAlignment, kNameCapacity, u"center");
        area.bBold = 1;
        area.dAlpha = 1.0;
        area.clrFont = 0x46281E;
        area.nStrokeWidth = kStroke;
        area.clrStroke = 0xFFFFFF;
        area.nShadow = 1;
        area.clrShadow = 0x808080;
        area.fScale = 1.0;
        dlg.SetTextArea(area);
        dlg.CalcTextWndSizeBg(1);
    }

    // The window's render at the export's scale, as SaveImage2 asks for it.
    int render() { return dlg.RenderAtScale(kExportScale); }

    // Both area copies take `text`.
    void setText(const std::u16string& text)
    {
        dlg.ChangeAreas([&](AreaCopies& a) {
            for (TextArea* copy : {&*a.m_pTextArea, &*a.m_pTextListResult})
                qvtx::win::wideCopy(copy->szText, kTextCapacity, text.c_str());
        });
    }
    ~Bubble() { qvtxHostDestroyWindow(host_); }
    Bubble(const Bubble&) = delete;
    Bubble& operator=(const Bubble&) = delete;

    CTextDlg dlg;

private:
    HWND host_ = nullptr;
};

// The two lines with the first five characters counting up: a text never drawn before.
std::u16string NewText(std::uint32_t n)
{
    std::u16string text = kText;
    for (std::size_t i = 0; i < 5; ++i, n /= 10)
        text[i] = char16_t(u'0' + n % 10);
    return text;
}

// With `newText`, every render draws a text never drawn before into the same box.
void Render(benchmark::State& state, bool newText)
{
    Bubble bubble;
    if (!bubble.render()) {
        state.SkipWithError("the bubble does not render");
        return;
    }
    std::uint32_t n = 0;
    for (auto _ : state) {
        if (newText)
            bubble.setText(NewText(n++));
        benchmark::DoNotOptimize(bubble.render());
    }
    state.counters["width"] = bubble.dlg.Picture().m_pBitmap->GetWidth();
    state.counters["height"] = bubble.dlg.Picture().m_pBitmap->GetHeight();
}

// One part of the nine: the source rectangle of the picture stretched into the destination.
void DrawPart(cairo_t* cr, cairo_surface_t* picture, double sx, double sy, double sw, double sh, double dx, double dy,
              double dw, double dh)
{
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
        return;
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(picture);
    cairo_matrix_t m;
    cairo_matrix_init_translate(&m, sx, sy);
    cairo_matrix_scale(&m, sw / dw, sh / dh);
    cairo_matrix_translate(&m, -dx, -dy);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    cairo_set_source(cr, pattern);
    cairo_rectangle(cr, dx, dy, dw, dh);
    cairo_fill(cr);
    cairo_pattern_destroy(pattern);
}

// Pango and cairo doing the same: the picture read from its file, cut into the same nine parts
// and stretched into a surface of the same size (kept and cleared, as the renderer keeps its
// bitmap), then the same two lines of the same font, size and style, wrapped into the same width
// and centred in the same rectangle, stroked, shadowed two pixels to the right and filled, with
// the same smoothing and curve flattening. The parts are composited the way cairo draws by
// default (over what is there); the renderer copies them, which gives the same pixels on its
// blank bitmap.
// Which Pango and cairo baseline: with the same kind of cache as the library, or as other title
// tools draw.
enum class PangoWay { SameCache, TitleTools };

void PangoRender(benchmark::State& state, PangoWay way, bool newText)
{
    Bubble bubble;
    const CTextDlg& d = bubble.dlg;
    const float s = kExportScale;
    auto scaled = [s](int v) { return int(float(v) * s); };
    const int W = scaled(d.Geometry().m_nTextWidth), H = scaled(d.Geometry().m_nTextHeight);
    const int L = scaled(d.Background().m_rtStretchPx[0]), T = scaled(d.Background().m_rtStretchPx[1]), R = scaled(d.Background().m_rtStretchPx[2]),
              B = scaled(d.Background().m_rtStretchPx[3]), BW = scaled(d.Background().m_nBgBoxWidth), BH = scaled(d.Background().m_nBgBoxHeight),
              MW = scaled(d.Background().m_nMaxAreaWidth);
    const double rx = d.Background().m_fAreaRect[0] * s, ry = d.Background().m_fAreaRect[1] * s, rw = d.Background().m_fAreaRect[2] * s,
                 rh = d.Background().m_fAreaRect[3] * s;
    const double size = d.Areas().m_pTextListResult->nFontSize * s;

    PangoFontMap* fontMap = pango_cairo_font_map_new();
    PangoContext* context = pango_font_map_create_context(fontMap);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* description = pango_font_description_from_string("Liberation Sans Bold");
    pango_font_description_set_absolute_size(description, size * PANGO_SCALE);
    auto utf8Of = [](const std::u16string& text) {
        std::string utf8 = qvtx::win::utf16ToUtf8(text);
        for (std::size_t at; (at = utf8.find("\r\n")) != std::string::npos;)
            utf8.replace(at, 2, "\n");
        return utf8;
    };
    std::string utf8 = utf8Of(std::u16string(d.Areas().m_pTextListResult->szText));
    StrokedGlyphs strokes;
    std::uint32_t n = 0;
    std::u16string last = d.Areas().m_pTextListResult->szText;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
    cairo_set_tolerance(cr, 0.25); // curves flattened to a quarter pixel, as the library does

    for (auto _ : state) {
        if (newText) {
            last = NewText(n++);
            utf8 = utf8Of(last);
        }
        ClearPicture(cr);

        cairo_surface_t* picture = cairo_image_surface_create_from_png(kPicture.c_str());
        const double iw = cairo_image_surface_get_width(picture), ih = cairo_image_surface_get_height(picture);
        const double w0 = std::floor(iw * L / BW), w1 = std::floor(iw * (R - L) / BW), w2 = std::floor(iw * (BW - R) / BW);
        const double h0 = std::floor(ih * T / BH), h1 = std::floor(ih * (B - T) / BH), h2 = ih - h0 - h1;
        const double M = (B - T) - BH + H;
        const double sx[3] = {0, w0, w0 + w1}, sw[3] = {w0, w1, w2}, dx[3] = {0, double(L), double(L + MW)},
                     dw[3] = {double(L), double(MW), double(BW - R)};
        const double sy[3] = {0, h0, h0 + h1}, sh[3] = {h0, h1, h2}, dy[3] = {0, double(T), T + M},
                     dh[3] = {double(T), M, H - T - M};
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                DrawPart(cr, picture, sx[column], sy[row], sw[column], sh[row], dx[column], dy[row], dw[column],
                         dh[row]);
        cairo_surface_destroy(picture);

        // As the renderer centres: the rectangle widened by the ink's left offset on both sides,
        // the lines centred in it, moved down when the ink would rise above it.
        pango_layout_set_font_description(layout, description);
        pango_layout_set_text(layout, utf8.data(), int(utf8.size()));
        pango_layout_set_width(layout, -1);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
        pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
        PangoRectangle ink, logical;
        pango_layout_get_pixel_extents(layout, &ink, nullptr);
        const double bx = ink.x;
        pango_layout_set_width(layout, int((rw + 2 * bx) * PANGO_SCALE));
        pango_layout_get_pixel_extents(layout, &ink, &logical);
        const double x = rx - bx;
        double y = ry + (rh - logical.height) / 2;
        if (y + ink.y < ry)
            y += int(ry - (y + ink.y));

        // The outline and the shadow's offset grow with the export's scale, as the renderer's do.
        if (way == PangoWay::SameCache) {
            strokes.stroke(cr, layout, x, y, kStroke * s, 0xFFFFFF);
            cairo_set_source_rgba(cr, 0.5, 0.5, 0.5, 1);
            cairo_move_to(cr, x + 2 * s, y);
            pango_cairo_show_layout(cr, layout);
            cairo_set_source_rgba(cr, 0.12, 0.16, 0.27, 1);
            cairo_move_to(cr, x, y);
            pango_cairo_show_layout(cr, layout);
        } else {
            cairo_set_line_width(cr, kStroke * s);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_move_to(cr, x, y);
            pango_cairo_layout_path(cr, layout);
            cairo_set_source_rgba(cr, 1, 1, 1, 1);
            cairo_stroke(cr);
            cairo_move_to(cr, x + 2 * s, y);
            pango_cairo_layout_path(cr, layout);
            cairo_set_source_rgba(cr, 0.5, 0.5, 0.5, 1);
            cairo_fill(cr);
            cairo_move_to(cr, x, y);
            pango_cairo_layout_path(cr, layout);
            cairo_set_source_rgba(cr, 0.12, 0.16, 0.27, 1);
            cairo_fill(cr);
        }

        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    state.counters["width"] = W;
    state.counters["height"] = H;
    // The last text drawn by the library too, and the two pictures compared.
    bubble.setText(last);
    const Gdiplus::Bitmap* ours = bubble.render() ? bubble.dlg.Picture().m_pBitmap : nullptr;
    if (ours && int(ours->GetWidth()) == W && int(ours->GetHeight()) == H) {
        cairo_surface_flush(surface);
        ReportMatch(state, ComparePictures(ours->pixels(), W,
                                           reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface)),
                                           cairo_image_surface_get_stride(surface) / 4, W, H));
    }

    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    pango_font_description_free(description);
    g_object_unref(layout);
    g_object_unref(context);
    g_object_unref(fontMap);
}

} // namespace

int main(int argc, char** argv)
{
    const std::uintptr_t token = StartDrawingLayer();
    const std::string what = "apiDrawEffectText2Graphic of the bubble example's window with two lines of "
                             "Liberation Sans Bold, stroke 2, shadow and fill, at the 1.5 scale of a 1920-wide export "
                             "of a 1280-wide frame: the picture decoded, its nine parts stretched, the text drawn";
    const std::string steps = "the same picture decoded from its file, the same nine parts stretched into a kept "
                              "surface, the same lines laid out, centred, stroked, shadowed and filled";
    Register("apiDrawEffectText2Graphic/2-lines-at-1920", what + ", the same text every time",
             [](benchmark::State& st) { Render(st, false); });
    Register("apiDrawEffectText2Graphic/2-lines-at-1920@pango-cairo-9-parts-as-title-tools-draw", "cairo and Pango "
             "as other title tools draw, doing the same: " + steps + " from their outlines",
             [](benchmark::State& st) { PangoRender(st, PangoWay::TitleTools, false); });
    Register("apiDrawEffectText2Graphic/2-lines-at-1920/new-text", what + ", a text never drawn before every time "
             "(its first five characters count up)", [](benchmark::State& st) { Render(st, true); });
    Register("apiDrawEffectText2Graphic/2-lines-at-1920/new-text@pango-cairo-same-cache", "cairo and Pango with the "
             "same kind of cache as the library, doing the same with the same new texts: " + steps + ", the stroke "
             "from each glyph's stroke coverage made once per glyph, quarter-pixel phase and pen with "
             "cairo_glyph_path + cairo_stroke and masked in, shadow and fill through pango_cairo_show_layout",
             [](benchmark::State& st) { PangoRender(st, PangoWay::SameCache, true); });
    Register("apiDrawEffectText2Graphic/2-lines-at-1920/new-text@pango-cairo-9-parts-as-title-tools-draw",
             "cairo and Pango as other title tools draw, with the same new texts",
             [](benchmark::State& st) { PangoRender(st, PangoWay::TitleTools, true); });
    return RunBenchmarks(argc, argv, token);
}
