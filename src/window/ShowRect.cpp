// Scale, angle and show rectangle of a box: the host shapes boxes in fractions of its video frame.
#include "layout/WindowSizing.h"
#include "platform/win/DebugFormat.h"
#include "platform/win/Desktop.h"
#include "platform/win/Numeric.h"
#include "window/BoxMotion.h"
#include "window/ControlState.h"
#include "window/TextDlg.h"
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
    WriteFractions(m_box.geometry.m_video.Screen(), w, left, top, right, bottom);
    return 1;
}

int CTextDlg::GetShowRectOf(const RECT& rect, double* left, double* top, double* right, double* bottom)
{
    const BoxGeometry& g = m_box.geometry;
    CRect r(rect);
    if (IsRotated(g.m_nAngle)) {
        debugPrintf("GetShowRect index:%d rect %d %d %d %d m_nTextWidth:%d m_nTextHeight:%d", AreaIndexOf(this),
                    r.left, r.top, r.right, r.bottom, g.m_nTextWidth, g.m_nTextHeight);
        r = UprightBox(r, g.m_nTextWidth, g.m_nTextHeight, g.m_nHandleSize);
    }
    WriteFractions(g.m_video.Screen(), r, left, top, right, bottom);
    return 1;
}

int CTextDlg::GetShowRect2(double* left, double* top, double* right, double* bottom)
{
    const BoxGeometry& g = m_box.geometry;
    CRect r;
    GetWindowRect(&r);
    const int index = AreaIndexOf(this);
    if (IsRotated(g.m_nAngle)) {
        debugPrintf("GetShowRect index:%d rect %d %d %d %d m_nTextWidth:%d m_nTextHeight:%d", index, r.left, r.top,
                    r.right, r.bottom, g.m_nTextWidth, g.m_nTextHeight);
        r = UprightBox(r, g.m_nTextWidth, g.m_nTextHeight, g.m_nHandleSize);
        debugPrintf("GetShowRect index:%d rect2 %d %d %d %d", index, r.left, r.top, r.right, r.bottom);
    }
    WriteFractions(g.m_video.Screen(), r, left, top, right, bottom);
    debugPrintf("GetShowRect index:%d rect %d %d %d %d", index, r.left, r.top, r.right, r.bottom);
    return 1;
}

int CTextDlg::SetShowRect(double left, double top, double right, double bottom)
{
    if (m_box.geometry.m_video.Screen().IsRectNull())
        PlaceVideoFrame();
    const CRect video = m_box.geometry.m_video.Screen();
    const double W = video.Width(), H = video.Height();
    const int cx = qvtx::toPixel((right - left) * W + 0.5);
    const int cy = qvtx::toPixel((bottom - top) * H + 0.5);
    const int x = qvtx::toPixel(W * left + 0.5 + video.left);
    const int y = qvtx::toPixel(H * top + 0.5 + video.top);
    const CRect asked(x, y, x + cx, y + cy);

    UpdateRollback rollback(this);
    BoxUpdate update;
    update.layout = Layout::Keep;
    update.place = [asked](const CTextDlg&, const CRect&) { return asked; };
    const AreaCopies& areas = m_box.areas;
    if (areas.m_pTextArea && areas.m_pTextArea->nType == kAreaText && areas.m_pTextListResult) {
        const BoxGeometry& g = m_box.geometry;
        const int m = g.m_nHandleSize;
        const bool vertical = areas.m_pTextArea->bVertical == 1;
        const bool rotated = IsRotated(g.m_nAngle);
        const int current = rotated ? TurnedSquareOf(g.m_nTextWidth, g.m_nTextHeight, 0).side
                                    : vertical ? g.m_nTextHeight : g.m_nTextWidth;
        const int target = vertical ? cy - m : cx - m;
        const int change = target - current;
        // A request close to the present size keeps the font; the window takes the rectangle as asked.
        if ((change < -kRefitTolerance || change > kRefitTolerance) && current > 0) {
            const int fontSize =
                qvtx::truncToInt(std::abs(target) / static_cast<double>(current) * areas.m_pTextListResult->nFontSize);
            ChangeAreas([fontSize](AreaCopies& changed) { changed.m_pTextArea->nFontSize = fontSize; });
            // The window takes the new box: a turned one its square at the asked corner, an upright
            // one in the middle of the asked rectangle where that is larger.
            update.layout = Layout::Again;
            update.place = [asked](const CTextDlg& dlg, const CRect&) {
                const SIZE size = BoxWindowSize(dlg);
                int bx = asked.left, by = asked.top;
                if (!IsRotated(dlg.Geometry().m_nAngle)) {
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
    // about it instead of moving it back to where it was.
    update.settled = [W, H](CTextDlg& dlg, const CRect& r) { dlg.AnchorAtCentreOf(r, W, H); };
    update.report = Report::None;
    // A font size whose box cannot be drawn leaves the box as it was.
    if (!RunUpdateChain(update, rollback))
        return 0;

    CRect w;
    GetWindowRect(&w);
    debugPrintf("SetShowRect index:%d rect %d %d %d %d", AreaIndexOf(this), w.left, w.top, w.right, w.bottom);
    return 1;
}

void CTextDlg::AnchorAtCentreOf(const CRect& r, double frameWidth, double frameHeight)
{
    // The background window's anchor belongs to its own sizing.
    if (m_box.background.m_nBgCount != 0 || frameWidth <= 0 || frameHeight <= 0)
        return;
    const CRect video = m_box.geometry.m_video.Screen();
    m_box.geometry.m_fCenterX = static_cast<float>((r.left - video.left + r.Width() * 0.5) / frameWidth);
    m_box.geometry.m_fCenterY = static_cast<float>((r.top - video.top + r.Height() * 0.5) / frameHeight);
}

int CTextDlg::SetScale(float scale)
{
    if (!m_box.areas.m_pTextArea)
        return 0;
    // Only a text is drawn at its scale; any other area keeps the value, so that the host reads
    // back what it set, and the call fails.
    if (m_box.areas.m_pTextArea->nType != kAreaText) {
        ChangeAreas([scale](AreaCopies& areas) { areas.m_pTextArea->fScale = scale; });
        debugPrintf("TextWndSetScale refused: area %d is not a text; its scale is kept, not drawn", AreaIndexOf(this));
        return 0;
    }
    UpdateRollback rollback(this);
    ChangeAreas([scale](AreaCopies& areas) { areas.m_pTextArea->fScale = scale; });
    BoxUpdate update;
    update.place = AboutAnchor(AnchorRounding::Single);
    return RunUpdateChain(update, rollback);
}

int CTextDlg::UpdateAngle(int angle)
{
    BoxGeometry& g = m_box.geometry;
    const int next = angle % 360;
    if (next == g.m_nAngle)
        return 1;
    CRect w;
    GetWindowRect(&w);
    const int m = g.m_nHandleSize;
    const bool turning = !IsRotated(g.m_nAngle) && IsRotated(next);
    const bool straightening = IsRotated(g.m_nAngle) && !IsRotated(next);
    if (turning) {
        const int bw = w.Width() - m, bh = w.Height() - m;
        // The square of a large box's diagonal may be beyond what a window's pictures can be.
        if (!TextBoxFits(bw, bh, next, m) || !ReservePictures(this, g.m_nTextWidth, g.m_nTextHeight, next)) {
            const std::optional<TextArea>& area = m_box.areas.m_pTextArea;
            debugPrintf("UpdateAngle index:%d a box of %d x %d cannot be turned", area ? area->nIndex : -1, bw, bh);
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
        g.m_dInsetX = square.insetX;
        g.m_dInsetY = square.insetY;
        const CRect target(x, y, x + square.side, y + square.side);
        update.place = [target](const CTextDlg&, const CRect&) { return target; };
        update.move = Move::Reshape;
    } else if (straightening) {
        // Straightening: the box inside the square becomes the window again, at the same centre.
        const double sw = w.Width() - m, sh = w.Height() - m;
        const int bw = qvtx::truncToInt(sw - 2 * sw * g.m_dInsetX);
        const int bh = qvtx::truncToInt(sh - 2 * sh * g.m_dInsetY);
        const int x = w.Width() / 2 - (bw + m) / 2 + w.left;
        const int y = w.Height() / 2 - (bh + m) / 2 + w.top;
        const CRect target(x, y, x + bw + m, y + bh + m);
        update.place = [target](const CTextDlg&, const CRect&) { return target; };
        update.move = Move::Reshape;
    }
    g.m_nAngle = next;
    return RunUpdateChain(update, rollback);
}
