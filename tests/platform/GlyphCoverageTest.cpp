// Text drawn from its glyphs' coverage against the same text drawn from its outlines: the pictures
// stay within the tolerance of the golden pictures (no more than 0.5 % of the pixels beyond 24 of
// 255 in any channel), and text that coverage cannot stand for is drawn from its outlines. They are
// compared on transparent pictures, where an error in coverage shows in full.
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Brush.h"
#include "platform/gfx/FontFamily.h"
#include "platform/gfx/GlyphCoverage.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/GraphicsPath.h"
#include "platform/gfx/Pen.h"
#include "platform/gfx/Startup.h"
#include "platform/gfx/StringFormat.h"
#include "platform/win/Utf.h"
#include "support/FontFaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Gdiplus;

namespace {

struct TextCase {
    const char16_t* family;
    int style;
    REAL size;
    std::u16string text;
    REAL stroke;     // 0: none
    bool shadow;
    bool vertical;
    bool fillCovered;          // the fill can come from coverage (no overlapping ink, no bars)
    bool strokeCovered = true; // so can the stroke (no ink that meets, no bars)
};

struct Drawn {
    std::vector<std::uint32_t> pixels;
    bool fillCovered = false;
    bool strokeCovered = false;
};

constexpr int kWidth = 1100, kHeight = 220;

// The renderer's layers on a transparent picture: stroke, shadow two pixels to the right, fill.
// With `outlines`, an empty figure beside the text makes every layer draw from the outlines.
Drawn Draw(const TextCase& c, bool outlines)
{
    Bitmap bitmap(c.vertical ? kHeight : kWidth, c.vertical ? kWidth : kHeight);
    Graphics g(&bitmap);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    const FontFamily family(c.family);
    StringFormat format(c.vertical ? StringFormatFlagsDirectionVertical : 0, 0);
    GraphicsPath path;
    path.AddString(c.text.c_str(), -1, &family, c.style, c.size, RectF(10.0f, 10.0f, 0, 0), &format);
    if (outlines)
        path.AddRectangle(RectF(-50, -50, 0, 0));
    if (c.stroke > 0) {
        Pen pen(Color(0xFF000000), c.stroke);
        pen.SetLineJoin(LineJoinRound);
        g.DrawPath(&pen, &path);
    }
    if (c.shadow) {
        SolidBrush shadow{Color(0xC0808080)};
        g.TranslateTransform(2, 0);
        g.FillPath(&shadow, &path);
        g.ResetTransform();
    }
    SolidBrush fill{Color(0xFFFFE060)};
    g.FillPath(&fill, &path);
    Drawn drawn;
    drawn.pixels.assign(bitmap.pixels(), bitmap.pixels() + std::size_t(bitmap.GetWidth()) * bitmap.GetHeight());
    for (const PathCoverages::Entry& e : path.coverages().entries)
        (e.style.stroke ? drawn.strokeCovered : drawn.fillCovered) = !e.refused;
    return drawn;
}

struct Difference {
    int worst = 0;
    long beyond = 0; // pixels with a channel more than 24 away
    double mean = 0; // over every channel of every pixel
};

Difference Compare(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    Difference d;
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        int most = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const int delta = std::abs(int((a[i] >> shift) & 0xFF) - int((b[i] >> shift) & 0xFF));
            most = std::max(most, delta);
            sum += delta;
        }
        d.worst = std::max(d.worst, most);
        d.beyond += most > 24 ? 1 : 0;
    }
    d.mean = sum / (4.0 * double(a.size()));
    return d;
}

} // namespace

TEST(GlyphCoverage, TextFromCoverageLooksAsItsOutlinesDrawIt)
{
    const std::string missing = qvtx::test::MissingFace({"Liberation Sans", "Liberation Serif", "DejaVu Sans",
                                                         "DejaVu Sans Mono", "WenQuanYi Micro Hei"});
    if (!missing.empty())
        GTEST_SKIP() << "the font face \"" << missing << "\" is not installed (scripts/setup installs it)";
    const std::u16string forty = u"Forty characters of caption text, drawn.";
    const TextCase cases[] = {
        {u"Liberation Sans", 0, 64, forty, 3, true, false, true},
        {u"Liberation Sans", 0, 32, forty, 2, true, false, true},
        {u"Liberation Serif", 0, 64, forty, 3, true, false, true},
        {u"Liberation Serif", FontStyleBold, 48, u"rnmwvAVAWAY llll TTT", 6, false, false, true},
        {u"DejaVu Sans", 0, 20, u"fine print, 1234567890 and more", 2, true, false, true},
        {u"Liberation Sans", 0, 12, u"small caption text under a picture", 1, true, false, true},
        {u"WenQuanYi Micro Hei", 0, 40, u"\u6587\u5B57\u6392\u7248\u6D4B\u8BD5 AB", 2, true, true, true},
        {u"Liberation Serif", FontStyleItalic, 48, u"offer fjord, italic", 2, true, false, true},
        // A combining overlay crosses its base: their even-odd fill leaves the crossing empty, and
        // their strokes meet.
        {u"DejaVu Sans", 0, 48, u"o\u0338 a\u20DD", 2, true, false, false, false},
        // The underline crosses the descenders.
        {u"Liberation Sans", FontStyleUnderline, 40, u"underlined gy", 2, true, false, false, false},
        // Box-drawing characters and joined Arabic letters reach into each other: their strokes run
        // along each other as one stroke.
        {u"DejaVu Sans Mono", 0, 40, u"\u2500\u2500\u2500\u2500\u2500\u2500\u2554\u2550\u2550\u2557", 3, true, false,
         false, false},
        {u"DejaVu Sans", 0, 48, u"\u0627\u0644\u0633\u0644\u0627\u0645 \u0639\u0644\u064A\u0643\u0645", 3, true, false,
         false, false},
    };
    for (const TextCase& c : cases) {
        const std::string name = qvtx::win::utf16ToUtf8(c.text) + " " + std::to_string(int(c.size)) + " px";
        const Drawn covered = Draw(c, false);
        const Drawn outlined = Draw(c, true);
        EXPECT_EQ(covered.fillCovered, c.fillCovered) << name;
        EXPECT_EQ(covered.strokeCovered, c.stroke > 0 && c.strokeCovered) << name;
        EXPECT_FALSE(outlined.fillCovered || outlined.strokeCovered) << name;
        const Difference d = Compare(covered.pixels, outlined.pixels);
        const double share = 100.0 * double(d.beyond) / double(covered.pixels.size());
        std::printf("  %-44s worst %3d, beyond 24: %5ld pixels (%.3f %%), mean %.4f\n", name.c_str(), d.worst,
                    d.beyond, share, d.mean);
        EXPECT_LE(share, 0.5) << name;
    }
}

// The stroke of a run of glyphs that reach into each other is one stroke, as their outlines give
// it: the rows of its edges above and below the run keep one alpha all along it, with no notch
// where one glyph's stroke meets the next's.
TEST(GlyphCoverage, TheStrokeOfAbuttingGlyphsHasNoSeams)
{
    if (!qvtx::test::MissingFace({"DejaVu Sans Mono"}).empty())
        GTEST_SKIP() << "DejaVu Sans Mono is not installed (scripts/setup installs it)";
    const FontFamily family(u"DejaVu Sans Mono");
    for (const REAL size : {REAL(24), REAL(40), REAL(57)}) {
        Bitmap bitmap(700, 100);
        Graphics g(&bitmap);
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        GraphicsPath path;
        path.AddString(std::u16string(16, u'\u2500').c_str(), -1, &family, 0, size, RectF(10.3f, 10.0f, 0, 0), nullptr);
        RectF run;
        path.GetBounds(&run);
        Pen pen(Color(0xFF000000), 2);
        pen.SetLineJoin(LineJoinRound);
        g.DrawPath(&pen, &path);
        // Along the run, away from its ends: the two rows at the stroke's top and the two at its
        // bottom, the edges of the bands it draws above and below the bar.
        const int x0 = int(run.X + run.Width / 8), x1 = int(run.X + run.Width * 7 / 8);
        const auto alpha = [&](int x, int y) { return int(bitmap.pixels()[y * 700 + x] >> 24); };
        int first = 0, last = 99;
        while (first < last && alpha(x0, first) == 0)
            ++first;
        while (last > first && alpha(x0, last) == 0)
            --last;
        ASSERT_GE(last - first, 3) << size;
        for (const int y : {first, first + 1, last - 1, last}) {
            int lo = 255, hi = 0;
            for (int x = x0; x < x1; ++x) {
                lo = std::min(lo, alpha(x, y));
                hi = std::max(hi, alpha(x, y));
            }
            EXPECT_LE(hi - lo, 1) << size << " px, row " << y << ": alpha from " << lo << " to " << hi;
        }
    }
}

TEST(GlyphCoverage, TheCacheStaysWithinItsBoundAndGoesWithTheOtherCaches)
{
    if (!qvtx::test::MissingFace({"Liberation Sans"}).empty())
        GTEST_SKIP() << "Liberation Sans is not installed (scripts/setup installs it)";
    const FontFamily family(u"Liberation Sans");
    Bitmap bitmap(400, 400);
    Graphics g(&bitmap);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    SolidBrush brush{Color(0xFFFFFFFF)};
    // Large glyphs at every size from 150 to 400 px: far more coverage than the cache keeps.
    std::size_t most = 0;
    for (int size = 150; size <= 400; ++size) {
        GraphicsPath path;
        path.AddString(u"MW", -1, &family, 0, REAL(size), RectF(0, 0, 0, 0), nullptr);
        g.FillPath(&brush, &path);
        ASSERT_FALSE(path.coverages().entries.empty() || path.coverages().entries[0].refused);
        most = std::max(most, cachedGlyphCoverageBytes());
    }
    EXPECT_GT(most, std::size_t(4) << 20);
    EXPECT_LE(most, std::size_t(8) << 20);
    // What the last control's destruction does.
    releaseCaches();
    EXPECT_EQ(cachedGlyphCoverageBytes(), 0u);
}

TEST(GlyphCoverage, APathDrawnIntoALargerPictureCoversAllOfIt)
{
    if (!qvtx::test::MissingFace({"Liberation Sans"}).empty())
        GTEST_SKIP() << "Liberation Sans is not installed (scripts/setup installs it)";
    const FontFamily family(u"Liberation Sans");
    SolidBrush brush{Color(0xFFFFFFFF)};
    auto drawInto = [&](Bitmap& bitmap, const GraphicsPath& path) {
        Graphics g(&bitmap);
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        g.FillPath(&brush, &path);
        return std::vector<std::uint32_t>(bitmap.pixels(),
                                          bitmap.pixels() + std::size_t(bitmap.GetWidth()) * bitmap.GetHeight());
    };
    // The text lies beyond the small picture's right edge and inside the large one.
    GraphicsPath path;
    path.AddString(u"far text", -1, &family, 0, 32, RectF(150, 10, 0, 0), nullptr);
    Bitmap small(100, 60);
    drawInto(small, path);
    Bitmap large(400, 60), fresh(400, 60);
    GraphicsPath same;
    same.AddString(u"far text", -1, &family, 0, 32, RectF(150, 10, 0, 0), nullptr);
    EXPECT_TRUE(drawInto(large, path) == drawInto(fresh, same));
}

// DrawTextLayers draws what Clear and each layer's own call draw, to the byte: in one pass where
// every layer comes from coverage, one by one where a clip, a shadow moved by part of a pixel or
// colour glyphs ask for it. Both pictures start from the same stale pixels, so a pixel left
// unwritten shows too.
TEST(GlyphCoverage, TextLayersDrawnTogetherAreTheLayersDrawnInTurn)
{
    if (!qvtx::test::MissingFace({"Liberation Sans"}).empty())
        GTEST_SKIP() << "Liberation Sans is not installed (scripts/setup installs it)";
    struct Case {
        const char* name;
        std::u16string text;
        REAL size;
        int width, height;
        PointF at;
        ARGB background;
        ARGB stroke; // alpha 0: no stroke layer
        REAL strokeWidth;
        ARGB shadow; // alpha 0: no shadow layer
        REAL shadowOffset;
        ARGB fill;
        bool clip = false;
    };
    const std::u16string forty = u"Forty characters of caption text, drawn.";
    const Case cases[] = {
        {"every layer, the text past both sides", forty, 64, 1000, 120, {-60, 10}, 0x80002080, 0xFF000000, 3,
         0xFF404040, 2, 0xFFFFFFFF},
        {"translucent layers on a transparent picture", u"fine print, 0123 and more", 20, 301, 37, {3.25f, 2.5f}, 0,
         0x80102030, 2, 0x60FF0000, 2, 0xB0FFE060},
        {"the fill alone", u"A caption of many characters", 48, 777, 65, {0.5f, 0}, 0, 0, 0, 0, 0, 0xFFFFFFFF},
        {"the ink cut at the top and bottom", u"gyp Bdk", 90, 333, 50, {7, -30}, 0xFF102030, 0xFF000000, 2, 0xC0404040,
         3, 0xFFFFE060},
        {"a shadow moved by part of a pixel", forty, 32, 640, 60, {4, 8}, 0x40FFFFFF, 0xFF000000, 2, 0xFF404040, 2.5f,
         0xFFFFFFFF},
        {"a clip", forty, 32, 640, 60, {4, 8}, 0x80002080, 0xFF000000, 2, 0xFF404040, 2, 0xFFFFFFFF, true},
        {"colour glyphs", u"party \U0001F389 time \U0001F600", 40, 500, 70, {5, 5}, 0x80002080, 0xFF000000, 2,
         0xFF404040, 2, 0xFFFFFFFF},
    };
    const FontFamily family(u"Liberation Sans");
    for (const Case& c : cases) {
        auto stale = [&](Bitmap& bitmap) {
            for (std::size_t i = 0; i < std::size_t(c.width) * std::size_t(c.height); ++i)
                bitmap.pixels()[i] = std::uint32_t(0x9E3779B9u * (i + 1)) | 0xFF000000u;
        };
        auto prepared = [&](Graphics& g, GraphicsPath& path) {
            g.SetSmoothingMode(SmoothingModeAntiAlias);
            if (c.clip)
                g.SetClip(RectF(10.5f, 3, REAL(c.width) / 2, REAL(c.height) - 10));
            path.AddString(c.text.c_str(), -1, &family, 0, c.size, RectF(c.at.X, c.at.Y, 0, 0), nullptr);
        };
        Pen pen(Color(c.stroke), c.strokeWidth);
        pen.SetLineJoin(LineJoinRound);
        const SolidBrush shadow{Color(c.shadow)}, fill{Color(c.fill)};

        Bitmap inTurn(c.width, c.height);
        stale(inTurn);
        {
            Graphics g(&inTurn);
            GraphicsPath path;
            prepared(g, path);
            g.Clear(Color(c.background));
            if (c.stroke >> 24)
                g.DrawPath(&pen, &path);
            if (c.shadow >> 24) {
                g.TranslateTransform(c.shadowOffset, 0);
                g.SetColorGlyphPaint(ColorGlyphPaint::FillColor);
                g.FillPath(&shadow, &path);
                g.SetColorGlyphPaint(ColorGlyphPaint::OwnColors);
                g.ResetTransform();
            }
            g.FillPath(&fill, &path);
        }

        Bitmap together(c.width, c.height);
        stale(together);
        {
            Graphics g(&together);
            GraphicsPath path;
            prepared(g, path);
            TextLayer layers[3];
            int n = 0;
            if (c.stroke >> 24)
                layers[n++].pen = &pen;
            if (c.shadow >> 24) {
                layers[n].brush = &shadow;
                layers[n].offset = PointF(c.shadowOffset, 0);
                layers[n++].colorGlyphs = ColorGlyphPaint::FillColor;
            }
            layers[n++].brush = &fill;
            EXPECT_EQ(g.DrawTextLayers(Color(c.background), &path, layers, n), Ok) << c.name;
        }
        long differ = 0;
        for (std::size_t i = 0; i < std::size_t(c.width) * std::size_t(c.height); ++i)
            differ += inTurn.pixels()[i] != together.pixels()[i];
        EXPECT_EQ(differ, 0) << c.name;
    }
}
