// Fault injection for tests: the platform's allocations for windows and pictures made to fail, as
// they would when the host's process runs out of memory.
#pragma once

namespace qvtx::win {

// After `skip` allocations that succeed, the next `count` fail. The sites are a window's record,
// a DIB section's bits, a bitmap's or image's pixels and a layered window's picture. Each fails the
// way its allocator does: the ones that report failure report it (a null section, OutOfMemory), the
// ones whose allocator throws throw std::bad_alloc.
void failAllocations(int skip, int count);
// How many allocations have been made to fail since the last failAllocations or reset.
int failedAllocations();
// Removes pending faults; for test isolation.
void resetAllocationFaults();

// Called by each allocation site before it allocates: whether this allocation is to fail.
bool allocationFails();
// The same for a site whose allocator throws: throws std::bad_alloc when it is to fail.
void throwIfAllocationFails();

} // namespace qvtx::win
