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
#include "window/FocusCoordination.h"

#include <utility>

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
    m_picture.m_hMemDC = CreateCompatibleDC(screen);
    ::ReleaseDC(nullptr, screen);
}

CTextDlg::~CTextDlg()
{
    ReleasePictures(this);
    ReleasePicture();
    if (m_picture.m_hMemDC) {
        DeleteDC(m_picture.m_hMemDC);
        m_picture.m_hMemDC = nullptr;
    }
}

void CTextDlg::AttachTo(HostLink host)
{
    m_host = std::move(host);
}

void CTextDlg::SetTextArea(const TextArea& area)
{
    ChangeAreas([&](AreaCopies& areas) { areas.m_pTextArea = area; });
}

void CTextDlg::SetBackground(const BgRecord& background, int count, float width, float height, float centerX,
                             float centerY)
{
    BackgroundLayout& b = m_box.background;
    b.m_pBackground = background;
    b.m_nBgCount = count;
    b.m_fWidth = width;
    b.m_fHeight = height;
    m_box.geometry.m_fCenterX = centerX;
    m_box.geometry.m_fCenterY = centerY;
}

void CTextDlg::SetCallbacks(const HostCallbacks& callbacks)
{
    m_callbacks = callbacks;
}

void CTextDlg::SetState(const BoxState& state)
{
    // The area copies come back with the rest, and count as changed as every other change of them.
    ChangeAreas([&](AreaCopies&) { m_box = state; });
}

void CTextDlg::ReleasePicture()
{
    delete m_picture.m_pBitmap;
    m_picture.m_pBitmap = nullptr;
    delete m_picture.m_pGraphics;
    m_picture.m_pGraphics = nullptr;
}

// Styles, places, renders and presents the window; an interactive window also gets its cursor,
// the host-follow timer and the select-all hot keys.
BOOL CTextDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_callbacks.m_pfnRaiseAll) {
        ModifyStyleEx(0, WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
    } else {
        ShowWindow(SW_HIDE);
        EnableWindow(FALSE);
        ModifyStyleEx(0, WS_EX_LAYERED | WS_EX_TOOLWINDOW);
    }
    PlaceWindow();
    // A window may be kept without a picture of its own (an empty box draws none), but not when the
    // memory for its picture could not be had or the screen could not take it.
    RenderTextWindow();
    const Gdiplus::Bitmap* bitmap = m_picture.m_pBitmap;
    const bool pictureMade = !bitmap || bitmap->GetLastStatus() != Gdiplus::OutOfMemory;
    m_picture.m_bFirstPicture = UpdateTextWndLayer() && pictureMade;
    if (!m_callbacks.m_pfnRaiseAll)
        return TRUE;
    m_input.m_hCursor = LoadCursorW(nullptr, IDC_SIZEALL);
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
    if (!call || ControlGoing(m_host.m_pCtrl))
        return DefWindowProc(msg, wParam, lParam);
    return CDialog::WindowProc(msg, wParam, lParam);
}

BOOL CTextDlg::DestroyWindow()
{
    m_callbacks.m_pfnKillFocusEvent = nullptr;
    UnregisterHotKey(m_hWnd, kHotKeySelectAll);
    UnregisterHotKey(m_hWnd, kHotKeySelectAllNumpad);
    return CDialog::DestroyWindow();
}

void CTextDlg::OnHotKey(UINT id, UINT, UINT)
{
    // Ctrl+A selects the text of the current control's box being edited, and every box otherwise.
    if (id == kHotKeySelectAll && g_pSubtitleCtrl)
        if (CTextDlg* edited = EditedBox(g_pSubtitleCtrl)) {
            edited->SelectAllText();
            return;
        }
    if (id == kHotKeySelectAll || id == kHotKeySelectAllNumpad)
        SelectAllAreas();
}

// The picture comes only from the layered-window update; painting only validates the window.
void CTextDlg::OnPaint()
{
    CPaintDC dc(this);
}
