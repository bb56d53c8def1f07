// Scale, angle and show rectangle of a box: the host shapes boxes in fractions of its video frame.
#include "layout/WindowSizing.h"
#include "platform/win/DebugFormat.h"
#include "platform/win/Desktop.h"
#include "platform/win/Numeric.h"
#include "window/BoxMotion.h"
#include "window/ControlState.h"
#include "window/TextDlg.h"
#include "window/TextWndSizing.h"
#include "window/UpdateChain.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using qvtx::win::debugPrintf;

namespace {

constexpr int kRefitTolerance = 10;

// The fractions of `r` relative to the video frame, written where a pointer is given. An empty frame
// gives fractions of 0 rather than a division by zero.
void WriteFractions(const CRect& v, const RECT& r, double* left, double* top, double* right, double* bottom)
{
    double vw = v.Width(), vh = v.Height();
    auto fx = [&](LONG x) { return vw > 0 ? (x - v.left) / vw : 0.0; };
    auto fy = [&](LONG y) { return vh > 0 ? (y - v.top) / vh : 0.0; };
    if (left)
        *left = fx(r.left);
    if (top)
        *top = fy(r.top);
    if (right)
        *right = fx(r.right);
    if (bottom)
        *bottom = fy(r.bottom);
}

// The upright box at the centre of a rotated window rectangle.
CRect UprightBox(const CRect& r, int w, int h, int m)
{
    int left = r.left + r.Width() / 2 - w / 2 - m;
    int top = r.top + r.Height() / 2 - h / 2 - m;
    return CRect(left, top, left + w + m, top + h + m);
}

} // namespace

int CTextDlg::GetShowRect(double* left, double* top, double* right, double* bottom)
{
    CRect w;
    GetWindowRect(&w);
    WriteFractions(m_rtVideo, w, left, top, right, bottom);
    return 1;
}

int CTextDlg::GetShowRectOf(const RECT& rect, double* left, double* top, double* right, double* bottom)
{
    CRect r(rect);
    if (IsRotated(m_nAngle)) {
        debugPrintf("GetShowRect index:%d rect %d %d %d %d m_nTextWidth:%d m_nTextHeight:%d", AreaIndexOf(this),
                    r.left, r.top, r.right, r.bottom, m_nTextWidth, m_nTextHeight);
        r = UprightBox(r, m_nTextWidth, m_nTextHeight, m_nHandleSize);
    }
    WriteFractions(m_rtVideo, r, left, top, right, bottom);
    return 1;
}

int CTextDlg::GetShowRect2(double* left, double* top, double* right, double* bottom)
{
    CRect r;
    GetWindowRect(&r);
    const int index = AreaIndexOf(this);
    if (IsRotated(m_nAngle)) {
        debugPrintf("GetShowRect index:%d rect %d %d %d %d m_nTextWidth:%d m_nTextHeight:%d", index, r.left, r.top,
                    r.right, r.bottom, m_nTextWidth, m_nTextHeight);
        r = UprightBox(r, m_nTextWidth, m_nTextHeight, m_nHandleSize);
        debugPrintf("GetShowRect index:%d rect2 %d %d %d %d", index, r.left, r.top, r.right, r.bottom);
    }
    WriteFractions(m_rtVideo, r, left, top, right, bottom);
    debugPrintf("GetShowRect index:%d rect %d %d %d %d", index, r.left, r.top, r.right, r.bottom);
    return 1;
}

int CTextDlg::SetShowRect(double left, double top, double right, double bottom)
{
    if (m_rtVideo.IsRectNull())
        PlaceVideoFrame(this);
    const double W = m_rtVideo.Width(), H = m_rtVideo.Height();
    const int cx = qvtx::toPixel((right - left) * W + 0.5);
    const int cy = qvtx::toPixel((bottom - top) * H + 0.5);
    const int x = qvtx::toPixel(W * left + 0.5 + m_rtVideo.left);
    const int y = qvtx::toPixel(H * top + 0.5 + m_rtVideo.top);
    const CRect asked(x, y, x + cx, y + cy);

    UpdateRollback rollback(this);
    BoxUpdate update;
    update.layout = Layout::Keep;
    update.place = [asked](const CTextDlg&, const CRect&) { return asked; };
    if (m_pTextArea && m_pTextArea->nType == kAreaText && m_pTextListResult) {
        const int m = m_nHandleSize;
        const bool vertical = m_pTextArea->bVertical == 1;
        const bool rotated = IsRotated(m_nAngle);
        const int current = rotated ? TurnedSquareOf(m_nTextWidth, m_nTextHeight, 0).side
                                    : vertical ? m_nTextHeight : m_nTextWidth;
        const int target = vertical ? cy - m : cx - m;
        const int change = target - current;
        // A request close to the present size keeps the font; the window takes the rectangle as asked.
        if ((change < -kRefitTolerance || change > kRefitTolerance) && current > 0) {
            m_pTextArea->nFontSize =
                qvtx::truncToInt(std::abs(target) / static_cast<double>(current) * m_pTextListResult->nFontSize);
            // The window takes the new box: a turned one its square at the asked corner, an upright
            // one in the middle of the asked rectangle where that is larger.
            update.layout = Layout::Again;
            update.place = [asked](const CTextDlg& dlg, const CRect&) {
                const SIZE size = BoxWindowSize(dlg);
                int bx = asked.left, by = asked.top;
                if (!IsRotated(dlg.m_nAngle)) {
                    if (asked.Width() - size.cx > 0)
                        bx += (asked.Width() - size.cx) / 2;
                    if (asked.Height() - size.cy > 0)
                        by += (asked.Height() - size.cy) / 2;
                }
                return CRect(bx, by, bx + size.cx, by + size.cy);
            };
        }
    }
    // The new rectangle's centre becomes the anchor, so that a later text update grows the box
    // about it instead of moving it back to where it was. The background window's anchor belongs to
    // its own sizing.
    update.settled = [W, H](CTextDlg& dlg, const CRect& r) {
        if (dlg.m_nBgCount == 0 && W > 0 && H > 0) {
            dlg.m_fCenterX = static_cast<float>((r.left - dlg.m_rtVideo.left + r.Width() * 0.5) / W);
            dlg.m_fCenterY = static_cast<float>((r.top - dlg.m_rtVideo.top + r.Height() * 0.5) / H);
        }
    };
    update.report = Report::None;
    // A font size whose box cannot be drawn leaves the box as it was.
    if (!RunUpdateChain(this, update, rollback))
        return 0;

    CRect w;
    GetWindowRect(&w);
    debugPrintf("SetShowRect index:%d rect %d %d %d %d", AreaIndexOf(this), w.left, w.top, w.right, w.bottom);
    return 1;
}

int CTextDlg::SetScale(float scale)
{
    if (!m_bHasTextArea || !m_pTextArea)
        return 0;
    // Only a text is drawn at its scale; any other area keeps the value, so that the host reads
    // back what it set, and the call fails.
    if (m_pTextArea->nType != kAreaText) {
        m_pTextArea->fScale = scale;
        ++m_nAreaChanges;
        debugPrintf("TextWndSetScale refused: area %d is not a text; its scale is kept, not drawn", AreaIndexOf(this));
        return 0;
    }
    UpdateRollback rollback(this);
    m_pTextArea->fScale = scale;
    ++m_nAreaChanges;
    BoxUpdate update;
    update.place = AboutAnchor(AnchorRounding::Single);
    return RunUpdateChain(this, update, rollback);
}

int CTextDlg::UpdateAngle(int angle)
{
    const int next = angle % 360;
    if (next == m_nAngle)
        return 1;
    CRect w;
    GetWindowRect(&w);
    const int m = m_nHandleSize;
    const bool turning = !IsRotated(m_nAngle) && IsRotated(next);
    const bool straightening = IsRotated(m_nAngle) && !IsRotated(next);
    if (turning) {
        const int bw = w.Width() - m, bh = w.Height() - m;
        // The square of a large box's diagonal may be beyond what a window's pictures can be.
        if (!TextBoxFits(bw, bh, next, m) || !ReservePictures(this, m_nTextWidth, m_nTextHeight, next)) {
            debugPrintf("UpdateAngle index:%d a box of %d x %d cannot be turned", m_pTextArea ? m_pTextArea->nIndex : -1,
                        bw, bh);
            return 0;
        }
    }

    UpdateRollback rollback(this);
    BoxUpdate update;
    update.layout = Layout::Keep;
    update.move = Move::None;
    update.report = Report::None;
    if (turning) {
        // Turning: the window becomes the square of the box's diagonal about the same centre.
        const int bw = w.Width() - m, bh = w.Height() - m;
        const TurnedSquare square = TurnedSquareOf(bw, bh, m);
        const int x = w.left - (square.side - w.Width()) / 2, y = w.top - (square.side - w.Height()) / 2;
        m_dInsetX = square.insetX;
        m_dInsetY = square.insetY;
        const CRect target(x, y, x + square.side, y + square.side);
        update.place = [target](const CTextDlg&, const CRect&) { return target; };
        update.move = Move::Reshape;
    } else if (straightening) {
        // Straightening: the box inside the square becomes the window again, at the same centre.
        const double sw = w.Width() - m, sh = w.Height() - m;
        const int bw = qvtx::truncToInt(sw - 2 * sw * m_dInsetX);
        const int bh = qvtx::truncToInt(sh - 2 * sh * m_dInsetY);
        const int x = w.Width() / 2 - (bw + m) / 2 + w.left;
        const int y = w.Height() / 2 - (bh + m) / 2 + w.top;
        const CRect target(x, y, x + bw + m, y + bh + m);
        update.place = [target](const CTextDlg&, const CRect&) { return target; };
        update.move = Move::Reshape;
    }
    m_nAngle = next;
    return RunUpdateChain(this, update, rollback);
}
