#include "platform/gfx/FontFace.h"

#include "platform/gfx/Startup.h"

#include <hb.h>

namespace Gdiplus {

namespace {

// One buffer serves every shaping call; it keeps its storage between calls.
hb_buffer_t* shapingBuffer = nullptr;

void releaseShapingBuffer()
{
    hb_buffer_destroy(shapingBuffer);
    shapingBuffer = nullptr;
}

} // namespace

void FontFace::shape(const char16_t* line, int lineLength, int start, int length, const RunDirection& direction,
                     std::vector<ShapedGlyph>& out)
{
    if (!shapingBuffer) {
        shapingBuffer = hb_buffer_create();
        registerShutdownHandler(releaseShapingBuffer);
    }
    hb_buffer_t* buffer = shapingBuffer;
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_utf16(buffer, reinterpret_cast<const std::uint16_t*>(line), lineLength, unsigned(start), length);
    if (direction.vertical) {
        hb_buffer_set_direction(buffer, HB_DIRECTION_TTB);
    } else if (direction.known) {
        hb_buffer_set_direction(buffer, direction.rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_set_script(buffer, hb_script_t(direction.script));
    }
    // A neutral language rather than the process locale, so that shaping never depends on the
    // environment.
    static const hb_language_t neutral = hb_language_from_string("und", -1);
    hb_buffer_set_language(buffer, neutral);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(hbFont_, buffer, nullptr, 0);

    unsigned int count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    const REAL scale = 1.0f / REAL(metrics_.unitsPerEm);
    out.reserve(out.size() + count);
    for (unsigned int i = 0; i < count; ++i) {
        ShapedGlyph g;
        g.glyph = info[i].codepoint;
        g.cluster = info[i].cluster;
        g.xAdvance = REAL(pos[i].x_advance) * scale;
        g.yAdvance = REAL(pos[i].y_advance) * scale;
        g.xOffset = REAL(pos[i].x_offset) * scale;
        g.yOffset = REAL(pos[i].y_offset) * scale;
        g.unsafeToBreak = (hb_glyph_info_get_glyph_flags(&info[i]) & HB_GLYPH_FLAG_UNSAFE_TO_BREAK) != 0;
        if (g.xAdvance != 0)
            g.xAdvance += emboldenAdvance_;
        out.push_back(g);
    }
}

} // namespace Gdiplus
