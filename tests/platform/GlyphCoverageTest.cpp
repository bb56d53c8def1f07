// Text drawn from its glyphs' coverage against the same text drawn from its outlines: the pictures
// stay within the tolerance of the golden pictures (no more than 0.5 % of the pixels beyond 24 of
// 255 in any channel), and text that coverage cannot stand for is drawn from its outlines.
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
    bool fillCovered; // the fill can come from coverage (no overlapping ink, no bars)
};

struct Drawn {
    std::vector<std::uint32_t> pixels;
    bool fillCovered = false;
    bool strokeCovered = false;
};

constexpr int kWidth = 1100, kHeight = 220;

// The renderer's layers over an opaque background: stroke, shadow two pixels to the right, fill.
// With `outlines`, an empty figure beside the text makes every layer draw from the outlines.
Drawn Draw(const TextCase& c, bool outlines)
{
    Bitmap bitmap(c.vertical ? kHeight : kWidth, c.vertical ? kWidth : kHeight);
    Graphics g(&bitmap);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    g.Clear(Color(0xFF204060));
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
                                                         "WenQuanYi Micro Hei"});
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
        // A combining overlay crosses its base: their even-odd fill leaves the crossing empty.
        {u"DejaVu Sans", 0, 48, u"o\u0338 a\u20DD", 2, true, false, false},
        // The underline crosses the descenders.
        {u"Liberation Sans", FontStyleUnderline, 40, u"underlined gy", 2, true, false, false},
    };
    for (const TextCase& c : cases) {
        const std::string name = qvtx::win::utf16ToUtf8(c.text) + " " + std::to_string(int(c.size)) + " px";
        const Drawn covered = Draw(c, false);
        const Drawn outlined = Draw(c, true);
        EXPECT_EQ(covered.fillCovered, c.fillCovered) << name;
        EXPECT_EQ(covered.strokeCovered, c.stroke > 0 && !(c.style & FontStyleUnderline)) << name;
        EXPECT_FALSE(outlined.fillCovered || outlined.strokeCovered) << name;
        const Difference d = Compare(covered.pixels, outlined.pixels);
        const double share = 100.0 * double(d.beyond) / double(covered.pixels.size());
        std::printf("  %-44s worst %3d, beyond 24: %5ld pixels (%.3f %%), mean %.4f\n", name.c_str(), d.worst,
                    d.beyond, share, d.mean);
        EXPECT_LE(share, 0.5) << name;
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
