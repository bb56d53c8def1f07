#include "TemplateKeys.h"

#include "template/AreaFields.h"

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

// The template's kind of value for each kind of field.
constexpr ValueKind kTemplate_Int = K::Integer;
constexpr ValueKind kTemplate_Flag = K::Flag;
constexpr ValueKind kTemplate_Real = K::Real;
constexpr ValueKind kTemplate_Colour = K::Colour;
constexpr ValueKind kTemplate_Rect = K::Rect;
constexpr ValueKind kTemplate_Text = K::String;

// The element lists' keys, from the area's fields; a key of scope Every stands in each list.
#define QVTX_KEY_None(...)
#define QVTX_KEY_Every(...) __VA_ARGS__
#define QVTX_KEY_Text(...) __VA_ARGS__
#define QVTX_KEY_Image(...) __VA_ARGS__
#define QVTX_KEY_Video(...) __VA_ARGS__
#define QVTX_KEY_ColorRect(...) __VA_ARGS__
// Where a field's key stands: in one element list, or in every list.
struct KeyPlace {
    Scope scope;
    bool everyList;
};
constexpr KeyPlace kPlace_Every{Scope::Text, true}, kPlace_Text{Scope::Text, false},
    kPlace_Image{Scope::Image, false}, kPlace_Video{Scope::Video, false}, kPlace_ColorRect{Scope::ColorRect, false};
struct AreaKey {
    KeyPlace place;
    TemplateKey key;
};
const AreaKey kAreaKeys[] = {
#define QVTX_AREA_KEY(member, kind, record, where, key, alias, limit, low, high, meaning) \
    QVTX_KEY_##where({kPlace_##where, {kPlace_##where.scope, key, kTemplate_##kind, #member, limit, low, high}},)
    QVTX_AREA_FIELDS(QVTX_AREA_KEY)
#undef QVTX_AREA_KEY
};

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
    for (const TemplateKey& k : kKeys)
        if (k.scope == scope)
            keys.push_back(k);
    for (const AreaKey& k : kAreaKeys)
        if (!k.place.everyList && k.place.scope == scope)
            keys.push_back(k.key);
    if (isList(scope)) {
        for (const AreaKey& k : kAreaKeys) {
            if (!k.place.everyList)
                continue;
            TemplateKey common = k.key;
            common.scope = scope;
            keys.push_back(common);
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
