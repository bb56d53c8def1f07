// The tool's options: one table that both the parser and the help read, so that every option a
// command accepts is documented and every documented option is accepted.
#pragma once

#include "QVTXTextCtrl.h"

#include <optional>
#include <string>
#include <vector>

namespace qvtxtool {

struct Option;

// What the command line asked for.
struct Options {
    std::string command;
    std::vector<std::string> positional;
    int hostWidth = 1280;
    int hostHeight = 720;
    double aspect = 16.0 / 9.0;
    bool onlySaveImage = false;
    std::string output;
    std::string frame;
    std::string exportDir;
    std::vector<int> select;
    std::optional<int> width;
    std::optional<int> area;
    std::optional<double> fps;
    int shardIndex = 0;
    int shardCount = 1;
    std::string burnVideo;
    std::string burnOutput;
    bool json = false;
    bool jsonLines = false;
    bool man = false;
    bool help = false;
    bool log = false;
    std::vector<const Option*> given; // the options on the command line, in order
};

// One option. `value` names its argument in the help (null for a flag); `apply` reads the argument
// into Options and throws UsageError when it is not acceptable. An option of two arguments gets
// them in one string, separated by a NUL character.
struct Option {
    const char* name;
    const char* value;
    const char* fallback; // what holds without the option
    const char* help;
    const char* example;
    void (*apply)(Options& options, const std::string& value);
    const char* alias = nullptr; // a second name, given in the help text
    int arguments = 1;
};

enum class Presence { Optional, Required };

struct OptionUse {
    const Option* option;
    Presence presence = Presence::Optional;
};

// The options shared by the commands.
extern const Option kOptHost;
extern const Option kOptAspect;
extern const Option kOptFrame;
extern const Option kOptSelect;
extern const Option kOptOutPicture;
extern const Option kOptOutFolder;
extern const Option kOptWidth;
extern const Option kOptOnlySaveImage;
extern const Option kOptJsonLines;
extern const Option kOptJson;
extern const Option kOptMan;
extern const Option kOptExport;
extern const Option kOptHelp;
extern const Option kOptArea;
extern const Option kOptFps;
extern const Option kOptShard;
extern const Option kOptBurn;
extern const Option kOptWidthCaptions;
// Every command takes these two besides its own.
extern const Option kOptLog;

// A limit of the library's public header as text, for help texts.
#define QVTX_LIMIT_TEXT(limit) QVTX_LIMIT_TEXT_(limit)
#define QVTX_LIMIT_TEXT_(limit) #limit

// Largest host window side: the preview is captured whole, as one of the library's pictures.
constexpr int kMaxHostSide = QVTX_MAX_PICTURE_SIDE;

// Reads `args` (the words after the command name) against the command's options: "--name value",
// "--name=value" and flags; "--" ends the options. Throws UsageError for an option the command does
// not have or a missing or bad value.
Options parseArguments(const std::string& command, const std::vector<OptionUse>& uses,
                       const std::vector<std::string>& args);

// Throws UsageError when a required option was left out.
void checkRequired(const Options& options, const std::vector<OptionUse>& uses);

} // namespace qvtxtool
