#include "State.h"

#include "Session.h"
#include "template/AreaFields.h"

namespace qvtxtool {

namespace {

// A rectangle's four values, float or integer, on one line.
template <typename T>
void rect(JsonWriter& json, const char* key, const T (&r)[4])
{
    json.beginInlineArray(key);
    // Array elements have no name, hence the null key.
    for (int i = 0; i < 4; ++i)
        json.value(nullptr, r[i]);
    json.endArray();
}

void writeAreaFields(JsonWriter& json, const QvtxAreaState& a)
{
#define QVTX_JSON_FIELD(member, kind, ...) QVTX_IN_AREA_##kind(writeField(json, #member, a.member);)
    QVTX_AREA_FIELDS(QVTX_JSON_FIELD)
#undef QVTX_JSON_FIELD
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
        .value("visible", w.visible)
        .value("m_nAnchorPos", w.m_nAnchorPos)
        .value("composing", w.composing);
    rect(json, "caret", w.caret);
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
    // The object has no key because it is an element of the "areas" array.
    json.beginObject();
    writeAreaFields(json, s.area);
    if (s.hasWindow)
        writeWindow(json, s.window);
    else
        json.null("window");
    json.endObject();
}

} // namespace

void writeField(JsonWriter& json, const char* key, const char16_t* text)
{
    json.value(key, utf16ToUtf8(text));
}

void writeField(JsonWriter& json, const char* key, const float (&r)[4])
{
    rect(json, key, r);
}

void writeField(JsonWriter& json, const char* key, int number)
{
    json.value(key, number);
}

void writeField(JsonWriter& json, const char* key, unsigned number)
{
    json.value(key, number);
}

void writeField(JsonWriter& json, const char* key, double number)
{
    json.value(key, number);
}

std::unique_ptr<QvtxState> stateOf(SubtitleCtrl* control, int index)
{
    // Allocated on the heap and handed over to the caller, who gets a separate snapshot from each
    // call; later changes to the control do not show in it.
    auto state = std::make_unique<QvtxState>();
    // The size has to be set before the call, since the structure is passed to the host function
    // with it filled in.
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
