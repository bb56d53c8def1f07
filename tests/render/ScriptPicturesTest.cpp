// Lines in right-to-left scripts, a mixed line with numbers and a line of emoji, drawn by the text
// engine and compared with Pango drawing the same text in the same font file at the same size
// (pango-view, unhinted, grey anti-aliasing, white on black), once their ink is aligned: Pango's
// picture is moved (to a fraction of a pixel) so that its ink is centred where the engine's is,
// and the mean difference of the colour channels over the engine's ink box must stay within 10 of
// 255. Two rasterisers of the same unhinted outlines differ at the edges of the strokes; that
// gives 3 to 8, where the wrong drawings below measure 40 and more.
// Each case also has a wrong drawing of its text (the letters left to right as typed, the emoji
// unjoined) that must come out far from Pango's, so the comparison tells right from wrong. The
// pictures are left in build/script-pictures/ (NAME.png, NAME.pango.png, NAME.wrong.png).
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Brush.h"
#include "platform/gfx/FontFamily.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/GraphicsPath.h"
#include "platform/win/Utf.h"

#include "render/RenderFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace Gdiplus;
using qvtx::test::Picture;

namespace {

constexpr int kSize = 40;
constexpr int kMargin = 10;

// How far two drawings are apart: the mean difference of their colour channels (0 to 255) once
// aligned, and how far their ink boxes' sides differ in pixels.
struct Distance {
    double meanChannel = 255;
    int sizeDifference = 1 << 20;
};

struct InkBox {
    int left = 0, top = 0, right = -1, bottom = -1;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

int channel(std::uint32_t p, int shift)
{
    return int((p >> shift) & 0xFF);
}

InkBox inkOf(const Picture& p)
{
    InkBox box{p.width, p.height, -1, -1};
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const std::uint32_t c = p.at(x, y);
            if (std::max({channel(c, 16), channel(c, 8), channel(c, 0)}) > 40) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
        }
    return box;
}

// Where the ink of a picture is centred: the mean of its pixels' positions weighed by brightness.
void centroidOf(const Picture& p, double* cx, double* cy)
{
    double sum = 0, sx = 0, sy = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const std::uint32_t c = p.at(x, y);
            const double v = channel(c, 16) + channel(c, 8) + channel(c, 0);
            sum += v, sx += v * x, sy += v * y;
        }
    *cx = sum > 0 ? sx / sum : 0;
    *cy = sum > 0 ? sy / sum : 0;
}

// One channel of `p` at a point between pixels, interpolated; black outside the picture.
double sample(const Picture& p, double x, double y, int shift)
{
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    auto at = [&](int px, int py) {
        return px >= 0 && py >= 0 && px < p.width && py < p.height ? channel(p.at(px, py), shift) : 0;
    };
    return (at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx) * (1 - fy) +
           (at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx) * fy;
}

// `b` moved so that its ink is centred where `a`'s is (to a fraction of a pixel), then the mean
// difference of the colour channels over `a`'s ink box and a margin of 2 pixels.
Distance compare(const Picture& a, const Picture& b)
{
    const InkBox ia = inkOf(a), ib = inkOf(b);
    Distance d;
    if (ia.right < 0 || ib.right < 0)
        return d;
    d.sizeDifference = std::max(std::abs(ia.width() - ib.width()), std::abs(ia.height() - ib.height()));
    double ax, ay, bx, by;
    centroidOf(a, &ax, &ay);
    centroidOf(b, &bx, &by);
    const int w = std::max(ia.width(), ib.width()), h = std::max(ia.height(), ib.height());
    double sum = 0;
    for (int y = ia.top - 2; y < ia.top + h + 2; ++y)
        for (int x = ia.left - 2; x < ia.left + w + 2; ++x)
            for (int shift : {16, 8, 0}) {
                const int va = x >= 0 && y >= 0 && x < a.width && y < a.height ? channel(a.at(x, y), shift) : 0;
                sum += std::fabs(va - sample(b, x - ax + bx, y - ay + by, shift));
            }
    d.meanChannel = sum / (3.0 * (w + 4) * (h + 4));
    return d;
}

// The text drawn by the engine, white on black, with a margin around its ink.
Picture drawn(const std::u16string& text, const FontFamily& family)
{
    GraphicsPath probe;
    probe.AddString(text.c_str(), -1, &family, 0, kSize, RectF(), nullptr);
    RectF ink;
    probe.GetBounds(&ink);
    Picture out;
    out.width = int(std::ceil(ink.Width)) + 2 * kMargin;
    out.height = int(std::ceil(ink.Height)) + 2 * kMargin;
    Bitmap bitmap(out.width, out.height);
    Graphics graphics(&bitmap);
    graphics.SetSmoothingMode(SmoothingModeAntiAlias);
    graphics.Clear(Color(0xFF000000));
    GraphicsPath path;
    path.AddString(text.c_str(), -1, &family, 0, kSize, RectF(kMargin - ink.X, kMargin - ink.Y, 0, 0), nullptr);
    SolidBrush white{Color(0xFFFFFFFF)};
    graphics.FillPath(&white, &path);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.pixels.push_back(bitmap.premultipliedPixel(x, y));
    return out;
}

// The same text drawn by pango-view; false when it could not be run.
bool pango(const std::string& text, const std::string& family, const std::string& file, Picture* out)
{
    const std::string command = "pango-view -q --pixels --font='" + family + " " + std::to_string(kSize) +
                                "' --hinting=none --hint-metrics=off --antialias=gray --subpixel-positions "
                                "--background=black --foreground=white --margin=" + std::to_string(kMargin) +
                                " -o '" + file + "' -t '" + text + "' 2>/dev/null";
    return std::system(command.c_str()) == 0 && qvtx::test::LoadPicture(file, *out);
}

void save(const Picture& p, const std::string& path)
{
    Bitmap bitmap(p.width, p.height, p.width * 4, PixelFormat32bppARGB,
                  reinterpret_cast<const std::uint8_t*>(p.pixels.data()));
    rendertest::SavePng(bitmap, path);
}

TEST(ScriptPictures, RightToLeftMixedAndEmojiLinesLookAsPangoDrawsThem)
{
    if (std::string face = qvtx::test::MissingFace({"DejaVu Sans", "Noto Color Emoji"}); !face.empty())
        GTEST_SKIP() << "the font face " << face << " is not installed (scripts/setup installs it)";
    if (std::system("pango-view --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pango-view (package pango1.0-tools) is not installed";
    const FontFamily family(u"DejaVu Sans");
    constexpr double kTolerance = 10;
    const struct {
        const char* name;
        std::string text;
        std::string wrong; // the same text drawn as an engine without the algorithms would draw it
    } cases[] = {
        {"hebrew", "שלום עולם", "\u202Dשלום עולם\u202C"},
        {"arabic", "مرحبا بالعالم", "\u202Dمرحبا بالعالم\u202C"},
        {"mixed", "Hello مرحبا 123 world שלום 2024", "\u202DHello مرحبا 123 world שלום 2024\u202C"},
        {"emoji", "Party 🎉 👨‍👩‍👧 🇸🇪 👍🏽", "Party 🎉 👨 👩 👧 🇸 🇪 👍 🏽"},
    };
    const std::string out = std::string(QVTX_BINARY_DIR) + "/script-pictures";
    std::filesystem::create_directories(out);
    for (const auto& c : cases) {
        Picture reference, wrong;
        ASSERT_TRUE(pango(c.text, "DejaVu Sans", out + "/" + c.name + ".pango.png", &reference)) << c.name;
        ASSERT_TRUE(pango(c.wrong, "DejaVu Sans", out + "/" + c.name + ".wrong.png", &wrong)) << c.name;
        const Picture ours = drawn(qvtx::win::utf8ToUtf16(c.text), family);
        save(ours, out + "/" + c.name + ".png");
        const Distance right = compare(ours, reference), far = compare(ours, wrong);
        EXPECT_LE(right.sizeDifference, 2) << c.name;
        EXPECT_LE(right.meanChannel, kTolerance) << c.name << " (pictures in " << out << ")";
        EXPECT_GT(far.meanChannel, 3 * kTolerance) << c.name << ": the wrong drawing is as near";
        std::printf("%s: mean channel difference %.2f from Pango's drawing, %.2f from the wrong one\n", c.name,
                    right.meanChannel, far.meanChannel);
    }
}

} // namespace
