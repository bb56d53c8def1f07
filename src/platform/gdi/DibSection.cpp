/*
 * Builds zero-filled 32-bit bitmaps and registers them in the handle table. Request and size are
 * checked before memory is taken, and the address is handed out only once the handle exists, so a
 * refused call leaves null in *bits.
 */
#include "platform/gdi/DibSection.h"

#include "platform/gdi/GdiObjects.h"
#include "platform/win/AllocationFaults.h"
#include "platform/win/Limits.h"

#include <cstdint>
#include <limits>
#include <new>

using namespace qvtx::gdi;

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, void* section, DWORD)
{
    if (bits)
        *bits = nullptr;
    if (!info || section || usage != DIB_RGB_COLORS)
        return nullptr;
    const BITMAPINFOHEADER& header = info->bmiHeader;
    // The smallest LONG is refused because its negation does not fit a LONG, and the height is
    // negated below.
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biPlanes != 1 || header.biBitCount != 32 ||
        header.biCompression != BI_RGB || header.biWidth <= 0 || header.biHeight == 0 ||
        header.biHeight == std::numeric_limits<LONG>::min())
        return nullptr;

    const std::uint64_t width = static_cast<std::uint64_t>(header.biWidth);
    const std::uint64_t height = static_cast<std::uint64_t>(header.biHeight < 0 ? -header.biHeight : header.biHeight);
    if (!qvtx::surfaceFits(static_cast<std::int64_t>(width), static_cast<std::int64_t>(height)))
        return nullptr;
    const std::uint64_t count = width * height;

    if (qvtx::win::allocationFails())
        return nullptr;
    auto bitmap = std::make_unique<BitmapObject>();
    // The nothrow form turns a failed allocation into a null handle.
    bitmap->bits.reset(new (std::nothrow) std::uint32_t[static_cast<std::size_t>(count)]());
    if (!bitmap->bits)
        return nullptr;
    bitmap->width = static_cast<int>(width);
    bitmap->height = static_cast<int>(height);
    bitmap->bottomUp = header.biHeight > 0;
    // Taken before the move below, which leaves bitmap empty.
    void* address = bitmap->bits.get();
    HBITMAP handle = reinterpret_cast<HBITMAP>(addObject(std::move(bitmap)));
    if (bits)
        *bits = address;
    return handle;
}
