/*
 * Holds one process-wide plan of allocations to let through and then fail, which allocationFails
 * uses up one call at a time.
 */
#include "platform/win/AllocationFaults.h"

#include <new>

namespace qvtx::win {

namespace {

struct Faults {
    int skip = 0;
    int count = 0;
    int failed = 0;
};

Faults& faults()
{
    static Faults f;
    return f;
}

} // namespace

void failAllocations(int skip, int count)
{
    faults() = Faults{skip, count, 0};
}

int failedAllocations()
{
    return faults().failed;
}

void resetAllocationFaults()
{
    faults() = Faults{};
}

bool allocationFails()
{
    Faults& f = faults();
    if (f.count <= 0)
        return false;
    // Skips run out before failures start: with skip 2 and count 1, only the third call fails.
    if (f.skip > 0) {
        --f.skip;
        return false;
    }
    --f.count;
    ++f.failed;
    return true;
}

void throwIfAllocationFails()
{
    if (allocationFails())
        throw std::bad_alloc();
}

} // namespace qvtx::win
