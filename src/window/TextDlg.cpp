#include "window/TextDlg.h"

#include "platform/afx/PaintDC.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/win/Cursors.h"
#include "platform/win/HotKeys.h"
#include "window/BoxMotion.h"
#include "window/BoxPicture.h"
#include "window/ControlState.h"

#include <cstdlib>

namespace {
constexpr int kHotKeySelectAll = 1001;
constexpr int kHotKeySelectAllNumpad = 1002;
} // namespace

IMPLEMENT_DYNAMIC(CTextDlg, CDialog)

BEGIN_MESSAGE_MAP(CTextDlg, CDialog)
ON_WM_TIMER()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_MOUSELEAVE()
ON_WM_SETCURSOR()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_HOTKEY()
ON_WM_PAINT()
ON_WM_LBUTTONDBLCLK()
ON_WM_KEYDOWN()
ON_WM_CHAR()
END_MESSAGE_MAP()

CTextDlg::CTextDlg() : CDialog(IDD_TEXTDLG)
{
    HDC screen = ::GetDC(nullptr);
    m_hMemDC = CreateCompatibleDC(screen);
    ::ReleaseDC(nullptr, screen);
}

CTextDlg::~CTextDlg()
{
    ReleasePictures(this);
    std::free(m_pTextListResult);
    std::free(m_pAreaRects);
    std::free(m_pAreaSizes);
    std::free(m_pTextArea);
    std::free(m_pBackground);
    delete m_pBitmap;
    m_pBitmap = nullptr;
    delete m_pGraphics;
    m_pGraphics = nullptr;
    if (m_hMemDC) {
        DeleteDC(m_hMemDC);
        m_hMemDC = nullptr;
    }
    m_arrLines.RemoveAll();
    m_strText.Empty();
}

// Styles, places, renders and presents the window; an interactive window also gets its cursor,
// the host-follow timer and the select-all hot keys.
BOOL CTextDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_pfnRaiseAll) {
        ModifyStyleEx(0, WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
    } else {
        ShowWindow(SW_HIDE);
        EnableWindow(FALSE);
        ModifyStyleEx(0, WS_EX_LAYERED | WS_EX_TOOLWINDOW);
    }
    PlaceWindow();
    // A window may be kept without a picture of its own (an empty box draws none), but not when the
    // memory for its picture could not be had or the screen could not take it.
    RenderTextWindow(this);
    const bool pictureMade = !m_pBitmap || m_pBitmap->GetLastStatus() != Gdiplus::OutOfMemory;
    m_bFirstPicture = UpdateTextWndLayer() && pictureMade;
    if (!m_pfnRaiseAll)
        return TRUE;
    m_hCursor = LoadCursorW(nullptr, IDC_SIZEALL);
    // Timer 1027, a cursor probe, would have no effect and is not armed.
    SetTimer(kTimerFollowHost, 5, nullptr);
    RegisterHotKey(m_hWnd, kHotKeySelectAll, MOD_CONTROL, 'A');
    RegisterHotKey(m_hWnd, kHotKeySelectAllNumpad, MOD_CONTROL, VK_NUMPAD1);
    return TRUE;
}

BOOL CTextDlg::PreTranslateMessage(MSG* msg)
{
    return CDialog::PreTranslateMessage(msg);
}

// The hot keys go first: the window handle is gone once the base has destroyed the window. A window
// that holds the focus loses it as it goes; the host destroying the control hears nothing of that.
// A message is a call into the library like an export: a control its host destroys from a
// callback the message led to stays until the outermost call returns. A window whose control is
// going gets default processing only.
LRESULT CTextDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    const LibraryCall call("CTextDlg::WindowProc");
    if (!call || ControlGoing(m_pCtrl))
        return DefWindowProc(msg, wParam, lParam);
    return CDialog::WindowProc(msg, wParam, lParam);
}

BOOL CTextDlg::DestroyWindow()
{
    m_pfnKillFocusEvent = nullptr;
    UnregisterHotKey(m_hWnd, kHotKeySelectAll);
    UnregisterHotKey(m_hWnd, kHotKeySelectAllNumpad);
    return CDialog::DestroyWindow();
}

void CTextDlg::OnHotKey(UINT id, UINT, UINT)
{
    if (id == kHotKeySelectAll || id == kHotKeySelectAllNumpad)
        SelectAllAreas();
}

// The picture comes only from the layered-window update; painting only validates the window.
void CTextDlg::OnPaint()
{
    CPaintDC dc(this);
}
