// Writing a file so that it appears whole or not at all.
#pragma once

#include "platform/gfx/GdiplusTypes.h"

#include <cstdio>
#include <string>

namespace qvtx::gfx {

using FileWriter = Gdiplus::Status (*)(std::FILE* file, void* context);

// Creates a temporary file beside `path`, lets `write` fill it, and renames it to `path` when the
// writer and the close succeed; otherwise the temporary file is removed. Failures of the file
// system give Win32Error; a writer's own failure is passed on. On failure errno holds the reason of
// the call that failed, for the host to report.
Gdiplus::Status writeFileAtomically(const std::string& path, FileWriter write, void* context);

} // namespace qvtx::gfx
