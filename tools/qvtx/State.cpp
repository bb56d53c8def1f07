#include "State.h"

#include "Session.h"

namespace qvtxtool {

namespace {

// A rectangle's four values, float or integer, on one line.
template <typename T>
void rect(JsonWriter& json, const char* key, const T (&r)[4])
{
    json.beginInlineArray(key);
    for (int i = 0; i < 4; ++i)
        json.value(nullptr, r[i]);
    json.endArray();
}

void writeAreaFields(JsonWriter& json, const QvtxAreaState& a)
{
    json.value("nType", a.nType).value("nIndex", a.nIndex);
    rect(json, "rtShow", a.rtShow);
    json.value("nMotion", a.nMotion)
        .value("dMotionTime", a.dMotionTime)
        .value("dDelay", a.dDelay)
        .value("dDuration", a.dDuration)
        .value("dFadeInTime", a.dFadeInTime)
        .value("dFadeOutTime", a.dFadeOutTime)
        .value("szText", utf16ToUtf8(a.szText))
        .value("szFontFile", utf16ToUtf8(a.szFontFile))
        .value("szFontName", utf16ToUtf8(a.szFontName))
        .value("nFontSize", a.nFontSize)
        .value("fScale", a.fScale)
        .value("clrFont", a.clrFont)
        .value("nMaxNum", a.nMaxNum)
        .value("szAlignment", utf16ToUtf8(a.szAlignment))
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
        .value("szImagePath", utf16ToUtf8(a.szImagePath))
        .value("szVideoPath", utf16ToUtf8(a.szVideoPath))
        .value("szThumbPath", utf16ToUtf8(a.szThumbPath));
}

void writeWindow(JsonWriter& json, const QvtxWindowState& w)
{
    json.beginObject("window");
    rect(json, "rect", w.rect);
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
        .value("nFontSize", w.nFontSize)
        .value("drawnFontSize", w.drawnFontSize)
        .value("visible", w.visible);
    // The window's own copy of its area: the values after edits and host calls.
    if (w.hasTextArea) {
        json.beginObject("m_pTextArea");
        writeAreaFields(json, w.m_pTextArea);
        json.endObject();
    } else {
        json.null("m_pTextArea");
    }
    json.endObject();
}

// The area as the control holds it (the template entry, placed on the frame), then its window.
void writeArea(JsonWriter& json, const QvtxState& s)
{
    json.beginObject();
    writeAreaFields(json, s.area);
    if (s.hasWindow)
        writeWindow(json, s.window);
    else
        json.null("window");
    json.endObject();
}

} // namespace

std::unique_ptr<QvtxState> stateOf(SubtitleCtrl* control, int index)
{
    auto state = std::make_unique<QvtxState>();
    state->size = sizeof(QvtxState);
    if (!qvtxHostGetState(control, index, state.get()))
        return nullptr;
    return state;
}

void writeState(JsonWriter& json, SubtitleCtrl* control, const std::function<void(JsonWriter&)>& more)
{
    const std::unique_ptr<QvtxState> c = stateOf(control, -1);
    json.beginObject();
    if (!c) {
        json.endObject();
        return;
    }
    json.value("nCount", c->nCount)
        .value("nBgCount", c->nBgCount)
        .value("fWidth", c->fWidth)
        .value("fHeight", c->fHeight)
        .value("fCenterX", c->fCenterX)
        .value("fCenterY", c->fCenterY)
        .value("nFocusIndex", c->nFocusIndex)
        .value("nOnlySaveImg", c->nOnlySaveImg)
        .value("bBgStretchMode", c->bBgStretchMode);
    // The host window on the screen, and the area whose window holds the keyboard focus (-1: none).
    rect(json, "host", c->host);
    json.value("focus", c->focus);
    if (c->hasBackground) {
        json.beginObject("background");
        json.value("szImagePath", utf16ToUtf8(c->szBgImagePath)).value("nStretch", c->nStretch);
        rect(json, "rtStretch", c->rtStretch);
        json.endObject();
    } else {
        json.null("background");
    }
    json.beginArray("areas");
    for (int i = 0; i < c->nCount; ++i)
        if (const std::unique_ptr<QvtxState> area = stateOf(control, i))
            writeArea(json, *area);
    json.endArray();
    if (more)
        more(json);
    json.endObject();
}

} // namespace qvtxtool
