/*
 * Owns the GDI objects in one map from handle to object, guarded by a mutex. Handles count up by 8
 * from the start value, so removing an object does not free its handle for another.
 */
#include "platform/gdi/GdiObjects.h"

#include <mutex>
#include <unordered_map>

namespace qvtx::gdi {

namespace {

struct HandleTable {
    std::mutex mutex;
    std::unordered_map<std::uintptr_t, std::unique_ptr<GdiObject>> objects;
    // Handles are multiples of 8 from here on, far from small integers and null.
    std::uintptr_t next = 0x10000;
};

HandleTable& table()
{
    // The table is never destroyed, so code that runs during static destruction at exit can still
    // use it.
    static HandleTable* instance = new HandleTable;
    return *instance;
}

} // namespace

std::uintptr_t addObject(std::unique_ptr<GdiObject> object)
{
    HandleTable& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    std::uintptr_t handle = t.next;
    t.next += 8;
    t.objects.emplace(handle, std::move(object));
    return handle;
}

GdiObject* findObject(std::uintptr_t handle)
{
    HandleTable& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.objects.find(handle);
    return it == t.objects.end() ? nullptr : it->second.get();
}

void removeObject(std::uintptr_t handle)
{
    // Declared before the lock and so destroyed after it: the object's destructor runs with the
    // mutex already released.
    std::unique_ptr<GdiObject> doomed;
    HandleTable& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.objects.find(handle);
    if (it == t.objects.end())
        return;
    doomed = std::move(it->second);
    t.objects.erase(it);
}

HBITMAP stockBitmap()
{
    // Made on the first call; later calls return the same handle.
    static HBITMAP handle = [] {
        auto bitmap = std::make_unique<BitmapObject>();
        bitmap->bits.reset(new std::uint32_t[1]());
        bitmap->width = 1;
        bitmap->height = 1;
        bitmap->stock = true;
        return reinterpret_cast<HBITMAP>(addObject(std::move(bitmap)));
    }();
    return handle;
}

} // namespace qvtx::gdi

BOOL DeleteObject(HGDIOBJ object)
{
    using namespace qvtx::gdi;
    // The type of the found object decides. A device context matches neither kind, so it gets
    // FALSE and stays in the table.
    if (auto* bitmap = find<BitmapObject>(object)) {
        if (bitmap->stock)
            return TRUE;
        if (bitmap->selectedInto)
            return FALSE;
        removeObject(reinterpret_cast<std::uintptr_t>(object));
        return TRUE;
    }
    if (find<RegionObject>(object)) {
        removeObject(reinterpret_cast<std::uintptr_t>(object));
        return TRUE;
    }
    return FALSE;
}
