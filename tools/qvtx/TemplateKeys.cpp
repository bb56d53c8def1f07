/*
 * Holds the table of template members and answers questions about it by scope. Each row ties a
 * JSON key to its value kind, a field name and an optional range. keysOf collects the rows of one
 * scope and, for the list scopes, adds the shared members; findKey builds those collections once
 * and searches them without regard to case. A key has meaning only together with its scope: "name"
 * appears under the root, image and video, with a different field name in each.
 */
#include "TemplateKeys.h"

#include <strings.h>

namespace qvtxtool {

namespace {

// Used as a pair in the last two columns. A range test has to look for min > max first, because no
// number lies between 1 and 0.
constexpr double kNone = 1, kNoneMax = 0; // min > max: no range
// The largest 32-bit signed value, used as the upper bound where a row limits an integer only to
// being non-negative.
constexpr double kInt32Max = 2147483647.0;

using K = ValueKind;

// Members that every element list has.
const TemplateKey kCommon[] = {
    {Scope::Text, "showRect", K::Rect, "rtShow", 0, kNone, kNoneMax},
    {Scope::Text, "motion", K::Integer, "nMotion", 0, kNone, kNoneMax},
    {Scope::Text, "motionTime", K::Real, "dMotionTime", 0, kNone, kNoneMax},
    {Scope::Text, "delay", K::Real, "dDelay", 0, kNone, kNoneMax},
    {Scope::Text, "duration", K::Real, "dDuration", 0, kNone, kNoneMax},
    {Scope::Text, "fadeInTime", K::Real, "dFadeInTime", 0, kNone, kNoneMax},
    {Scope::Text, "fadeOutTime", K::Real, "dFadeOutTime", 0, kNone, kNoneMax},
};

// Rows carry their own scope, so their order across scopes does not matter; within a scope it is
// the order in which keysOf returns them. A member shared by all the list scopes belongs in
// kCommon instead, or it would have to be repeated here for each.
const TemplateKey kKeys[] = {
    {Scope::Root, "name", K::String, "name", 260, kNone, kNoneMax},
    {Scope::Root, "width", K::FlexReal, "fWidth", 0, 0, 1},
    {Scope::Root, "height", K::FlexReal, "fHeight", 0, 0, 1},
    {Scope::Root, "centerX", K::FlexReal, "fCenterX", 0, 0, 1},
    {Scope::Root, "centerY", K::FlexReal, "fCenterY", 0, 0, 1},
    {Scope::Root, "background", K::Object, "pBackground", 0, kNone, kNoneMax},
    {Scope::Root, "text", K::List, "", 0, kNone, kNoneMax},
    {Scope::Root, "colorRect", K::List, "", 0, kNone, kNoneMax},
    {Scope::Root, "image", K::List, "", 0, kNone, kNoneMax},
    {Scope::Root, "video", K::List, "", 0, kNone, kNoneMax},

    {Scope::Background, "count", K::Integer, "nBgCount", 0, 0, kInt32Max},
    {Scope::Background, "stretchability", K::Flag, "nStretch", 0, 0, 1},
    {Scope::Background, "stretchRect", K::Numbers4, "rtStretch", 0, kNone, kNoneMax},

    {Scope::Image, "name", K::String, "szImagePath", 260, kNone, kNoneMax},
    {Scope::Video, "name", K::String, "szVideoPath", 260, kNone, kNoneMax},
    {Scope::Video, "thumb", K::String, "szThumbPath", 260, kNone, kNoneMax},
    {Scope::ColorRect, "color", K::Colour, "clrRect", 0, kNone, kNoneMax},

    {Scope::Text, "textContent", K::String, "szText", 1024, kNone, kNoneMax},
    {Scope::Text, "fontFile", K::String, "szFontFile", 64, kNone, kNoneMax},
    {Scope::Text, "fontName", K::String, "szFontName", 64, kNone, kNoneMax},
    {Scope::Text, "fontSize", K::Integer, "nFontSize", 0, 0, 360},
    {Scope::Text, "fontColor", K::Colour, "clrFont", 0, kNone, kNoneMax},
    {Scope::Text, "maxNum", K::Integer, "nMaxNum", 0, 0, kInt32Max},
    {Scope::Text, "alignment", K::String, "szAlignment", 64, kNone, kNoneMax},
    {Scope::Text, "angle", K::Integer, "nAngle", 0, kNone, kNoneMax},
    {Scope::Text, "alpha", K::Real, "dAlpha", 0, 0, 1},
    {Scope::Text, "multiLine", K::Flag, "bMultiLine", 0, 0, 1},
    {Scope::Text, "bold", K::Flag, "bBold", 0, 0, 1},
    {Scope::Text, "italic", K::Flag, "bItalic", 0, 0, 1},
    {Scope::Text, "vertical", K::Flag, "bVertical", 0, 0, 1},
    {Scope::Text, "strokeWidth", K::Integer, "nStrokeWidth", 0, 0, kInt32Max},
    {Scope::Text, "strokeColor", K::Colour, "clrStroke", 0, kNone, kNoneMax},
    {Scope::Text, "shadow", K::Integer, "nShadow", 0, 0, kInt32Max},
    {Scope::Text, "shadowColor", K::Colour, "clrShadow", 0, kNone, kNoneMax},
    {Scope::Text, "useBackClr", K::Flag, "bUseBackClr", 0, 0, 1},
    {Scope::Text, "backColor", K::Colour, "clrBack", 0, kNone, kNoneMax},
    {Scope::Text, "backColorAlpha", K::Real, "dBackColorAlpha", 0, 0, 1},
};

} // namespace

// The root and the background are single objects, so they answer false and get none of the shared
// members.
bool isList(Scope s)
{
    return s == Scope::Text || s == Scope::ColorRect || s == Scope::Image || s == Scope::Video;
}

bool sameKey(const std::string& a, const std::string& b)
{
    // strcasecmp returns 0 for a match, so "FontSize" and "fontsize" are the same key.
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

std::vector<TemplateKey> keysOf(Scope scope)
{
    std::vector<TemplateKey> keys;
    // A scope's own rows come first and the shared ones after them: for Image that is "name", then
    // the seven from kCommon, eight in all.
    for (const TemplateKey& k : kKeys)
        if (k.scope == scope)
            keys.push_back(k);
    if (isList(scope)) {
        // Taken by value, unlike the loop above, because the scope is changed and the table is
        // const.
        for (TemplateKey k : kCommon) {
            // The shared rows are all marked Text in the table; without this, a row returned for
            // Image would claim to belong to Text.
            k.scope = scope;
            keys.push_back(k);
        }
    }
    return keys;
}

const TemplateKey* findKey(Scope scope, const std::string& name)
{
    // Built on the first call and kept until the program ends, so the returned pointers stay valid
    // and callers must not free them. The order of the entries must match the numeric values of
    // Scope, which index the array below; a new scope needs its entry at the same position.
    static const std::vector<TemplateKey> scopes[] = {keysOf(Scope::Root), keysOf(Scope::Background),
                                                      keysOf(Scope::Text), keysOf(Scope::ColorRect),
                                                      keysOf(Scope::Image), keysOf(Scope::Video)};
    for (const TemplateKey& k : scopes[static_cast<int>(scope)])
        if (sameKey(k.key, name))
            return &k;
    return nullptr;
}

const char* scopeName(Scope scope)
{
    // There is no default case, which lets compilers that check enum switches warn when a new
    // scope has no name here.
    switch (scope) {
    case Scope::Root: return "the root object";
    case Scope::Background: return "the background object";
    case Scope::Text: return "text";
    case Scope::ColorRect: return "colorRect";
    case Scope::Image: return "image";
    case Scope::Video: return "video";
    }
    // Reached only by a value that matches none of the cases; the result is then an empty string,
    // not null.
    return "";
}

} // namespace qvtxtool
