// Background-mode sizing: the one window over a stretched background gets the template box at the
// settled scale, the stretch rectangle in box pixels and each area's layout rectangle.
#include "layout/WindowSizing.h"

#include "layout/LineLayout.h"
#include "layout/TextMeasure.h"
#include "platform/gfx/IcuLineBreak.h"
#include "platform/gfx/TextLayout.h"
#include "platform/win/Limits.h"
#include "platform/win/Numeric.h"
#include "platform/win/Utf.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kMaxRetries = 20;
// The factor by which a box too wide or too high for the frame shrinks for its next pass.
constexpr double kShrink = 0.8;
// The aspect ratios below 16:9 minus 0.1 whose narrow boxes grow.
constexpr double kWideAspect = 1.6777777777777776;
// The largest bitmap side the drawing layer makes; a larger box could never be drawn.
constexpr double kMaxBoxSide = qvtx::kMaxSurfaceSide;

// The width a stretched text is wrapped into. BoxInFrame keeps the whole box, centred at cx, inside
// the frame; TextInFrame keeps only the text right of its left offset inside the frame's width and
// inside twice the distance from cx to the frame's right edge, and stands in where the box's parts
// beside the text leave no room for it.
enum class WrapLimit { BoxInFrame, TextInFrame };

// Whether a box in the frame leaves its text room, a wrap width that holds its widest word: it does, a smaller box would, or none would (its centre lies on or beyond an edge of
// the frame). In order of worth.
enum class Room { Enough, ByShrinking, Never };

// Whether the widest word of the area's text, a piece between two places where a wrapped line
// may end less the blanks it ends in, is no wider than `limit`: a narrower wrap width would break
// words into letters, one per line.
bool WidestWordFits(const TextArea& area, int fs, long long limit)
{
    const std::size_t length = AreaTextLength(&area);
    if (length == 0)
        return limit >= 0;
    const Gdiplus::StringFormat format = DefaultTextFormat(area.bVertical != 0);
    const TextPathFont font = ResolveTextFont(&area, fs);
    const WCHAR* text = area.szText;
    std::vector<bool> breaks;
    std::size_t lineStart = 0;
    while (lineStart < length) {
        std::size_t lineEnd = lineStart;
        while (lineEnd < length && !(text[lineEnd] == u'\r' && lineEnd + 1 < length && text[lineEnd + 1] == u'\n'))
            ++lineEnd;
        Gdiplus::lineBreakOpportunities(text + lineStart, lineEnd - lineStart, &breaks);
        std::size_t wordStart = 0;
        for (std::size_t i = 1; i <= lineEnd - lineStart; ++i) {
            if (!breaks[i] && i != lineEnd - lineStart)
                continue;
            std::size_t wordEnd = i;
            while (wordEnd > wordStart && Gdiplus::isLayoutBlank(text[lineStart + wordEnd - 1]))
                --wordEnd;
            if (wordEnd > wordStart) {
                const TextPathBounds word = MeasureTextPath(text + lineStart + wordStart,
                                                            static_cast<int>(wordEnd - wordStart), font, &format);
                if (word.bounds.Width > static_cast<Gdiplus::REAL>(limit))
                    return false;
            }
            wordStart = i;
        }
        lineStart = lineEnd + 2;
    }
    return true;
}

// Lays the area out with a stretch rectangle: a fitted or given size, the text wrapped into the
// width the limit leaves, and whether that left the text room. False when fitting or measuring
// fails.
bool LayOutStretched(const TextArea& area, int W, int H, int vw, int cx, int stretchLeft, WrapLimit wrap,
                     BgAreaLayout* out, int* need, int* bottom, Room* room)
{
    const ShowBox box = ShowBoxOf(area.rtShow, W, H);
    int fs = area.nFontSize;
    if (fs <= 0 && !apiGetTextBound(W, H, 1, 1, &area, &fs, nullptr))
        return false;
    // Boxed in, the box may be as wide as the frame and as twice the distance from cx to the nearer
    // edge, and the text gets that less the box's parts left and right of it. (cx is held to the
    // frame's reach, so nothing here leaves the int range.)
    long long limit = 0;
    *room = Room::Enough;
    if (wrap == WrapLimit::BoxInFrame) {
        const long long reach = std::min({static_cast<long long>(vw), 2LL * (vw - cx), 2LL * cx});
        limit = reach - box.x0 - (W - box.x1);
        if (limit <= 0 || !WidestWordFits(area, fs, limit))
            *room = reach > 0 ? Room::ByShrinking : Room::Never;
    } else {
        limit = std::min(static_cast<long long>(vw) - box.x0, 2LL * (vw - cx) - box.x0);
    }
    int outW = 0;
    int outH = 0;
    if (!DetectTextWidth(W, H, 1, &area, fs, qvtx::clampToInt(limit),
                         &outW, &outH, out->text.data()))
        return false;
    out->fontSize = fs;
    *need = box.x0 + outW + (W - box.x1);
    out->rect[0] = static_cast<float>(box.x0);
    out->rect[1] = static_cast<float>(box.y0);
    out->rect[2] = static_cast<float>(outW);
    out->rect[3] = static_cast<float>(outH);
    if (box.x0 < stretchLeft)
        outW = std::max(1, outW + box.x0 - stretchLeft);
    // The part of the box below the text keeps its height under the text, as the part right of it
    // does beside it.
    *bottom = box.y0 + outH + (H - box.y1);
    out->size[0] = outW;
    out->size[1] = outH;
    return true;
}

// Lays the area out without a stretch rectangle: its show box rules its size. The text is the
// area's own unless a fitted multi-line text was cut into lines.
bool LayOutFixed(const TextArea& area, int W, int H, BgAreaLayout* out, int* outW, int* outH)
{
    const ShowBox box = ShowBoxOf(area.rtShow, W, H);
    int fs = area.nFontSize;
    const bool split = fs <= 0 && area.bMultiLine > 0;
    if (fs <= 0 && !apiGetTextBound(W, H, 0, 1, &area, &fs, split ? out->text.data() : nullptr))
        return false;
    if (!split)
        qvtx::win::wideCopy(out->text.data(), kTextCapacity, area.szText);
    out->fontSize = fs;
    if (!DetectTextWidth(W, H, 0, &area, fs, 0, outW, outH, nullptr))
        return false;
    out->rect[0] = static_cast<float>(box.x0);
    out->rect[1] = static_cast<float>(box.y0);
    out->rect[2] = static_cast<float>(*outW > box.x1 - box.x0 ? *outW : box.x1 - box.x0 - 1);
    out->rect[3] = static_cast<float>(*outH > box.y1 - box.y0 ? *outH : box.y1 - box.y0 - 1);
    return true;
}

// Whether the edges of a rectangle of fractions (left, top, right inset, bottom inset) land within
// the reach of a W x H box in pixels; fractions from a template can be anything.
bool EdgesInReach(const float rect[4], int W, int H)
{
    const double edges[4] = {double(float(W) * rect[0]), double(float(H) * rect[1]), (1.0 - rect[2]) * W,
                             (1.0 - rect[3]) * H};
    for (double edge : edges)
        if (!(std::fabs(edge) < kMaxBoxSide))
            return false;
    return true;
}

enum class PassResult { Done, NoBox, Failed };

// One pass at scale s. NoBox when the template box at that scale has no pixel of width or height
// (the grid divides by both) or is too large to draw; Failed when fitting or measuring fails.
// `room` is the least room a stretched text had.
PassResult RunPass(const BgBoxView& view, const TextArea& area, double s, WrapLimit wrap, BgBoxLayout* pass,
                   Room* room)
{
    *room = Room::Enough;
    const int vw = view.videoWidth;
    const int vh = view.videoHeight;
    const double r = view.aspectRatio * 360.0 / 640.0;

    // The box keeps the template's width-to-height ratio; its height refers to a 16:9 frame as wide
    // as the video frame. A box without a pixel of height or width has no ratio to keep.
    const double H0 = static_cast<double>(static_cast<float>(vh) * view.height) * r;
    const double W0 = static_cast<float>(vw) * view.width;
    if (!(H0 >= 1.0 && H0 * s < kMaxBoxSide && W0 >= 1.0 && W0 < kMaxBoxSide))
        return PassResult::NoBox;
    const int H = qvtx::truncToInt(H0 * s);
    const double width = static_cast<double>(qvtx::truncToInt(W0)) / static_cast<double>(qvtx::truncToInt(H0)) * H;
    if (H <= 0 || !(width >= 1.0 && width < kMaxBoxSide))
        return PassResult::NoBox;
    const int W = qvtx::truncToInt(width);
    pass->scale = s;
    pass->boxWidth = W;
    pass->boxHeight = H;

    // The one background record the window holds.
    const BgRecord* bg = view.background;
    const bool hasStretch = bg && bg->nStretch != 0;
    pass->multiLine = hasStretch;
    if ((hasStretch && !EdgesInReach(bg->rtStretch, W, H)) || !EdgesInReach(area.rtShow, W, H))
        return PassResult::Failed;
    if (hasStretch) {
        const ShowBox stretch = ShowBoxOf(bg->rtStretch, W, H);
        pass->stretch[0] = stretch.x0;
        pass->stretch[1] = stretch.y0;
        pass->stretch[2] = stretch.x1;
        pass->stretch[3] = stretch.y1;
    } else {
        std::copy(view.stretchPx, view.stretchPx + 4, pass->stretch);
    }

    // The centre of the box in the frame, held to the frame's reach so the limit below stays in range.
    const double centre = static_cast<double>(static_cast<float>(vw) * view.centerX);
    const int cx = qvtx::truncToInt(std::isnan(centre) ? 0.0 : std::clamp(centre, -kMaxBoxSide, kMaxBoxSide));
    int textWidth = W;
    int textHeight = H;
    int maxW = 0;
    int maxH = 0;
    BgAreaLayout& out = pass->area;
    if (hasStretch) {
        int need = 0;
        int bottom = 0;
        Room areaRoom = Room::Enough;
        if (!LayOutStretched(area, W, H, vw, cx, pass->stretch[0], wrap, &out, &need, &bottom, &areaRoom))
            return PassResult::Failed;
        *room = std::max(*room, areaRoom);
        textWidth = need;
        textHeight = std::max(textHeight, bottom);
        maxW = std::max(maxW, out.size[0]);
        maxH = std::max(maxH, out.size[1]);
    } else {
        int outW = 0;
        int outH = 0;
        if (!LayOutFixed(area, W, H, &out, &outW, &outH))
            return PassResult::Failed;
        maxW = std::max(maxW, outW);
        maxH = std::max(maxH, outH);
        const int y0 = qvtx::truncToInt(out.rect[1]);
        if (maxW > textWidth)
            textWidth = maxW + 20;
        if (y0 + maxH > textHeight)
            textHeight = y0 + maxH + 20;
    }
    pass->textWidth = textWidth;
    pass->textHeight = textHeight;
    pass->maxWidth = maxW;
    pass->maxHeight = maxH;
    return PassResult::Done;
}

} // namespace

double BgRetryFactor(double aspect, int textWidth, int textHeight, int vw, int vh)
{
    if (textWidth > vw - 40)
        return kShrink;
    if (aspect < kWideAspect && textWidth < 0.6 * vw) {
        if (std::fabs(aspect - 0.5625) < 0.1)
            return 1.5;
        if (std::fabs(aspect - 0.75) < 0.1 || std::fabs(aspect - 1.3333333333333333) < 0.1)
            return 1.2;
        return 1.1;
    }
    if (aspect < kWideAspect && textHeight < vh / 5)
        return 1.5;
    if (textHeight > vh - 50)
        return kShrink;
    return 0;
}

bool LayOutBackgroundBox(const BgBoxView& view, int nInit, BgBoxLayout* out)
{
    if (!view.area)
        return false;
    // With a stretch rectangle every area is laid out as multi-line text.
    auto area = std::make_unique<TextArea>(*view.area);
    const bool stretched = view.background && view.background->nStretch != 0;
    if (stretched)
        area->bMultiLine = 1;

    // Each pass is laid out apart from the last good one, which stays kept until the passes end. A
    // retry whose shrunken box has no pixel left ends the passes at the last box there was. A pass
    // whose box leaves its text no room counts as too wide: the box shrinks until the text has room.
    auto pass = std::make_unique<BgBoxLayout>();
    auto trial = std::make_unique<BgBoxLayout>();
    double s = nInit ? 1.0 : 1.0 * view.settledScale;
    Room room = Room::Enough;
    for (int retries = 0;; ++retries) {
        Room trialRoom = Room::Enough;
        const PassResult result = RunPass(view, *area, s, WrapLimit::BoxInFrame, trial.get(), &trialRoom);
        if (result == PassResult::Failed || (result == PassResult::NoBox && retries == 0))
            return false;
        if (result == PassResult::NoBox)
            break;
        std::swap(pass, trial);
        room = trialRoom;
        if (!nInit || retries >= kMaxRetries || room == Room::Never)
            break;
        const double factor = room == Room::ByShrinking ? kShrink
                                                        : BgRetryFactor(view.aspectRatio, pass->textWidth,
                                                                        pass->textHeight, view.videoWidth,
                                                                        view.videoHeight);
        if (factor == 0)
            break;
        s *= factor;
    }
    // The last box left its text no room (and no smaller one would, or none may be tried): the text
    // is wrapped within the frame's width from its left offset instead, so that it stays readable
    // though the box may leave the frame.
    if (room != Room::Enough) {
        Room ignored = Room::Enough;
        if (RunPass(view, *area, pass->scale, WrapLimit::TextInFrame, trial.get(), &ignored) != PassResult::Done)
            return false;
        std::swap(pass, trial);
    }

    *out = std::move(*pass);
    return true;
}
