#include "Play.h"

#include "Export.h"
#include "Json.h"
#include "Session.h"
#include "State.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace qvtxtool {

namespace {

constexpr std::size_t kPathUnits = 1024;
// A script plays on the virtual clock, where every 5 ms of waiting fires the boxes' timers: a wait
// beyond an hour is a mistake in the script, and the longest ones would keep the tool busy for hours.
constexpr int kMaxWait = 3600 * 1000;

struct ScriptError {
    std::string message;
};

// Splits a script line into words. A word in double quotes may hold blanks and escapes: \n, \r,
// \t, \", \\ and \uXXXX.
std::vector<std::string> splitWords(const std::string& line)
{
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        if (i >= line.size())
            break;
        std::string word;
        if (line[i] != '"') {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                word += line[i++];
            words.push_back(word);
            continue;
        }
        ++i;
        bool closed = false;
        while (i < line.size()) {
            char c = line[i++];
            if (c == '"') {
                closed = true;
                break;
            }
            if (c != '\\') {
                word += c;
                continue;
            }
            if (i >= line.size())
                break;
            char e = line[i++];
            switch (e) {
            case 'n': word += '\n'; break;
            case 'r': word += '\r'; break;
            case 't': word += '\t'; break;
            case '"': word += '"'; break;
            case '\\': word += '\\'; break;
            case 'u': {
                if (i + 4 > line.size())
                    throw ScriptError{"\\u needs four hex digits"};
                char16_t unit[2] = {static_cast<char16_t>(std::strtoul(line.substr(i, 4).c_str(), nullptr, 16)), 0};
                word += narrow(unit);
                i += 4;
                break;
            }
            default:
                throw ScriptError{std::string("unknown escape \\") + e};
            }
        }
        if (!closed)
            throw ScriptError{"unterminated quoted text"};
        words.push_back(word);
    }
    return words;
}

int toInt(const std::string& word, const char* what)
{
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(word.c_str(), &end, 0);
    if (word.empty() || *end != 0 || errno != 0 || v < INT32_MIN || v > UINT32_MAX)
        throw ScriptError{std::string(what) + " must be a whole number, not '" + word + "'"};
    return static_cast<int>(static_cast<long long>(static_cast<std::int32_t>(v)));
}

double toDouble(const std::string& word, const char* what)
{
    char* end = nullptr;
    double v = std::strtod(word.c_str(), &end);
    if (word.empty() || *end != 0 || !std::isfinite(v))
        throw ScriptError{std::string(what) + " must be a number, not '" + word + "'"};
    return v;
}

// A colour as #RRGGBB, or as the platform's value (red in the low byte) in decimal or 0x hex.
std::uint32_t toColor(const std::string& word)
{
    if (word.size() == 7 && word[0] == '#') {
        char* end = nullptr;
        unsigned long rgb = std::strtoul(word.c_str() + 1, &end, 16);
        if (*end != 0)
            throw ScriptError{"colour must be #RRGGBB, not '" + word + "'"};
        return static_cast<std::uint32_t>(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
    }
    return static_cast<std::uint32_t>(toInt(word, "colour"));
}

template <std::size_t N>
void setText(char16_t (&to)[N], const std::string& utf8, const char* field)
{
    std::u16string wide = widen(utf8);
    if (wide.size() >= N)
        throw ScriptError{std::string(field) + " is longer than " + std::to_string(N - 1) + " units"};
    std::memset(to, 0, sizeof to);
    wide.copy(to, wide.size());
}

int alignmentCode(const std::string& word)
{
    if (word == "left")
        return 0;
    if (word == "center" || word == "centre")
        return 1;
    if (word == "right")
        return 2;
    return toInt(word, "alignment");
}

// The record's fields that a script may set, under the record's names and short ones.
void setField(TextParam& p, const std::string& name, const std::string& value)
{
    using Setter = std::function<void(TextParam&, const std::string&)>;
    auto integer = [](int32_t TextParam::*field) {
        return Setter([field](TextParam& p, const std::string& v) { p.*field = toInt(v, "value"); });
    };
    auto colour = [](uint32_t TextParam::*field) {
        return Setter([field](TextParam& p, const std::string& v) { p.*field = toColor(v); });
    };
    // The record's doubles are not 8-byte aligned: they are set by name, never through a pointer.
#define QVTX_REAL_FIELD(field) Setter([](TextParam& p, const std::string& v) { p.field = toDouble(v, "value"); })
    static const std::vector<std::pair<std::vector<std::string>, Setter>> fields = {
        {{"nMotion", "motion"}, integer(&TextParam::nMotion)},
        {{"dMotionTime", "motionTime"}, QVTX_REAL_FIELD(dMotionTime)},
        {{"dDelay", "delay"}, QVTX_REAL_FIELD(dDelay)},
        {{"dDuration", "duration"}, QVTX_REAL_FIELD(dDuration)},
        {{"dFadeInTime", "fadeIn"}, QVTX_REAL_FIELD(dFadeInTime)},
        {{"dFadeOutTime", "fadeOut"}, QVTX_REAL_FIELD(dFadeOutTime)},
        {{"szText", "text"}, [](TextParam& p, const std::string& v) { setText(p.szText, v, "text"); }},
        {{"szFontName", "font", "fontName"},
         [](TextParam& p, const std::string& v) { setText(p.szFontName, v, "font name"); }},
        {{"nFontSize", "fontSize"}, integer(&TextParam::nFontSize)},
        {{"clrFont", "color", "colour"}, colour(&TextParam::clrFont)},
        {{"dAlpha", "alpha"}, QVTX_REAL_FIELD(dAlpha)},
        {{"nStrokeWidth", "strokeWidth"}, integer(&TextParam::nStrokeWidth)},
        {{"clrStroke", "strokeColor"}, colour(&TextParam::clrStroke)},
        {{"nShadow", "shadow"}, integer(&TextParam::nShadow)},
        {{"clrShadow", "shadowColor"}, colour(&TextParam::clrShadow)},
        {{"bBold", "bold"}, integer(&TextParam::bBold)},
        {{"bItalic", "italic"}, integer(&TextParam::bItalic)},
        {{"bUnderline", "underline"}, integer(&TextParam::bUnderline)},
        {{"nAlignment", "alignment"}, [](TextParam& p, const std::string& v) { p.nAlignment = alignmentCode(v); }},
        {{"bVertical", "vertical"}, integer(&TextParam::bVertical)},
        {{"bUseBackClr", "useBackColor"}, integer(&TextParam::bUseBackClr)},
        {{"clrBack", "backColor"}, colour(&TextParam::clrBack)},
        {{"dBackColorAlpha", "backAlpha"}, QVTX_REAL_FIELD(dBackColorAlpha)},
        {{"clrRect", "rectColor"}, colour(&TextParam::clrRect)},
    };
#undef QVTX_REAL_FIELD
    for (const auto& [names, setter] : fields) {
        for (const auto& n : names) {
            if (n == name) {
                setter(p, value);
                return;
            }
        }
    }
    throw ScriptError{"TextWndUpdateTextParam has no field '" + name + "'"};
}

void writeParam(JsonWriter& json, const TextParam& p)
{
    json.value("nType", p.nType)
        .value("nIndex", p.nIndex)
        .value("nMotion", p.nMotion)
        .value("dMotionTime", p.dMotionTime)
        .value("dDelay", p.dDelay)
        .value("dDuration", p.dDuration)
        .value("dFadeInTime", p.dFadeInTime)
        .value("dFadeOutTime", p.dFadeOutTime)
        .value("szText", narrow(p.szText))
        .value("szFontName", narrow(p.szFontName))
        .value("nFontSize", p.nFontSize)
        .value("clrFont", p.clrFont)
        .value("dAlpha", p.dAlpha)
        .value("nStrokeWidth", p.nStrokeWidth)
        .value("clrStroke", p.clrStroke)
        .value("nShadow", p.nShadow)
        .value("clrShadow", p.clrShadow)
        .value("bBold", p.bBold)
        .value("bItalic", p.bItalic)
        .value("bUnderline", p.bUnderline)
        .value("nAlignment", p.nAlignment)
        .value("bVertical", p.bVertical)
        .value("bUseBackClr", p.bUseBackClr)
        .value("clrBack", p.clrBack)
        .value("dBackColorAlpha", p.dBackColorAlpha)
        .value("clrRect", p.clrRect);
}

void printLine(const JsonWriter& json)
{
    std::printf("%s\n", json.str().c_str());
    std::fflush(stdout);
}

// Host callbacks: each one received is printed as a JSON line.
int onChange(int index, int kind, double left, double top, double right, double bottom, void*)
{
    JsonWriter json(false);
    json.beginObject().value("event", "change").value("index", index).value("kind", kind);
    json.value("left", left).value("top", top).value("right", right).value("bottom", bottom).endObject();
    printLine(json);
    return 1;
}

int onTextChange(int index, const char16_t* text, void*)
{
    JsonWriter json(false);
    json.beginObject().value("event", "textChange").value("index", index).value("text", narrow(text)).endObject();
    printLine(json);
    return 0;
}

int onMouse(int index, int event, int x, int y, void*)
{
    JsonWriter json(false);
    json.beginObject().value("event", "mouse").value("index", index).value("kind", event);
    json.value("x", x).value("y", y).endObject();
    printLine(json);
    return 0;
}

int onFocus(int index, void*)
{
    JsonWriter json(false);
    json.beginObject().value("event", "focus").value("index", index).endObject();
    printLine(json);
    return 0;
}

int onKillFocus(int index, void*)
{
    JsonWriter json(false);
    json.beginObject().value("event", "killFocus").value("index", index).endObject();
    printLine(json);
    return 0;
}

class Player {
public:
    Player(HWND host, SubtitleCtrl* ctrl, std::string dir) : host_(host), ctrl_(ctrl), dir_(std::move(dir)) {}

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
        else if (command == "move" || command == "down" || command == "up" || command == "key" ||
                 command == "char" || command == "type")
            throw ScriptError{"input line '" + command + "' is not supported yet: only call, state, shot and wait"};
        else
            throw ScriptError{"unknown command '" + command + "'"};
    }

private:
    using Args = std::vector<std::string>;

    void expectArgs(const std::string& name, const Args& args, std::size_t count, const char* usage)
    {
        if (args.size() != count)
            throw ScriptError{name + " takes " + usage};
    }

    // A file the script names is a plain file name inside the -o folder: no folder part, nothing
    // that leaves it.
    std::string pathIn(const std::string& name)
    {
        if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos)
            throw ScriptError{"'" + name + "' is not a file name inside the -o folder"};
        return dir_ + "/" + name;
    }

    void saveImage(JsonWriter& json, const std::string& name, int index, const Args& args)
    {
        bool scaled = name == "TextWndSaveImage2";
        expectArgs(name, args, scaled ? 3 : 1, scaled ? "an index, a file name, a width and a height"
                                                      : "an index and a file name");
        std::u16string wide = widen(pathIn(args[0]));
        if (wide.size() >= kPathUnits)
            throw ScriptError{"file name too long"};
        char16_t buffer[kPathUnits] = {};
        wide.copy(buffer, wide.size());
        int result = scaled ? TextWndSaveImage2(ctrl_, index, buffer, toInt(args[1], "width"),
                                                toInt(args[2], "height"))
                            : TextWndSaveImage(ctrl_, index, buffer);
        json.value("result", result).value("path", narrow(buffer));
    }

    void showRect(JsonWriter& json, const std::string& name, int index)
    {
        double l = 0, t = 0, r = 0, b = 0;
        int result = name == "TextWndGetShowRect" ? TextWndGetShowRect(ctrl_, index, &l, &t, &r, &b)
                                                  : TextWndGetShowRect2(ctrl_, index, &l, &t, &r, &b);
        json.value("result", result).value("left", l).value("top", t).value("right", r).value("bottom", b);
    }

    void updateTextParam(JsonWriter& json, int index, const Args& args)
    {
        TextParam param;
        std::memset(&param, 0, sizeof param);
        if (!TextWndGetTextParam(ctrl_, index, &param)) {
            json.value("result", 0);
            return;
        }
        for (const auto& arg : args) {
            auto eq = arg.find('=');
            if (eq == std::string::npos || eq == 0)
                throw ScriptError{"TextWndUpdateTextParam takes field=value, not '" + arg + "'"};
            setField(param, arg.substr(0, eq), arg.substr(eq + 1));
        }
        json.value("result", TextWndUpdateTextParam(ctrl_, index, &param));
    }

    void call(const Args& words)
    {
        if (words.size() < 2)
            throw ScriptError{"call needs the name of an export"};
        const std::string& name = words[1];
        JsonWriter json(false);
        json.beginObject().value("call", name);
        if (name == "TextWndGetWindowCount" || name == "TextWndSetAllFocusStatus") {
            if (words.size() != 2)
                throw ScriptError{name + " takes no arguments"};
            json.value("result", name == "TextWndGetWindowCount" ? TextWndGetWindowCount(ctrl_)
                                                                 : TextWndSetAllFocusStatus(ctrl_));
            printLine(json.endObject());
            return;
        }
        if (words.size() < 3)
            throw ScriptError{name + " needs an area index"};
        int index = toInt(words[2], "the area index");
        Args args(words.begin() + 3, words.end());
        json.value("index", index);

        auto oneInt = [&](const char* what) {
            expectArgs(name, args, 1, what);
            return toInt(args[0], what);
        };
        if (name == "TextWndUpdateText") {
            expectArgs(name, args, 1, "an index and a text");
            std::u16string text = widen(args[0]);
            json.value("result", TextWndUpdateText(ctrl_, index, text.c_str()));
        } else if (name == "TextWndUpdateTextParam") {
            updateTextParam(json, index, args);
        } else if (name == "TextWndGetTextParam") {
            expectArgs(name, args, 0, "an index");
            TextParam param;
            std::memset(&param, 0, sizeof param);
            int result = TextWndGetTextParam(ctrl_, index, &param);
            json.value("result", result);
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
            throw ScriptError{"unknown export '" + name + "'"};
        }
        printLine(json.endObject());
    }

    void state(const Args& words)
    {
        if (words.size() != 1)
            throw ScriptError{"state takes no arguments"};
        JsonWriter json(true);
        writeState(json, ctrl_);
        printLine(json);
    }

    // The host window's client area as the screen shows it.
    void shot(const Args& words)
    {
        if (words.size() != 2 || words[1].empty())
            throw ScriptError{"shot takes a name"};
        std::string file = pathIn(words[1]) + ".png";
        if (!qvtxHostCapturePng(host_, file.c_str()))
            throw ScriptError{"cannot write " + file};
    }

    // Runs the message loop for that long on the virtual clock: timers fire, the boxes follow.
    void wait(const Args& words)
    {
        if (words.size() != 2)
            throw ScriptError{"wait takes a number of milliseconds"};
        int ms = toInt(words[1], "the time");
        if (ms < 0)
            throw ScriptError{"wait takes a time of 0 or more milliseconds"};
        if (ms > kMaxWait)
            throw ScriptError{"wait takes at most " + std::to_string(kMaxWait) + " milliseconds (an hour)"};
        qvtxHostPump(ms);
    }

    HWND host_;
    SubtitleCtrl* ctrl_;
    std::string dir_;
};

int fail(const std::string& message)
{
    std::fprintf(stderr, "qvtx: %s\n", message.c_str());
    return 2;
}

} // namespace

int play(const Options& options)
{
    if (options.positional.size() != 2)
        return fail("play takes a template and a script");
    if (options.output.empty())
        return fail("play needs -o DIR");
    const std::string& scriptPath = options.positional[1];
    std::ifstream script(scriptPath);
    if (!script)
        return fail("cannot read script " + scriptPath + ": " + std::strerror(errno));
    std::string error;
    if (!ensureFolder(options.output, error))
        return fail(error);
    // Scripts run on the virtual clock, so that a session plays the same every time.
    qvtxHostUseVirtualClock(1);
    Session session;
    if (!session.open(options, options.positional[0], error) || !session.showFrame(options, error))
        return fail(error);

    SubtitleCtrl* ctrl = session.control();
    TextWndSetChangeEventFun(ctrl, onChange, nullptr);
    TextWndSetTextChangeEventFun(ctrl, onTextChange, nullptr);
    TextWndSetMouseEventFun(ctrl, onMouse, nullptr);
    TextWndSetFocusEventFun(ctrl, onFocus, nullptr);
    TextWndKillFocusEventFun(ctrl, onKillFocus, nullptr);

    Player player(session.host(), ctrl, options.output);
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
