// One face of a font file, ready for shaping and outlines: unhinted, unscaled, in em units.
#pragma once

#include "platform/gfx/GdiplusTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

typedef struct FT_FaceRec_* FT_Face;
typedef struct hb_blob_t hb_blob_t;
typedef struct hb_face_t hb_face_t;
typedef struct hb_font_t hb_font_t;

namespace Gdiplus {

class FtLibrary;
class FontFace;

// A glyph outline in em units with y pointing up, as path points and type bytes; `box` holds its
// tight bounds (minX, minY, maxX, maxY) and is meaningful only when the outline is not empty or the
// glyph is a colour one.
struct GlyphOutline {
    std::vector<PointF> points;
    std::vector<std::uint8_t> types;
    REAL box[4] = {0, 0, 0, 0};
    // Names this outline for as long as the process runs, even after its face is gone (caches of
    // what is drawn from it key on this).
    std::uint64_t serial = 0;
    // A colour glyph (an emoji) has no outline: it is drawn as its face's picture of `colorGlyph`,
    // stretched over `box`. The face owns the outline, so it outlives it.
    FontFace* colorFace = nullptr;
    std::uint32_t colorGlyph = 0;
    bool empty() const { return points.empty(); }
    bool isColor() const { return colorFace != nullptr; }
    bool hasInk() const { return !points.empty() || colorFace != nullptr; }
};

// The picture of a colour glyph: premultiplied ARGB pixels, row after row, and the box it covers
// in em units (minX, minY, maxX, maxY), y up.
struct ColorImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    REAL box[4] = {0, 0, 0, 0};
};

// How a run of a line is shaped: top to bottom; or along the line in the direction and script that
// HarfBuzz guesses from the run's text; or in a direction and script that are known (the script as
// HarfBuzz's tag).
struct RunDirection {
    bool vertical = false;
    bool known = false;
    bool rightToLeft = false;
    std::uint32_t script = 0;
};

// A shaped glyph in em units, y up: advance and offset from the pen position.
struct ShapedGlyph {
    std::uint32_t glyph;
    std::uint32_t cluster;
    REAL xAdvance;
    REAL yAdvance;
    REAL xOffset;
    REAL yOffset;
    bool unsafeToBreak; // cutting the text before this glyph changes the shaping of either side
};

struct FaceMetrics {
    int unitsPerEm = 1000;
    int ascender = 0;  // design units, up from the baseline
    int descender = 0; // design units, down from the baseline (positive)
    int lineSpacing = 0;
    // In em units.
    REAL ascent = 0;
    REAL descent = 0;
    REAL lineGap = 0;
    REAL underlinePosition = 0; // centre of the underline, up from the baseline (negative: below)
    REAL underlineThickness = 0;
    REAL strikeoutPosition = 0; // top of the strikeout stroke, up from the baseline
    REAL strikeoutThickness = 0;
};

class FontFace {
public:
    // Opens face `index` of `path`; emboldens and slants the outlines when asked. Check valid().
    FontFace(const std::string& path, int index, bool synthBold, bool synthItalic);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    bool valid() const { return ft_ != nullptr && hbFont_ != nullptr; }
    const FaceMetrics& metrics() const { return metrics_; }

    bool hasCharacter(char32_t codepoint) const;
    // The face draws (some of) its glyphs as colour pictures.
    bool hasColor() const { return hasColor_; }
    // The outline of a glyph, loaded on first use and kept for the life of the face.
    const GlyphOutline& outline(std::uint32_t glyph);
    // The picture of a colour glyph, decoded anew on each call (callers keep what they need);
    // false for a glyph that has none.
    bool loadColorImage(std::uint32_t glyph, ColorImage* out);

    // Shapes text[start, start + length) of a line of `lineLength` units, the rest of the line being
    // context, in the run's direction. Clusters are indexes into the line.
    void shape(const char16_t* line, int lineLength, int start, int length, const RunDirection& direction,
               std::vector<ShapedGlyph>& out);

private:
    GlyphOutline loadOutline(std::uint32_t glyph);

    std::shared_ptr<FtLibrary> library_;
    bool synthBold_;
    bool synthItalic_;
    hb_blob_t* blob_ = nullptr;
    FT_Face ft_ = nullptr;
    hb_face_t* hbFace_ = nullptr;
    hb_font_t* hbFont_ = nullptr;
    FaceMetrics metrics_;
    // Pictures only, at the strike chosen (its pixels per em across and down); otherwise scalable.
    bool bitmapOnly_ = false;
    REAL strikeX_ = 0;
    REAL strikeY_ = 0;
    bool hasColor_ = false;
    REAL emboldenAdvance_ = 0;
    std::vector<std::unique_ptr<GlyphOutline>> outlines_;
    // Whether the face has each of the first 256 characters, asked once: 0 not yet, 1 yes, 2 no.
    mutable std::uint8_t latin_[256] = {};
};

} // namespace Gdiplus
