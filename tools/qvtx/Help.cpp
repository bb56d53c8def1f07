#include "Help.h"

#include "QVTXTextCtrl.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qvtxtool {

namespace {

// Counted in bytes and including the indent, since wrap measures the whole line.
constexpr std::size_t kColumns = 78;

// The folder `relative` to the folder above the running tool's own (its prefix, once installed),
// when it exists; `fallback` otherwise, which names it in the source tree.
std::string installedFolder(const std::string& relative, const std::string& fallback)
{
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return fallback;
    std::string path(self, static_cast<std::size_t>(n));
    path = path.substr(0, path.rfind('/')) + "/../" + relative;
    char resolved[PATH_MAX];
    struct stat info {};
    if (!realpath(path.c_str(), resolved) || stat(resolved, &info) != 0 || !S_ISDIR(info.st_mode))
        return fallback;
    return resolved;
}

// The examples and documents as the help names them: in the source tree "examples/..." and
// "docs/...", which an installed tool names by where the install put them.
std::string localise(const std::string& text)
{
    static const std::pair<std::string, std::string> folders[] = {
        {"examples/", installedFolder("share/QVTXTextCtrl/examples", "examples") + "/"},
        {"docs/", installedFolder("share/doc/QVTXTextCtrl/docs", "docs") + "/"},
    };
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const bool wordStart = i == 0 || text[i - 1] == ' ' || text[i - 1] == '\n' || text[i - 1] == '(';
        bool replaced = false;
        for (const auto& [from, to] : folders) {
            if (wordStart && text.compare(i, from.size(), from) == 0) {
                out += to;
                i += from.size();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            out += text[i++];
    }
    return out;
}

// Fills words into lines of at most kColumns, each starting with `indent`.
std::string wrap(const std::string& text, const std::string& indent)
{
    std::istringstream words(localise(text));
    std::string word, line, out;
    while (words >> word) {
        if (!line.empty() && line.size() + 1 + word.size() > kColumns) {
            out += line + "\n";
            line.clear();
        }
        line += line.empty() ? indent + word : " " + word;
    }
    if (!line.empty())
        out += line + "\n";
    return out;
}

// The paragraphs of `text`, which blank lines separate.
std::vector<std::string> splitParagraphs(const std::string& text)
{
    // There is at least one element, as empty text yields one empty paragraph. For "a\n\nb" the
    // break is found at 1, the first piece is "a", and the search resumes at 3 with "b".
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find("\n\n", start);
        out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return out;
        start = end + 2;
    }
}

// Each paragraph wrapped on its own.
std::string paragraphs(const std::string& text, const std::string& indent)
{
    std::string out;
    for (const std::string& para : splitParagraphs(text))
        out += (out.empty() ? "" : "\n") + wrap(para, indent);
    return out;
}

// A summary as a sentence: capital first letter, full stop.
std::string sentence(const char* summary)
{
    std::string out = summary;
    // toupper is undefined for negative char values, hence the cast to unsigned char. An empty
    // summary becomes just a full stop.
    if (!out.empty())
        out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    return out + ".";
}

std::string optionWords(const Option& option)
{
    // An option with a null `value` is a plain switch and shows its name alone.
    return option.value ? std::string(option.name) + " " + option.value : option.name;
}

std::vector<OptionUse> withHelp(const Command& command)
{
    std::vector<OptionUse> uses = command.options;
    uses.push_back({&kOptLog});
    uses.push_back({&kOptHelp});
    return uses;
}

std::string defaultLine(const OptionUse& use)
{
    // Required is tested first, so a fallback on such an option is not shown. An empty result
    // means there is nothing to say, and callers must test for it to avoid an empty line.
    if (use.presence == Presence::Required)
        return "required; example: " + std::string(use.option->example);
    if (!use.option->fallback)
        return "";
    return "default: " + std::string(use.option->fallback) + "; example: " + use.option->example;
}

// roff: a backslash is written as \e, a minus as \-, and a line must not start with a dot or quote.
std::string roff(const std::string& text)
{
    std::string out;
    for (char c : localise(text)) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    if (!out.empty() && (out[0] == '.' || out[0] == '\''))
        out = "\\&" + out;
    return out;
}

std::string roffParagraphs(const std::string& text)
{
    std::string out;
    // Each paragraph is escaped separately, so each one's first character is checked for a dot or
    // quote.
    for (const std::string& para : splitParagraphs(text))
        out += ".PP\n" + roff(para) + "\n";
    return out;
}

const char* kToolDescription =
    "qvtx drives libQVTXTextCtrl the way a video-editing host does: it creates a host window on the "
    "library's virtual desktop, creates the control from a caption or title template over it and then "
    "renders the preview, exports the areas, prints the control's state, checks a template, replays a "
    "scripted session of host calls or turns a caption track into overlay pictures and a burnt-in video.";

const char* kToolExit =
    "0 on success; 1 when check found something to report; 2 for a usage error, a template or script "
    "that cannot be read, or a file that cannot be written. Errors go to stderr: a usage error as the line "
    "\"qvtx: <what is wrong>\" and a second line naming the command's help; any other failure as one line "
    "\"qvtx: <what failed>\", which for a file that cannot be written names the path and the system's "
    "reason.";

const char* kToolFiles =
    "docs/template-format.md describes every key of a template; docs/play-scripts.md the language of "
    "'qvtx play' scripts; docs/captions.md the caption tracks, their overlays, shards and burning in; "
    "docs/host-guide.md every call a host makes. examples/ holds the templates, media, caption tracks and "
    "scripts the examples here use, and sample hosts in C and with Qt.";

} // namespace

std::string libraryVersion()
{
    return qvtxHostVersion();
}

std::string synopsis(const Command& command)
{
    // An operand counts as required by its position, so required ones must come first in the
    // table: with requiredOperands at 1, operands A and B print as "A [B]".
    std::string out = std::string("qvtx ") + command.name;
    for (std::size_t i = 0; i < command.operands.size(); ++i) {
        std::string name = command.operands[i].name;
        out += " " + (i < command.requiredOperands ? name : "[" + name + "]");
    }
    // Two passes put the required options ahead of the optional ones, whatever their order in the
    // table.
    for (const OptionUse& use : command.options)
        if (use.presence == Presence::Required)
            out += " " + optionWords(*use.option);
    for (const OptionUse& use : command.options)
        if (use.presence == Presence::Optional)
            out += " [" + optionWords(*use.option) + "]";
    return out;
}

std::string toolHelp()
{
    std::string out = "qvtx " + libraryVersion() + ": caption and title boxes from a template, as a host sees them\n\n";
    out += "usage: qvtx COMMAND [ARGUMENTS] [OPTIONS]\n       qvtx help COMMAND | qvtx COMMAND --help | qvtx --help | "
           "qvtx --version\n\n";
    out += wrap(kToolDescription, "");
    out += "\nCommands:\n";
    for (const Command& c : commandTable()) {
        std::string name = c.name;
        // Pads the name so that summaries line up: a name of 6 letters gets 4 spaces. The
        // subtraction is unsigned, so a command name must not be longer than 10 characters.
        out += "  " + name + std::string(10 - name.size(), ' ') + c.summary + "\n";
    }
    out += "\nSynopses:\n";
    for (const Command& c : commandTable())
        out += "  " + synopsis(c) + "\n";
    out += "\nExit status:\n" + wrap(kToolExit, "  ");
    out += "\nDocuments:\n" + wrap(kToolFiles, "  ");
    return out;
}

std::string commandHelp(const Command& command)
{
    std::string out = "usage: " + synopsis(command) + "\n\n";
    out += wrap(sentence(command.summary), "");
    out += "\n" + paragraphs(command.description, "");
    if (!command.operands.empty()) {
        out += "\nArguments:\n";
        for (const Operand& o : command.operands)
            out += "  " + std::string(o.name) + "\n" + wrap(o.help, "      ");
    }
    out += "\nOptions:\n";
    for (const OptionUse& use : withHelp(command)) {
        out += "  " + optionWords(*use.option) + "\n" + wrap(use.option->help, "      ");
        std::string line = defaultLine(use);
        if (!line.empty())
            out += wrap(line, "      ");
    }
    out += "\nExamples:\n";
    for (const char* e : command.examples)
        out += "  qvtx " + localise(e) + "\n";
    out += "\nExit status:\n" + wrap(command.exitStatus, "  ");
    return out;
}

std::string manualPage()
{
    std::string out = ".TH QVTX 1 \"\" \"libQVTXTextCtrl " + libraryVersion() + "\" \"User Commands\"\n";
    out += ".SH NAME\nqvtx \\- caption and title boxes from a template, as a host sees them\n";
    // .nf turns filling off so that each synopsis keeps its own line; the .fi after the loop must
    // turn it on again for the description.
    out += ".SH SYNOPSIS\n.nf\n";
    for (const Command& c : commandTable())
        out += roff(synopsis(c)) + "\n";
    out += "qvtx \\-\\-version\n.fi\n";
    out += ".SH DESCRIPTION\n" + roffParagraphs(kToolDescription);
    out += ".SH COMMANDS\n";
    for (const Command& c : commandTable()) {
        out += ".SS " + roff(c.name) + "\n.B " + roff(synopsis(c)) + "\n";
        // The blank line makes the summary a paragraph of its own once roffParagraphs splits the
        // text.
        out += roffParagraphs(sentence(c.summary) + "\n\n" + c.description);
        // .TP takes the next line as the tag and what follows as its indented body, so the name
        // and the help must stay on separate lines.
        for (const Operand& o : c.operands)
            out += ".TP\n.I " + roff(o.name) + "\n" + roff(o.help) + "\n";
        for (const OptionUse& use : withHelp(c)) {
            out += ".TP\n.B " + roff(optionWords(*use.option)) + "\n" + roff(use.option->help) + "\n";
            std::string line = defaultLine(use);
            // .br forces the break that filling would otherwise remove, keeping the default apart
            // from the help text.
            if (!line.empty())
                out += ".br\n" + roff(line) + "\n";
        }
        // .RS and .nf are undone by .fi and .RE after the loop; an unmatched one would carry the
        // indent or the unfilled lines into the next command.
        out += ".PP\nExamples:\n.RS\n.nf\n";
        for (const char* e : c.examples)
            out += "qvtx " + roff(e) + "\n";
        out += ".fi\n.RE\n.PP\nExit status: " + roff(c.exitStatus) + "\n";
    }
    out += ".SH EXIT STATUS\n" + roff(kToolExit) + "\n";
    out += ".SH FILES\n" + roff(kToolFiles) + "\n";
    return out;
}

} // namespace qvtxtool
