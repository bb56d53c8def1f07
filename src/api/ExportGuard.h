// Nothing thrown inside the library crosses the C boundary: every export's body is a function-try-
// block whose handler logs what was thrown and returns the export's failure value.
#pragma once

#include "platform/win/DebugFormat.h"

#include <exception>

// Call from a catch handler only.
inline void LogExportFailure(const char* name) noexcept
{
    try {
        throw;
    } catch (const std::exception& e) {
        qvtx::win::debugPrintf("%s failed: %s", name, e.what());
    } catch (...) {
        qvtx::win::debugPrintf("%s failed: an unknown exception", name);
    }
}

template <typename Result>
Result ExportFailed(const char* name, Result failure) noexcept
{
    LogExportFailure(name);
    return failure;
}
