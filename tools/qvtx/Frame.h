// The picture a host shows in its preview: a video frame letterboxed into the client area.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qvtxtool {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // ARGB, straight alpha, rows top to bottom
};

// The video frame inside a client area: the largest rectangle of the ratio, centred. This is the
// host's own letterbox for the frame it paints; the library finds the same rectangle for its boxes.
struct FrameRect {
    int left, top, width, height;
};
FrameRect videoFrameRect(int clientWidth, int clientHeight, double aspect);

// A neutral test frame: a soft grey gradient with a faint grid, so boxes stand out.
Picture testFrame(int width, int height);

// Loads a PNG or JPEG through the host API; false with `error` set when it cannot be read.
bool loadPicture(const std::string& path, Picture& picture, std::string& error);

// The client area as the host shows it: black bars, the picture scaled (bilinear) into the frame.
Picture letterbox(const Picture& source, int clientWidth, int clientHeight, double aspect);

} // namespace qvtxtool
