// The baselines given the same kind of cache as the library: Pango + cairo with each glyph's stroke
// made once per (glyph, quarter-pixel phase, pen) with cairo_glyph_path + cairo_stroke and masked
// in from then on, shadow and fill through pango_cairo_show_layout (cairo's glyph cache), surfaces
// kept. And the check that a figure and its baseline drew the same picture.
#pragma once

#include "PangoBaseline.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <tuple>

// Stroke coverage of single glyphs, made on first use and kept for the run.
class StrokedGlyphs {
public:
    StrokedGlyphs() = default;
    StrokedGlyphs(const StrokedGlyphs&) = delete;
    StrokedGlyphs& operator=(const StrokedGlyphs&) = delete;
    ~StrokedGlyphs()
    {
        for (auto& [key, mask] : masks_)
            cairo_surface_destroy(mask.surface);
    }

    // Strokes every glyph of the layout, its top-left at (x, y), with a pen `pen` wide in `color`.
    void stroke(cairo_t* cr, PangoLayout* layout, double x, double y, double pen, unsigned color)
    {
        SetRgb(cr, color);
        PangoLayoutIter* iter = pango_layout_get_iter(layout);
        do {
            PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter);
            if (!run)
                continue;
            PangoRectangle logical;
            pango_layout_iter_get_run_extents(iter, nullptr, &logical);
            const int baseline = pango_layout_iter_get_baseline(iter);
            cairo_scaled_font_t* font = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(run->item->analysis.font));
            int advance = logical.x;
            for (int i = 0; i < run->glyphs->num_glyphs; ++i) {
                const PangoGlyphInfo& g = run->glyphs->glyphs[i];
                const double gx = x + double(advance + g.geometry.x_offset) / PANGO_SCALE;
                const double gy = y + double(baseline + g.geometry.y_offset) / PANGO_SCALE;
                advance += g.geometry.width;
                if (g.glyph & PANGO_GLYPH_UNKNOWN_FLAG || g.glyph == PANGO_GLYPH_EMPTY)
                    continue;
                int ix = int(std::floor(gx)), iy = int(std::floor(gy));
                int px = int(std::lround((gx - ix) * 4)), py = int(std::lround((gy - iy) * 4));
                if (px == 4)
                    px = 0, ++ix;
                if (py == 4)
                    py = 0, ++iy;
                const Mask& mask = maskOf(font, g.glyph, px, py, pen);
                if (mask.surface)
                    cairo_mask_surface(cr, mask.surface, ix + mask.left, iy + mask.top);
            }
        } while (pango_layout_iter_next_run(iter));
        pango_layout_iter_free(iter);
    }

    std::size_t size() const { return masks_.size(); }

private:
    struct Mask {
        cairo_surface_t* surface = nullptr;
        int left = 0;
        int top = 0;
    };
    using Key = std::tuple<cairo_scaled_font_t*, unsigned, int, int, int>;

    const Mask& maskOf(cairo_scaled_font_t* font, unsigned glyph, int px, int py, double pen)
    {
        const Key key{font, glyph, px, py, int(std::lround(pen * 4))};
        auto it = masks_.find(key);
        if (it != masks_.end())
            return it->second;
        cairo_glyph_t g{glyph, 0, 0};
        cairo_text_extents_t e;
        cairo_scaled_font_glyph_extents(font, &g, 1, &e);
        const double margin = pen / 2 + 2;
        Mask mask;
        mask.left = int(std::floor(e.x_bearing - margin));
        mask.top = int(std::floor(e.y_bearing - margin));
        const int w = int(std::ceil(e.width + 2 * margin)) + 2, h = int(std::ceil(e.height + 2 * margin)) + 2;
        if (e.width > 0 && e.height > 0) {
            mask.surface = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
            cairo_t* c = cairo_create(mask.surface);
            cairo_set_tolerance(c, 0.25);
            cairo_set_scaled_font(c, font);
            g.x = -mask.left + px / 4.0;
            g.y = -mask.top + py / 4.0;
            cairo_glyph_path(c, &g, 1);
            cairo_set_line_width(c, pen);
            cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke(c);
            cairo_destroy(c);
            cairo_surface_flush(mask.surface);
        }
        return masks_.emplace(key, mask).first->second;
    }

    std::map<Key, Mask> masks_;
};

// The library's layers in its order (background, stroke, shadow two pixels to the right, fill):
// the stroke from the kept glyph strokes, shadow and fill as Pango's glyph images.
inline void DrawSameCacheLayers(cairo_t* cr, PangoLayout* layout, double x, double y, const PangoEffects& e,
                                StrokedGlyphs& strokes)
{
    if (e.background) {
        SetRgb(cr, e.backColor, e.backAlpha);
        cairo_paint(cr);
    }
    if (e.stroke > 0)
        strokes.stroke(cr, layout, x, y, e.stroke, e.strokeColor);
    if (e.shadow) {
        SetRgb(cr, e.shadowColor);
        cairo_move_to(cr, x + 2, y);
        pango_cairo_show_layout(cr, layout);
    }
    SetRgb(cr, e.fillColor);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
}

// Where the renderer puts a centred line of this ink (Pango units of pixels, from the layout's
// top-left) in a box `width` wide: centred by its ink when it fits, else from its left ink edge;
// the layout's top at the top unless the ink rises above it.
inline void RendererPlacement(const PangoRectangle& ink, int width, double* x, double* y)
{
    *x = ink.width < width ? std::trunc((width - ink.width) * 0.5 + 1.0 - ink.x) : -ink.x;
    *y = ink.y < 0 ? -ink.y : 0;
}

// Clears a kept surface.
inline void ClearPicture(cairo_t* cr)
{
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_restore(cr);
}

// How alike two premultiplied ARGB pictures of one size are: the box of their ink (pixels that
// differ from the picture's top-left pixel, its background), and the mean difference of a channel.
struct PictureMatch {
    double inkOffPercent = 100; // the largest distance between the two ink boxes' edges, in % of the side
    int inkOffPixels = 1 << 20; // the same in pixels
    double meanDistance = 255;  // mean absolute channel difference, 0 to 255
};

inline PictureMatch ComparePictures(const std::uint32_t* a, int aStride, const std::uint32_t* b, int bStride, int width,
                                    int height)
{
    auto inkBox = [&](const std::uint32_t* p, int stride, int box[4]) {
        const std::uint32_t background = p[0];
        box[0] = width, box[1] = height, box[2] = -1, box[3] = -1;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint32_t v = p[std::size_t(y) * stride + x];
                bool ink = false;
                for (int shift : {0, 8, 16, 24})
                    ink |= std::abs(int((v >> shift) & 0xFF) - int((background >> shift) & 0xFF)) > 32;
                if (ink) {
                    box[0] = std::min(box[0], x), box[1] = std::min(box[1], y);
                    box[2] = std::max(box[2], x), box[3] = std::max(box[3], y);
                }
            }
        }
    };
    PictureMatch match;
    int ba[4], bb[4];
    inkBox(a, aStride, ba);
    inkBox(b, bStride, bb);
    if (ba[2] < 0 || bb[2] < 0)
        return match;
    match.inkOffPercent = 0;
    match.inkOffPixels = 0;
    for (int i = 0; i < 4; ++i) {
        match.inkOffPercent = std::max(match.inkOffPercent, 100.0 * std::abs(ba[i] - bb[i]) / (i % 2 ? height : width));
        match.inkOffPixels = std::max(match.inkOffPixels, std::abs(ba[i] - bb[i]));
    }
    double sum = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = a[std::size_t(y) * aStride + x], q = b[std::size_t(y) * bStride + x];
            for (int shift : {0, 8, 16, 24})
                sum += std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF));
        }
    match.meanDistance = sum / (4.0 * width * height);
    return match;
}

// Puts the comparison beside a baseline's time: ink_off_pct and ink_off_px, how far the ink boxes'
// edges lie apart; same_ink 1 when that is within 1 % of the picture's side or one pixel (the two
// draw the same picture); px_dist, the mean channel difference (0 to 255).
inline void ReportMatch(benchmark::State& state, const PictureMatch& match)
{
    state.counters["ink_off_pct"] = match.inkOffPercent;
    state.counters["ink_off_px"] = match.inkOffPixels;
    state.counters["px_dist"] = match.meanDistance;
    state.counters["same_ink"] = match.inkOffPercent <= 1.0 || match.inkOffPixels <= 1 ? 1 : 0;
}
