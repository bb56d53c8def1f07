#include "CueLayout.h"

#include "Output.h"
#include "Session.h"
#include "State.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace qvtxtool {

using qvtx::captions::Cue;
using qvtx::captions::CueAlign;
using qvtx::captions::CueSettings;
using qvtx::captions::LineAlign;
using qvtx::captions::PositionAlign;
using qvtx::captions::Writing;

namespace {

// The text a cue gives its area: CR LF between lines, cut at the area's capacity (never between
// the halves of a surrogate pair).
std::u16string areaText(const Cue& cue, bool& cut)
{
    std::u16string text;
    for (char16_t c : cue.plainText) {
        if (c == u'\n')
            text += u"\r\n";
        else
            text += c;
    }
    cut = text.size() > kTextUnits;
    if (cut) {
        std::size_t n = kTextUnits;
        if (qvtx::win::isLowSurrogate(text[n]))
            --n;
        text.resize(n);
    }
    return text;
}

int alignmentCode(CueAlign align)
{
    switch (align) {
    case CueAlign::Start:
    case CueAlign::Left:
        return 0;
    case CueAlign::Center:
        return 1;
    case CueAlign::End:
    case CueAlign::Right:
        return 2;
    }
    return 1;
}

bool sameStyle(const TextParam& a, const TextParam& b)
{
    return a.bBold == b.bBold && a.bItalic == b.bItalic && a.bUnderline == b.bUnderline && a.clrFont == b.clrFont &&
           a.nAlignment == b.nAlignment && a.bVertical == b.bVertical;
}

} // namespace

Box placeCue(const CueSettings& s, Box box, double fw, double fh, int lines)
{
    const bool vertical = s.writing != Writing::Horizontal;
    // Along the writing direction (x for horizontal text, y for vertical) and across it.
    double& along = vertical ? box.top : box.left;
    double& across = vertical ? box.left : box.top;
    const double alongSize = vertical ? box.height : box.width, acrossSize = vertical ? box.width : box.height;
    const double alongFrame = vertical ? fh : fw, acrossFrame = vertical ? fw : fh;
    if (s.position) {
        PositionAlign align = s.positionAlign;
        if (align == PositionAlign::Auto) {
            const CueAlign a = s.align.value_or(CueAlign::Center);
            align = a == CueAlign::Start || a == CueAlign::Left  ? PositionAlign::LineLeft
                    : a == CueAlign::End || a == CueAlign::Right ? PositionAlign::LineRight
                                                                 : PositionAlign::Center;
        }
        const double at = *s.position / 100 * alongFrame;
        along = align == PositionAlign::LineLeft ? at : align == PositionAlign::Center ? at - alongSize / 2 : at - alongSize;
    }
    if (s.line) {
        // Lines grow downwards, and columns leftwards for "rl": there the start side is the right.
        const bool fromFar = s.writing == Writing::VerticalGrowingLeft;
        double start; // the box's start edge across the writing direction, from the start side
        if (s.snapToLines) {
            const double step = acrossSize / std::max(lines, 1);
            start = *s.line >= 0 ? *s.line * step : acrossFrame + (*s.line + 1) * step - acrossSize;
        } else {
            const double at = *s.line / 100 * acrossFrame;
            start = s.lineAlign == LineAlign::Start    ? at
                    : s.lineAlign == LineAlign::Center ? at - acrossSize / 2
                                                       : at - acrossSize;
        }
        across = fromFar ? acrossFrame - start - acrossSize : start;
    }
    auto inside = [](double& edge, double size, double frame) {
        if (size <= frame)
            edge = std::clamp(edge, 0.0, frame - size);
    };
    inside(box.left, box.width, fw);
    inside(box.top, box.height, fh);
    return box;
}

bool writeBlank(SubtitleCtrl* ctrl, const FrameSize& frame, const std::string& file, std::string& error)
{
    const int count = TextWndGetWindowCount(ctrl);
    std::vector<int> shown;
    for (int i = 0; i < count; ++i) {
        if (qvtxHostIsWindowVisible(TextWndGetWindowHwnd(ctrl, i))) {
            shown.push_back(i);
            TextWndShow(ctrl, i, 0);
        }
    }
    errno = 0;
    const bool written = qvtxHostComposeFramePng(ctrl, frame.width, frame.height, file.c_str()) != 0;
    if (!written)
        error = writeFailure(file, errno);
    for (int i : shown)
        TextWndShow(ctrl, i, 1);
    return written;
}

bool CueRenderer::start(SubtitleCtrl* ctrl, int area, std::string& error)
{
    ctrl_ = ctrl;
    area_ = area;
    std::memset(&template_, 0, sizeof template_);
    if (!TextWndGetTextParam(ctrl, area, &template_) ||
        !TextWndGetShowRect(ctrl, area, &rect_[0], &rect_[1], &rect_[2], &rect_[3])) {
        error = "cannot read the state of area " + std::to_string(area);
        return false;
    }
    return true;
}

bool CueRenderer::render(const Cue& cue, std::size_t index, const FrameSize& frame, const std::string& file,
                         int box[4], Warnings& warnings, std::string& error)
{
    const std::string which = "cue " + std::to_string(index);
    if (!TextWndUpdateTextParam(ctrl_, area_, &template_) ||
        !TextWndSetShowRect(ctrl_, area_, rect_[0], rect_[1], rect_[2], rect_[3])) {
        error = "cannot put area " + std::to_string(area_) + " back as the template has it before " + which;
        return false;
    }
    TextParam param = template_;
    bool cut = false;
    const std::u16string text = areaText(cue, cut);
    if (cut)
        warnings.add(cue.line, which + " is " + std::to_string(cue.plainText.size()) +
                                   " UTF-16 units long with its line breaks; it is cut at " +
                                   std::to_string(kTextUnits));
    std::fill(std::begin(param.szText), std::end(param.szText), u'\0');
    std::copy(text.begin(), text.end(), param.szText);
    if (cue.style.bold)
        param.bBold = 1;
    if (cue.style.italic)
        param.bItalic = 1;
    if (cue.style.underline)
        param.bUnderline = 1;
    if (cue.style.color) {
        const std::uint32_t rgb = *cue.style.color;
        param.clrFont = ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
    }
    if (cue.settings.align)
        param.nAlignment = alignmentCode(*cue.settings.align);
    if (cue.settings.writing != Writing::Horizontal)
        param.bVertical = 1;
    const bool laidOut = sameStyle(param, template_) ? TextWndUpdateText(ctrl_, area_, param.szText)
                                                      : TextWndUpdateTextParam(ctrl_, area_, &param);
    if (!laidOut) {
        warnings.add(cue.line, which + " cannot be laid out in area " + std::to_string(area_) +
                                   ": its box would be beyond the library's picture limits; its overlay is the "
                                   "transparent frame");
        std::fill(box, box + 4, 0);
        return writeBlank(ctrl_, frame, file, error);
    }
    if ((cue.settings.line || cue.settings.position) && !move(cue.settings, error))
        return false;
    errno = 0;
    if (!qvtxHostComposeFramePng(ctrl_, frame.width, frame.height, file.c_str())) {
        error = writeFailure(file, errno);
        return false;
    }
    int r[4] = {};
    qvtxHostGetFrameBox(ctrl_, area_, frame.width, r);
    box[0] = r[0];
    box[1] = r[1];
    box[2] = r[2] - r[0];
    box[3] = r[3] - r[1];
    if (r[0] < 0 || r[1] < 0 || r[2] > frame.width || r[3] > frame.height)
        warnings.add(cue.line, which + "'s box reaches beyond the frame; the overlay shows only its part inside");
    return true;
}

// Moves the area's box where the cue's settings put it, keeping its size: the box's window is asked
// for at its new place with SetShowRect, which keeps a box of the size it has.
bool CueRenderer::move(const CueSettings& settings, std::string& error)
{
    const std::unique_ptr<QvtxState> state = stateOf(ctrl_, area_);
    if (!state || !state->hasWindow) {
        error = "area " + std::to_string(area_) + " has no window";
        return false;
    }
    const QvtxWindowState& w = state->window;
    const double fw = w.m_nVideoWidth, fh = w.m_nVideoHeight;
    if (fw <= 0 || fh <= 0)
        return true;
    const double m = w.m_nHandleSize;
    const double frameLeft = state->host[0] + w.m_nVideoLeft, frameTop = state->host[1] + w.m_nVideoTop;
    Box box{w.rect[0] + m / 2 - frameLeft, w.rect[1] + m / 2 - frameTop, w.rect[2] - w.rect[0] - m,
            w.rect[3] - w.rect[1] - m};
    int lines = 1;
    for (const char16_t* c = w.m_pTextArea.szText; *c; ++c)
        lines += *c == u'\n';
    const Box placed = placeCue(settings, box, fw, fh, lines);
    const double left = std::round(placed.left) - m / 2, top = std::round(placed.top) - m / 2;
    const double width = w.rect[2] - w.rect[0], height = w.rect[3] - w.rect[1];
    if (!TextWndSetShowRect(ctrl_, area_, left / fw, top / fh, (left + width) / fw, (top + height) / fh)) {
        error = "cannot move area " + std::to_string(area_) + " where the cue's settings put it";
        return false;
    }
    return true;
}

} // namespace qvtxtool
