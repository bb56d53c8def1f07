#include "State.h"

#include "Session.h"
#include "template/TextArea.h"
#include "window/TextDlg.h"

namespace qvtxtool {

namespace {

void rect(JsonWriter& json, const char* key, const float r[4])
{
    json.beginInlineArray(key);
    for (int i = 0; i < 4; ++i)
        json.value(nullptr, r[i]);
    json.endArray();
}

void writeAreaFields(JsonWriter& json, const TextArea& a);

void writeWindow(JsonWriter& json, SubtitleCtrl* control, int index, const CTextDlg& w)
{
    json.beginObject("window");
    int rect[4] = {};
    qvtxHostGetWindowRect(TextWndGetWindowHwnd(control, index), rect);
    json.beginInlineArray("rect");
    for (int v : rect)
        json.value(nullptr, v);
    json.endArray();
    json.value("m_nTextWidth", w.m_nTextWidth)
        .value("m_nTextHeight", w.m_nTextHeight)
        .value("m_nVideoWidth", w.m_nVideoWidth)
        .value("m_nVideoHeight", w.m_nVideoHeight)
        .value("m_nVideoLeft", w.m_nVideoLeft)
        .value("m_nVideoTop", w.m_nVideoTop)
        .value("m_nAngle", w.m_nAngle)
        .value("m_bSelected", w.m_bSelected)
        .value("m_bEditing", w.m_bEditing)
        .value("m_bFixed", w.m_bFixed)
        .value("m_nCaretPos", w.m_nCaretPos)
        .value("m_bMoving", w.m_bMoving)
        .value("m_nHitTest", w.m_nHitTest)
        .value("m_bHasFocus", w.m_bHasFocus)
        .value("m_nOffsetX", w.m_nOffsetX)
        .value("m_nOffsetY", w.m_nOffsetY)
        .value("m_fCenterX", w.m_fCenterX)
        .value("m_fCenterY", w.m_fCenterY)
        .value("nFontSize", w.m_pTextListResult ? w.m_pTextListResult->nFontSize : 0)
        .value("drawnFontSize", w.m_pTextListResult ? static_cast<int>(w.m_pTextListResult->nFontSize *
                                                                       w.m_pTextListResult->fScale)
                                                    : 0)
        .value("visible", qvtxHostIsWindowVisible(TextWndGetWindowHwnd(control, index)));
    // The window's own copy of its area: the values after edits and host calls.
    if (w.m_pTextArea) {
        json.beginObject("m_pTextArea");
        writeAreaFields(json, *w.m_pTextArea);
        json.endObject();
    } else {
        json.null("m_pTextArea");
    }
    json.endObject();
}

void writeAreaFields(JsonWriter& json, const TextArea& a)
{
    json.value("nType", a.nType).value("nIndex", a.nIndex);
    rect(json, "rtShow", a.rtShow);
    json.value("nMotion", a.nMotion)
        .value("dMotionTime", a.dMotionTime)
        .value("dDelay", a.dDelay)
        .value("dDuration", a.dDuration)
        .value("dFadeInTime", a.dFadeInTime)
        .value("dFadeOutTime", a.dFadeOutTime)
        .value("szText", narrow(a.szText))
        .value("szFontFile", narrow(a.szFontFile))
        .value("szFontName", narrow(a.szFontName))
        .value("nFontSize", a.nFontSize)
        .value("fScale", a.fScale)
        .value("clrFont", a.clrFont)
        .value("nMaxNum", a.nMaxNum)
        .value("szAlignment", narrow(a.szAlignment))
        .value("dAlpha", a.dAlpha)
        .value("nStrokeWidth", a.nStrokeWidth)
        .value("clrStroke", a.clrStroke)
        .value("nAngle", a.nAngle)
        .value("nShadow", a.nShadow)
        .value("clrShadow", a.clrShadow)
        .value("bMultiLine", a.bMultiLine)
        .value("bBold", a.bBold)
        .value("bItalic", a.bItalic)
        .value("bUnderline", a.bUnderline)
        .value("bVertical", a.bVertical)
        .value("bUseBackClr", a.bUseBackClr)
        .value("clrBack", a.clrBack)
        .value("dBackColorAlpha", a.dBackColorAlpha)
        .value("clrRect", a.clrRect)
        .value("szImagePath", narrow(a.szImagePath))
        .value("szVideoPath", narrow(a.szVideoPath))
        .value("szThumbPath", narrow(a.szThumbPath));
}

// The area as the control holds it (the template entry, placed on the frame), then its window.
void writeArea(JsonWriter& json, SubtitleCtrl* control, const TextArea& a)
{
    json.beginObject();
    writeAreaFields(json, a);
    if (a.pTextDlg)
        writeWindow(json, control, a.nIndex, *a.pTextDlg);
    else
        json.null("window");
    json.endObject();
}

} // namespace

void writeState(JsonWriter& json, SubtitleCtrl* control)
{
    const SubtitleCtrl& c = *control;
    json.beginObject();
    json.value("nCount", c.nCount)
        .value("nBgCount", c.nBgCount)
        .value("fWidth", c.fWidth)
        .value("fHeight", c.fHeight)
        .value("fCenterX", c.fCenterX)
        .value("fCenterY", c.fCenterY)
        .value("nFocusIndex", c.nFocusIndex)
        .value("nOnlySaveImg", c.nOnlySaveImg)
        .value("bBgStretchMode", c.bBgStretchMode);
    // The host window on the screen, and the area whose window holds the keyboard focus (-1: none).
    int host[4] = {};
    qvtxHostGetWindowRect(c.hParent, host);
    json.beginInlineArray("host");
    for (int v : host)
        json.value(nullptr, v);
    json.endArray();
    int focus = -1;
    for (int i = 0; i < c.nCount && focus < 0; ++i)
        if (c.pAreas[i].pTextDlg && TextWndGetWindowHwnd(control, i) == qvtxHostGetFocus())
            focus = i;
    json.value("focus", focus);
    if (c.pBackground) {
        json.beginObject("background");
        json.value("szImagePath", narrow(c.pBackground->szImagePath)).value("nStretch", c.pBackground->nStretch);
        rect(json, "rtStretch", c.pBackground->rtStretch);
        json.endObject();
    } else {
        json.null("background");
    }
    json.beginArray("areas");
    for (int i = 0; i < c.nCount; ++i)
        writeArea(json, control, c.pAreas[i]);
    json.endArray();
    json.endObject();
}

} // namespace qvtxtool
