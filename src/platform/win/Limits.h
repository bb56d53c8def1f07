// The library's limits on what outside input (templates, pictures, host calls) can make it build,
// each with the reason beside it.
#pragma once

#include "QVTXTextCtrl.h"

#include <cstddef>
#include <cstdint>

namespace qvtx {

// Every picture the library keeps (a box's bitmap, a window's DIB section and layered picture, a
// decoded image, an export canvas): 16384 pixels a side and 2^26 pixels (256 MiB of ARGB). Larger
// ones come only from absurd font sizes, scales or files, and are refused before allocation. The
// public header states them, for hosts and the tool.
constexpr int kMaxSurfaceSide = QVTX_MAX_PICTURE_SIDE;
constexpr std::int64_t kMaxSurfacePixels = QVTX_MAX_PICTURE_PIXELS;

// An export scaled for a video width draws the box at most 3840 pixels a side, the width of 4K UHD
// video, the largest a host edits; a larger box is written at its size on screen instead.
constexpr int kMaxExportSide = QVTX_MAX_EXPORT_SIDE;

inline bool surfaceFits(std::int64_t width, std::int64_t height)
{
    return width >= 0 && height >= 0 && width <= kMaxSurfaceSide && height <= kMaxSurfaceSide &&
           width * height <= kMaxSurfacePixels;
}

// Screen coordinates: far beyond any screen yet far from the int range, so that sums and
// differences of positions and sizes cannot overflow.
constexpr int kMaxCoordinate = 1 << 24;

// A video's aspect ratio (width / height): from 1/100 to 100. Beyond, a frame side computed from the
// other one in a host window of kMaxCoordinate would leave the int range, or be 0 in any host.
constexpr double kMinAspectRatio = 0.01;
constexpr double kMaxAspectRatio = 100.0;

// What the pictures of every control's windows may take together, unless the host sets another
// budget: a template of many full-frame areas, or many controls, fail to create instead of
// exhausting the host's memory.
constexpr std::int64_t kDefaultPictureBudget = std::int64_t(512) << 20;

// The templates people make take a few kilobytes; 4 MiB still holds the most areas a template may
// have (kMaxAreas, below) with texts of some 300 characters in any script, or a thousand areas with
// the longest texts. The parse tree costs up to forty times the file (a file of 4 MiB of numbers
// took 175 MB at its peak, one of 16 MiB 680 MB), so the limit bounds what a template costs the
// host while it is read.
constexpr std::int64_t kMaxTemplateBytes = QVTX_MAX_TEMPLATE_BYTES;

// More areas than this cannot be shown or edited by anyone, and each costs three records of 7 KB
// (the control's and its window's two copies) before any picture: a template of more is refused,
// so that a hundred bytes cannot ask for gigabytes of records.
constexpr long long kMaxAreas = 4096;

// A box holds at most 1023 units, so a paste never takes more; a million units (a book) is still
// kept, so that what a host puts on the library's clipboard comes back whole. A larger text would
// only double the host's memory for nothing, and is refused.
constexpr std::size_t kMaxClipboardUnits = QVTX_MAX_CLIPBOARD_UNITS;

} // namespace qvtx
