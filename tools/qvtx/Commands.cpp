#include "Commands.h"

#include "Captions.h"
#include "Check.h"
#include "Export.h"
#include "Help.h"
#include "Inspect.h"
#include "Output.h"
#include "Play.h"
#include "Render.h"
#include "View.h"

#include <cstdio>
#include <exception>
#include <new>

namespace qvtxtool {

namespace {

// Declared ahead because the table stores its address, while its body needs findCommand, which
// reads the table.
int help(const Options& options);

// Shared by the commands that work on a template. It comes first in each of their operand lists,
// so they find the path at positional[0].
const Operand kTemplate = {"TEMPLATE", "the template file (JSON, UTF-8); docs/template-format.md describes it"};

// Serves the commands that only write files, render and export; the others have an exit text of
// their own.
const char* kUsualExit = "0 when everything was written; 2 for a usage error, a template that cannot be read, "
                         "or a file that cannot be written.";

} // namespace

const std::vector<Command>& commandTable()
{
    static const std::vector<Command> table = {
        {"render", "write the preview a user sees as a PNG",
         "Creates a host window of the --host size on the virtual desktop, shows the --frame picture "
         "letterboxed into its video frame, creates the control from TEMPLATE over it and writes the host "
         "window's client area as the screen shows it: every box composed over the frame, the --select'ed "
         "areas with their selection frame and handles.",
         {kTemplate},
         1,
         {{&kOptOutPicture, Presence::Required}, {&kOptHost}, {&kOptAspect}, {&kOptFrame}, {&kOptSelect}},
         {"render examples/title/title.json -o title.png",
          "render examples/lower-third/lower-third.json -o lower-third.png --frame examples/frames/harbour.png "
          "--select 0",
          "render examples/vertical/vertical.json -o portrait.png --host 720x1280 --aspect 9/16"},
         kUsualExit,
         runRender},
        {"export", "save every area as a PNG file, the way a host exports them",
         "Creates the control from TEMPLATE over a host window and saves every area that has a window to "
         "DIR/area-<index>.png: at its size on screen (TextWndSaveImage), or scaled for a video --width pixels "
         "wide (TextWndSaveImage2). Prints one line per area: the file written, or for a video area the "
         "video's path, which the library hands back instead of a picture. A box that would be larger than "
         QVTX_LIMIT_TEXT(QVTX_MAX_EXPORT_SIDE) " pixels at that width is written at screen size, as the library "
         "does, with a warning on "
         "stderr that names the area, the size asked for and the size written.",
         {kTemplate},
         1,
         {{&kOptOutFolder, Presence::Required}, {&kOptWidth}, {&kOptHost}, {&kOptAspect}},
         {"export examples/media/media.json -o media", "export examples/title/title.json -o title --width 1920"},
         kUsualExit,
         exportAreas},
        {"inspect", "print the control and every area as JSON",
         "Creates the control from TEMPLATE and prints it as one JSON object under the system's own field "
         "names: the control's fields, and for every area the entry as read from the template (with its show "
         "rectangle mapped onto the video frame and its display scale) and, when the area has a window, "
         "\"window\": the window's geometry, its drawn font size and its live copy of the area "
         "(\"m_pTextArea\", the values after edits and host calls).",
         {kTemplate},
         1,
         {{&kOptHost}, {&kOptAspect}, {&kOptOnlySaveImage}, {&kOptJsonLines}},
         {"inspect examples/multiline/multiline.json", "inspect examples/media/media.json --jsonl --host 1920x1080"},
         "0 when the JSON was printed; 2 for a usage error or a template that cannot be read.",
         inspect},
        {"play", "replay a scripted host session and print what happens as JSON Lines",
         "Creates the control from TEMPLATE over a host window on the virtual clock and runs SCRIPT, one line "
         "at a time: host calls (call TextWndSetScale 0 1.5), input as a user makes it (move, click, drag, key, "
         "type), the host window moving (hostmove), pictures of the screen (shot NAME), time passing (wait MS) "
         "and the control's state (state). Every call's result, every callback the host receives, "
         "every shot and every state is printed as one JSON object on one line. Files are written into DIR. "
         "docs/play-scripts.md describes the script language. A bad line stops the session with its line "
         "number.",
         {kTemplate, {"SCRIPT", "the script file, one command a line; # starts a comment"}},
         2,
         {{&kOptOutFolder, Presence::Required}, {&kOptHost}, {&kOptAspect}, {&kOptFrame}},
         {"play examples/title/title.json examples/title/retitle.play -o retitle"},
         "0 when the whole script ran; 2 for a usage error, a template or script that cannot be read, a bad "
         "script line, or a file that cannot be written.",
         play},
        {"view", "show the boxes in a window on the X display, to drag, resize and edit by hand",
         "Opens a window on the X display (DISPLAY) that is the host window: the --frame picture letterboxed "
         "into its video frame with every box composed over it, the picture render writes for the same state, "
         "shown again whenever it changes. The real mouse and keyboard drive the boxes: click to select, drag "
         "to move, drag an edge or corner to resize, double-click to edit, type, Enter, Backspace, Delete, the "
         "arrow keys, Home and End, with Shift to select and Ctrl to move by words; in a box being edited a "
         "double click selects a word, Shift+click extends the selection, Ctrl+A selects the text, Ctrl+C, "
         "Ctrl+X and Ctrl+V copy, cut and paste, Ctrl+Z undoes and Ctrl+Y or Ctrl+Shift+Z redo; outside "
         "editing Ctrl+A selects every box. Moving or resizing the window moves or resizes the host window, and "
         "the boxes follow. Timers run on the real clock.\n\n"
         "What the host hears is printed as JSON Lines, as play prints it: every change, text change, focus "
         "and kill focus, and each change of the cursor. A line {\"view\":\"host\",...} gives the host "
         "window's place on the screen each time it is shown at a new one. Mouse events stay with the control's "
         "own handler, so that several selected boxes move together.\n\n"
         "The X CLIPBOARD and the library's clipboard are one: Ctrl+V in a box being edited first takes the "
         "text another client holds on it ({\"view\":\"clipboard\",\"from\":\"X\",\"units\":N}), and when a "
         "box copies or cuts, the viewer holds the CLIPBOARD with that text ({\"view\":\"clipboard\",\"to\":"
         "\"X\",\"units\":N}). A line {\"view\":\"input method\",\"style\":S} says at the start how the "
         "input method (XMODIFIERS) shows what it composes: \"on the spot\", where the viewer gives each "
         "composition to the box being edited and prints it with the library's answer ({\"view\":"
         "\"composition\",\"text\":T,\"caret\":C,...,\"result\":R}), \"own window\" or \"none\".\n\n"
         "Ctrl+S saves every area for a video 1920 pixels wide into the --export folder and prints "
         "{\"export\":INDEX,\"file\":PATH} for each (\"video\" for a video area). Ctrl+Q or closing the "
         "window ends the viewer.",
         {kTemplate},
         1,
         {{&kOptHost}, {&kOptAspect}, {&kOptFrame}, {&kOptExport}},
         {"view examples/lower-third/lower-third.json --frame examples/frames/harbour.png",
          "view examples/title/title.json --export title-export"},
         "0 when the viewer was closed; 2 for a usage error, a template or picture that cannot be read, an "
         "--export folder that cannot be made, or no usable X display.",
         view},
        {"check", "report what in a template would not come out as written",
         "Reads TEMPLATE the way the library does and reports, with the JSON path of each entry: unknown keys "
         "(with the nearest known key), keys repeated in another case, values of the wrong type, values outside "
         "the range the library draws as written, values the library ignores, media that is missing, unreadable "
         "or not a picture, media names that leave the template's folder, font names that resolve to another "
         "family (naming the family used), texts with characters that no installed font can draw (naming them: "
         "they show as empty boxes), fonts that draw none of their text's characters, and members whose absence makes an element vanish or surprise: a "
         "text without alpha is invisible, a text box at (0, 0) of the frame is fixed, a missing fontSize asks "
         "for an automatic size.\n\nThe findings are printed one a line as TEMPLATE: PATH: MESSAGE, then their "
         "count; with --json as one JSON object on one line, {\"template\":..., \"findings\":[{\"path\":..., "
         "\"kind\":..., \"message\":..., \"suggestion\":...}]}. A video's own file is the host's to play and is "
         "not opened.",
         {kTemplate},
         1,
         {{&kOptJson}},
         {"check examples/lower-third/lower-third.json", "check examples/media/media.json --json"},
         "0 when there is nothing to report; 1 with findings; 2 for a usage error or a file that cannot be read "
         "as a JSON object.",
         check},
        {"captions", "turn an SRT or WebVTT track into overlay pictures and a burnt-in video",
         "Reads TRACK (WebVTT when it starts with WEBVTT, SRT otherwise), creates the control from TEMPLATE and, "
         "for every cue, gives the cue's text to the --area text area (TextWndUpdateText) and writes "
         "DIR/cue-NNNN.png: a full frame of the video (--width pixels wide, the height from --aspect), "
         "transparent but for the template's shown areas, each where the preview shows it "
         "(qvtxHostComposeFramePng). Every cue starts from the template's own state, so its picture is the same "
         "whatever cues come before it. A cue that cannot be read is skipped with a warning naming its line; a "
         "file that is not a caption track is an error naming the first bad line.\n\n"
         "Cue settings: align sets the text's alignment, line and position move the box to that place in the "
         "frame (a line number counts lines of the box's own height from the top, or from the bottom when "
         "negative), vertical makes the text vertical; size and region are read and ignored. A cue wholly inside "
         "<b>, <i> or <u> (and an SRT cue inside <font color>) sets the area's bold, italic, underline or "
         "colour; other tags are dropped from the text, which the area draws in one style. A text longer than "
         "1023 UTF-16 units is cut there, with a warning.\n\n"
         "DIR/captions.jsonl gets one line per cue ({\"index\":…,\"start\":…,\"end\":…,\"text\":…,"
         "\"file\":…,\"box\":[x,y,width,height]}, times in milliseconds, the box in frame pixels) and a "
         "{\"summary\":…} line, which stdout gets too. DIR/captions.ffconcat lists the pictures with their "
         "durations and DIR/blank.png for the gaps, one cue at a time (a cue overlapping the next ends where "
         "it starts): 'ffmpeg -i in.mp4 -f concat -safe 0 -i DIR/captions.ffconcat -filter_complex overlay "
         "out.mp4' burns them in. --burn runs that itself, in H.264 with the audio copied, printing ffmpeg's "
         "progress as {\"progress\":{…}} lines.\n\n"
         "--shard K/N renders only the cues K, K+N, K+2N, … so that N processes (a job runner's array index as "
         "K) share the work; their overlays are the very files one run writes, and their "
         "captions.shard-K-of-N.jsonl files merge by index. docs/captions.md shows GNU parallel and a "
         "Kubernetes Indexed Job. A count of cues done is shown on stderr when it is a terminal.",
         {kTemplate, {"TRACK", "the caption track: SRT, or WebVTT (a file whose first line starts with WEBVTT)"}},
         2,
         {{&kOptOutFolder, Presence::Required}, {&kOptWidthCaptions}, {&kOptAspect}, {&kOptHost}, {&kOptArea},
          {&kOptFps}, {&kOptShard}, {&kOptBurn}},
         {"captions examples/captions/captions.json examples/captions/harbour.srt -o captions",
          "captions examples/captions/captions.json examples/captions/harbour.vtt -o captions --width 1280 --fps 25",
          "captions examples/captions/captions.json examples/captions/harbour.vtt -o captions --shard 1/4"},
         "0 when every overlay and list was written; 2 for a usage error, a template or track that cannot be "
         "read, a cue that cannot be laid out, a file that cannot be written, or ffmpeg missing or failing.",
         captions},
        {"help", "print the help of the tool or of one command",
         "Without COMMAND prints the list of commands; with it, the command's arguments, every option with "
         "its default and an example, and examples of the whole command. The same text is printed by "
         "'qvtx COMMAND --help'.",
         {{"COMMAND", "the command to explain"}},
         0,
         {{&kOptMan}},
         {"help export", "help --man"},
         "0; 2 for an unknown command.",
         help},
    };
    return table;
}

// The name must match exactly, including case; abbreviations are not accepted. The pointer refers
// to the static table, so callers must not free it, and null means that there is no such command.
const Command* findCommand(const std::string& name)
{
    for (const Command& c : commandTable())
        if (name == c.name)
            return &c;
    return nullptr;
}

namespace {

// Has three outcomes: the manual page, the list of commands, or the page of one command. An
// unknown name is thrown and not printed here, so that it is reported in the same way as any other
// usage error.
int help(const Options& options)
{
    if (options.man) {
        // The manual is about the whole tool, so a command named beside --man is refused instead
        // of silently dropped.
        if (!options.positional.empty())
            throw UsageError{"help --man takes no command"};
        std::fputs(manualPage().c_str(), stdout);
        return kExitOk;
    }
    if (options.positional.empty()) {
        std::fputs(toolHelp().c_str(), stdout);
        return kExitOk;
    }
    // The operand is optional for this command, so positional[0] may be read only after the test
    // for an empty list above.
    const Command* command = findCommand(options.positional[0]);
    if (!command)
        throw UsageError{"unknown command '" + options.positional[0] + "'"};
    std::fputs(commandHelp(*command).c_str(), stdout);
    return kExitOk;
}

// Joins the names with single spaces for the usage message; for play the result is "TEMPLATE
// SCRIPT".
std::string operandList(const Command& command)
{
    std::string names;
    // The separator goes in front of each name except the first, which is recognised by the still
    // empty string.
    for (const Operand& o : command.operands)
        names += (names.empty() ? "" : " ") + std::string(o.name);
    return names;
}

int runCommand(const Command& command, const std::vector<std::string>& args)
{
    Options options = parseArguments(command.name, command.options, args);
    if (options.help) {
        std::fputs(commandHelp(command).c_str(), stdout);
        return kExitOk;
    }
    std::size_t given = options.positional.size();
    if (given < command.requiredOperands || given > command.operands.size()) {
        std::string what = command.operands.size() == 1 ? "one argument" : std::to_string(command.operands.size()) + " arguments";
        throw UsageError{std::string(command.name) + " takes " + what + ", " + operandList(command) + " (got " +
                         std::to_string(given) + ")"};
    }
    checkRequired(options, command.options);
    if (options.log)
        qvtxHostSetDebugSink(printLibraryLine, nullptr);
    return command.run(options);
}

} // namespace

int runTool(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return usageFailure("missing command: " + [] {
            std::string names;
            for (const Command& c : commandTable())
                names += (names.empty() ? "" : ", ") + std::string(c.name);
            return names;
        }(), "");
    const std::string& first = args[0];
    if (first == "--help") {
        std::fputs(toolHelp().c_str(), stdout);
        return kExitOk;
    }
    if (first == "--version") {
        std::printf("qvtx (libQVTXTextCtrl) %s\n", libraryVersion().c_str());
        return kExitOk;
    }
    const Command* command = findCommand(first);
    if (!command)
        return usageFailure("unknown command '" + first + "'", "");
    try {
        return runCommand(*command, std::vector<std::string>(args.begin() + 1, args.end()));
    } catch (const UsageError& e) {
        return usageFailure(e.message, command->name);
    } catch (const std::bad_alloc&) {
        return fail(std::string(command->name) + ": out of memory");
    } catch (const std::exception& e) {
        return fail(std::string(command->name) + ": " + e.what());
    }
}

} // namespace qvtxtool
