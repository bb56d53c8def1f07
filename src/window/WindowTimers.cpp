// The window's timers: following the host window (1025) and the caret blink (1026).
#include "platform/win/DebugFormat.h"
#include "platform/win/Desktop.h"
#include "platform/win/Numeric.h"
#include "window/BoxMotion.h"
#include "window/ControlState.h"
#include "window/TextDlg.h"
#include "window/TextWndSizing.h"
#include "window/UpdateChain.h"

#include <cmath>

using qvtx::win::debugPrintf;

void CTextDlg::OnTimer(UINT_PTR id)
{
    if (id == kTimerFollowHost) {
        FollowHost();
    } else if (id == kTimerCaretBlink) {
        m_bCaretShow = !m_bCaretShow;
        RedrawArea(this);
    }
}

// Keeps the box glued to the host window: a move carries it along by its offsets; a resize scales
// its offsets and display scale with the video frame.
void CTextDlg::FollowHost()
{
    CRect p;
    ::GetWindowRect(m_hParentWnd, &p);
    if (p == m_rtParent)
        return;
    const int videoWidth = m_nVideoWidth, videoHeight = m_nVideoHeight;
    const int videoLeft = m_nVideoLeft, videoTop = m_nVideoTop;
    const CRect video = m_rtVideo;
    PlaceVideoFrame(this);
    // The box keeps its offsets from the host's corner, at its size and without a new picture.
    auto followCorner = [&] {
        SetWindowPos(nullptr, p.left + m_nOffsetX, p.top + m_nOffsetY, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    };

    if (p.Width() == m_rtParent.Width() && p.Height() == m_rtParent.Height()) {
        SetWindowPos(nullptr, p.left + m_nOffsetX, p.top + m_nOffsetY, 0, 0,
                     SWP_NOSIZE | SWP_NOREDRAW | SWP_NOZORDER | (m_bSelected ? 0 : SWP_NOACTIVATE));
        m_rtParent = p;
        return;
    }
    if (m_nVideoWidth <= 0) {
        // A frame without width has no scale: the box waits, as it was, until the frame has a
        // size again, and is then scaled against the frame it had.
        m_nVideoWidth = videoWidth;
        m_nVideoHeight = videoHeight;
        m_nVideoLeft = videoLeft;
        m_nVideoTop = videoTop;
        m_rtVideo = video;
        return;
    }
    if (videoWidth <= 0) {
        // No frame to scale from: the box only follows the host's corner.
        followCorner();
        m_rtParent = p;
        return;
    }

    const double f = static_cast<double>(m_nVideoWidth) / videoWidth;
    const int x = qvtx::toPixel(m_nOffsetX * f + p.left + 0.5);
    const int y = qvtx::toPixel(m_nOffsetY * f + p.top + 0.5);
    UpdateRollback rollback(this);
    if (m_pTextArea) {
        m_pTextArea->fScale *= f;
        ++m_nAreaChanges;
    }
    debugPrintf("fScale:%.3f m_pTextListResult->fScale:%.3f", f, m_pTextListResult ? m_pTextListResult->fScale : 0.0);
    m_rtParent = p;
    BoxUpdate update;
    update.place = [x, y](const CTextDlg& dlg, const CRect&) {
        const SIZE size = BoxWindowSize(dlg);
        return CRect(x, y, x + size.cx, y + size.cy);
    };
    update.report = Report::None;
    // A box that cannot be had at the new scale stays as it was and only follows the host's corner.
    if (!RunUpdateChain(this, update, rollback))
        followCorner();
}
