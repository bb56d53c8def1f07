// The window's timers: following the host window (1025) and the caret blink (1026).
#include "platform/win/DebugFormat.h"
#include "platform/win/Desktop.h"
#include "platform/win/Numeric.h"
#include "window/BoxMotion.h"
#include "window/ControlState.h"
#include "window/TextDlg.h"
#include "window/UpdateChain.h"

#include <cmath>

using qvtx::win::debugPrintf;

void CTextDlg::OnTimer(UINT_PTR id)
{
    if (id == kTimerFollowHost) {
        FollowHost();
    } else if (id == kTimerCaretBlink) {
        m_box.edit.m_bCaretShow = !m_box.edit.m_bCaretShow;
        RedrawArea(this);
    }
}

// Keeps the box glued to the host window: a move carries it along by its offsets; a resize scales
// its offsets and display scale with the video frame.
void CTextDlg::FollowHost()
{
    CRect p;
    ::GetWindowRect(m_host.m_hParentWnd, &p);
    if (p == m_rtParent)
        return;
    BoxGeometry& g = m_box.geometry;
    const VideoFrame video = g.m_video;
    PlaceVideoFrame();
    // The box keeps its offsets from the host's corner, at its size and without a new picture.
    auto followCorner = [&] {
        SetWindowPos(nullptr, p.left + g.m_nOffsetX, p.top + g.m_nOffsetY, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    };

    if (p.Width() == m_rtParent.Width() && p.Height() == m_rtParent.Height()) {
        SetWindowPos(nullptr, p.left + g.m_nOffsetX, p.top + g.m_nOffsetY, 0, 0,
                     SWP_NOSIZE | SWP_NOREDRAW | SWP_NOZORDER | (m_box.edit.m_bSelected ? 0 : SWP_NOACTIVATE));
        m_rtParent = p;
        return;
    }
    if (g.m_video.width <= 0) {
        // A frame without width has no scale: the box waits, as it was, until the frame has a
        // size again, and is then scaled against the frame it had.
        g.m_video = video;
        return;
    }
    if (video.width <= 0) {
        // No frame to scale from: the box only follows the host's corner.
        followCorner();
        m_rtParent = p;
        return;
    }

    const double f = static_cast<double>(g.m_video.width) / video.width;
    const int x = qvtx::toPixel(g.m_nOffsetX * f + p.left + 0.5);
    const int y = qvtx::toPixel(g.m_nOffsetY * f + p.top + 0.5);
    UpdateRollback rollback(this);
    if (m_box.areas.m_pTextArea)
        ChangeAreas([f](AreaCopies& areas) { areas.m_pTextArea->fScale *= f; });
    debugPrintf("fScale:%.3f m_pTextListResult->fScale:%.3f", f,
                m_box.areas.m_pTextListResult ? m_box.areas.m_pTextListResult->fScale : 0.0);
    m_rtParent = p;
    BoxUpdate update;
    update.place = [x, y](const CTextDlg& dlg, const CRect&) {
        const SIZE size = BoxWindowSize(dlg);
        return CRect(x, y, x + size.cx, y + size.cy);
    };
    update.report = Report::None;
    // A box that cannot be had at the new scale stays as it was and only follows the host's corner.
    if (!RunUpdateChain(update, rollback))
        followCorner();
}
