// The records read from a template: one TextArea per element, the background record, and the
// control object SubtitleCtrl that every export takes as its handle.
#pragma once

#include "platform/win/WinTypes.h"
#include "template/AreaFields.h"
#include "template/RecordLayout.h"

#include <cstddef>

class CTextDlg;

constexpr int kTextCapacity = 1024;  // UTF-16 units, terminator included
constexpr int kNameCapacity = 64;
constexpr int kPathCapacity = 1024;
constexpr int kBgPathCapacity = 260;

struct TextArea {
    int nType;  // 0 text, 1 colour rectangle, 2 image (also background areas), 3 video
    int nIndex;
    CTextDlg* pTextDlg;
    float rtShow[4];  // left, top, right inset, bottom inset, as fractions of the frame
    int nMotion;
    double dMotionTime;
    double dDelay;
    double dDuration;
    double dFadeInTime;
    double dFadeOutTime;
    WCHAR szText[kTextCapacity];
    WCHAR szFontFile[kNameCapacity];
    WCHAR szFontName[kNameCapacity];
    int nFontSize;
    double fScale;
    COLORREF clrFont;
    int nMaxNum;
    WCHAR szAlignment[kNameCapacity];
    double dAlpha;
    int nStrokeWidth;
    COLORREF clrStroke;
    int nAngle;
    int nShadow;
    COLORREF clrShadow;
    int bMultiLine;
    int bBold;
    int bItalic;
    int bUnderline;
    int bVertical;
    int bUseBackClr;
    COLORREF clrBack;
    double dBackColorAlpha;
    COLORREF clrRect;
    WCHAR szImagePath[kPathCapacity];
    WCHAR szVideoPath[kPathCapacity];
    WCHAR szThumbPath[kPathCapacity];
};

#define QVTX_TEXTAREA_STEP(member, kind, ...) QVTX_IN_TEXTAREA_##kind(QVTX_CHAIN_FIELD(chain, TextArea, member))
static_assert(HoldsFields<TextArea>(alignof(std::max_align_t), [](FieldChain& chain) { QVTX_AREA_FIELDS(QVTX_TEXTAREA_STEP) }),
              "TextArea declares the fields of AreaFields.h in their order");
#undef QVTX_TEXTAREA_STEP

struct BgRecord {
    WCHAR szImagePath[kBgPathCapacity];
    int nStretch;
    float rtStretch[4];
};

struct SubtitleCtrl {
    TextArea* pAreas;
    int nCount;
    BgRecord* pBackground;
    int nBgCount;
    float fWidth;
    float fHeight;
    float fCenterX;
    float fCenterY;
    int nFocusIndex;
    HWND hParent;
    int nOnlySaveImg;
    int bBgStretchMode;
};

enum AreaType { kAreaText = 0, kAreaColorRect = 1, kAreaImage = 2, kAreaVideo = 3 };
