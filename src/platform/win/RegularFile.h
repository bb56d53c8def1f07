// Opening files that the library reads (templates, pictures): only regular files, without ever
// blocking on a FIFO or a device, within a size, and, for a template's media, inside a folder once
// every link on the way is resolved.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace qvtx::win {

struct OpenRules {
    // Files larger than this are refused; below 0, any size.
    std::int64_t maxBytes = -1;
    // A resolved folder (resolvedPath) the opened file must lie in; null: anywhere.
    const std::string* folder = nullptr;
};

// Opens `path` for reading. Null, with `why` set to the reason (the system's, "not a file",
// "larger than N bytes", "leads outside FOLDER, to TARGET"), when the rules refuse it.
std::FILE* openRegularFile(const std::string& path, const OpenRules& rules, std::string* why);

// Reads the whole of a regular file of at most `maxBytes` into `text`; false, with `why` set as for
// openRegularFile (or the read's own reason), when it cannot.
bool readRegularFile(const std::string& path, std::int64_t maxBytes, std::string* text, std::string* why);

// The path of an existing file or folder with every link and "." or ".." resolved; "" when it
// does not exist.
std::string resolvedPath(const std::string& path);

// Whether the resolved path `path` is the resolved folder `folder` or lies below it.
bool liesInside(const std::string& path, const std::string& folder);

} // namespace qvtx::win
