// The module's dialog resources.
#include "platform/afx/DialogResource.h"
#include "resources/Resource.h"

namespace {

// A popup with a system menu and the shell font, no controls, 316 x 183 dialog units at (0, 0).
const DialogTemplateEx kTextDlgTemplate = {
    1,                                                 // dlgVer
    0xFFFF,                                            // signature
    0,                                                 // helpID
    0,                                                 // exStyle
    WS_POPUP | WS_SYSMENU | DS_SETFONT | DS_FIXEDSYS,  // style
    0,                                                 // cDlgItems
    0,                                                 // x
    0,                                                 // y
    316,                                               // cx
    183,                                               // cy
    nullptr,                                           // menu
    nullptr,                                           // windowClass
    u"",                                               // title
    8,                                                 // pointsize
    400,                                               // weight
    0,                                                 // italic
    1,                                                 // charset: DEFAULT_CHARSET
    u"MS Shell Dlg",                                   // typeface
};

} // namespace

const DialogTemplateEx* AfxFindDialogTemplate(UINT id)
{
    return id == IDD_TEXTDLG ? &kTextDlgTemplate : nullptr;
}
