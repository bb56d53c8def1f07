// Writing a file so that it appears whole or not at all, and keeps what the file there had.
#pragma once

#include "platform/gfx/GdiplusTypes.h"

#include <cstdio>
#include <string>

namespace qvtx::gfx {

using FileWriter = Gdiplus::Status (*)(std::FILE* file, void* context);

// Lets `write` fill a temporary file beside `path` (a short name of its own, so that any name that
// fits the folder fits), then puts it in place when the writer and the close succeed; otherwise the
// temporary file is removed and `path` is left as it was.
// - A file already at `path` keeps its mode, and its owner where the process may keep it; one with
//   other names (hard links) is written in place, so that every name sees the new picture.
// - A path that names a symbolic link, a folder, a FIFO or a device is refused with a log line and
//   left alone: following a link would write wherever its maker chose.
// Failures of the file system give Win32Error; a writer's own failure is passed on. On failure errno
// holds the reason of the call that failed, for the host to report.
Gdiplus::Status writeFileAtomically(const std::string& path, FileWriter write, void* context);

} // namespace qvtx::gfx
