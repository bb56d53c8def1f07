#include "platform/gfx/FontFace.h"
#include "platform/gfx/FtLibrary.h"
#include "platform/gfx/GraphicsPath.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BBOX_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <hb.h>

#include <algorithm>

namespace Gdiplus {

FtLibrary::FtLibrary()
{
    if (FT_Init_FreeType(&library_) != 0)
        library_ = nullptr;
}

FtLibrary::~FtLibrary()
{
    if (library_)
        FT_Done_FreeType(library_);
}

std::shared_ptr<FtLibrary> FtLibrary::acquire()
{
    // A weak reference shares the library without owning it, so it is freed with the last face and
    // made anew for the next one.
    static std::weak_ptr<FtLibrary> live;
    std::shared_ptr<FtLibrary> library = live.lock();
    if (!library) {
        library = std::make_shared<FtLibrary>();
        live = library;
    }
    return library;
}

namespace {

// The slant of synthesised italics: x grows by this much of y.
constexpr FT_Fixed kObliqueShear = 0x0366A;

// State of one decomposition. `current` is the last point in font units, needed because the
// callbacks receive no start point; `scale` takes font units to em units.
struct OutlineSink {
    GlyphOutline* outline;
    REAL scale;
    FT_Vector current;

    PointF at(const FT_Vector* v) const { return PointF(REAL(v->x) * scale, REAL(v->y) * scale); }
    void add(const FT_Vector* v, std::uint8_t type)
    {
        outline->points.push_back(at(v));
        outline->types.push_back(type);
        current = *v;
    }
};

OutlineSink& sinkOf(void* user)
{
    return *static_cast<OutlineSink*>(user);
}

int moveTo(const FT_Vector* to, void* user)
{
    OutlineSink& sink = sinkOf(user);
    // FreeType reports no end of contour, so a new contour closes the one before it. The last
    // contour has no successor and is closed in loadOutline().
    if (!sink.outline->types.empty())
        sink.outline->types.back() |= PathPointTypeCloseSubpath;
    sink.add(to, PathPointTypeStart);
    return 0;
}

int lineTo(const FT_Vector* to, void* user)
{
    sinkOf(user).add(to, PathPointTypeLine);
    return 0;
}

int conicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    // A quadratic segment is the cubic whose controls lie 2/3 of the way to its control point.
    OutlineSink& sink = sinkOf(user);
    // `current` must be read before add() moves it to the end point. From (0,0) through control
    // (3,3) to (6,0), the cubic controls become (2,2) and (4,2).
    const PointF p0 = sink.at(&sink.current), c = sink.at(control), p1 = sink.at(to);
    sink.outline->points.emplace_back(p0.X + (c.X - p0.X) * 2 / 3, p0.Y + (c.Y - p0.Y) * 2 / 3);
    sink.outline->points.emplace_back(p1.X + (c.X - p1.X) * 2 / 3, p1.Y + (c.Y - p1.Y) * 2 / 3);
    sink.outline->types.push_back(PathPointTypeBezier);
    sink.outline->types.push_back(PathPointTypeBezier);
    sink.add(to, PathPointTypeBezier);
    return 0;
}

int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
{
    OutlineSink& sink = sinkOf(user);
    sink.add(c1, PathPointTypeBezier);
    sink.add(c2, PathPointTypeBezier);
    sink.add(to, PathPointTypeBezier);
    return 0;
}

// Selects the strike with the most pixels per em and gives its pixels per em across and down.
bool selectLargestStrike(FT_Face face, REAL* ppemX, REAL* ppemY)
{
    int best = -1;
    for (int i = 0; i < face->num_fixed_sizes; ++i)
        if (best < 0 || face->available_sizes[i].y_ppem > face->available_sizes[best].y_ppem)
            best = i;
    if (best < 0 || FT_Select_Size(face, best) != 0)
        return false;
    const FT_Bitmap_Size& strike = face->available_sizes[best];
    *ppemX = REAL(strike.x_ppem) / 64;
    *ppemY = REAL(strike.y_ppem) / 64;
    return *ppemX > 0 && *ppemY > 0;
}

} // namespace

FontFace::FontFace(const std::string& path, int index, bool synthBold, bool synthItalic)
    : library_(FtLibrary::acquire()), synthBold_(synthBold), synthItalic_(synthItalic)
{
    if (!library_->get())
        return;
    blob_ = hb_blob_create_from_file_or_fail(path.c_str());
    if (!blob_)
        return;
    unsigned int size = 0;
    const char* data = hb_blob_get_data(blob_, &size);
    if (size == 0 || FT_New_Memory_Face(library_->get(), reinterpret_cast<const FT_Byte*>(data), FT_Long(size),
                                        index, &ft_) != 0) {
        ft_ = nullptr;
        return;
    }
    hasColor_ = FT_HAS_COLOR(ft_);
    // A face of colour pictures alone (bitmap emoji) is drawn from its largest strike, scaled.
    if (!FT_IS_SCALABLE(ft_))
        bitmapOnly_ = hasColor_ && selectLargestStrike(ft_, &strikeX_, &strikeY_);
    if ((!FT_IS_SCALABLE(ft_) && !bitmapOnly_) || (!bitmapOnly_ && ft_->units_per_EM == 0)) {
        FT_Done_Face(ft_);
        ft_ = nullptr;
        return;
    }
    hbFace_ = hb_face_create(blob_, unsigned(index));
    hbFont_ = hb_font_create(hbFace_);

    FaceMetrics& m = metrics_;
    // Without outlines FreeType reports no design metrics: they come from the font's tables.
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(ft_, FT_SFNT_HHEA));
    const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(ft_, FT_SFNT_POST));
    if (bitmapOnly_) {
        m.unitsPerEm = int(hb_face_get_upem(hbFace_));
        m.ascender = hhea ? hhea->Ascender : m.unitsPerEm * 4 / 5;
        m.descender = hhea ? -hhea->Descender : m.unitsPerEm / 5;
        m.lineSpacing = m.ascender + m.descender + (hhea ? hhea->Line_Gap : 0);
    } else {
        m.unitsPerEm = ft_->units_per_EM;
        m.ascender = ft_->ascender;
        m.descender = -ft_->descender;
        m.lineSpacing = ft_->height > 0 ? ft_->height : m.ascender + m.descender;
    }
    const REAL em = REAL(m.unitsPerEm);
    m.ascent = REAL(m.ascender) / em;
    m.descent = REAL(m.descender) / em;
    m.lineGap = REAL(m.lineSpacing - m.ascender - m.descender) / em;
    const int underlineThickness = bitmapOnly_ ? (post ? post->underlineThickness : 0) : ft_->underline_thickness;
    const int underlinePosition = bitmapOnly_ ? (post ? post->underlinePosition : 0) : ft_->underline_position;
    const int thickness = underlineThickness > 0 ? underlineThickness : m.unitsPerEm / 14;
    const int position = underlinePosition != 0 ? underlinePosition : -m.unitsPerEm / 10;
    m.underlinePosition = REAL(position) / em;
    m.underlineThickness = REAL(thickness) / em;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft_, FT_SFNT_OS2));
    const bool hasStrikeout = os2 && os2->version != 0xFFFF && os2->yStrikeoutSize > 0;
    m.strikeoutThickness = hasStrikeout ? REAL(os2->yStrikeoutSize) / em : m.underlineThickness;
    m.strikeoutPosition = hasStrikeout ? REAL(os2->yStrikeoutPosition) / em
                                       : m.ascent * 0.3f + m.strikeoutThickness * 0.5f;
    // Synthesised bold widens every glyph by 1/24 em, the way FreeType emboldens; pictures are
    // never emboldened.
    if (synthBold_ && !bitmapOnly_)
        emboldenAdvance_ = REAL(m.unitsPerEm / 24) / em;
    outlines_.resize(std::size_t(ft_->num_glyphs > 0 ? ft_->num_glyphs : 0));
}

FontFace::~FontFace()
{
    // The font and faces go before the blob whose bytes they read. `library_` is a member,
    // released after this body, so FT_Done_Face still has its library.
    if (hbFont_)
        hb_font_destroy(hbFont_);
    if (hbFace_)
        hb_face_destroy(hbFace_);
    if (ft_)
        FT_Done_Face(ft_);
    if (blob_)
        hb_blob_destroy(blob_);
}

bool FontFace::hasCharacter(char32_t codepoint) const
{
    if (codepoint < 256) {
        std::uint8_t& known = latin_[codepoint];
        if (!known)
            known = ft_ && FT_Get_Char_Index(ft_, FT_ULong(codepoint)) != 0 ? 1 : 2;
        return known == 1;
    }
    return ft_ && FT_Get_Char_Index(ft_, FT_ULong(codepoint)) != 0;
}

const GlyphOutline& FontFace::outline(std::uint32_t glyph)
{
    static const GlyphOutline none;
    if (glyph >= outlines_.size())
        return none;
    std::unique_ptr<GlyphOutline>& slot = outlines_[glyph];
    if (!slot) {
        // The counter is shared by all faces, so glyphs of different faces never get the same
        // serial. It counts from 1, leaving 0 to outlines that did not come from a slot.
        static std::uint64_t loaded = 0;
        slot = std::make_unique<GlyphOutline>(loadOutline(glyph));
        slot->serial = ++loaded;
    }
    return *slot;
}

GlyphOutline FontFace::loadOutline(std::uint32_t glyph)
{
    GlyphOutline result;
    if (hasColor_) {
        // A colour glyph keeps only the box of its picture; the picture is decoded where it is drawn.
        ColorImage image;
        if (loadColorImage(glyph, &image)) {
            result.colorFace = this;
            result.colorGlyph = glyph;
            std::copy(image.box, image.box + 4, result.box);
            return result;
        }
        if (bitmapOnly_)
            return result;
    }
    // Unscaled and unhinted, so that an outline scales exactly with the em size.
    if (FT_Load_Glyph(ft_, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        ft_->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return result;
    FT_Outline* outline = &ft_->glyph->outline;
    if (outline->n_points == 0)
        return result;
    if (synthBold_) {
        const FT_Pos strength = ft_->units_per_EM / 24;
        FT_Outline_EmboldenXY(outline, strength, strength);
    }
    if (synthItalic_) {
        FT_Matrix shear = {0x10000, kObliqueShear, 0, 0x10000};
        FT_Outline_Transform(outline, &shear);
    }

    const REAL scale = 1.0f / REAL(ft_->units_per_EM);
    result.points.reserve(std::size_t(outline->n_points) * 2);
    result.types.reserve(std::size_t(outline->n_points) * 2);
    OutlineSink sink{&result, scale, {0, 0}};
    const FT_Outline_Funcs funcs = {moveTo, lineTo, conicTo, cubicTo, 0, 0};
    if (FT_Outline_Decompose(outline, &funcs, &sink) != 0 || result.points.empty()) {
        result = GlyphOutline();
        return result;
    }
    result.types.back() |= PathPointTypeCloseSubpath;

    FT_BBox box;
    FT_Outline_Get_BBox(outline, &box);
    result.box[0] = REAL(box.xMin) * scale;
    result.box[1] = REAL(box.yMin) * scale;
    result.box[2] = REAL(box.xMax) * scale;
    result.box[3] = REAL(box.yMax) * scale;
    return result;
}

} // namespace Gdiplus
