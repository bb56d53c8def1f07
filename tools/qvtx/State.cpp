#include "State.h"

#include "Session.h"
#include "template/TextArea.h"

namespace qvtxtool {

namespace {

void rect(JsonWriter& json, const char* key, const float r[4])
{
    json.beginInlineArray(key);
    for (int i = 0; i < 4; ++i)
        json.value(nullptr, r[i]);
    json.endArray();
}

void writeArea(JsonWriter& json, const TextArea& a)
{
    json.beginObject();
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
        writeArea(json, c.pAreas[i]);
    json.endArray();
    json.endObject();
}

} // namespace qvtxtool
