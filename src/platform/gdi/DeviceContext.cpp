/*
 * Creates and frees device contexts as entries of the shared handle table and tracks which bitmap
 * each memory context holds. That link is kept on both sides: the context stores the bitmap's
 * handle, and a bitmap other than the stock one stores the context in selectedInto, so
 * SelectObject and DeleteDC must update both. selectedBitmapPixels follows the link from context
 * to bitmap to reach the pixels.
 */
#include "platform/gdi/DeviceContext.h"

#include "platform/gdi/GdiObjects.h"

using namespace qvtx::gdi;

namespace {

HDC toDc(std::uintptr_t handle)
{
    return reinterpret_cast<HDC>(handle);
}

} // namespace

HDC GetDC(HWND window)
{
    auto dc = std::make_unique<DeviceContextObject>();
    dc->window = window;
    return toDc(addObject(std::move(dc)));
}

int ReleaseDC(HWND window, HDC dc)
{
    auto* object = find<DeviceContextObject>(dc);
    if (!object || object->memory || object->window != window)
        return 0;
    removeObject(reinterpret_cast<std::uintptr_t>(dc));
    return 1;
}

HDC CreateCompatibleDC(HDC dc)
{
    if (dc && !find<DeviceContextObject>(dc))
        return nullptr;
    HBITMAP stock = stockBitmap();
    auto object = std::make_unique<DeviceContextObject>();
    object->memory = true;
    object->bitmap = stock;
    return toDc(addObject(std::move(object)));
}

BOOL DeleteDC(HDC dc)
{
    auto* object = find<DeviceContextObject>(dc);
    if (!object || !object->memory)
        return FALSE;
    // Clearing the link lets a later DeleteObject accept the bitmap. The stock bitmap carries no
    // link, since many contexts may hold it at once.
    if (auto* bitmap = find<BitmapObject>(object->bitmap); bitmap && !bitmap->stock)
        bitmap->selectedInto = nullptr;
    removeObject(reinterpret_cast<std::uintptr_t>(dc));
    return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    auto* context = find<DeviceContextObject>(dc);
    auto* bitmap = find<BitmapObject>(object);
    if (!context || !context->memory || !bitmap)
        return nullptr;
    if (!bitmap->stock && bitmap->selectedInto && bitmap->selectedInto != dc)
        return nullptr;
    HBITMAP previous = context->bitmap;
    // The old bitmap is unlinked before the new one is linked. In the other order, selecting the
    // bitmap already held would leave it marked as free while still selected.
    if (auto* old = find<BitmapObject>(previous); old && !old->stock)
        old->selectedInto = nullptr;
    if (!bitmap->stock)
        bitmap->selectedInto = dc;
    context->bitmap = object;
    return previous;
}

namespace qvtx::gdi {

SurfacePixels selectedBitmapPixels(HDC dc)
{
    SurfacePixels pixels;
    auto* context = find<DeviceContextObject>(dc);
    if (!context || !context->memory)
        return pixels;
    auto* bitmap = find<BitmapObject>(context->bitmap);
    if (!bitmap)
        return pixels;
    pixels.owner = bitmap->bits;
    pixels.bits = bitmap->bits.get();
    pixels.width = bitmap->width;
    pixels.height = bitmap->height;
    pixels.bottomUp = bitmap->bottomUp;
    return pixels;
}

bool isDeviceContext(HDC dc)
{
    return find<DeviceContextObject>(dc) != nullptr;
}

} // namespace qvtx::gdi
