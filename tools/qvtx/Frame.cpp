/*
 * Makes the pictures a preview is drawn over and fits them into a client area. testFrame or
 * loadPicture supplies the source, and letterbox scales it into the rectangle that videoFrameRect
 * works out. Pixels are held as rows without padding, which the index arithmetic and the cairo
 * strides rely on.
 */
#include "Frame.h"

#include "QVTXTextCtrl.h"

#include <cairo.h>

#include <algorithm>

namespace qvtxtool {

FrameRect videoFrameRect(int cw, int ch, double aspect)
{
    // An area wider than the ratio gets bars left and right: 1000 x 500 at 1.5 gives a frame 750
    // wide at left 125. A height of 0 skips the division and takes the other branch.
    if (ch > 0 && static_cast<double>(cw) / ch > aspect) {
        int w = static_cast<int>(ch * aspect);
        return FrameRect{(cw - w) / 2, 0, w, ch};
    }
    // Bars go above and below: 800 x 600 at 2.0 gives a frame 400 high at top 100. When the spare
    // rows are odd, the extra one falls at the bottom.
    int h = static_cast<int>(cw / aspect);
    return FrameRect{0, (ch - h) / 2, cw, h};
}

Picture testFrame(int width, int height)
{
    Picture p{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Both run from 0 to 1 across the picture; a side of one pixel uses 0 instead of
            // dividing by zero.
            double u = width > 1 ? double(x) / (width - 1) : 0, v = height > 1 ? double(y) / (height - 1) : 0;
            // The grey is 120 at top left, 140 at top right, 70 at bottom left and 90 at bottom
            // right. Blue is 10 higher and grid lines add 14, so the first pixel is 134, 134, 144.
            int g = static_cast<int>(70 + 50 * (1 - v) + 20 * u);
            bool grid = (x % 64 == 0) || (y % 64 == 0);
            int r = g + (grid ? 14 : 0), gg = g + (grid ? 14 : 0), b = g + 10 + (grid ? 14 : 0);
            p.pixels[static_cast<std::size_t>(y) * width + x] =
                0xFF000000u | (std::uint32_t(std::min(r, 255)) << 16) | (std::uint32_t(std::min(gg, 255)) << 8) |
                std::uint32_t(std::min(b, 255));
        }
    }
    return p;
}

bool loadPicture(const std::string& path, Picture& picture, std::string& error)
{
    int w = 0, h = 0;
    // The first call has no buffer and returns the pixel count that sizes the vector for the
    // second. On failure `picture` keeps its old contents.
    int needed = qvtxHostLoadPicture(path.c_str(), nullptr, 0, &w, &h);
    if (needed <= 0) {
        error = "cannot read picture " + path;
        return false;
    }
    picture.width = w;
    picture.height = h;
    picture.pixels.assign(static_cast<std::size_t>(needed), 0);
    qvtxHostLoadPicture(path.c_str(), picture.pixels.data(), needed, &w, &h);
    return true;
}

Picture letterbox(const Picture& source, int cw, int ch, double aspect)
{
    Picture out{cw, ch, std::vector<std::uint32_t>(static_cast<std::size_t>(cw) * ch, 0xFF000000u)};
    FrameRect f = videoFrameRect(cw, ch, aspect);
    // An empty source or frame leaves the area black and keeps zero out of the divisions below.
    if (source.width <= 0 || source.height <= 0 || f.width <= 0 || f.height <= 0)
        return out;
    // The picture shows opaque, as a video frame does; cairo then scales it bilinearly from pixel
    // centres, its edges repeated outwards, into the frame of the black client area.
    std::vector<std::uint32_t> opaque(source.pixels);
    // Cairo's ARGB32 is premultiplied while Picture holds straight alpha; at full alpha the two
    // are the same, so no conversion is needed.
    for (std::uint32_t& p : opaque)
        p |= 0xFF000000u;
    // Both surfaces borrow the vectors' memory, so `opaque` and `out.pixels` must not be resized
    // or freed before the surfaces are destroyed.
    cairo_surface_t* from = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(opaque.data()),
                                                                CAIRO_FORMAT_ARGB32, source.width, source.height,
                                                                source.width * 4);
    cairo_surface_t* to = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(out.pixels.data()),
                                                              CAIRO_FORMAT_ARGB32, cw, ch, cw * 4);
    cairo_t* cr = cairo_create(to);
    // The clip is set before the transform, in client pixels. Without it, the repeated edges would
    // be painted over the bars.
    cairo_rectangle(cr, f.left, f.top, f.width, f.height);
    cairo_clip(cr);
    cairo_translate(cr, f.left, f.top);
    cairo_scale(cr, double(f.width) / source.width, double(f.height) / source.height);
    // The source is fixed to the transform in force when it is set, so this must follow the
    // translate and scale.
    cairo_set_source_surface(cr, from, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Pending drawing must reach `out.pixels` before the vector is returned.
    cairo_surface_flush(to);
    cairo_surface_destroy(to);
    cairo_surface_destroy(from);
    return out;
}

} // namespace qvtxtool
