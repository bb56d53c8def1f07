/*
 * Checks device contexts, bitmap sections, regions and drawing through the public calls, then
 * reads the results back as pixels or return values. The drawing tests follow one path: a memory
 * context is created, a section is selected into it, Graphics draws on the context, and
 * selectedBitmapPixels gives a view whose row(0) is the top of the picture whatever the order in
 * memory. Cleanup has an order too: a section must leave its context, by selecting the earlier
 * object back or by deleting the context, before DeleteObject accepts it.
 */
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DibSection.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Region.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Brush.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Pen.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A positive height describes a bottom-up picture and a negative one a top-down picture, so the
// byte count takes the height's magnitude: 2 by -2 gives 2 * 2 * 4 = 16 bytes.
BITMAPINFO header32(LONG width, LONG height)
{
    BITMAPINFO info;
    std::memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = static_cast<DWORD>(width * (height < 0 ? -height : height) * 4);
    return info;
}

} // namespace

TEST(Gdi, DibSectionStartsZeroedAndKeepsPositiveHeightsBottomUp)
{
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    BITMAPINFO info = header32(3, 2);
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(section, nullptr);
    ASSERT_NE(bits, nullptr);
    auto* memory = static_cast<std::uint32_t*>(bits);
    // Three by two pixels at 32 bits leave no padding between rows, so the section is six
    // consecutive words.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(memory[i], 0u) << i;

    // A new memory context already holds a bitmap. SelectObject hands it back, and it has to be
    // kept so that the section can be swapped out again before deletion.
    HGDIOBJ previous = SelectObject(dc, section);
    EXPECT_NE(previous, nullptr);
    qvtx::gdi::SurfacePixels pixels = qvtx::gdi::selectedBitmapPixels(dc);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels.width, 3);
    EXPECT_EQ(pixels.height, 2);
    // The first row in memory is the bottom row of the picture.
    memory[0] = 0xFF0000FFu;
    // With a height of 2, memory row 0 is picture row 2 - 1 - 0 = 1, so the word just written
    // shows up in row(1) and row(0) stays empty.
    EXPECT_EQ(pixels.row(1)[0], 0xFF0000FFu);
    EXPECT_EQ(pixels.row(0)[0], 0u);

    // Selecting the earlier object back returns the one it displaces, here the section, which from
    // then on is free to be deleted.
    EXPECT_EQ(SelectObject(dc, previous), section);
    EXPECT_TRUE(DeleteObject(section));
    EXPECT_TRUE(DeleteDC(dc));
}

TEST(Gdi, DrawingOnABottomUpSectionLandsOnThePictureRowsAskedFor)
{
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info = header32(4, 4);
    // The caller may pass null instead of asking for the bits; the pixels are reached through the
    // context below.
    HBITMAP section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
    HGDIOBJ previous = SelectObject(dc, section);
    {
        Gdiplus::Graphics graphics(dc);
        ASSERT_EQ(graphics.GetLastStatus(), Gdiplus::Ok);
        // Alpha 128 over zeroed pixels stores red as 255 * 128 / 255 = 128, hence 0x80 in both the
        // alpha and the red byte.
        Gdiplus::SolidBrush brush(Gdiplus::Color(128, 255, 0, 0));
        EXPECT_EQ(graphics.FillRectangle(&brush, 0, 0, 4, 1), Gdiplus::Ok);
    }
    qvtx::gdi::SurfacePixels pixels = qvtx::gdi::selectedBitmapPixels(dc);
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(pixels.row(0)[x], 0x80800000u) << x; // premultiplied, top row
        EXPECT_EQ(pixels.row(1)[x], 0u) << x;
    }
    // Index 3 * 4 = 12 starts the fourth row of four pixels in memory, which is picture row 0 in a
    // bottom-up section.
    EXPECT_EQ(pixels.bits[3 * 4], 0x80800000u); // the last row in memory
    SelectObject(dc, previous);
    DeleteObject(section);
    DeleteDC(dc);
}

TEST(Gdi, TopDownSectionsAndRefusedHeaders)
{
    // The negative height puts picture row 0 first in memory, so a write to word 0 must be read
    // back through row(0), the reverse of the bottom-up case.
    BITMAPINFO topDown = header32(2, -2);
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, &topDown, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(section, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, section);
    static_cast<std::uint32_t*>(bits)[0] = 7;
    EXPECT_EQ(qvtx::gdi::selectedBitmapPixels(dc).row(0)[0], 7u);
    // The section is still selected here. Deleting the context first is what lets DeleteObject
    // succeed on the next line.
    DeleteDC(dc);
    EXPECT_TRUE(DeleteObject(section));

    // Each case starts from a valid 2 by 2 header and spoils it through a plain function pointer,
    // which works because the lambdas capture nothing.
    struct Case {
        const char* name;
        void (*spoil)(BITMAPINFOHEADER&);
    };
    // The size cases separate the limits. 16385 by 2 is only 32770 pixels, so the width alone must
    // refuse it, while 8193 by 8193 has shorter sides but 67,125,249 pixels in all. For 0x7FFFFFFF
    // squared, four bytes a pixel come to just under 2^64, more than a signed 64-bit count can
    // hold.
    const Case cases[] = {
        {"24 bits", [](BITMAPINFOHEADER& h) { h.biBitCount = 24; }},
        {"short header", [](BITMAPINFOHEADER& h) { h.biSize = 12; }},
        {"zero width", [](BITMAPINFOHEADER& h) { h.biWidth = 0; }},
        {"zero height", [](BITMAPINFOHEADER& h) { h.biHeight = 0; }},
        {"byte size overflows", [](BITMAPINFOHEADER& h) { h.biWidth = h.biHeight = 0x7FFFFFFF; }},
        {"wider than a surface may be", [](BITMAPINFOHEADER& h) { h.biWidth = 16385; }},
        {"more pixels than a surface may hold", [](BITMAPINFOHEADER& h) { h.biWidth = h.biHeight = 8193; }},
        {"compressed", [](BITMAPINFOHEADER& h) { h.biCompression = 3; }},
    };
    for (const Case& c : cases) {
        BITMAPINFO info = header32(2, 2);
        c.spoil(info.bmiHeader);
        // The pointer starts out non-null so that finding null afterwards proves the refused call
        // cleared it.
        bits = &info;
        EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr) << c.name;
        EXPECT_EQ(bits, nullptr) << c.name;
    }
}

TEST(Gdi, HandlesAreCheckedAndSelectionGuardsDeletion)
{
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info = header32(2, 2);
    HBITMAP section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
    HGDIOBJ stock = SelectObject(dc, section);

    // A bitmap in use cannot be deleted, nor selected into a second context.
    EXPECT_FALSE(DeleteObject(section));
    HDC other = CreateCompatibleDC(dc);
    ASSERT_NE(other, nullptr);
    // The section still belongs to the first context. The refusal leaves the second context's own
    // bitmap in place, which the check near the end relies on.
    EXPECT_EQ(SelectObject(other, section), nullptr);

    // Deleting the context frees the bitmap for deletion; the bits stay valid for holders.
    qvtx::gdi::SurfacePixels held = qvtx::gdi::selectedBitmapPixels(dc);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_TRUE(DeleteObject(section));
    held.row(0)[0] = 1;

    // Stale and made-up handles are refused.
    const HGDIOBJ madeUp = reinterpret_cast<HGDIOBJ>(static_cast<std::uintptr_t>(0x12345));
    EXPECT_FALSE(DeleteObject(section));
    EXPECT_FALSE(DeleteObject(madeUp));
    EXPECT_FALSE(DeleteDC(dc));
    // Here the object is good and the context is stale; the next line has it the other way round,
    // so both arguments are checked.
    EXPECT_EQ(SelectObject(dc, stock), nullptr);
    EXPECT_EQ(SelectObject(other, madeUp), nullptr);
    EXPECT_FALSE(qvtx::gdi::selectedBitmapPixels(dc));
    EXPECT_EQ(CreateCompatibleDC(reinterpret_cast<HDC>(madeUp)), nullptr);
    EXPECT_TRUE(DeleteObject(stock)); // stock objects survive deletion
    EXPECT_TRUE(qvtx::gdi::selectedBitmapPixels(other));
    EXPECT_TRUE(DeleteDC(other));

    // A constructor cannot return a status, so a bad context shows up in GetLastStatus.
    Gdiplus::Graphics onStale(dc);
    EXPECT_EQ(onStale.GetLastStatus(), Gdiplus::InvalidParameter);
}

TEST(Gdi, WindowContextsAreReleasedOnlyByTheirWindow)
{
    // The window handles are just two distinct numbers; no window is created for them.
    HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x4242));
    HWND otherWindow = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x4343));
    HDC dc = GetDC(window);
    ASSERT_NE(dc, nullptr);
    EXPECT_TRUE(qvtx::gdi::isDeviceContext(dc));
    EXPECT_FALSE(qvtx::gdi::selectedBitmapPixels(dc));
    // The refused calls come before the successful release, because that release ends the handle
    // and later refusals would prove nothing about ownership.
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_EQ(ReleaseDC(otherWindow, dc), 0);
    EXPECT_EQ(ReleaseDC(window, dc), 1);
    EXPECT_EQ(ReleaseDC(window, dc), 0);
    EXPECT_FALSE(qvtx::gdi::isDeviceContext(dc));
}

TEST(Gdi, PolygonRegionsFollowTheFillRule)
{
    const POINT diamond[4] = {{10, 0}, {20, 10}, {10, 20}, {0, 10}};
    HRGN region = CreatePolygonRgn(diamond, 4, ALTERNATE);
    ASSERT_NE(region, nullptr);
    struct Probe {
        int x, y;
        BOOL inside;
    };
    // The diamond's inside is where |x - 10| + |y - 10| is below 10: (18, 10) gives 8 and is in,
    // (3, 3) gives 14 and is out. The four corners lie exactly on the outline and are settled by
    // the edge rule.
    const Probe probes[] = {
        {10, 10, TRUE}, {10, 1, TRUE}, {1, 10, TRUE}, {18, 10, TRUE}, {10, 18, TRUE},
        {3, 3, FALSE},  {17, 3, FALSE}, {3, 17, FALSE}, {17, 17, FALSE}, {21, 10, FALSE},
        {-1, 10, FALSE}, {10, 21, FALSE},
        {0, 10, TRUE},  // left corner: on a left edge
        {20, 10, FALSE}, // right corner: on a right edge
        {10, 0, FALSE},  // top corner: a span of no width
        {10, 20, FALSE}, // bottom corner
    };
    for (const Probe& p : probes)
        EXPECT_EQ(PtInRegion(region, p.x, p.y), p.inside) << p.x << "," << p.y;
    EXPECT_TRUE(DeleteObject(region));
    // A deleted region's handle answers FALSE even for a point that was inside.
    EXPECT_FALSE(PtInRegion(region, 10, 10));

    // A square's left and top edges are inside, its right and bottom edges outside.
    const POINT square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    HRGN box = CreatePolygonRgn(square, 4, ALTERNATE);
    EXPECT_TRUE(PtInRegion(box, 0, 0));
    EXPECT_TRUE(PtInRegion(box, 9, 9));
    EXPECT_FALSE(PtInRegion(box, 10, 5));
    EXPECT_FALSE(PtInRegion(box, 5, 10));
    DeleteObject(box);

    // A pentagram: its centre is crossed twice (outside by even-odd) but wound once.
    const POINT star[5] = {{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}};
    HRGN alternate = CreatePolygonRgn(star, 5, ALTERNATE);
    HRGN winding = CreatePolygonRgn(star, 5, WINDING);
    // To the right of (50, 50) the outline is crossed near x = 66 and x = 77, both times going
    // down. The even count puts the point outside for ALTERNATE, and the nonzero sum of directions
    // puts it inside for WINDING.
    EXPECT_FALSE(PtInRegion(alternate, 50, 50));
    EXPECT_TRUE(PtInRegion(winding, 50, 50));
    // In the top arm only one edge lies to the right, near x = 53, so the even-odd rule counts
    // this point as inside.
    EXPECT_TRUE(PtInRegion(alternate, 50, 10));
    DeleteObject(alternate);
    DeleteObject(winding);

    // One point encloses nothing, and 0 is neither ALTERNATE nor WINDING; both give a null handle.
    EXPECT_EQ(CreatePolygonRgn(square, 1, ALTERNATE), nullptr);
    EXPECT_EQ(CreatePolygonRgn(square, 4, 0), nullptr);
}

TEST(Gdi, PictureDrawnOneToOneOntoASectionKeepsEveryPixel)
{
    // The compositor's path: a scratch bitmap with a frame line and a handle, drawn whole onto the
    // section of a memory context.
    const int size = 24;
    Gdiplus::Bitmap scratch(size, size);
    {
        Gdiplus::Graphics g(&scratch);
        g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
        Gdiplus::Pen white(Gdiplus::Color(0xFFFFFFFFu), 1.0f);
        g.DrawLine(&white, 4, 4, 4, 20);
        Gdiplus::SolidBrush half(Gdiplus::Color(0x802787FFu));
        g.FillRectangle(&half, 16.0f, 16.0f, 8.0f, 8.0f);
    }
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info = header32(size, size);
    HBITMAP section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
    HGDIOBJ previous = SelectObject(dc, section);
    {
        Gdiplus::Graphics screen(dc);
        screen.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        screen.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
        // Source and destination have the same size and whole-number positions, so even bicubic
        // filtering is expected to leave each pixel unchanged.
        ASSERT_EQ(screen.DrawImage(&scratch, Gdiplus::RectF(0, 0, size, size), 0, 0, size, size, Gdiplus::UnitPixel),
                  Gdiplus::Ok);
    }
    qvtx::gdi::SurfacePixels pixels = qvtx::gdi::selectedBitmapPixels(dc);
    // ASSERT stops at the first differing pixel instead of reporting up to 576 of them.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            ASSERT_EQ(pixels.row(y)[x], scratch.premultipliedPixel(x, y)) << x << "," << y;
    // Premultiplying 0x802787FF by 128 / 255 gives 39 to 20, 135 to 68 and 255 to 128, that is
    // 0x14, 0x44 and 0x80.
    EXPECT_EQ(pixels.row(23)[23], 0x80144480u);
    // The one-pixel line at x = 4 must fill column 4 entirely and leave no antialiased trace in
    // column 3.
    EXPECT_EQ(pixels.row(10)[4], 0xFFFFFFFFu);
    EXPECT_EQ(pixels.row(10)[3], 0u);
    SelectObject(dc, previous);
    DeleteObject(section);
    DeleteDC(dc);
}
