// Scale, angle and show rectangle of a box: the host shapes boxes in fractions of its video frame.
#include "edit/UpdateChain.h"
#include "layout/WindowSizing.h"
#include "platform/win/DebugFormat.h"
#include "platform/win/Desktop.h"
#include "window/ControlState.h"
#include "window/TextDlg.h"
#include "platform/win/Numeric.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using qvtx::win::debugPrintf;

namespace {

constexpr int kRefitTolerance = 10;

int Diagonal(int w, int h)
{
    return qvtx::truncToInt(std::sqrt(static_cast<double>(w) * w + static_cast<double>(h) * h));
}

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
    if (m_nAngle != 0) {
        debugPrintf("GetShowRect index:%d rect %d %d %d %d m_nTextWidth:%d m_nTextHeight:%d",
                    m_pTextArea ? m_pTextArea->nIndex : 0,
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
    const int index = m_pTextArea ? m_pTextArea->nIndex : 0;
    if (m_nAngle != 0) {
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
    int cx = qvtx::toPixel((right - left) * W + 0.5);
    int cy = qvtx::toPixel((bottom - top) * H + 0.5);
    int x = qvtx::toPixel(W * left + 0.5 + m_rtVideo.left);
    int y = qvtx::toPixel(H * top + 0.5 + m_rtVideo.top);
    const int m = m_nHandleSize;

    UpdateRollback rollback(this);
    if (m_pTextArea && m_pTextArea->nType == kAreaText && m_pTextListResult) {
        const bool vertical = m_pTextArea->bVertical == 1;
        const bool rotated = m_nAngle >= 1;
        int current = rotated ? Diagonal(m_nTextWidth, m_nTextHeight) : vertical ? m_nTextHeight : m_nTextWidth;
        int target = vertical ? cy - m : cx - m;
        int change = target - current;
        // A request close to the present size keeps the font; the window takes the rectangle as asked.
        if ((change < -kRefitTolerance || change > kRefitTolerance) && current > 0) {
            m_pTextArea->nFontSize =
                qvtx::truncToInt(std::abs(target) / static_cast<double>(current) * m_pTextListResult->nFontSize);
            // A font size whose box cannot be drawn leaves the box as it was.
            if (!ResizeAndRender(this, rollback))
                return 0;
            if (rotated) {
                cx = cy = Diagonal(m_nTextWidth, m_nTextHeight) + m;
            } else {
                int fitW = m_nTextWidth + m, fitH = m_nTextHeight + m;
                if (cx - fitW > 0)
                    x += (cx - fitW) / 2;
                if (cy - fitH > 0)
                    y += (cy - fitH) / 2;
                cx = fitW;
                cy = fitH;
            }
        }
    }

    MoveWindow(x, y, cx, cy, TRUE);
    UpdateVisibleRect(CRect(x, y, x + cx, y + cy));
    UpdateTextWndLayer();
    m_nOffsetX = x - m_rtParent.left;
    m_nOffsetY = y - m_rtParent.top;
    // The new rectangle's centre becomes the anchor, so that a later text update grows the box
    // about it instead of moving it back to where it was. The background window's anchor belongs to
    // its own sizing.
    if (m_nBgCount == 0 && W > 0 && H > 0) {
        m_fCenterX = static_cast<float>((x - m_rtVideo.left + cx * 0.5) / W);
        m_fCenterY = static_cast<float>((y - m_rtVideo.top + cy * 0.5) / H);
    }

    CRect w;
    GetWindowRect(&w);
    debugPrintf("SetShowRect index:%d rect %d %d %d %d", m_pTextArea ? m_pTextArea->nIndex : 0, w.left, w.top,
                w.right, w.bottom);
    return 1;
}

int CTextDlg::SetScale(float scale)
{
    if (!m_bHasTextArea || !m_pTextArea || m_pTextArea->nType != kAreaText)
        return 0;
    UpdateRollback rollback(this);
    m_pTextArea->fScale = scale;
    if (!ResizeAndRender(this, rollback))
        return 0;

    CRect w;
    GetWindowRect(&w);
    const int m = m_nHandleSize;
    int x = w.left, y = w.top, cx, cy;
    if (m_nAngle > 0) {
        int d = Diagonal(m_nTextWidth, m_nTextHeight);
        cx = cy = d + m;
        x = w.left - (cx - w.Width()) / 2;
        y = w.top - (cy - w.Height()) / 2;
        m_dInsetX = (d - m_nTextWidth) / (2.0 * d);
        m_dInsetY = (d - m_nTextHeight) / (2.0 * d);
    } else {
        cx = m_nTextWidth + m;
        cy = m_nTextHeight + m;
        RECT p{};
        ::GetWindowRect(m_hParentWnd, &p);
        if (m_pTextArea->bVertical) {
            double anchor = static_cast<float>(m_nVideoHeight) * m_fCenterY;
            y = qvtx::toPixel(anchor - cy * 0.5 + 0.5 + m_nVideoTop + p.top);
        } else {
            x = qvtx::toPixel(static_cast<float>(m_nVideoWidth) * m_fCenterX - static_cast<float>(cx / 2) +
                                 static_cast<float>(m_nVideoLeft) + static_cast<float>(p.left));
        }
    }

    UpdateVisibleRect(CRect(x, y, x + cx, y + cy));
    MoveWindow(x, y, cx, cy, TRUE);
    m_nOffsetX = x - m_rtParent.left;
    m_nOffsetY = y - m_rtParent.top;
    UpdateTextWndLayer();

    if (m_pfnChangeEvent) {
        double l = 0, t = 0, r = 0, b = 0;
        GetShowRect(&l, &t, &r, &b);
        m_pfnChangeEvent(m_pTextArea->nIndex, 0, l, t, r, b, m_pChangeEventUser);
    }
    return 1;
}

int CTextDlg::UpdateAngle(int angle)
{
    const int next = angle % 360;
    if (next == m_nAngle)
        return 1;
    CRect w;
    GetWindowRect(&w);
    const int m = m_nHandleSize;
    const bool interactive = m_pfnRaiseAll != nullptr;
    // The window is hidden while it changes shape, so no half-moved picture is seen.
    const UINT moveFlags = SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOZORDER | (interactive ? SWP_HIDEWINDOW : 0);
    bool reshaped = false;
    CRect target;

    if (m_nAngle == 0 && next > 0) {
        int bw = w.Width() - m, bh = w.Height() - m;
        // The square of a large box's diagonal may be beyond what a window's pictures can be.
        if (!TextBoxFits(bw, bh, next, m) || !ReservePictures(this, m_nTextWidth, m_nTextHeight, next)) {
            debugPrintf("UpdateAngle index:%d a box of %d x %d cannot be turned", m_pTextArea ? m_pTextArea->nIndex : -1,
                        bw, bh);
            return 0;
        }
        int d = Diagonal(bw, bh);
        int dx = d - bw, dy = d - bh;
        int x = w.left - dx / 2, y = w.top - dy / 2;
        m_nOffsetX -= dx / 2;
        m_nOffsetY -= dy / 2;
        m_dInsetX = dx / (2.0 * d);
        m_dInsetY = dy / (2.0 * d);
        target = CRect(x, y, x + d + m, y + d + m);
        reshaped = true;
    } else if (m_nAngle > 0 && next == 0) {
        double sw = w.Width() - m, sh = w.Height() - m;
        int bw = qvtx::truncToInt(sw - 2 * sw * m_dInsetX);
        int bh = qvtx::truncToInt(sh - 2 * sh * m_dInsetY);
        int x = w.Width() / 2 - (bw + m) / 2 + w.left;
        int y = w.Height() / 2 - (bh + m) / 2 + w.top;
        // The offsets follow the window itself, so that the host-follow timer keeps it in place.
        m_nOffsetX += x - w.left;
        m_nOffsetY += y - w.top;
        target = CRect(x, y, x + bw + m, y + bh + m);
        reshaped = true;
    }

    if (reshaped) {
        UpdateVisibleRect(target);
        SetWindowPos(nullptr, target.left, target.top, target.Width(), target.Height(), moveFlags);
    }
    m_nAngle = next;
    UpdateTextWndLayer();
    if (reshaped) {
        SetWindowPos(nullptr, target.left, target.top, target.Width(), target.Height(),
                     SWP_NOACTIVATE | SWP_NOZORDER | (interactive ? SWP_SHOWWINDOW : 0));
    }
    return 1;
}
