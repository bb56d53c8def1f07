#include "Check.h"

#include "Json.h"
#include "Output.h"
#include "QVTXTextCtrl.h"
#include "Session.h"
#include "TemplateKeys.h"
#include "platform/win/DebugOutput.h"
#include "template/MediaPath.h"
#include "template/ReadTemplate.h"
#include "template/TemplateValues.h"

#include <algorithm>
#include <cerrno>
#include <cjson/cJSON.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace qvtxtool {

namespace {

// cJSON_GetObjectItem ignores case and returns the first match, so a key spelled "FontSize" is
// found under "fontSize". A null or non-object parent gives null, which lets callers look up
// members without testing the parent.
const cJSON* member(const cJSON* object, const char* key)
{
    return cJSON_IsObject(object) ? cJSON_GetObjectItem(object, key) : nullptr;
}

// A missing key and a value that is not an array both give null, so callers skip the list in
// either case; checkValue is where the wrong type is reported.
const cJSON* list(const cJSON* root, const char* key)
{
    const cJSON* l = member(root, key);
    return cJSON_IsArray(l) ? l : nullptr;
}

// Ten significant digits hide binary rounding noise: 0.1 + 0.2 comes out as 0.3, and a whole
// number has no decimal point. The longest result, with sign and exponent, fits well within 32
// bytes.
std::string number(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

// The JSON text of a value, shortened, for messages.
std::string shown(const cJSON* item)
{
    // cJSON allocates the printed text, so it is copied into a string and released here. Printing
    // returns null when allocation fails, and "?" then takes its place.
    char* printed = cJSON_PrintUnformatted(item);
    std::string text = printed ? printed : "?";
    cJSON_free(printed);
    // The result is at most 40 bytes: a text of 41 is cut to 37 and gets three dots.
    return text.size() > 40 ? text.substr(0, 37) + "..." : text;
}

// The phrase is set into messages after "is", hence the articles. A number is the one parsed type
// left after the five tests, so it needs no test of its own.
std::string kindOf(const cJSON* item)
{
    if (cJSON_IsString(item))
        return "a string";
    if (cJSON_IsBool(item))
        return "a boolean";
    if (cJSON_IsNull(item))
        return "null";
    if (cJSON_IsArray(item))
        return "an array";
    if (cJSON_IsObject(item))
        return "an object";
    return "a number";
}

// Decides whether a key can follow a dot in a JSON path: letters, digits and underscores, with no
// digit in front. An empty key fails, which also keeps key[0] from being read for it.
bool plainName(const std::string& key)
{
    // The casts to unsigned char matter: a UTF-8 byte above 127 may be negative as a char, and
    // isalpha is undefined for such a value.
    if (key.empty() || !(std::isalpha(static_cast<unsigned char>(key[0])) || key[0] == '_'))
        return false;
    return std::all_of(key.begin(), key.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// From "$", the key fontSize gives $.fontSize, while a key with a space or a dash is quoted inside
// brackets so that the path stays unambiguous.
std::string memberPath(const std::string& path, const std::string& key)
{
    return plainName(key) ? path + "." + key : path + "[" + quote(key) + "]";
}

std::string indexPath(const std::string& path, int index)
{
    return path + "[" + std::to_string(index) + "]";
}

// Levenshtein distance without regard to ASCII case, kept in a single row. After pass i, row[j] is
// the cost of turning the first i characters of a into the first j of b. "fontsze" and "fontSize"
// are 1 apart, since only the i is missing.
int editDistance(const std::string& a, const std::string& b)
{
    std::vector<int> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = static_cast<int>(j);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        // Column 0 stands for an empty b, which takes i deletions to reach.
        row[0] = static_cast<int>(i);
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // The old value must be saved before row[j] is overwritten, because the next column
            // needs it as its diagonal.
            int above = row[j];
            bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) == std::tolower(static_cast<unsigned char>(b[j - 1]));
            // The three candidates are a deletion, an insertion, and a substitution that is free
            // when the characters match.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The known key of `scope` nearest to `key`, when it is near enough to be a slip of the keyboard.
std::string nearestKey(Scope scope, const std::string& key)
{
    std::string best;
    int bestDistance = 1 << 30;
    for (const TemplateKey& k : keysOf(scope)) {
        int d = editDistance(key, k.key);
        // The strict comparison lets the earlier key in the table win a tie.
        if (d < bestDistance) {
            bestDistance = d;
            best = k.key;
        }
    }
    // Keys shorter than nine characters may be two edits off, and longer ones a third of their
    // length: 12 characters allow 4. With "colour" and a known key "color" the distance is 1, so
    // it is suggested. Anything further away gives an empty string, meaning no suggestion.
    int allowed = std::max(2, static_cast<int>(key.size()) / 3);
    return bestDistance <= allowed ? best : "";
}

// Counts code units, not characters, so a character outside the basic plane, such as an emoji,
// counts as two.
std::size_t utf16Length(const std::string& utf8)
{
    return utf8ToUtf16(utf8).size();
}

class Checker {
public:
    Checker(std::vector<Finding>& findings, const std::string& templatePath)
        : findings_(findings), folder_(tmpl::TemplateFolder(utf8ToUtf16(templatePath))),
          resolvedFolder_(tmpl::ResolvedFolder(folder_))
    {
    }

    void run(const cJSON* root, const SubtitleCtrl* read);

private:
    void add(const std::string& path, const char* kind, const std::string& message, const std::string& suggestion = "")
    {
        findings_.push_back({path, kind, message, suggestion});
    }

    void checkMembers(const cJSON* object, Scope scope, const std::string& path);
    void checkValue(const TemplateKey& key, const cJSON* item, const std::string& path);
    void checkNumber(const TemplateKey& key, double value, const std::string& path);
    void checkColour(const cJSON* item, const std::string& path);
    void checkRect(const cJSON* item, const std::string& path);

    void checkRoot(const cJSON* root);
    void checkBackground(const cJSON* root);
    void checkText(const cJSON* item, const std::string& path, const TextArea* area);
    void checkFont(const cJSON* item, const std::string& path);
    void checkCharacters(const cJSON* item, const std::string& path);
    void checkMedia(const cJSON* item, const char* key, const std::string& path, const WCHAR* libraryPath,
                    const char* what);
    void checkPicture(const std::string& path, const std::string& file, const std::string& what);

    // Why the library left a media field empty for the name the template gives.
    std::string whyRefused(const std::u16string& name, const std::u16string& joined) const;

    std::vector<Finding>& findings_;
    const std::u16string folder_;
    const std::string resolvedFolder_;
    // Null when the library did not accept the template; dereference it only after a test.
    const SubtitleCtrl* read_ = nullptr;
    // True when the library's record has a stretched background. This changes which text findings
    // apply and whether the background takes up areas.
    bool stretched_ = false;
};

// Sorts every member of one object into a single case: repeated, known, the special underline,
// known in another scope, or unknown everywhere. The order matters, because each case ends with
// continue and the later, vaguer messages are meant for what the earlier ones did not claim.
void Checker::checkMembers(const cJSON* object, Scope scope, const std::string& path)
{
    for (const cJSON* m = object->child; m; m = m->next) {
        const std::string key = m->string ? m->string : "";
        const std::string at = memberPath(path, key);
        // The lookup ignores case and returns the first match, so getting a different node back
        // means this one is a repeat. In {"alpha": 1, "Alpha": 0} the second member finds the
        // first. Its value is not checked.
        const cJSON* first = cJSON_GetObjectItem(object, key.c_str());
        if (first != m) {
            add(at, "duplicate-key",
                "a second \"" + key + "\" (keys are matched without regard to case): the first one counts, this one is "
                "not read");
            continue;
        }
        const TemplateKey* known = findKey(scope, key);
        if (known) {
            checkValue(*known, m, at);
            continue;
        }
        // Comes before the general search because the message can name the host field that does
        // the job, which a nearest-key guess could not.
        if (scope == Scope::Text && sameKey(key, "underline")) {
            add(at, "unknown-key",
                "\"underline\" is not a template key: underline exists only in the host's record (TextParam "
                "bUnderline, set with TextWndUpdateTextParam)");
            continue;
        }
        std::string elsewhere;
        // Only scopes of the same sort are searched, list entries with list entries and single
        // objects with single objects, since the two message forms below differ. The first hit
        // stays, so a key known in several scopes is attributed to the earliest in this order.
        for (Scope other : {Scope::Text, Scope::ColorRect, Scope::Image, Scope::Video, Scope::Background, Scope::Root})
            if (other != scope && isList(scope) == isList(other) && elsewhere.empty() && findKey(other, key))
                elsewhere = scopeName(other);
        if (!elsewhere.empty()) {
            add(at, "unknown-key",
                isList(scope) ? "\"" + key + "\" is a member of " + elsewhere + " entries; " + scopeName(scope) +
                                    " entries do not have it and the library ignores it"
                              : "\"" + key + "\" belongs in " + elsewhere + "; the library ignores it here");
            continue;
        }
        // The suggestion goes both into the sentence and into its own field, so that a reader of
        // the JSON output need not parse the message.
        std::string suggestion = nearestKey(scope, key);
        add(at, "unknown-key",
            "unknown key \"" + key + "\" in " + scopeName(scope) + (isList(scope) ? " entries" : "") +
                ": the library ignores it" + (suggestion.empty() ? "" : "; did you mean \"" + suggestion + "\"?"),
            suggestion);
    }
}

// Reports a value outside the key's inclusive range, in words that say what comes of it where the
// key has its own case. Callers pass values that have already passed the type tests.
void Checker::checkNumber(const TemplateKey& key, double value, const std::string& path)
{
    // A table entry whose min is above its max has no range, and any value passes.
    if (key.min > key.max || (value >= key.min && value <= key.max))
        return;
    const std::string k = key.key;
    if (k == "alpha" || k == "backColorAlpha") {
        // Shows the wrap-around: 1.5 * 255 is 382.5, cut to 382, whose low 8 bits are 126. For
        // -0.5 the product is cut to -127 and gives 129.
        int byte = static_cast<int>(static_cast<long long>(value * 255) & 0xFF);
        add(path, "out-of-range",
            k + " " + number(value) + " is outside 0 to 1: it is drawn with the alpha byte " + std::to_string(byte) +
                " of 255");
    } else if (k == "fontSize" && value < 0) {
        add(path, "out-of-range", "fontSize " + number(value) + " is negative: sizes are pixels, and 0 asks for an automatic size");
    } else if (k == "fontSize") {
        add(path, "out-of-range",
            "fontSize " + number(value) + " is larger than the 360-pixel height of the 640 x 360 design grid");
    } else if (key.kind == ValueKind::Flag) {
        add(path, "out-of-range", k + " is a flag, 0 or 1, not " + number(value));
    } else if (k == "strokeWidth" && value < 0) {
        add(path, "out-of-range", "strokeWidth " + number(value) + " is negative: no outline is drawn");
    } else {
        add(path, "out-of-range", k + " " + number(value) + " is outside " + number(key.min) + " to " + number(key.max));
    }
}

// A wrong shape gives one finding and ends the check. Otherwise each component is judged alone, so
// one colour can give up to three findings.
void Checker::checkColour(const cJSON* item, const std::string& path)
{
    if (!cJSON_IsArray(item) || cJSON_GetArraySize(item) != 3) {
        add(path, "wrong-type", "a colour is [R, G, B], not " + shown(item) + ": the library leaves it 0 (black)");
        return;
    }
    const char* names[] = {"red", "green", "blue"};
    for (int i = 0; i < 3; ++i) {
        const cJSON* c = cJSON_GetArrayItem(item, i);
        const std::string at = indexPath(path, i);
        // Booleans pass this test and go on to ReadInteger like numbers.
        if (!cJSON_IsNumber(c) && !cJSON_IsBool(c)) {
            add(at, "wrong-type", std::string(names[i]) + " is " + kindOf(c) + ", not a number: read as 0");
            continue;
        }
        int v = tmpl::ReadInteger(c);
        // The fraction test comes first, so a component that is both fractional and too large gets
        // one finding, not two. The value shown is the low byte of what was read: 300 becomes 44
        // and -1 becomes 255.
        if (cJSON_IsNumber(c) && c->valuedouble != std::trunc(c->valuedouble))
            add(at, "wrong-type", std::string(names[i]) + " " + number(c->valuedouble) + " is not a whole number: read as " +
                                      std::to_string(v & 0xFF));
        else if (v < 0 || v > 255)
            add(at, "out-of-range",
                std::string(names[i]) + " " + std::to_string(v) + " is outside 0 to 255: only its low 8 bits count, so it is read as " +
                    std::to_string(v & 0xFF));
    }
}

// The four values are insets from the four sides, as fractions of the reference, which is why
// opposite sides are added up. Components and sums are checked separately, so one rectangle can
// yield several findings.
void Checker::checkRect(const cJSON* item, const std::string& path)
{
    if (!cJSON_IsArray(item) || cJSON_GetArraySize(item) != 4) {
        add(path, "wrong-type",
            "a rectangle is [left, top, right, bottom], not " + shown(item) + ": the library leaves it 0, 0, 0, 0");
        return;
    }
    const char* names[] = {"left", "top", "right", "bottom"};
    double v[4] = {};
    for (int i = 0; i < 4; ++i) {
        const cJSON* c = cJSON_GetArrayItem(item, i);
        // Stored before the type is tested, so that the sums below use the value the library reads
        // and not the one written.
        v[i] = tmpl::ReadReal(c);
        if (!cJSON_IsNumber(c))
            add(indexPath(path, i), "wrong-type", std::string(names[i]) + " is " + kindOf(c) + ", not a number: read as 0");
        else if (v[i] < 0 || v[i] > 1)
            add(indexPath(path, i), "out-of-range",
                std::string(names[i]) + " " + number(v[i]) + " is outside 0 to 1: the box reaches outside its reference");
    }
    // With [0.25, 0.1, 0.75, 0.1] left and right add up to 1 and leave no width, while top and
    // bottom add up to 0.2 and leave 0.8 of the height.
    if (v[0] + v[2] >= 1)
        add(path, "out-of-range", "left + right is " + number(v[0] + v[2]) + ", 1 or more: the box has no width");
    if (v[1] + v[3] >= 1)
        add(path, "out-of-range", "top + bottom is " + number(v[1] + v[3]) + ", 1 or more: the box has no height");
}

// Picks the checks by the kind the key table gives. Once a value has the wrong type the function
// returns, because a range finding on a value the library replaces would only mislead.
void Checker::checkValue(const TemplateKey& key, const cJSON* item, const std::string& path)
{
    const std::string k = key.key;
    switch (key.kind) {
    case ValueKind::Integer:
    case ValueKind::Flag: {
        // A boolean is a fair way to write a flag and passes silently; for any other integer it is
        // reported with the number it turns into.
        if (cJSON_IsBool(item)) {
            if (key.kind == ValueKind::Integer)
                add(path, "wrong-type", k + " is a number; " + shown(item) + " is read as " + std::to_string(tmpl::ReadInteger(item)));
            return;
        }
        if (!cJSON_IsNumber(item)) {
            add(path, "wrong-type",
                k + " is " + kindOf(item) + " (" + shown(item) + "), not a number: the library reads it as 0" +
                    (k == "fontSize" ? ", an automatic size" : ""));
            return;
        }
        double v = item->valuedouble;
        int read = tmpl::ReadInteger(item);
        // Must precede the comparison with read: 12.5 differs from every int as well and would
        // otherwise be reported as beyond 32 bits.
        if (v != std::trunc(v)) {
            add(path, "wrong-type", k + " " + number(v) + " is not a whole number: read as " + std::to_string(read));
            return;
        }
        // A whole number can differ from its int only by not fitting: 3000000000 is above
        // 2147483647, the largest int.
        if (v != read) {
            add(path, "out-of-range", k + " " + number(v) + " is beyond 32 bits: clamped to " + std::to_string(read));
            return;
        }
        checkNumber(key, v, path);
        return;
    }
    // Unlike FlexReal below, this kind takes no number in quotes, so a string gets a hint to
    // remove them.
    case ValueKind::Real:
        if (!cJSON_IsNumber(item)) {
            add(path, "wrong-type",
                k + " is " + kindOf(item) + " (" + shown(item) + "), not a number: the library reads it as 0" +
                    (cJSON_IsString(item) ? "; write the number without quotes" : ""));
            return;
        }
        checkNumber(key, item->valuedouble, path);
        return;
    // Accepts a number or a string that holds one. Both end in the same range check.
    case ValueKind::FlexReal: {
        if (cJSON_IsNumber(item)) {
            checkNumber(key, item->valuedouble, path);
            return;
        }
        if (!cJSON_IsString(item)) {
            add(path, "wrong-type", k + " is " + kindOf(item) + ", not a number: the library reads it as 0");
            return;
        }
        double v = tmpl::ReadFlexReal(item);
        char* end = nullptr;
        std::strtod(item->valuestring, &end);
        // The string counts as a number when strtod consumed something and only white space
        // follows: "0.5 " passes, "0.5px" stops at the p, and an empty string consumes nothing.
        bool whole = end != item->valuestring && std::all_of(end, end + std::strlen(end), [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
        if (!whole) {
            add(path, "wrong-type",
                k + " " + shown(item) + " is not a number: the library reads it as " + number(v));
            return;
        }
        checkNumber(key, v, path);
        return;
    }
    case ValueKind::String: {
        if (!cJSON_IsString(item)) {
            add(path, "wrong-type", k + " is " + kindOf(item) + " (" + shown(item) + "), not a string: the field stays empty");
            return;
        }
        std::size_t units = utf16Length(item->valuestring);
        // The capacity includes the terminating zero: a field of 64 units holds 63, so a text of
        // 64 is already reported.
        if (static_cast<int>(units) >= key.capacity)
            add(path, "out-of-range",
                k + " holds " + std::to_string(units) + " UTF-16 units; the library keeps at most " +
                    std::to_string(key.capacity - 1));
        return;
    }
    case ValueKind::Colour:
        checkColour(item, path);
        return;
    case ValueKind::Rect:
        checkRect(item, path);
        return;
    case ValueKind::Numbers4: {
        bool ok = cJSON_IsArray(item) && cJSON_GetArraySize(item) == 4;
        // The loop stops at the first element that is not a number, and the whole value gets one
        // finding instead of one per element.
        for (int i = 0; ok && i < 4; ++i)
            ok = cJSON_IsNumber(cJSON_GetArrayItem(item, i));
        if (!ok)
            add(path, "wrong-type", k + " is " + shown(item) + ", not four numbers: the background is not stretched");
        return;
    }
    // The members are checked under the Background scope whatever the key is called, so another
    // key of this kind would need a scope of its own here.
    case ValueKind::Object:
        if (!cJSON_IsObject(item))
            add(path, "wrong-type", k + " is " + kindOf(item) + ", not an object: there is no background");
        else
            checkMembers(item, Scope::Background, path);
        return;
    // Only the array itself is judged here. run goes through the entries, because it knows which
    // area belongs to each.
    case ValueKind::List:
        if (!cJSON_IsArray(item))
            add(path, "wrong-type", k + " is " + kindOf(item) + ", not an array: the template has no " + k + " elements");
        return;
    }
}

// Reports a font whose drawn family is not the one asked for. A missing, empty or non-string name
// ends the check without a finding.
void Checker::checkFont(const cJSON* item, const std::string& path)
{
    const cJSON* name = member(item, "fontName");
    if (!cJSON_IsString(name) || !*name->valuestring)
        return;
    char family[256] = {};
    // The result is compared with 0 for no font at all and 2 for the generic fallback; for
    // anything else the family written to the buffer is compared with the name asked for.
    int found = qvtxHostFontFamily(name->valuestring, family, sizeof family);
    // The key is taken from the node, not from the constant, so the path shows the spelling used
    // in the template even where its case differs.
    const std::string at = memberPath(path, name->string);
    const std::string asked = name->valuestring;
    if (found == 0)
        add(at, "font", "no font is installed: the text cannot be drawn");
    else if (found == 2)
        add(at, "font",
            "\"" + asked + "\" is not installed: the text is drawn with the generic sans-serif family \"" + family + "\"");
    else if (!sameKey(asked, family))
        add(at, "font",
            "\"" + asked + "\" is drawn with \"" + family + "\", the family fontconfig puts in its place");
}

// The characters of the text that no installed font has, and a named font that draws none of the
// text (every character comes from another font).
void Checker::checkCharacters(const cJSON* item, const std::string& path)
{
    const cJSON* content = member(item, "textContent");
    if (!cJSON_IsString(content) || !*content->valuestring)
        return;
    const cJSON* name = member(item, "fontName");
    const char* font = cJSON_IsString(name) ? name->valuestring : "";
    char missing[512] = {};
    int characters = 0, byFamily = 0;
    const int count = qvtxHostTextCoverage(font, content->valuestring, missing, sizeof missing, &characters, &byFamily);
    if (count < 0)
        return; // no font at all, which checkFont reports
    if (count > 0) {
        std::string named;
        const std::u16string units = utf8ToUtf16(missing);
        for (std::size_t i = 0; i < units.size(); ++i) {
            char32_t c = units[i];
            std::size_t n = 1;
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size()) {
                c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(units[i + 1]) - 0xDC00);
                n = 2;
            }
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", unsigned(c));
            named += (named.empty() ? "" : ", ") + std::string(code) + " " + utf16ToUtf8(units.substr(i, n));
            i += n - 1;
        }
        add(memberPath(path, content->string), "characters",
            std::to_string(count) + (count == 1 ? " character" : " characters") + " of the text no installed font can "
            "draw (" + named + "): " + (count == 1 ? "it shows as an empty box" : "they show as empty boxes"));
    }
    if (*font && characters > count && byFamily == 0)
        add(memberPath(path, name->string), "font",
            "\"" + std::string(font) + "\" draws none of the text's characters: every one is drawn with another "
            "installed font");
}

// Goes from the cheapest test to the dearest: the file exists, is a regular file, can be opened,
// can be decoded. The first failure is reported and ends the check, so a picture has at most one
// finding.
void Checker::checkPicture(const std::string& path, const std::string& file, const std::string& what)
{
    struct stat info {};
    if (stat(file.c_str(), &info) != 0) {
        add(path, "media", what + " " + file + " is missing: " + std::strerror(errno) + "; the area is drawn empty");
        return;
    }
    if (!S_ISREG(info.st_mode)) {
        add(path, "media", what + " " + file + " is not a file; the area is drawn empty");
        return;
    }
    // Opened only to learn whether reading is allowed, so that a permission problem is not
    // reported as a bad picture.
    if (std::FILE* f = std::fopen(file.c_str(), "rb")) {
        std::fclose(f);
    } else {
        add(path, "media", what + " " + file + " cannot be read: " + std::strerror(errno) + "; the area is drawn empty");
        return;
    }
    int w = 0, h = 0;
    // No pixel buffer is passed, and w and h are not used afterwards; only the sign of the result
    // counts.
    if (qvtxHostLoadPicture(file.c_str(), nullptr, 0, &w, &h) <= 0)
        add(path, "media",
            what + " " + file + " is not a picture the library can decode (PNG or JPEG, at most " +
                std::to_string(QVTX_MAX_PICTURE_SIDE) + " pixels a side); the area is drawn empty");
}

std::string Checker::whyRefused(const std::u16string& name, const std::u16string& joined) const
{
    if (tmpl::MediaPath(u"", name).empty())
        return "leaves the template's folder (absolute, or with a \"..\"): the library refuses it";
    const std::string outside = tmpl::OutsideTarget(resolvedFolder_, joined);
    if (!outside.empty())
        return "leads outside the template's folder through a link, to " + outside + ": the library refuses it";
    return "is too long for the library's path: it is refused";
}

void Checker::checkMedia(const cJSON* item, const char* key, const std::string& path, const WCHAR* libraryPath,
                         const char* what)
{
    const cJSON* name = member(item, key);
    if (!name) {
        if (std::strcmp(what, "video") == 0)
            add(path, "surprise", "no \"name\": the area hands the host no video path");
        else
            add(path, "surprise", std::string("no \"") + key + "\": the area is drawn empty");
        return;
    }
    if (!cJSON_IsString(name))
        return;
    const std::string at = memberPath(path, name->string);
    const std::string file = utf16ToUtf8(libraryPath);
    if (file.empty()) {
        const std::u16string wide = utf8ToUtf16(name->valuestring);
        add(at, "media",
            wide.empty() ? std::string("the name is empty: the area is drawn empty")
                         : "\"" + std::string(name->valuestring) + "\" " + whyRefused(wide, tmpl::MediaPath(folder_, wide)));
        return;
    }
    // The library hands a video's own file to the host and never opens it.
    if (std::strcmp(what, "video") == 0)
        return;
    checkPicture(at, file, what);
}

void Checker::checkText(const cJSON* item, const std::string& path, const TextArea* area)
{
    const cJSON* alpha = member(item, "alpha");
    const bool back = tmpl::ReadInteger(member(item, "useBackClr")) != 0;
    if (!alpha)
        add(path, "surprise", "no \"alpha\": the text is drawn fully transparent (a missing alpha reads as 0)");
    else if (cJSON_IsNumber(alpha) && alpha->valuedouble == 0 && !back)
        add(memberPath(path, alpha->string), "surprise", "alpha 0: the text is drawn fully transparent");

    const cJSON* size = member(item, "fontSize");
    if (stretched_) {
        if (size && tmpl::ReadInteger(size) != 0)
            add(memberPath(path, size->string), "ignored",
                "with a stretched background every text's size follows the box: fontSize is not used");
    } else if (!size) {
        add(path, "surprise", "no \"fontSize\": the size is fitted to the box automatically (write 0 to ask for that)");
    }

    const cJSON* rect = member(item, "showRect");
    if (area && !stretched_ && area->rtShow[0] == 0.0f && area->rtShow[1] == 0.0f)
        add(rect ? memberPath(path, rect->string) : path, "surprise",
            std::string(rect ? "the box starts at (0, 0)" : "no \"showRect\": the box sits at (0, 0)") +
                " of the frame, which makes it fixed: it cannot be selected or moved");

    if (tmpl::ReadInteger(member(item, "shadow")) == 0)
        if (const cJSON* c = member(item, "shadowColor"))
            add(memberPath(path, c->string), "ignored", "shadowColor is read only when shadow is non-zero");
    if (!back) {
        for (const char* k : {"backColor", "backColorAlpha"})
            if (const cJSON* c = member(item, k))
                add(memberPath(path, c->string), "ignored", std::string(k) + " is read only when useBackClr is non-zero");
    }
    if (const cJSON* file = member(item, "fontFile"); cJSON_IsString(file) && *file->valuestring)
        add(memberPath(path, file->string), "ignored",
            "fontFile is kept with the area but not used: texts are drawn with the installed family fontName names");
    if (const cJSON* angle = member(item, "angle"); angle && tmpl::ReadInteger(angle) != 0)
        add(memberPath(path, angle->string), "ignored",
            "angle " + std::to_string(tmpl::ReadInteger(angle)) +
                " is kept with the area, but boxes are created upright; the host turns a box with TextWndUpdateAngle");
    if (const cJSON* align = member(item, "alignment"); cJSON_IsString(align)) {
        std::string a = align->valuestring;
        if (!a.empty() && !sameKey(a, "left") && !sameKey(a, "center") && !sameKey(a, "right"))
            add(memberPath(path, align->string), "out-of-range",
                "alignment \"" + a + "\" is not left, center or right: the text is aligned left");
    }
    const cJSON* content = member(item, "textContent");
    if (cJSON_IsString(content)) {
        std::string text = content->valuestring;
        for (std::size_t i = 0; i < text.size(); ++i) {
            bool lone = (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) ||
                        (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'));
            if (lone) {
                add(memberPath(path, content->string), "surprise",
                    "lines are separated by CR LF (\\r\\n); a lone \\n or \\r is no line break");
                break;
            }
        }
        const cJSON* max = member(item, "maxNum");
        int limit = tmpl::ReadInteger(max);
        std::size_t units = utf16Length(text);
        if (limit > 0 && units > static_cast<std::size_t>(limit))
            add(memberPath(path, max->string), "out-of-range",
                "the text holds " + std::to_string(units) + " characters, more than maxNum " + std::to_string(limit));
    }
    checkFont(item, path);
    checkCharacters(item, path);
}

void Checker::checkBackground(const cJSON* root)
{
    const cJSON* bg = member(root, "background");
    if (!cJSON_IsObject(bg))
        return;
    const std::string path = memberPath("$", bg->string);
    const cJSON* count = member(bg, "count");
    const cJSON* stretch = member(bg, "stretchability");
    const cJSON* rect = member(bg, "stretchRect");
    int n = tmpl::ReadInteger(count);
    if (n <= 0) {
        add(count ? memberPath(path, count->string) : path, "surprise",
            "count is " + std::to_string(n) + (count ? "" : " (missing)") + ": there is no background");
        return;
    }
    const BgRecord* record = read_ ? read_->pBackground : nullptr;
    if (tmpl::ReadInteger(stretch) != 0 && record && !record->nStretch && rect)
        add(memberPath(path, rect->string), "wrong-type", "stretchRect is not four numbers: the background is not stretched");
    else if (tmpl::ReadInteger(stretch) != 0 && !rect)
        add(path, "surprise", "no \"stretchRect\": the background is not stretched");
    if (tmpl::ReadInteger(stretch) == 0 && rect)
        add(memberPath(path, rect->string), "ignored", "stretchRect is read only when stretchability is non-zero");
    if (n > 1 && !stretched_)
        add(memberPath(path, count->string), "surprise",
            "count " + std::to_string(n) + " adds " + std::to_string(n) + " background areas, all showing the one picture");
    if (!record)
        return;
    if (record->szImagePath[0] == 0) {
        const cJSON* name = member(root, "name");
        const std::u16string wide = utf8ToUtf16(cJSON_IsString(name) ? name->valuestring : "") + u"0.png";
        add(path, "media", "the background picture \"" + utf16ToUtf8(wide) + "\" " +
                               whyRefused(wide, tmpl::MediaPath(folder_, wide)));
        return;
    }
    checkPicture(path, utf16ToUtf8(record->szImagePath), "the background picture");
}

void Checker::checkRoot(const cJSON* root)
{
    const cJSON* name = member(root, "name");
    if (!name)
        add("$", "required", "no \"name\": the library refuses the template");
    else if (!cJSON_IsString(name))
        add(memberPath("$", name->string), "required", "\"name\" is not a string: the library refuses the template");
    // What follows concerns only how text boxes are placed, so it needs the library's record and
    // at least one text.
    if (!read_ || !list(root, "text") || cJSON_GetArraySize(list(root, "text")) == 0)
        return;
    // Tells whether text rectangles are fractions of the template box and not of the frame: with a
    // background, when it is not stretched; without one, when the template gives a width.
    const bool mapped = read_->pBackground ? read_->pBackground->nStretch == 0 : read_->fWidth > 0;
    const cJSON* width = member(root, "width");
    if (!mapped && !read_->pBackground && (member(root, "height") || member(root, "centerX") || member(root, "centerY")))
        add(width ? memberPath("$", width->string) : "$", "surprise",
            "no template box width: text showRects are fractions of the whole frame, and height, centerX and centerY "
            "are not used");
    // Can fire only with a background, because without one mapped already requires a width above
    // 0.
    if (mapped && read_->fWidth <= 0)
        add(width ? memberPath("$", width->string) : "$", "surprise", "the template box has no width: its texts have none");
    if (mapped && read_->fHeight <= 0) {
        const cJSON* height = member(root, "height");
        add(height ? memberPath("$", height->string) : "$", "surprise",
            "the template box has no height: its texts have none");
    }
}

// Sets both fields before any check, since the checks read them. The root must be an object; read
// may be null.
void Checker::run(const cJSON* root, const SubtitleCtrl* read)
{
    read_ = read;
    stretched_ = read && read->pBackground && read->pBackground->nStretch;
    checkMembers(root, Scope::Root, "$");
    checkRoot(root);
    checkBackground(root);

    // The areas in the reader's order: videos, images, background areas, colour rectangles, texts.
    int next = 0;
    // Gives null when there is no record or the index is past its count, and the entry checks then
    // work from the JSON alone.
    auto areaAt = [&](int index) -> const TextArea* {
        return read && index < read->nCount ? &read->pAreas[index] : nullptr;
    };
    struct ListOrder {
        const char* key;
        Scope scope;
    };
    // The order must match the reader's, or entries would be paired with the wrong areas. The
    // entry with a null key stands for the background areas, which come from no list.
    const ListOrder order[] = {{"video", Scope::Video}, {"image", Scope::Image}, {nullptr, Scope::Image},
                               {"colorRect", Scope::ColorRect}, {"text", Scope::Text}};
    for (const ListOrder& l : order) {
        if (!l.key) {
            // Only the counter moves. With 2 videos, 1 image and a background count of 2, the
            // first colour rectangle is area 5. A stretched background is not counted.
            if (read && read->pBackground && !read->pBackground->nStretch)
                next += read->nBgCount;
            continue;
        }
        const cJSON* items = list(root, l.key);
        if (!items)
            continue;
        const std::string listPath = memberPath("$", member(root, l.key)->string);
        int i = 0;
        for (const cJSON* item = items->child; item; item = item->next, ++i) {
            // Counted before the type is tested, because an entry that is not an object still
            // takes up an area; otherwise every later entry would be off by one.
            const TextArea* area = areaAt(next++);
            const std::string path = indexPath(listPath, i);
            if (!cJSON_IsObject(item)) {
                add(path, "wrong-type", std::string(l.key) + " entries are objects, not " + kindOf(item) + ": this adds an empty area");
                continue;
            }
            // Finds faults in single members first; the switch then looks at the entry as a whole.
            checkMembers(item, l.scope, path);
            switch (l.scope) {
            case Scope::Text: checkText(item, path, area); break;
            case Scope::Image: checkMedia(item, "name", path, area ? area->szImagePath : u"", "the picture"); break;
            case Scope::Video:
                checkMedia(item, "name", path, area ? area->szVideoPath : u"", "video");
                checkMedia(item, "thumb", path, area ? area->szThumbPath : u"", "the thumbnail");
                break;
            case Scope::ColorRect:
                if (!member(item, "color"))
                    add(path, "surprise", "no \"color\": the rectangle is drawn black");
                break;
            default: break;
            }
        }
    }
}

// Line and column of a byte offset, for a parse error.
std::string position(const std::string& text, std::size_t offset)
{
    int line = 1, column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

} // namespace

bool checkTemplate(const std::string& path, std::vector<Finding>& findings, std::string& error)
{
    std::string text;
    if (!readTemplateFile(path, text, error))
        return false;
    std::size_t skip = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    const char* end = nullptr;
    cJSON* root = cJSON_ParseWithOpts(text.c_str() + skip, &end, 0);
    if (!root) {
        const char* at = cJSON_GetErrorPtr();
        std::size_t offset = at ? static_cast<std::size_t>(at - text.c_str()) : 0;
        error = "cannot read template " + path + ": not valid JSON (" + position(text, offset) + ")";
        return false;
    }
    if (!cJSON_IsObject(root) || !root->child) {
        cJSON_Delete(root);
        error = "cannot read template " + path + ": the root is not an object with members";
        return false;
    }
    SubtitleCtrl read{};
    std::u16string wide = utf8ToUtf16(path);
    bool readOk = ReadTemplate(&read, wide.c_str()) == 1;
    Checker(findings, path).run(root, readOk ? &read : nullptr);
    FreeTemplateData(&read);
    cJSON_Delete(root);
    return true;
}

int check(const Options& options)
{
    const std::string& path = options.positional[0];
    // The template reader linked into the tool writes to a sink of its own.
    if (options.log)
        qvtx::win::setDebugSink(printLibraryLine, nullptr);
    std::vector<Finding> findings;
    std::string error;
    if (!checkTemplate(path, findings, error))
        return fail(error);
    if (options.json) {
        JsonWriter json(false);
        json.beginObject().value("template", path).beginArray("findings");
        for (const Finding& f : findings) {
            json.beginObject().value("path", f.path).value("kind", f.kind).value("message", f.message);
            if (!f.suggestion.empty())
                json.value("suggestion", f.suggestion);
            json.endObject();
        }
        printJsonLine(json.endArray().endObject());
    } else {
        for (const Finding& f : findings)
            std::printf("%s: %s: %s\n", path.c_str(), f.path.c_str(), f.message.c_str());
        if (findings.empty())
            std::printf("%s: no findings\n", path.c_str());
        else
            std::printf("%s: %zu finding%s\n", path.c_str(), findings.size(), findings.size() == 1 ? "" : "s");
    }
    return findings.empty() ? kExitOk : kExitFindings;
}

} // namespace qvtxtool
