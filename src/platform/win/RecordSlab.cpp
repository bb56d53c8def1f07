#include "platform/win/RecordSlab.h"

#include "platform/win/LeakCheck.h"

#include <cstdint>
#include <cstring>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>
#include <unordered_map>

namespace qvtx::win {

namespace {

// Address space is reserved a megabyte at a time (8192 records) and never unmapped, so that no
// later mapping, and no allocator, can land where a record was.
constexpr std::size_t kChunkBytes = std::size_t(1) << 20;

struct Slab {
    std::mutex mutex;
    std::uintptr_t page = 0;  // the page size
    std::uintptr_t next = 0;  // the next slot, never handed out before
    std::uintptr_t end = 0;   // the end of the chunk `next` lies in
    // Live records per committed page.
    std::unordered_map<std::uintptr_t, int> live;

    std::uintptr_t pageOf(std::uintptr_t address) const { return address & ~(page - 1); }
    // Whether slots of `p` are still to come: the page of the last slot handed out, not yet full.
    bool handsOut(std::uintptr_t p) const { return next % page != 0 && pageOf(next) == p; }
};

Slab& slab()
{
    static Slab* s = new Slab;
    return *s;
}

} // namespace

void* allocateRecord(std::size_t size)
{
    if (size == 0 || size > kRecordSlot)
        return nullptr;
    Slab& s = slab();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.page == 0)
        s.page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    if (s.next == s.end) {
        void* chunk = mmap(nullptr, kChunkBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (chunk == MAP_FAILED)
            return nullptr;
#ifdef QVTX_LEAK_CHECKED
        // The records hold the only pointers to what their controls own: a leak checker scans them
        // as it scans the heap.
        __lsan_register_root_region(chunk, kChunkBytes);
#endif
        s.next = reinterpret_cast<std::uintptr_t>(chunk);
        s.end = s.next + kChunkBytes;
    }
    const std::uintptr_t record = s.next;
    const std::uintptr_t page = s.pageOf(record);
    if (record == page && mprotect(reinterpret_cast<void*>(page), s.page, PROT_READ | PROT_WRITE) != 0)
        return nullptr;
    s.next += kRecordSlot;
    ++s.live[page];
    return reinterpret_cast<void*>(record);
}

void releaseRecord(void* record)
{
    if (!record)
        return;
    Slab& s = slab();
    std::lock_guard<std::mutex> lock(s.mutex);
    const std::uintptr_t page = s.pageOf(reinterpret_cast<std::uintptr_t>(record));
    auto it = s.live.find(page);
    if (it == s.live.end())
        return;
    std::memset(record, 0, kRecordSlot);
    if (--it->second > 0 || s.handsOut(page))
        return;
    s.live.erase(it);
    void* p = reinterpret_cast<void*>(page);
    madvise(p, s.page, MADV_DONTNEED);
    mprotect(p, s.page, PROT_NONE);
}

} // namespace qvtx::win
