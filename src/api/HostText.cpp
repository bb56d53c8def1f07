// UTF-8 and UTF-16 for C hosts: the library's own checked conversion, sized the way
// qvtxHostGetVideoPath is.
#include "QVTXTextCtrl.h"
#include "api/ExportGuard.h"
#include "platform/win/DebugFormat.h"
#include "platform/win/Utf.h"
#include "window/ControlState.h"

#include <climits>
#include <cstring>

using qvtx::win::debugPrintf;

namespace {

// Copies `converted` and its terminator into `buffer` when it fits; returns the units it needs,
// or 0 (with a log line) when that is beyond what an int counts.
template <typename Unit, typename Text>
int Deliver(const char* call, const Text& converted, Unit* buffer, int capacity)
{
    if (converted.size() >= static_cast<std::size_t>(INT_MAX)) {
        debugPrintf("%s refused: the text converts to %zu units, more than an int counts", call, converted.size());
        return 0;
    }
    const int needed = static_cast<int>(converted.size()) + 1;
    if (buffer && capacity >= needed) {
        std::memcpy(buffer, converted.data(), converted.size() * sizeof(Unit));
        buffer[converted.size()] = 0;
    }
    return needed;
}

bool Acceptable(const char* call, const void* text, int capacity)
{
    if (!text) {
        debugPrintf("%s refused: no text", call);
        return false;
    }
    if (capacity < 0) {
        debugPrintf("%s refused: capacity %d is below 0", call, capacity);
        return false;
    }
    return true;
}

} // namespace

extern "C" {

QVTX_API int qvtxHostUtf8ToUtf16(const char* utf8, QVTX_WCHAR* buffer, int capacity)
try {
    const LibraryCall call;
    if (!call || !Acceptable(__func__, utf8, capacity))
        return 0;
    return Deliver(__func__, qvtx::win::utf8ToUtf16(utf8, std::strlen(utf8)), buffer, capacity);
} catch (...) {
    return ExportFailed(__func__, 0);
}

QVTX_API int qvtxHostUtf16ToUtf8(const QVTX_WCHAR* utf16, char* buffer, int capacity)
try {
    const LibraryCall call;
    if (!call || !Acceptable(__func__, utf16, capacity))
        return 0;
    return Deliver(__func__, qvtx::win::utf16ToUtf8(utf16), buffer, capacity);
} catch (...) {
    return ExportFailed(__func__, 0);
}

} // extern "C"
