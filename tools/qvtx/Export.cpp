/*
 * Saves the areas of an opened template as PNG files and tells the user what became of them.
 * exportAreas makes sure of the folder first, so an unusable output path fails before the session
 * is opened, and then gives the session's control to saveAreas. That loop reads an area's state,
 * lets the library write the picture and passes a SavedArea to a callback, so the printing stays
 * outside it. A step that fails fills the shared error string and returns false, and exportAreas
 * turns that into the exit status.
 */
#include "Export.h"

#include "Output.h"
#include "Session.h"
#include "State.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace qvtxtool {

namespace {

struct Size {
    int width = 0, height = 0;
};

// The picture TextWndSaveImage2 makes of a window for a frame `width` pixels wide: the box scaled by
// width / video width (upright, or the square of its diagonal when turned) plus the handle margin.
Size scaledSize(const QvtxWindowState& w, int width)
{
    // The ratio is narrowed to float before use, which can shift the truncated sizes below by a
    // pixel, so the cast is part of the result. A 1280 frame for a 1920 video gives about
    // 0.6666667, and a box 300 wide becomes 200.
    const double scale = w.m_nVideoWidth > 0 ? static_cast<float>(static_cast<double>(width) / w.m_nVideoWidth) : 1.0;
    int bw = static_cast<int>(w.m_nTextWidth * scale), bh = static_cast<int>(w.m_nTextHeight * scale);
    // The diagonal is taken from the sides already cut to whole pixels: 300 x 400 turned becomes
    // 500 x 500.
    if (w.m_nAngle > 0)
        bw = bh = static_cast<int>(std::sqrt(double(bw) * bw + double(bh) * bh));
    // The margin is added after scaling and is not scaled itself: 500 with a handle size of 10
    // gives 510.
    return {bw + w.m_nHandleSize, bh + w.m_nHandleSize};
}

Size pictureSize(const std::string& path)
{
    Size s;
    // A null buffer with room for 0 pixels asks for the dimensions alone.
    qvtxHostLoadPicture(path.c_str(), nullptr, 0, &s.width, &s.height);
    return s;
}

} // namespace

bool ensureFolder(const std::string& dir, std::string& error)
{
    struct stat info {};
    // stat follows symbolic links, so a link to a folder passes. When stat fails for whatever
    // reason, mkdir is tried and its errno gives the message.
    if (stat(dir.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return true;
        error = "cannot write into " + dir + ": it is not a folder";
        return false;
    }
    if (mkdir(dir.c_str(), 0777) == 0)
        return true;
    error = "cannot create " + dir + ": " + std::strerror(errno);
    return false;
}

// Areas without a window and video areas are reported and the loop goes on; a path that is too
// long or a failed save ends it, leaving the files already written in place. The frame height is
// rounded to nearest: 1365 at 16:9 is 767.8 and becomes 768.
bool saveAreas(SubtitleCtrl* ctrl, const std::string& dir, std::optional<int> width, double aspect,
               const std::function<void(const SavedArea&)>& report, std::string& error)
{
    // The height of the frame the width is meant for, from the video's aspect ratio.
    int height = width ? static_cast<int>(*width / aspect + 0.5) : 0;
    for (int i = 0, count = TextWndGetWindowCount(ctrl); i < count; ++i) {
        // A fresh record starts as NoWindow, so the early report below needs no outcome set.
        SavedArea saved;
        saved.index = i;
        const std::unique_ptr<QvtxState> state = stateOf(ctrl, i);
        if (!state || !state->hasWindow) {
            report(saved);
            continue;
        }
        std::string file = dir + "/area-" + std::to_string(i) + ".png";
        std::u16string wide = utf8ToUtf16(file);
        // The limit itself is refused because one unit must stay free for the terminating zero.
        if (wide.size() >= kPathUnits) {
            error = "cannot write " + file + ": the path is longer than " + std::to_string(kPathUnits - 1) +
                    " UTF-16 units";
            return false;
        }
        // copy writes no terminator; the zeroed buffer supplies it.
        char16_t buffer[kPathUnits] = {};
        wide.copy(buffer, wide.size());
        const QvtxWindowState& window = state->window;
        Size asked = width ? scaledSize(window, *width) : Size{};
        // Cleared so that writeFailure cannot be handed a reason left by an earlier call.
        errno = 0;
        int result = width ? TextWndSaveImage2(ctrl, i, buffer, *width, height) : TextWndSaveImage(ctrl, i, buffer);
        if (!result) {
            error = writeFailure(file, errno);
            return false;
        }
        // The buffer is both input and output: text that differs from the path passed in is the
        // video's path, so no picture is expected at `file`.
        if (std::u16string(buffer) != wide) {
            saved.outcome = SavedArea::Outcome::Video;
            saved.path = utf16ToUtf8(buffer);
            report(saved);
            continue;
        }
        saved.outcome = SavedArea::Outcome::Picture;
        saved.path = file;
        // Only a box above the limit can have been written at another size: only its file is read back.
        const bool aboveLimit =
            width && (asked.width - window.m_nHandleSize > kMaxExportSide || asked.height - window.m_nHandleSize > kMaxExportSide);
        // The limit applies to the box, so the test above takes the handle margin off, while the
        // sizes compared here are of whole pictures and include it.
        const Size written = aboveLimit ? pictureSize(file) : Size{};
        if (aboveLimit && (written.width != asked.width || written.height != asked.height)) {
            char text[320];
            // `*width` may be read here because aboveLimit is true only when a width was given.
            std::snprintf(text, sizeof text,
                          "area %d would be %d x %d for a %d-wide video, above the library's limit of %d pixels a "
                          "side; it was written at screen size, %d x %d",
                          i, asked.width, asked.height, *width, kMaxExportSide, written.width, written.height);
            saved.warning = text;
        }
        report(saved);
    }
    return true;
}

int exportAreas(const Options& options)
{
    std::string error;
    if (!ensureFolder(options.output, error))
        return fail(error);
    Session session;
    if (!session.open(options, options.positional[0], error))
        return fail(error);
    bool saved = saveAreas(session.control(), options.output, options.width, options.aspect,
                           [](const SavedArea& area) {
                               switch (area.outcome) {
                               case SavedArea::Outcome::NoWindow:
                                   std::printf("area %d: no window\n", area.index);
                                   break;
                               case SavedArea::Outcome::Video:
                                   std::printf("area %d: video %s\n", area.index, area.path.c_str());
                                   break;
                               case SavedArea::Outcome::Picture:
                                   std::printf("area %d: %s\n", area.index, area.path.c_str());
                                   break;
                               }
                               if (!area.warning.empty()) {
                                   // stdout may be buffered while stderr is not; flushing keeps
                                   // the warning after the line of its area when both go to the
                                   // same place.
                                   std::fflush(stdout);
                                   std::fprintf(stderr, "qvtx: warning: %s\n", area.warning.c_str());
                               }
                           },
                           error);
    return saved ? kExitOk : fail(error);
}

} // namespace qvtxtool
