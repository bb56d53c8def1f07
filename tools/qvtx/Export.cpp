#include "Export.h"

#include "Session.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace qvtxtool {

namespace {

// The exports take the host's path buffer of 1024 units and may write a video path back into it.
constexpr std::size_t kPathUnits = 1024;

int fail(const std::string& message)
{
    std::fprintf(stderr, "qvtx: %s\n", message.c_str());
    return 2;
}

} // namespace

bool ensureFolder(const std::string& dir, std::string& error)
{
    struct stat info {};
    if (stat(dir.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return true;
        error = dir + " is not a folder";
        return false;
    }
    if (mkdir(dir.c_str(), 0777) == 0)
        return true;
    error = "cannot create " + dir + ": " + std::strerror(errno);
    return false;
}

int exportAreas(const Options& options)
{
    if (options.positional.size() != 1)
        return fail("export takes one template");
    if (options.output.empty())
        return fail("export needs -o DIR");
    std::string error;
    if (!ensureFolder(options.output, error))
        return fail(error);
    Session session;
    if (!session.open(options, options.positional[0], error))
        return fail(error);

    SubtitleCtrl* ctrl = session.control();
    // The height of the frame the width is meant for, from the video's aspect ratio.
    int height = options.width ? static_cast<int>(*options.width / options.aspect + 0.5) : 0;
    for (int i = 0, count = TextWndGetWindowCount(ctrl); i < count; ++i) {
        if (!TextWndGetWindowHwnd(ctrl, i)) {
            std::printf("area %d: no window\n", i);
            continue;
        }
        std::string file = options.output + "/area-" + std::to_string(i) + ".png";
        std::u16string wide = widen(file);
        if (wide.size() >= kPathUnits)
            return fail("output path too long: " + file);
        char16_t buffer[kPathUnits] = {};
        wide.copy(buffer, wide.size());
        int result = options.width ? TextWndSaveImage2(ctrl, i, buffer, *options.width, height)
                                   : TextWndSaveImage(ctrl, i, buffer);
        if (!result)
            return fail("export of area " + std::to_string(i) + " to " + file + " failed");
        if (std::u16string(buffer) != wide)
            std::printf("area %d: video %s\n", i, narrow(buffer).c_str());
        else
            std::printf("area %d: %s\n", i, file.c_str());
    }
    return 0;
}

} // namespace qvtxtool
