// qvtx check: a template read the way the library reads it, with everything that would not come
// out as written reported at its JSON path.
#pragma once

#include "Options.h"

#include <string>
#include <vector>

namespace qvtxtool {

struct Finding {
    std::string path;       // JSON path of the entry: $.text[0].fontSize
    std::string kind;       // unknown-key, duplicate-key, wrong-type, out-of-range, ignored, media, font, surprise, required
    std::string message;
    std::string suggestion; // the nearest known key, for an unknown one
};

// Reads the template at `path`. Returns false with `error` set when the file cannot be read as a
// JSON object; the findings otherwise, in the order of the file.
bool checkTemplate(const std::string& path, std::vector<Finding>& findings, std::string& error);

// Exit status 0 without findings, 1 with findings, 2 when the file cannot be read.
int check(const Options& options);

} // namespace qvtxtool
