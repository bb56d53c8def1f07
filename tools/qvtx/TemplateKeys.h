// Every key of the template format: where it may stand, the kind of value the library reads, the
// field it fills and the range in which the library draws it as written. `qvtx check` reads
// templates against this table; docs/template-format.md describes the same keys.
#pragma once

#include <string>
#include <vector>

namespace qvtxtool {

enum class Scope { Root, Background, Text, ColorRect, Image, Video };

enum class ValueKind {
    Integer,  // a number, truncated and clamped to 32 bits; true 1, false 0; anything else 0
    Flag,     // an integer that means off (0) or on (1)
    Real,     // a number; anything else 0
    FlexReal, // a number, or a string that starts with one
    String,   // a string; anything else leaves the field empty
    Colour,   // [R, G, B]
    Rect,     // [left, top, right, bottom]
    Numbers4, // exactly four numbers
    Object,
    List, // an array of objects
};

struct TemplateKey {
    Scope scope;
    const char* key;
    ValueKind kind;
    const char* field; // the system's field it fills ("" for none)
    int capacity;      // strings: UTF-16 units with the terminator; 0 otherwise
    double min, max;   // numbers outside are reported; min > max: no range
};

// The keys allowed in an object of `scope`, the members common to all four lists included.
std::vector<TemplateKey> keysOf(Scope scope);

// The key of `scope` matching `name` without regard to ASCII case, as the library matches; null when
// there is none.
const TemplateKey* findKey(Scope scope, const std::string& name);

// Whether objects of `scope` are the entries of an element list (text, colorRect, image, video).
bool isList(Scope scope);

// "text", "colorRect", "image", "video" for the lists; "background" and "the root" otherwise.
const char* scopeName(Scope scope);

// Whether two names are the same key: ASCII case does not count, as the library matches keys.
bool sameKey(const std::string& a, const std::string& b);

} // namespace qvtxtool
