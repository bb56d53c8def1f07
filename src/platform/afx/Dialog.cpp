/*
 * Turns a dialog template into a live window. Create looks the template up, converts its dialog
 * units to pixels and creates the window hidden, with this object hooked so that the window
 * procedure can attach it. It then sends WM_INITDIALOG, which the message map routes to
 * OnInitDialog, and shows the window last, if the template asks for it.
 */
#include "platform/afx/Dialog.h"

#include "platform/afx/DialogResource.h"
#include "platform/win/Cursors.h"
#include "platform/win/Desktop.h"
#include "platform/win/Window.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

const WCHAR* const kDialogClassName = u"#32770";

namespace {

// The average character of "MS Shell Dlg" at 8 points on a 96-dpi screen.
constexpr SIZE kShellDlgBaseUnits{6, 13};

void registerDialogClass()
{
    static bool registered = false;
    if (registered)
        return;
    WNDCLASSW cls{CS_DBLCLKS, &CWnd::AfxWndProc, nullptr, LoadCursorW(nullptr, IDC_ARROW), kDialogClassName};
    RegisterClassW(&cls);
    registered = true;
}

int scale(int units, int base, int divisor)
{
    // Multiplies before dividing, so the fraction is lost only once: 50 units at base 6 over 4
    // give 300 / 4 = 75, while 6 / 4 first would give 50.
    return units * base / divisor;
}

} // namespace

SIZE AfxDialogBaseUnits(const DialogTemplateEx& dialog)
{
    if (!(dialog.style & DS_SETFONT) || dialog.pointsize == 0)
        return kShellDlgBaseUnits;
    // Both divisions truncate: 9 points give 54 / 8 = 6 by 117 / 8 = 14.
    return SIZE{kShellDlgBaseUnits.cx * dialog.pointsize / 8, kShellDlgBaseUnits.cy * dialog.pointsize / 8};
}

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
END_MESSAGE_MAP()

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    const DialogTemplateEx* dialog = AfxFindDialogTemplate(templateId);
    if (!dialog || m_hWnd)
        return FALSE;
    registerDialogClass();
    m_nIDHelp = templateId;
    m_pParentWnd = parent;
    SIZE base = AfxDialogBaseUnits(*dialog);
    int x = scale(dialog->x, base.cx, 4);
    int y = scale(dialog->y, base.cy, 8);
    int width = scale(dialog->cx, base.cx, 4);
    int height = scale(dialog->cy, base.cy, 8);
    // Must come before the create call: the first message arrives while CreateWindowExW is still
    // running, and AfxWndProc attaches this object on it.
    HookWindowCreate(this);
    HWND hwnd = CreateWindowExW(dialog->exStyle, dialog->windowClass ? dialog->windowClass : kDialogClassName,
                                dialog->title ? dialog->title : u"", dialog->style & ~WS_VISIBLE, x, y, width,
                                height, parent ? parent->m_hWnd : nullptr, nullptr);
    UnhookWindowCreate();
    if (!hwnd || m_hWnd != hwnd)
        return FALSE;
    SendMessage(WM_INITDIALOG, 0, 0);
    // OnInitDialog may have destroyed the window, which clears m_hWnd, so the handle is tested
    // again here and in the result.
    if (m_hWnd && (dialog->style & WS_VISIBLE))
        ShowWindow(SW_SHOWNORMAL);
    return m_hWnd != nullptr;
}

BOOL CDialog::OnInitDialog()
{
    return TRUE;
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM)
{
    return OnInitDialog();
}
