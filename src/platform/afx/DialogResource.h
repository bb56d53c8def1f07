// Dialog resources: the extended dialog templates a module carries, found by their id.
#pragma once

#include "platform/win/WinTypes.h"

struct DialogTemplateEx {
    WORD dlgVer;     // 1
    WORD signature;  // 0xFFFF: the extended form
    DWORD helpID;
    DWORD exStyle;
    DWORD style;
    WORD cDlgItems;
    short x;  // dialog units
    short y;
    short cx;
    short cy;
    const WCHAR* menu;         // null: none
    const WCHAR* windowClass;  // null: the dialog class
    const WCHAR* title;
    WORD pointsize;  // with DS_SETFONT
    WORD weight;
    BYTE italic;
    BYTE charset;
    const WCHAR* typeface;
};

// The module's dialog template with this id, or null. The module's resources define it, as a
// module's compiled resources are linked into it.
const DialogTemplateEx* AfxFindDialogTemplate(UINT id);

// Dialog units to pixels with the template font's average character size: x by width / 4,
// y by height / 8.
SIZE AfxDialogBaseUnits(const DialogTemplateEx& dialog);
