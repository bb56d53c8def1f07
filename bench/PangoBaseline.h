// The baselines' side: Pango and cairo set up the way a caption tool would use them to do what the
// library does. Layouts are unhinted at absolute pixel sizes with grey anti-aliasing (the library's
// outlines are unhinted too), and curves are flattened to the library's quarter pixel.
#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include <string>

class PangoText {
public:
    explicit PangoText(const char* family, double size = 0)
    {
        fontMap_ = pango_cairo_font_map_new();
        context_ = pango_font_map_create_context(fontMap_);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(context_, options);
        cairo_font_options_destroy(options);
        layout_ = pango_layout_new(context_);
        description_ = pango_font_description_from_string(family);
        if (size > 0)
            setSize(size);
    }
    ~PangoText()
    {
        pango_font_description_free(description_);
        g_object_unref(layout_);
        g_object_unref(context_);
        g_object_unref(fontMap_);
    }
    PangoText(const PangoText&) = delete;
    PangoText& operator=(const PangoText&) = delete;

    PangoLayout* layout() const { return layout_; }
    void setSize(double pixels)
    {
        pango_font_description_set_absolute_size(description_, pixels * PANGO_SCALE);
        pango_layout_set_font_description(layout_, description_);
    }
    void setText(const std::string& utf8) { pango_layout_set_text(layout_, utf8.data(), int(utf8.size())); }
    void setBold(bool bold)
    {
        pango_font_description_set_weight(description_, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_layout_set_font_description(layout_, description_);
    }
    // Ink extents of the layout as it stands, in pixels or in Pango units.
    PangoRectangle ink() const
    {
        PangoRectangle ink;
        pango_layout_get_pixel_extents(layout_, &ink, nullptr);
        return ink;
    }
    PangoRectangle inkUnits() const
    {
        PangoRectangle ink;
        pango_layout_get_extents(layout_, &ink, nullptr);
        return ink;
    }

private:
    PangoFontMap* fontMap_;
    PangoContext* context_;
    PangoLayout* layout_;
    PangoFontDescription* description_;
};

// A cairo context on a new transparent surface, flattening curves as the library does.
struct CairoPicture {
    cairo_surface_t* surface;
    cairo_t* cr;

    CairoPicture(int width, int height)
        : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), cr(cairo_create(surface))
    {
        cairo_set_tolerance(cr, 0.25);
    }
    ~CairoPicture()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    CairoPicture(const CairoPicture&) = delete;
    CairoPicture& operator=(const CairoPicture&) = delete;

    unsigned char* finish()
    {
        cairo_surface_flush(surface);
        return cairo_image_surface_get_data(surface);
    }
};

inline void SetRgb(cairo_t* cr, unsigned rgb, double alpha = 1.0)
{
    cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0,
                          alpha);
}

// The layers the library draws for a styled text, in its order: background, stroke (round joins),
// shadow two pixels to the right, fill. With `glyphs`, shadow and fill come from Pango's glyph
// images (pango_cairo_show_layout, cairo's glyph cache); otherwise every layer is filled from the
// layout's outlines, as the library's path drawing does.
struct PangoEffects {
    bool background = false;
    unsigned backColor = 0;
    double backAlpha = 1.0;
    double stroke = 0;
    unsigned strokeColor = 0;
    bool shadow = false;
    unsigned shadowColor = 0;
    unsigned fillColor = 0xFFFFFF;
};

inline void DrawPangoLayers(cairo_t* cr, PangoLayout* layout, double x, double y, const PangoEffects& e, bool glyphs)
{
    if (e.background) {
        SetRgb(cr, e.backColor, e.backAlpha);
        cairo_paint(cr);
    }
    if (e.stroke > 0) {
        cairo_move_to(cr, x, y);
        pango_cairo_layout_path(cr, layout);
        cairo_set_line_width(cr, e.stroke);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        SetRgb(cr, e.strokeColor);
        cairo_stroke(cr);
    }
    auto fill = [&](double at, unsigned color) {
        SetRgb(cr, color);
        cairo_move_to(cr, at, y);
        if (glyphs) {
            pango_cairo_show_layout(cr, layout);
        } else {
            pango_cairo_layout_path(cr, layout);
            cairo_fill(cr);
        }
    };
    if (e.shadow)
        fill(x + 2, e.shadowColor);
    fill(x, e.fillColor);
}
