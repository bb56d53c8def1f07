// The library's clipboard for hosts: set from the host's own clipboard, read back to it, and a
// count that tells when a box has replaced it.
#include "QVTXTextCtrl.h"
#include "api/ExportGuard.h"
#include "platform/win/Clipboard.h"
#include "platform/win/DebugFormat.h"
#include "platform/win/Limits.h"
#include "platform/win/Utf.h"
#include "window/ControlState.h"

#include <cstring>

using qvtx::win::debugPrintf;

extern "C" {

QVTX_API int qvtxHostSetClipboardText(const QVTX_WCHAR* text)
try {
    const LibraryCall call;
    if (!call)
        return 0;
    if (!text) {
        debugPrintf("%s refused: no text", __func__);
        return 0;
    }
    // Counted no further than one unit past the limit: a longer text is refused unread.
    const std::size_t length = qvtx::win::wideLength(text, qvtx::kMaxClipboardUnits + 1);
    if (length > qvtx::kMaxClipboardUnits || !qvtx::win::setClipboardText(std::u16string_view(text, length))) {
        debugPrintf("%s refused: the text is longer than %zu units", __func__, qvtx::kMaxClipboardUnits);
        return 0;
    }
    return 1;
} catch (...) {
    return ExportFailed(__func__, 0);
}

QVTX_API int qvtxHostGetClipboardText(QVTX_WCHAR* buffer, int capacity)
try {
    const LibraryCall call;
    if (!call)
        return 0;
    if (capacity < 0) {
        debugPrintf("%s refused: capacity %d is below 0", __func__, capacity);
        return 0;
    }
    const std::u16string& text = qvtx::win::clipboardText();
    const int needed = static_cast<int>(text.size()) + 1;
    if (buffer && capacity >= needed) {
        std::memcpy(buffer, text.data(), text.size() * sizeof(QVTX_WCHAR));
        buffer[text.size()] = 0;
    }
    return needed;
} catch (...) {
    return ExportFailed(__func__, 0);
}

QVTX_API uint64_t qvtxHostClipboardChanges(void)
try {
    const LibraryCall call;
    if (!call)
        return 0;
    return qvtx::win::clipboardChanges();
} catch (...) {
    return ExportFailed(__func__, std::uint64_t(0));
}

} // extern "C"
