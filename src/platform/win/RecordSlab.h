// Records whose addresses are handed out once per process: a pointer to a record that was released
// can never name a later record, however long a host keeps it.
#pragma once

#include <cstddef>

namespace qvtx::win {

// The largest record the slab holds.
constexpr std::size_t kRecordSlot = 128;

// A zeroed record of `size` bytes (at most kRecordSlot) at an address the process never had a
// record at before; null when the address space or memory for it cannot be had.
void* allocateRecord(std::size_t size);
// Gives the record's memory back. Its address stays reserved and unreadable: the memory returns to
// the system once no record of its page is live, the address never returns to anyone.
void releaseRecord(void* record);

} // namespace qvtx::win
