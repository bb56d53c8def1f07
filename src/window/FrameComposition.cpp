#include "window/FrameComposition.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/win/DebugFormat.h"
#include "platform/win/Desktop.h"
#include "render/ImageExport.h"
#include "window/BoxExport.h"
#include "window/BoxPicture.h"
#include "window/ControlState.h"
#include "window/TextDlg.h"

#include <memory>
#include <vector>

using namespace Gdiplus;
using qvtx::win::debugPrintf;

namespace {

// The control's shown windows that have a picture of their own, bottom of the screen's stack first.
std::vector<CTextDlg*> ShownWindowsBottomUp(SubtitleCtrl* ctrl)
{
    std::vector<CTextDlg*> shown;
    ForEachAreaWindow(ctrl, [&](int, CTextDlg* dlg) {
        if (dlg->m_pTextArea && dlg->m_pTextArea->nType != kAreaVideo && dlg->IsWindowVisible())
            shown.push_back(dlg);
    });
    std::vector<CTextDlg*> ordered;
    const std::vector<HWND>& stack = qvtx::win::Desktop::instance().zOrder();
    for (auto w = stack.rbegin(); w != stack.rend(); ++w)
        for (CTextDlg* dlg : shown)
            if (dlg->GetSafeHwnd() == *w)
                ordered.push_back(dlg);
    return ordered;
}

} // namespace

int ComposeFrame(SubtitleCtrl* ctrl, Bitmap& frame)
{
    const int width = static_cast<int>(frame.GetWidth()), height = static_cast<int>(frame.GetHeight());
    const std::vector<CTextDlg*> windows = ShownWindowsBottomUp(ctrl);
    for (CTextDlg* dlg : windows) {
        if (dlg->m_nVideoWidth <= 0) {
            debugPrintf("ComposeFrame failed! area %d has no video frame to scale", dlg->m_pTextArea->nIndex);
            return 0;
        }
        if (!PictureReadable(*dlg->m_pTextArea, MediaFolderOf(dlg), "ComposeFrame"))
            return 0;
    }
    Graphics graphics(&frame);
    for (CTextDlg* dlg : windows) {
        EndEditing(dlg);
        std::unique_ptr<Bitmap> canvas;
        const ScaledExport made = DrawScaledCanvas(dlg, width, height, ExportLimit::None, "ComposeFrame", canvas);
        if (made == ScaledExport::Failed)
            return 0;
        if (made == ScaledExport::Unscaled)
            continue;
        const FramePlacement at = PlaceOnFrame(*dlg, width);
        graphics.DrawImage(canvas.get(), static_cast<int>(at.canvas.x), static_cast<int>(at.canvas.y),
                           static_cast<int>(canvas->GetWidth()), static_cast<int>(canvas->GetHeight()));
    }
    return 1;
}

int FrameBoxOf(SubtitleCtrl* ctrl, int index, int width, RECT* box)
{
    CTextDlg* dlg = AreaWindow(ctrl, index);
    if (!dlg || !box || dlg->m_nVideoWidth <= 0)
        return 0;
    *box = PlaceOnFrame(*dlg, width).box;
    return 1;
}
