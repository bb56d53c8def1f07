/*
 * Checks the MFC-style dialog layer: building a window from a resource, routing messages through
 * the message map, and the tie between a C++ object and its window handle. ProbeDialog appends a
 * word to its trace in most handlers, so a single string comparison covers which handlers ran, in
 * what order and with which parameters. Tests that look at later events clear the trace after
 * Create, because creation already records the initialisation. Input is injected and reaches the
 * handlers once messages are pumped.
 */
#include "platform/PlatformFixture.h"

#include "platform/afx/Dialog.h"
#include "platform/win/Cursors.h"
#include "platform/win/HotKeys.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "resources/Resource.h"

#include <string>

using namespace qvtx;
using qvtx::test::PlatformTest;

namespace {

using Dialog = PlatformTest;

// Each trace entry ends in a space, so entries can be joined and compared as one literal.
class ProbeDialog : public CDialog {
public:
    ProbeDialog() : CDialog(IDD_TEXTDLG) {}

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // Records whether the handle is live and already mapped to this object during
        // initialisation, which is when a real dialog would start using its window.
        initSawWindow = IsWindow(m_hWnd) && CWnd::FromHandlePermanent(m_hWnd) == this;
        trace += "init ";
        return TRUE;
    }
    void OnTimer(UINT_PTR id) { trace += "timer " + std::to_string(id) + " "; }
    void OnLButtonDown(UINT flags, CPoint p)
    {
        trace += "down " + std::to_string(flags) + " " + std::to_string(p.x) + "," + std::to_string(p.y) + " ";
    }
    void OnLButtonDblClk(UINT, CPoint) { trace += "dblclk "; }
    void OnHotKey(UINT id, UINT modifiers, UINT key)
    {
        trace += "hotkey " + std::to_string(id) + " " + std::to_string(modifiers) + " " + std::to_string(key) + " ";
    }
    // Gives the message its default processing, which shows the class cursor.
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message)
    {
        cursorWindow = window;
        CDialog::OnSetCursor(window, hitTest, message);
        return TRUE;
    }
    // Runs at the end of window destruction, so "gone" in the trace marks that the object has been
    // told its window no longer exists.
    void PostNcDestroy() override { trace += "gone "; }

    std::string trace;
    bool initSawWindow = false;
    CWnd* cursorWindow = nullptr;

    DECLARE_MESSAGE_MAP()
};

// A message reaches a handler of this class through its entry here; those without an entry go on
// to CDialog. A mouse button release, for instance, leaves no trace.
BEGIN_MESSAGE_MAP(ProbeDialog, CDialog)
ON_WM_TIMER()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_HOTKEY()
ON_WM_SETCURSOR()
END_MESSAGE_MAP()

TEST_F(Dialog, CreateBuildsTheWindowFromTheResourceAndInitialisesItFirst)
{
    ProbeDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_TEXTDLG, nullptr));
    EXPECT_EQ(dialog.trace, "init ");
    EXPECT_TRUE(dialog.initSawWindow);
    HWND hwnd = dialog.m_hWnd;
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), &dialog);
    // The dialog-specific DS_ bits stay in the style word, and WS_VISIBLE is absent, so the window
    // starts hidden.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)), WS_POPUP | WS_SYSMENU | DS_SETFONT | DS_FIXEDSYS);
    EXPECT_EQ(GetWindowLongW(hwnd, GWL_EXSTYLE), 0);
    EXPECT_FALSE(IsWindowVisible(hwnd));
    RECT r;
    GetWindowRect(hwnd, &r);
    // 316 x 183 dialog units with the shell font's 6 x 13 pixel character.
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    // Horizontal units are quarters of the character width and vertical units eighths of its
    // height: 316 x 6 / 4 = 474, and 183 x 13 / 8 = 297.4, which becomes 297.
    EXPECT_EQ(r.right, 474);
    EXPECT_EQ(r.bottom, 297);

    EXPECT_FALSE(dialog.Create(IDD_TEXTDLG, nullptr));  // already has a window
    ProbeDialog other;
    // An id without a dialog resource makes Create fail and leaves the object without a window.
    EXPECT_FALSE(other.Create(4001, nullptr));
    EXPECT_EQ(other.m_hWnd, nullptr);
}

TEST_F(Dialog, TheMessageMapUnpacksParametersForEachHandler)
{
    ProbeDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_TEXTDLG, nullptr));
    dialog.trace.clear();
    // Placing the corner at (100, 100) makes the screen point (110, 120) arrive as 10,20 in the
    // handler.
    SetWindowPos(dialog.m_hWnd, HWND_TOP, 100, 100, 50, 50, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    dialog.SetTimer(1025, 5, nullptr);
    ASSERT_TRUE(RegisterHotKey(dialog.m_hWnd, 1001, MOD_CONTROL, 'A'));

    // Starts from a different cursor, so that finding the arrow at the end proves WM_SETCURSOR was
    // processed.
    SetCursor(LoadCursorW(nullptr, IDC_SIZEALL));
    win::injectMouseMove(110, 120);
    win::injectMouseDown();
    win::injectMouseUp();
    win::injectMouseDown();  // the dialog class asks for double clicks
    win::injectKeyDown(VK_CONTROL);
    win::injectKeyDown('A');
    win::pumpMessages(5);
    // The 1 after "down" is the left button flag, 2 is MOD_CONTROL and 65 is 'A'. The second press
    // arrives as a double click instead of another "down", and the timer comes after the input.
    EXPECT_EQ(dialog.trace, "down 1 10,20 dblclk hotkey 1001 2 65 timer 1025 ");
    EXPECT_EQ(dialog.cursorWindow, &dialog);
    EXPECT_EQ(win::cursorId(GetCursor()), OCR_ARROW);  // the default processing of WM_SETCURSOR
}

TEST_F(Dialog, DestructionDetachesTheObject)
{
    ProbeDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_TEXTDLG, nullptr));
    HWND hwnd = dialog.m_hWnd;
    dialog.trace.clear();
    EXPECT_TRUE(dialog.DestroyWindow());
    EXPECT_EQ(dialog.trace, "gone ");
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
    // With no window attached any more, a second DestroyWindow reports failure.
    EXPECT_FALSE(dialog.DestroyWindow());

    // Kept outside the inner scope so that the handle can be checked after the object is gone: its
    // destructor must take the window with it.
    HWND orphan;
    {
        ProbeDialog shortLived;
        ASSERT_TRUE(shortLived.Create(IDD_TEXTDLG, nullptr));
        orphan = shortLived.m_hWnd;
    }
    EXPECT_FALSE(IsWindow(orphan));
}

TEST_F(Dialog, WindowsTheFrameworkDidNotCreateGetStandIns)
{
    HWND plain = popup(0, 0, 10, 10);
    CWnd* standIn = CWnd::FromHandle(plain);
    ASSERT_NE(standIn, nullptr);
    EXPECT_EQ(standIn->m_hWnd, plain);
    EXPECT_EQ(CWnd::FromHandle(plain), standIn);
    EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
    ProbeDialog dialog;
    EXPECT_TRUE(dialog.IsKindOf(RUNTIME_CLASS(CDialog)));
    EXPECT_TRUE(dialog.IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_FALSE(standIn->IsKindOf(RUNTIME_CLASS(CDialog)));
}

} // namespace
