// The desktop's clipboard: one text (UTF-16), replaced as a whole by a copy, a cut or the host, and
// read by a paste. A host bridges it to its own toolkit's clipboard through the host-side API.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qvtx::win {

// Replaces the clipboard's text; false (nothing changes) when it is longer than kMaxClipboardUnits
// (Limits.h).
bool setClipboardText(std::u16string_view text);
const std::u16string& clipboardText();
// A count that grows with every replacement of the clipboard's text, so that a host that mirrors
// it elsewhere sees when to do so.
std::uint64_t clipboardChanges();

// An empty clipboard, as at load. For test isolation.
void resetClipboard();

} // namespace qvtx::win
