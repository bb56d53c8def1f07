// The handle table behind device contexts, bitmaps and regions. Handles are never reused, so a
// stale handle, like a made-up one, is simply not found.
#pragma once

#include "platform/gdi/GdiTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qvtx::gdi {

struct GdiObject {
    virtual ~GdiObject() = default;
};

// A 32-bit bitmap; its bits are shared with the drawing surfaces made on it, so a surface that
// outlives the selection never points at freed memory.
struct BitmapObject : GdiObject {
    std::shared_ptr<std::uint32_t[]> bits;
    int width = 0;
    int height = 0;
    bool bottomUp = false;
    bool stock = false;
    HDC selectedInto = nullptr;
};

struct RegionObject : GdiObject {
    std::vector<POINT> points;
    int fillMode = ALTERNATE;
};

struct DeviceContextObject : GdiObject {
    bool memory = false;
    HWND window = nullptr;
    HBITMAP bitmap = nullptr;
};

std::uintptr_t addObject(std::unique_ptr<GdiObject> object);
GdiObject* findObject(std::uintptr_t handle);
void removeObject(std::uintptr_t handle);

template <typename T>
T* find(const void* handle)
{
    return dynamic_cast<T*>(findObject(reinterpret_cast<std::uintptr_t>(handle)));
}

// The 1 × 1 bitmap every new memory device context starts with; it is never deleted.
HBITMAP stockBitmap();

} // namespace qvtx::gdi

// Deletes a bitmap or a region. A bitmap selected into a device context is refused; the stock
// bitmap is left alone and reported as deleted.
BOOL DeleteObject(HGDIOBJ object);
