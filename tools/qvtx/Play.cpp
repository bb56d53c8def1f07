#include "Play.h"

#include "Export.h"
#include "HostEvents.h"
#include "Json.h"
#include "Output.h"
#include "Session.h"
#include "State.h"
#include "TemplateKeys.h"
#include "template/AreaFields.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "platform/win/RegularFile.h"

#include <algorithm>
#include <sstream>
#include <functional>
#include <string>
#include <vector>

namespace qvtxtool {

namespace {

// A script plays on the virtual clock, where every 5 ms of waiting fires the boxes' timers: a wait
// beyond an hour is a mistake in the script, and the longest ones would keep the tool busy for hours.
constexpr int kMaxWait = 3600 * 1000;

// Thrown for a line that cannot be parsed or carried out. The message holds neither file nor line
// number; play() puts them in front when it catches the error.
struct ScriptError {
    std::string message;
};

// Splits a script line into words at blanks. Double quotes, anywhere in a word, hold blanks and
// escapes: \n, \r, \t, \", \\ and \uXXXX (a surrogate pair as two of them).
std::vector<std::string> splitWords(const std::string& line)
{
    std::vector<std::string> words;
    std::u16string word;
    // Tracked apart from the word's text, so that a pair of quotes with nothing between them still
    // gives a word, an empty one.
    bool inWord = false, quoted = false;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    for (std::size_t i = 0; i < line.size();) {
        char c = line[i++];
        if (!quoted && blank(c)) {
            if (inWord)
                words.push_back(utf16ToUtf8(word.c_str()));
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        // A quote switches the mode without ending the word: text="a b" becomes the single word
        // text=a b.
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (!quoted || c != '\\') {
            // Bytes pass through as they are; the word is widened only to join \u escapes.
            std::size_t begin = i - 1;
            // Takes a run of ordinary bytes at once, starting with the one already read. The run
            // ends at ASCII characters, so a multi-byte UTF-8 character is not cut before it is
            // converted. Outside quotes a backslash is an ordinary character and starts a new run.
            while (i < line.size() && line[i] != '"' && line[i] != '\\' && (quoted || !blank(line[i])))
                ++i;
            word += utf8ToUtf16(line.substr(begin, i - begin));
            continue;
        }
        // A backslash at the end of the line leaves the loop with the quote still open, so it is
        // reported as unterminated text.
        if (i >= line.size())
            break;
        char e = line[i++];
        switch (e) {
        case 'n': word += u'\n'; break;
        case 'r': word += u'\r'; break;
        case 't': word += u'\t'; break;
        case '"': word += u'"'; break;
        case '\\': word += u'\\'; break;
        case 'u': {
            std::string hex = line.substr(i, 4);
            char* end = nullptr;
            unsigned long unit = std::strtoul(hex.c_str(), &end, 16);
            // The length check catches a line that ends within the four digits, the end pointer a
            // character that is not a hex digit.
            if (hex.size() != 4 || *end != 0)
                throw ScriptError{"\\u needs four hex digits"};
            // Stored as one UTF-16 unit, so the halves d83d and de00 stand side by side and turn
            // into the single character U+1F600 when the word is converted to UTF-8.
            word += static_cast<char16_t>(unit);
            i += 4;
            break;
        }
        default:
            throw ScriptError{std::string("unknown escape \\") + e};
        }
    }
    if (quoted)
        throw ScriptError{"unterminated quoted text"};
    // The last word has no blank after it to push it out.
    if (inWord)
        words.push_back(utf16ToUtf8(word.c_str()));
    return words;
}

// Reads decimal, 0x hex and, with a leading 0, octal: 010 is 8. The range covers both signed and
// unsigned 32-bit numbers, so that colours with high bits set can be written as they are.
int toInt(const std::string& word, const char* what)
{
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(word.c_str(), &end, 0);
    if (word.empty() || *end != 0 || errno != 0 || v < INT32_MIN || v > UINT32_MAX)
        throw ScriptError{std::string(what) + " must be a whole number, not '" + word + "'"};
    // Numbers above INT32_MAX keep their 32 bits and turn negative: 0xFFFFFFFF becomes -1.
    return static_cast<int>(static_cast<long long>(static_cast<std::int32_t>(v)));
}

// The finite check refuses inf and nan and also numbers too large for a double, such as 1e999,
// which strtod returns as infinity.
double toDouble(const std::string& word, const char* what)
{
    char* end = nullptr;
    double v = std::strtod(word.c_str(), &end);
    if (word.empty() || *end != 0 || !std::isfinite(v))
        throw ScriptError{std::string(what) + " must be a number, not '" + word + "'"};
    return v;
}

// A colour as templates write it, [R, G, B] with each from 0 to 255; as #RRGGBB; or as the
// platform's value (red in the low byte) in decimal or 0x hex.
std::uint32_t toColor(const std::string& word)
{
    if (word.size() == 7 && word[0] == '#') {
        char* end = nullptr;
        unsigned long rgb = std::strtoul(word.c_str() + 1, &end, 16);
        if (*end != 0)
            throw ScriptError{"colour must be [R, G, B], #RRGGBB or a number, not '" + word + "'"};
        // Swaps red and blue to put red in the low byte: #FF8000 becomes 0x0080FF.
        return static_cast<std::uint32_t>(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
    }
    if (!word.empty() && word[0] == '[') {
        std::uint32_t value = 0;
        std::size_t at = 1;
        // Component i lands in bits 8*i and up, so [255, 128, 0] gives 255 + 128 * 256 = 0x0080FF.
        // With blanks after the commas the colour has to be quoted in the script, or splitWords
        // makes three words of it.
        for (int i = 0; i < 3; ++i) {
            char* end = nullptr;
            long component = std::strtol(word.c_str() + at, &end, 10);
            std::size_t next = static_cast<std::size_t>(end - word.c_str());
            while (next < word.size() && word[next] == ' ')
                ++next;
            char expected = i < 2 ? ',' : ']';
            // When next has not moved, no number was read, as in [,0,0]. The first two components
            // must be followed by a comma and the last by the bracket.
            if (next == at || next >= word.size() || word[next] != expected || component < 0 || component > 255)
                throw ScriptError{"colour must be [R, G, B] with each from 0 to 255, not '" + word + "'"};
            value |= static_cast<std::uint32_t>(component) << (8 * i);
            at = next + 1;
        }
        // Nothing may follow the closing bracket.
        if (at != word.size())
            throw ScriptError{"colour must be [R, G, B] with each from 0 to 255, not '" + word + "'"};
        return value;
    }
    // toInt hands back the 32 bits as a signed number, and the cast restores the unsigned value.
    return static_cast<std::uint32_t>(toInt(word, "colour"));
}

// Copies text into a fixed array of the record, whose size N is deduced from the field. The length
// is counted in UTF-16 units, so a character beyond U+FFFF takes two.
template <std::size_t N>
void setText(char16_t (&to)[N], const std::string& utf8, const char* field)
{
    std::u16string wide = utf8ToUtf16(utf8);
    // Refusing a length equal to N keeps one unit free for the terminator.
    if (wide.size() >= N)
        throw ScriptError{std::string(field) + " is longer than " + std::to_string(N - 1) + " units"};
    // Clears the whole array first: copy() writes no terminator, and a shorter text would
    // otherwise keep the tail of the old one.
    std::memset(to, 0, sizeof to);
    wide.copy(to, wide.size());
}

// Names become the codes 0, 1 and 2. A number passes through without a range check, so a script
// can also send the control a code outside these.
int alignmentCode(const std::string& word)
{
    if (sameKey(word, "left"))
        return 0;
    if (sameKey(word, "center") || sameKey(word, "centre"))
        return 1;
    if (sameKey(word, "right"))
        return 2;
    return toInt(word, "alignment");
}

// A flag or count as templates write it: a whole number, or true and false.
int toFlag(const std::string& word)
{
    if (word == "true")
        return 1;
    if (word == "false")
        return 0;
    return toInt(word, "value");
}

// How a script's value is read for a field of each kind.
void set(int32_t& field, const std::string& value, const char*)
{
    field = toFlag(value);
}

template <std::size_t N>
void set(char16_t (&field)[N], const std::string& value, const char* meaning)
{
    setText(field, value, meaning);
}

// The record's fields a script may set: under the record's own name, the template's key for the same
// field, and a few short names. Names are compared without regard to case, as template keys are.
// The record's doubles are not 8-byte aligned: they are set by name, never through a reference.
#define QVTX_PLAY_Int(member, meaning) [](TextParam& p, const std::string& v) { set(p.member, v, meaning); }
#define QVTX_PLAY_Flag(member, meaning) QVTX_PLAY_Int(member, meaning)
#define QVTX_PLAY_Text(member, meaning) QVTX_PLAY_Int(member, meaning)
#define QVTX_PLAY_Real(member, meaning) [](TextParam& p, const std::string& v) { p.member = toDouble(v, "value"); }
#define QVTX_PLAY_Colour(member, meaning) [](TextParam& p, const std::string& v) { p.member = toColor(v); }
#define QVTX_PLAY_Alignment(member, meaning) [](TextParam& p, const std::string& v) { p.member = alignmentCode(v); }
// Every record field but the two that name the area.
#define QVTX_SETTABLE_None(...)
#define QVTX_SETTABLE_Id(...)
#define QVTX_SETTABLE_ReadOnly(...) __VA_ARGS__
#define QVTX_SETTABLE_Every(...) __VA_ARGS__
#define QVTX_SETTABLE_Text(...) __VA_ARGS__
#define QVTX_SETTABLE_ColourRect(...) __VA_ARGS__

struct SettableField {
    const char* names[3];
    void (*set)(TextParam&, const std::string&);
};

const SettableField kSettable[] = {
#define QVTX_SETTABLE_FIELD(member, kind, record, scope, key, alias, limit, low, high, meaning) \
    QVTX_SETTABLE_##record({{#member, key, alias}, QVTX_PLAY_##kind(member, meaning)},)
    QVTX_AREA_FIELDS(QVTX_SETTABLE_FIELD)
#undef QVTX_SETTABLE_FIELD
};

void setField(TextParam& p, const std::string& name, const std::string& value)
{
    for (const SettableField& field : kSettable) {
        for (const char* n : field.names) {
            if (*n && sameKey(n, name)) {
                field.set(p, value);
                return;
            }
        }
    }
    // Template keys that the record does not carry.
    static const std::pair<const char*, const char*> elsewhere[] = {
        {"angle", "turn the box with call TextWndUpdateAngle"},
        {"showRect", "place the box with call TextWndSetShowRect"},
        {"fontFile", "the record has no font file"},
        {"maxNum", "the record has no character limit"},
        {"multiLine", "the record has no multi-line flag"},
    };
    for (const auto& [key, hint] : elsewhere)
        if (sameKey(key, name))
            throw ScriptError{"TextWndUpdateTextParam has no field '" + name + "': " + hint};
    throw ScriptError{"TextWndUpdateTextParam has no field '" + name + "'"};
}

void writeParam(JsonWriter& json, const TextParam& p)
{
#define QVTX_PARAM_JSON(member, kind, record, ...) QVTX_IN_RECORD_##record(writeField(json, #member, p.member);)
    QVTX_AREA_FIELDS(QVTX_PARAM_JSON)
#undef QVTX_PARAM_JSON
}

// Keys by name for `key`: the arrows, Home, End, Enter, Backspace, Delete and Escape; letters and
// digits are their own virtual keys.
int keyCode(const std::string& name)
{
    static const std::pair<const char*, int> named[] = {
        {"LEFT", 0x25},  {"UP", 0x26},        {"RIGHT", 0x27},  {"DOWN", 0x28}, {"HOME", 0x24}, {"END", 0x23},
        {"ENTER", 0x0D}, {"BACKSPACE", 0x08}, {"DELETE", 0x2E}, {"ESCAPE", 0x1B}};
    for (const auto& [n, code] : named)
        if (name == n)
            return code;
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z')
        return name[0];
    const ScriptError unknown{"key takes LEFT, RIGHT, UP, DOWN, ENTER, BACKSPACE, ESCAPE, A to Z, HOME, END, DELETE "
                              "or a key code from 1 to 254, not '" + name + "'"};
    int code = 0;
    try {
        code = toInt(name, "the key");
    } catch (const ScriptError&) {
        throw unknown;
    }
    if (code < 1 || code > 254)
        throw unknown;
    return code;
}

struct Point {
    int x, y;
};

// The platform's virtual key codes for Shift and Ctrl.
constexpr int kShiftKey = 0x10;
constexpr int kControlKey = 0x11;
// The two clicks of `dblclick`, and the moves of a `drag` without a count.
constexpr int kDoubleClickGap = 100;
constexpr int kDragSteps = 10;

class Player {
public:
    // The cursor shown at this moment is the starting point, so that the first cursor line reports
    // a real change.
    Player(Session& session, const Options& options, bool& veto)
        : session_(session), options_(options), host_(session.host()), ctrl_(session.control()),
          dir_(options.output), veto_(veto), cursor_(qvtxHostGetCursorId())
    {
    }

    void run(const std::vector<std::string>& words)
    {
        const std::string& command = words[0];
        if (command == "call")
            call(words);
        else if (command == "state")
            state(words);
        else if (command == "shot")
            shot(words);
        else if (command == "wait")
            wait(words);
        else if (command == "clipboard" || command == "compose" || command == "commit" || command == "cancel")
            compose(command, Args(words.begin() + 1, words.end()));
        else if (!input(command, Args(words.begin() + 1, words.end())))
            throw ScriptError{"unknown command '" + command + "'"};
    }

private:
    using Args = std::vector<std::string>;

    // Handlers call this before they index into args, so the count it checks is what keeps those
    // accesses in range.
    void expectArgs(const std::string& name, const Args& args, std::size_t count, const char* usage)
    {
        if (args.size() != count)
            throw ScriptError{name + " takes " + usage};
    }

    // A file an export call names, as a host would pass it: relative names are inside the -o folder,
    // and none of their folders may be "..", which would leave it.
    std::string pathIn(const std::string& name)
    {
        if (!name.empty() && name[0] == '/')
            return name;
        for (std::size_t start = 0; start <= name.size();) {
            const std::size_t end = std::min(name.find_first_of("/\\", start), name.size());
            if (name.compare(start, end - start, "..") == 0)
                throw ScriptError{"'" + name + "' leaves the -o folder: a relative file name stays inside it"};
            start = end + 1;
        }
        return dir_ + "/" + name;
    }

    // A shot's name is a plain file name inside the -o folder: no folder part, nothing that leaves it.
    std::string shotPath(const std::string& name)
    {
        if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos)
            throw ScriptError{"'" + name + "' is not a file name inside the -o folder"};
        return dir_ + "/" + name + ".png";
    }

    // Serves both picture exports; args holds the file name and, for TextWndSaveImage2, the width
    // and height. A failed save is reported in the JSON line and the script goes on.
    void saveImage(JsonWriter& json, const std::string& name, int index, const Args& args)
    {
        bool scaled = name == "TextWndSaveImage2";
        expectArgs(name, args, scaled ? 3 : 1, scaled ? "an index, a file name, a width and a height"
                                                      : "an index and a file name");
        std::u16string wide = utf8ToUtf16(pathIn(args[0]));
        // A name that fills the buffer completely is refused too, since the zero after it must
        // remain.
        if (wide.size() >= kPathUnits)
            throw ScriptError{"file name too long"};
        char16_t buffer[kPathUnits] = {};
        wide.copy(buffer, wide.size());
        // Cleared so that an error left over from earlier work is not blamed on the export.
        // Parsing the width and height inside the call does no harm: toInt resets errno itself and
        // throws if it ends up set.
        errno = 0;
        int result = scaled ? TextWndSaveImage2(ctrl_, index, buffer, toInt(args[1], "width"),
                                                toInt(args[2], "height"))
                            : TextWndSaveImage(ctrl_, index, buffer);
        // Saved at once, because building the JSON may change errno.
        int savedErrno = errno;
        // The path is read back from the buffer that was passed, after the call.
        json.value("result", result).value("path", utf16ToUtf8(buffer));
        if (!result && savedErrno != 0)
            json.value("error", std::strerror(savedErrno));
    }

    void showRect(JsonWriter& json, const std::string& name, int index)
    {
        // Zeros are what gets printed if the export leaves the values untouched.
        double l = 0, t = 0, r = 0, b = 0;
        int result = name == "TextWndGetShowRect" ? TextWndGetShowRect(ctrl_, index, &l, &t, &r, &b)
                                                  : TextWndGetShowRect2(ctrl_, index, &l, &t, &r, &b);
        json.value("result", result).value("left", l).value("top", t).value("right", r).value("bottom", b);
    }

    // Reads the current record, changes the named fields and writes the whole record back, so
    // fields that are not named keep their values. The update comes after the last argument is
    // parsed; a bad one throws before anything reaches the control.
    void updateTextParam(JsonWriter& json, int index, const Args& args)
    {
        TextParam param;
        std::memset(&param, 0, sizeof param);
        // Without a record to start from there is nothing to update: the line reports 0 and the
        // arguments are not looked at.
        if (!TextWndGetTextParam(ctrl_, index, &param)) {
            json.value("result", 0);
            return;
        }
        for (const auto& arg : args) {
            // Splits at the first equals sign, so text=a=b sets the text to a=b. The value may be
            // empty, which clears a text, but the name may not.
            auto eq = arg.find('=');
            if (eq == std::string::npos || eq == 0)
                throw ScriptError{"TextWndUpdateTextParam takes field=value, not '" + arg + "'"};
            setField(param, arg.substr(0, eq), arg.substr(eq + 1));
        }
        json.value("result", TextWndUpdateTextParam(ctrl_, index, &param));
    }

    // Calls the named export and prints its result. The line is printed after the export returns,
    // so events raised during the call come out before it; when an argument is wrong, the
    // half-built JSON is dropped and no line appears.
    void call(const Args& words)
    {
        if (words.size() < 2)
            throw ScriptError{"call needs the name of an export"};
        const std::string& name = words[1];
        JsonWriter json(false);
        json.beginObject().value("call", name);
        // These exports work on the whole control and take no index, so they are handled before
        // the index is read.
        if (name == "TextWndGetWindowCount" || name == "TextWndSetAllFocusStatus") {
            if (words.size() != 2)
                throw ScriptError{name + " takes no arguments"};
            json.value("result", name == "TextWndGetWindowCount" ? TextWndGetWindowCount(ctrl_)
                                                                 : TextWndSetAllFocusStatus(ctrl_));
            printJsonLine(json.endObject());
            return;
        }
        if (words.size() < 3)
            throw ScriptError{name + " needs an area index"};
        int index = toInt(words[2], "the area index");
        // Skips the word call, the export's name and the index, so args[0] is the first argument
        // after the index. The size check above guarantees that the three words exist.
        Args args(words.begin() + 3, words.end());
        json.value("index", index);

        // For exports with one whole number after the index. The text serves as the usage in a
        // wrong count and as the label in a bad number.
        auto oneInt = [&](const char* what) {
            expectArgs(name, args, 1, what);
            return toInt(args[0], what);
        };
        if (name == "TextWndUpdateText") {
            expectArgs(name, args, 1, "an index and a text");
            std::u16string text = utf8ToUtf16(args[0]);
            json.value("result", TextWndUpdateText(ctrl_, index, text.c_str()));
        } else if (name == "TextWndUpdateTextParam") {
            updateTextParam(json, index, args);
        } else if (name == "TextWndGetTextParam") {
            expectArgs(name, args, 0, "an index");
            TextParam param;
            std::memset(&param, 0, sizeof param);
            int result = TextWndGetTextParam(ctrl_, index, &param);
            json.value("result", result);
            // For an index the control refuses, the line carries the result alone and not a record
            // of zeros.
            if (result)
                writeParam(json, param);
        } else if (name == "TextWndSetScale") {
            expectArgs(name, args, 1, "an index and a scale");
            json.value("result", TextWndSetScale(ctrl_, index, static_cast<float>(toDouble(args[0], "scale"))));
        } else if (name == "TextWndGetScale") {
            expectArgs(name, args, 0, "an index");
            json.value("result", TextWndGetScale(ctrl_, index));
        } else if (name == "TextWndUpdateAngle") {
            json.value("result", TextWndUpdateAngle(ctrl_, index, oneInt("an index and an angle")));
        } else if (name == "TextWndGetAngle") {
            expectArgs(name, args, 0, "an index");
            json.value("result", TextWndGetAngle(ctrl_, index));
        } else if (name == "TextWndGetShowRect" || name == "TextWndGetShowRect2") {
            expectArgs(name, args, 0, "an index");
            showRect(json, name, index);
        } else if (name == "TextWndSetShowRect") {
            expectArgs(name, args, 4, "an index and left top right bottom");
            json.value("result", TextWndSetShowRect(ctrl_, index, toDouble(args[0], "left"), toDouble(args[1], "top"),
                                                    toDouble(args[2], "right"), toDouble(args[3], "bottom")));
        } else if (name == "TextWndSetVertical") {
            json.value("result", TextWndSetVertical(ctrl_, index, oneInt("an index and 0 or 1")));
        } else if (name == "TextWndShow") {
            json.value("result", TextWndShow(ctrl_, index, oneInt("an index and 0 or 1")));
        } else if (name == "TextWndKeepAspect") {
            json.value("result", TextWndKeepAspect(ctrl_, index, oneInt("an index and 0 or 1")));
        } else if (name == "TextWndSetFocusStatus") {
            json.value("result", TextWndSetFocusStatus(ctrl_, index, oneInt("an index and 0 or 1")));
        } else if (name == "TextWndUpdateCurSel") {
            json.value("result", TextWndUpdateCurSel(ctrl_, index, oneInt("an index and a caret position")));
        } else if (name == "TextWndSaveImage" || name == "TextWndSaveImage2") {
            saveImage(json, name, index, args);
        } else {
            // Reached after the index has been read, so an unknown name without an index is
            // reported as lacking one.
            throw ScriptError{"unknown export '" + name + "'"};
        }
        printJsonLine(json.endObject());
    }

    void state(const Args& words)
    {
        if (words.size() != 1)
            throw ScriptError{"state takes no arguments"};
        JsonWriter json(false);
        writeState(json, ctrl_, [](JsonWriter& j) { j.value("clipboard", clipboardText()); });
        printJsonLine(json);
    }

    // The library's clipboard as the host sets it, and an input method's composition for the box
    // being edited: shown, committed, cancelled.
    void compose(const std::string& command, const Args& args)
    {
        JsonWriter json(false);
        if (command == "clipboard") {
            expectArgs(command, args, 1, "a text");
            const std::u16string text = utf8ToUtf16(args[0]);
            json.beginObject().value("clipboard", args[0]).value("result", qvtxHostSetClipboardText(text.c_str()));
        } else if (command == "compose") {
            if (args.empty() || args.size() == 3 || args.size() > 4)
                throw ScriptError{"compose takes a text, and its caret, and the start and length of its segment"};
            const std::u16string text = utf8ToUtf16(args[0]);
            const int caret = args.size() > 1 ? toInt(args[1], "the caret") : -1;
            const int start = args.size() > 2 ? toInt(args[2], "the segment's start") : 0;
            const int length = args.size() > 2 ? toInt(args[3], "the segment's length") : 0;
            json.beginObject().value("composition", "compose").value("text", args[0]).value("caret", caret);
            if (length)
                json.value("segmentStart", start).value("segmentLength", length);
            json.value("result", qvtxHostSetComposition(ctrl_, text.c_str(), caret, start, length));
        } else if (command == "commit") {
            if (args.size() > 1)
                throw ScriptError{"commit takes nothing, or the text to commit"};
            json.beginObject().value("composition", "commit");
            if (args.empty()) {
                json.value("result", qvtxHostCommitComposition(ctrl_, nullptr));
            } else {
                const std::u16string text = utf8ToUtf16(args[0]);
                json.value("text", args[0]).value("result", qvtxHostCommitComposition(ctrl_, text.c_str()));
            }
        } else {
            expectArgs(command, args, 0, "nothing");
            json.beginObject().value("composition", "cancel").value("result", qvtxHostCancelComposition(ctrl_));
        }
        printJsonLine(json.endObject());
        settle();
    }

    static std::string clipboardText()
    {
        std::u16string text(static_cast<std::size_t>(qvtxHostGetClipboardText(nullptr, 0)), u'\0');
        if (text.empty() || qvtxHostGetClipboardText(text.data(), static_cast<int>(text.size())) == 0)
            return std::string();
        return utf16ToUtf8(text.c_str());
    }

    // The host window's client area as the screen shows it.
    void shot(const Args& words)
    {
        if (words.size() != 2 || words[1].empty())
            throw ScriptError{"shot takes a name"};
        std::string file = shotPath(words[1]);
        // Cleared so that writeFailure can tell a system error from a picture that could not be
        // encoded. Unlike a failed export call, a failed shot ends the script.
        errno = 0;
        if (!qvtxHostCapturePng(host_, file.c_str()))
            throw ScriptError{writeFailure(file, errno)};
        JsonWriter json(false);
        printJsonLine(json.beginObject().value("shot", words[1]).value("file", file).endObject());
    }

    // Runs the message loop for that long on the virtual clock: timers fire, the boxes follow.
    void wait(const Args& words)
    {
        if (words.size() != 2)
            throw ScriptError{"wait takes a number of milliseconds"};
        int ms = toInt(words[1], "the time");
        if (ms < 0)
            throw ScriptError{"wait takes a time of 0 or more milliseconds"};
        // The limit is checked before any waiting, so a line beyond it does not move the clock.
        if (ms > kMaxWait)
            throw ScriptError{"wait takes at most " + std::to_string(kMaxWait) + " milliseconds (an hour)"};
        pump(ms);
    }

    // Input as a user makes it, in screen pixels; it takes no time on the clock, but the 100 ms
    // between the clicks of a double click. False for a line that is not input.
    bool input(const std::string& command, const Args& args)
    {
        auto point = [&](std::size_t at) { return Point{toInt(args[at], "x"), toInt(args[at + 1], "y")}; };
        if (command == "move") {
            expectArgs(command, args, 2, "X Y");
            moveTo(point(0));
        } else if (command == "down" || command == "up") {
            expectArgs(command, args, 0, "nothing");
            button(command == "down");
        } else if (command == "click" || command == "dblclick") {
            // A click with Shift held extends the selection of the box being edited.
            const bool shift = command == "click" && args.size() == 3 && args[2] == "shift";
            if (command == "click" && args.size() != 2 && !shift)
                throw ScriptError{"click takes X Y, and shift to hold Shift"};
            if (command == "dblclick")
                expectArgs(command, args, 2, "X Y");
            const Point p = point(0);
            moveTo(p);
            if (shift) {
                qvtxHostKeyDown(kShiftKey);
                settle();
            }
            button(true);
            button(false);
            if (shift) {
                qvtxHostKeyUp(kShiftKey);
                settle();
            }
            if (command == "dblclick") {
                pump(kDoubleClickGap);
                button(true);
                button(false);
            }
        } else if (command == "drag") {
            if (args.size() != 4 && args.size() != 5)
                throw ScriptError{"drag takes X1 Y1 X2 Y2 and a number of moves"};
            const Point from = point(0), to = point(2);
            const int steps = args.size() == 5 ? toInt(args[4], "the number of moves") : kDragSteps;
            if (steps < 1 || steps > 10000)
                throw ScriptError{"drag takes 1 to 10000 moves"};
            moveTo(from);
            button(true);
            // In 64 bits: the distance between two ints need not fit an int.
            auto between = [&](int a, int b, int i) {
                return static_cast<int>(a + (static_cast<long long>(b) - a) * i / steps);
            };
            for (int i = 1; i <= steps; ++i)
                moveTo(Point{between(from.x, to.x, i), between(from.y, to.y, i)});
            button(false);
        } else if (command == "key") {
            if (args.empty())
                throw ScriptError{"key takes a key name and ctrl or shift"};
            std::vector<int> held;
            for (std::size_t i = 1; i < args.size(); ++i) {
                if (args[i] != "ctrl" && args[i] != "shift")
                    throw ScriptError{"key takes ctrl or shift after the key, not '" + args[i] + "'"};
                held.push_back(args[i] == "ctrl" ? kControlKey : kShiftKey);
            }
            const int code = keyCode(args[0]);
            for (int k : held)
                qvtxHostKeyDown(k);
            qvtxHostKeyDown(code);
            settle();
            qvtxHostKeyUp(code);
            for (auto k = held.rbegin(); k != held.rend(); ++k)
                qvtxHostKeyUp(*k);
            settle();
        } else if (command == "char") {
            expectArgs(command, args, 1, "a character code");
            const int code = toInt(args[0], "the character code");
            if (code < 1 || code > 0x10FFFF)
                throw ScriptError{"char takes a code from 1 to 0x10FFFF"};
            typeCode(static_cast<char32_t>(code));
        } else if (command == "type") {
            expectArgs(command, args, 1, "a text");
            const std::u16string text = utf8ToUtf16(args[0]);
            for (std::size_t i = 0; i < text.size(); ++i) {
                const char16_t c = text[i];
                // Both halves of a pair go in before the messages are read.
                qvtxHostChar(c);
                if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size())
                    qvtxHostChar(text[++i]);
                settle();
            }
        } else if (command == "hostmove") {
            expectArgs(command, args, 2, "X Y");
            qvtxHostMoveWindow(host_, toInt(args[0], "x"), toInt(args[1], "y"));
        } else if (command == "hostsize") {
            expectArgs(command, args, 2, "a width and a height");
            const int w = toInt(args[0], "the width"), h = toInt(args[1], "the height");
            if (w < 0 || h < 0 || w > kMaxHostSide || h > kMaxHostSide)
                throw ScriptError{"hostsize takes a width and a height from 0 to " + std::to_string(kMaxHostSide)};
            std::string error;
            if (!session_.resize(options_, w, h, error))
                throw ScriptError{error};
        } else if (command == "veto" || command == "hostmouse") {
            expectArgs(command, args, 1, "on or off");
            if (args[0] != "on" && args[0] != "off")
                throw ScriptError{command + " takes on or off, not '" + args[0] + "'"};
            if (command == "veto") {
                veto_ = args[0] == "on";
            } else if (args[0] == "on") {
                printMouseEvents(ctrl_);
            } else {
                throw ScriptError{"the host's mouse callback stays once registered: hostmouse takes on"};
            }
        } else {
            return false;
        }
        return true;
    }

    // Button calls carry no position, so the pointer has to be moved first; settling here lets the
    // control see the move before the next input.
    void moveTo(Point p)
    {
        qvtxHostMouseMove(p.x, p.y);
        settle();
    }

    void button(bool down)
    {
        if (down)
            qvtxHostMouseDown();
        else
            qvtxHostMouseUp();
        settle();
    }

    // Splits codes from 0x10000 up into a surrogate pair: for 0x1F600 the rest is 0xF600, whose
    // upper bits 0x3D give 0xD83D and whose low ten bits 0x200 give 0xDE00. The loop runs after
    // both halves are queued.
    void typeCode(char32_t code)
    {
        if (code >= 0x10000) {
            qvtxHostChar(static_cast<int>(0xD800 + ((code - 0x10000) >> 10)));
            qvtxHostChar(static_cast<int>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            qvtxHostChar(static_cast<int>(code));
        }
        settle();
    }

    // Delivers what the input left waiting, without moving the clock.
    void settle() { pump(0); }

    // Runs the message loop and tells of a change of the cursor shown.
    void pump(int ms)
    {
        // Callbacks print their events during this call, so a cursor line follows the events that
        // came with it. The cursor is compared once afterwards: of several changes in one run the
        // last is reported, and a change there and back gives no line.
        qvtxHostPump(ms);
        const int cursor = qvtxHostGetCursorId();
        if (cursor == cursor_)
            return;
        cursor_ = cursor;
        printCursor(cursor);
    }

    Session& session_;
    // Kept for hostsize, which hands the options to the session again.
    const Options& options_;
    HWND host_;
    SubtitleCtrl* ctrl_;
    // The -o folder, the base for shots and for relative names in export calls.
    std::string dir_;
    // The same flag whose address the change callback holds.
    bool& veto_;
    // The cursor last reported, or the one shown when the player was made.
    int cursor_;
};

// A script a person writes or a tool records is far smaller; a larger file, like a device that never
// ends, is not a script.
constexpr std::int64_t kMaxScriptBytes = std::int64_t(16) << 20;

} // namespace

int play(const Options& options)
{
    const std::string& scriptPath = options.positional[1];
    std::string text, why;
    if (!qvtx::win::readRegularFile(scriptPath, kMaxScriptBytes, &text, &why))
        return fail("cannot read script " + scriptPath + ": " + why);
    std::istringstream script(text);
    std::string error;
    if (!ensureFolder(options.output, error))
        return fail(error);
    // Scripts run on the virtual clock, so that a session plays the same every time.
    qvtxHostUseVirtualClock(1);
    Session session;
    if (!session.open(options, options.positional[0], error) || !session.showFrame(options, error))
        return fail(error);

    // The mouse slot keeps the control's group handler until the script says `hostmouse on`.
    SubtitleCtrl* ctrl = session.control();
    bool veto = false;
    printHostEvents(ctrl, &veto);

    Player player(session, options, veto);
    std::string line;
    for (int number = 1; std::getline(script, line); ++number) {
        try {
            auto words = splitWords(line);
            if (words.empty() || words[0][0] == '#')
                continue;
            player.run(words);
        } catch (const ScriptError& e) {
            return fail(scriptPath + ":" + std::to_string(number) + ": " + e.message);
        }
    }
    return 0;
}

} // namespace qvtxtool
