#include "Options.h"

#include "Output.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace qvtxtool {

namespace {

// Accepts a whole decimal number from min to max and leaves `out` alone on failure. The end
// pointer catches trailing text such as 12px, and errno catches numbers too long for a long.
bool parseInt(const std::string& text, long min, long max, int& out)
{
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != 0 || errno != 0 || v < min || v > max)
        return false;
    out = static_cast<int>(v);
    return true;
}

// A ratio written as a decimal number or as "W/H".
bool parseRatio(const std::string& text, double& out)
{
    // strtod also reads inf and nan, which the finite check turns away.
    auto number = [](const std::string& s, double& v) {
        char* end = nullptr;
        v = std::strtod(s.c_str(), &end);
        return !s.empty() && *end == 0 && std::isfinite(v);
    };
    auto slash = text.find('/');
    if (slash == std::string::npos)
        return number(text, out);
    // 16/9 is cut at the slash into 16 and 9 and gives 1.777...; a second slash stays in the right
    // half and makes it fail.
    double num = 0, den = 0;
    if (!number(text.substr(0, slash), num) || !number(text.substr(slash + 1), den) || den == 0)
        return false;
    out = num / den;
    // A huge numerator over a tiny denominator can still overflow to infinity.
    return std::isfinite(out);
}

void applyHost(Options& o, const std::string& v)
{
    auto x = v.find('x');
    int w = 0, h = 0;
    // 1280x720 splits at the first x into 1280 and 720. Both sides are parsed into locals, so a
    // bad height does not leave a new width behind.
    if (x == std::string::npos || !parseInt(v.substr(0, x), 1, kMaxHostSide, w) ||
        !parseInt(v.substr(x + 1), 1, kMaxHostSide, h))
        throw UsageError{"--host takes WIDTHxHEIGHT, each from 1 to " + std::to_string(kMaxHostSide) +
                         " pixels (e.g. 1280x720), not '" + v + "'"};
    o.hostWidth = w;
    o.hostHeight = h;
}

void applyAspect(Options& o, const std::string& v)
{
    double ratio = 0;
    if (!parseRatio(v, ratio) || !(ratio > 0))
        throw UsageError{"--aspect takes a ratio above 0, such as 1.7778 or 16/9, not '" + v + "'"};
    o.aspect = ratio;
}

void applySelect(Options& o, const std::string& v)
{
    std::stringstream list(v);
    std::string item;
    std::vector<int> indexes;
    // 0,2 gives the items 0 and 2. In 0,,2 the middle item is empty and parseInt refuses it, while
    // an empty word gives no items and reaches the check after the loop.
    while (std::getline(list, item, ',')) {
        int index = 0;
        if (!parseInt(item, 0, 65535, index))
            throw UsageError{"--select takes area indexes such as 0,2, not '" + v + "'"};
        indexes.push_back(index);
    }
    if (indexes.empty())
        throw UsageError{"--select takes area indexes such as 0,2, not '" + v + "'"};
    o.select = indexes;
}

void applyWidth(Options& o, const std::string& v)
{
    int w = 0;
    if (!parseInt(v, 1, 100000, w))
        throw UsageError{"--width takes a number of pixels from 1 to 100000, not '" + v + "'"};
    o.width = w;
}

void applyShard(Options& o, const std::string& v)
{
    const auto slash = v.find('/');
    int k = 0, n = 0;
    if (slash == std::string::npos || !parseInt(v.substr(slash + 1), 1, 1000000, n) ||
        !parseInt(v.substr(0, slash), 0, n - 1, k))
        throw UsageError{"--shard takes K/N, the shard K (from 0) of N shards, such as 0/4 or 3/4, not '" + v + "'"};
    o.shardIndex = k;
    o.shardCount = n;
}

void applyBurn(Options& o, const std::string& v)
{
    const auto split = v.find('\0');
    const std::string video = v.substr(0, split), out = v.substr(split + 1);
    if (video.empty() || out.empty())
        throw UsageError{"--burn takes two paths, VIDEO and OUT, not empty words"};
    o.burnVideo = video;
    o.burnOutput = out;
}

void applyOutput(Options& o, const std::string& v)
{
    if (v.empty())
        throw UsageError{"-o takes a path, not an empty word"};
    o.output = v;
}

} // namespace

const Option kOptHost = {
    "--host", "WxH", "1280x720", "client size of the host window that shows the video preview, in pixels",
    "--host 1920x1080", applyHost};
const Option kOptAspect = {
    "--aspect", "R", "16/9", "aspect ratio (width / height) of the video, as a decimal or W/H; the video frame is "
    "the largest rectangle of that ratio centred in the host window",
    "--aspect 4/3", applyAspect};
const Option kOptFrame = {
    "--frame", "PICTURE", "a neutral grey test frame",
    "PNG or JPEG shown as the video frame, scaled into it", "--frame examples/frames/harbour.png",
    [](Options& o, const std::string& v) { o.frame = v; }};
const Option kOptSelect = {
    "--select", "I,...", "none selected", "areas shown selected, with their frame and handles, by index",
    "--select 0,2", applySelect};
const Option kOptOutPicture = {
    "-o", "OUT.png", nullptr, "the PNG file to write", "-o preview.png", applyOutput};
const Option kOptOutFolder = {
    "-o", "DIR", nullptr, "folder for the files written (made when missing, one level)", "-o out",
    applyOutput};
const Option kOptWidth = {
    "--width", "W", "the size on screen (TextWndSaveImage)",
    "width in pixels of the video the pictures are meant for (TextWndSaveImage2); a box that would be "
    "larger than " QVTX_LIMIT_TEXT(QVTX_MAX_EXPORT_SIDE) " pixels is written at screen size, with a warning",
    "--width 1920", applyWidth};
const Option kOptWidthCaptions = {
    "--width", "W", "1920, or the video's width with --burn",
    "width in pixels of the video the overlays are made for; their height follows from the aspect ratio",
    "--width 1280", applyWidth};
const Option kOptArea = {
    "--area", "I", "the template's first text area", "the text area (by index) that takes each cue's text",
    "--area 1", [](Options& o, const std::string& v) {
        int i = 0;
        if (!parseInt(v, 0, 65535, i))
            throw UsageError{"--area takes an area index such as 0 or 2, not '" + v + "'"};
        o.area = i;
    }};
const Option kOptFps = {
    "--fps", "F", "times kept to the millisecond; the video's frame rate with --burn",
    "frame rate of the video: each cue starts on the first frame at or after its start and ends before the first "
    "frame at or after its end, and the list's times fall between frames",
    "--fps 25", [](Options& o, const std::string& v) {
        double fps = 0;
        if (!parseRatio(v, fps) || !(fps >= 1 && fps <= 1000))
            throw UsageError{"--fps takes frames per second from 1 to 1000, such as 25 or 30000/1001, not '" + v + "'"};
        o.fps = fps;
    }};
const Option kOptShard = {
    "--shard", "K/N", "0/1: every cue",
    "render only the cues K, K+N, K+2N, ... (counting from 0), so that N processes share a track; each writes "
    "captions.shard-K-of-N.jsonl, and every overlay is the same file whichever shard wrote it",
    "--shard 2/8", applyShard};
const Option kOptBurn = {
    "--burn", "VIDEO OUT", "no video written",
    "burn the overlays into VIDEO with ffmpeg and write OUT: H.264 (libx264, CRF 18, preset veryfast, yuv420p), "
    "the audio copied as it is; prints ffmpeg's progress as JSON lines",
    "--burn clip.mp4 clip-captioned.mp4", applyBurn, nullptr, 2};
const Option kOptOnlySaveImage = {
    "--only-save-image", nullptr, "an interactive control",
    "create the control only to render pictures: no hooks, hidden and disabled windows",
    "--only-save-image", [](Options& o, const std::string&) { o.onlySaveImage = true; }};
const Option kOptJsonLines = {
    "--jsonl", nullptr, "indented JSON", "print the JSON on one line (JSON Lines)", "--jsonl",
    [](Options& o, const std::string&) { o.jsonLines = true; }};
const Option kOptJson = {
    "--json", nullptr, "one finding a line, as text", "print the findings as one JSON object on one line",
    "--json", [](Options& o, const std::string&) { o.json = true; }};
const Option kOptExport = {
    "--export", "DIR", "none: Ctrl+S only says that no folder was given",
    "folder into which Ctrl+S saves every area as area-<index>.png, for a video 1920 pixels wide (made when "
    "missing, one level)",
    "--export exported", [](Options& o, const std::string& v) {
        if (v.empty())
            throw UsageError{"--export takes a folder, not an empty word"};
        o.exportDir = v;
    }};
const Option kOptMan = {
    "--man", nullptr, "plain text", "print the whole help as a manual page (roff)", "--man",
    [](Options& o, const std::string&) { o.man = true; }};
const Option kOptLog = {
    "--log", nullptr, "the library's lines are not shown",
    "print every line the library writes to its debug sink on stderr as it comes, one line each, such as why "
    "a picture or a template could not be read (also -v)",
    "--log", [](Options& o, const std::string&) { o.log = true; }, "-v"};
const Option kOptHelp = {
    "--help", nullptr, nullptr, "print this help and exit", "--help",
    [](Options& o, const std::string&) { o.help = true; }};

Options parseArguments(const std::string& command, const std::vector<OptionUse>& uses,
                       const std::vector<std::string>& args)
{
    Options o;
    o.command = command;
    std::vector<const Option*> seen;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            o.positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = arg, value;
        bool inlineValue = false;
        if (auto eq = arg.find('='); arg.compare(0, 2, "--") == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            inlineValue = true;
        }
        auto named = [&](const Option& candidate) {
            return name == candidate.name || (candidate.alias && name == candidate.alias);
        };
        const Option* option = nullptr;
        for (const OptionUse& use : uses)
            if (named(*use.option))
                option = use.option;
        for (const Option* common : {&kOptHelp, &kOptLog})
            if (!option && named(*common))
                option = common;
        if (!option)
            throw UsageError{command + " has no option " + name};
        if (option->value && option->arguments > 1) {
            if (inlineValue || i + static_cast<std::size_t>(option->arguments) >= args.size())
                throw UsageError{"option " + name + " takes " + std::to_string(option->arguments) +
                                 " values: " + name + " " + option->value};
            value = args[++i];
            for (int k = 1; k < option->arguments; ++k)
                value += std::string(1, '\0') + args[++i];
        } else if (option->value && !inlineValue) {
            if (i + 1 >= args.size())
                throw UsageError{"option " + name + " needs a value: " + name + " " + option->value};
            value = args[++i];
        } else if (!option->value && inlineValue) {
            throw UsageError{"option " + name + " takes no value"};
        }
        option->apply(o, value);
        seen.push_back(option);
    }
    o.given = seen;
    return o;
}

// Separate from parseArguments, so that a command line holding just --help still parses. Options
// are matched by address, which works because the tables point at the shared constants.
void checkRequired(const Options& options, const std::vector<OptionUse>& uses)
{
    for (const OptionUse& use : uses) {
        if (use.presence != Presence::Required)
            continue;
        bool given = false;
        for (const Option* s : options.given)
            given = given || s == use.option;
        // The argument's name goes into the message, so an option marked Required must be one that
        // takes a value.
        if (!given)
            throw UsageError{options.command + " needs " + use.option->name + " " + use.option->value};
    }
}

} // namespace qvtxtool
