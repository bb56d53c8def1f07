// The tool explains itself: help for every command from the same table the parser reads, usage
// errors as two lines, the version, and the README's synopses.
#include "QVTXTextCtrl.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

using qvtx::test::lines;
using qvtx::test::runQvtx;
using qvtx::test::runQvtxApart;
using qvtx::test::ToolRun;

namespace {

// The lines of one section of a help text ("Options:" up to the next blank line).
std::vector<std::string> section(const std::string& help, const std::string& title)
{
    // The title must be the whole line. Blank lines before it are passed over, the first one after
    // it ends the section, and a title that is not found gives an empty list.
    std::vector<std::string> out;
    bool in = false;
    for (const std::string& line : lines(help)) {
        if (line == title) {
            in = true;
            continue;
        }
        if (in && line.empty())
            break;
        if (in)
            out.push_back(line);
    }
    return out;
}

std::vector<std::string> commandNames()
{
    std::vector<std::string> names;
    // Entries are indented by two blanks, so the name runs from column 2 to the next blank.
    for (const std::string& line : section(runQvtx("--help").out, "Commands:"))
        names.push_back(line.substr(2, line.find(' ', 2) - 2));
    return names;
}

struct HelpOption {
    std::string name;
    std::string text; // its whole entry, lines joined by blanks
};

// The options a command's help lists, each with its entry.
std::vector<HelpOption> helpOptions(const std::string& help)
{
    std::vector<HelpOption> options;
    for (const std::string& line : section(help, "Options:")) {
        // A dash in column 2 opens a new option, and deeper lines belong to the option before
        // them. Only the name is kept from the opening line, so defaults and examples have to
        // stand on the lines below it.
        if (line.size() > 2 && line[2] == '-')
            options.push_back({line.substr(2, line.find(' ', 2) - 2), ""});
        else if (!options.empty())
            options.back().text += line.substr(line.find_first_not_of(' ')) + " ";
    }
    return options;
}

// The example runs to the end of the entry, without the blanks that joining the lines leaves
// there. An entry without one gives an empty string.
std::string example(const HelpOption& option)
{
    std::smatch m;
    std::regex pattern("example: (.*?) *$");
    return std::regex_search(option.text, m, pattern) ? m[1].str() : "";
}

} // namespace

TEST(QvtxHelp, EveryCommandListsExactlyTheOptionsItsParserAccepts)
{
    std::vector<std::string> commands = commandNames();
    ASSERT_GE(commands.size(), 5u);
    // The first loop collects the options and their examples from all commands. The second needs
    // the complete set, because it tries them on commands that do not list them.
    std::map<std::string, std::vector<HelpOption>> listed;
    std::map<std::string, std::string> examples;
    for (const std::string& c : commands) {
        ToolRun help = runQvtx("help " + c);
        ASSERT_EQ(help.status, 0) << c;
        EXPECT_EQ(runQvtx(c + " --help").out, help.out) << "help " << c << " and " << c << " --help differ";
        EXPECT_EQ(help.out.rfind("usage: qvtx " + c, 0), 0u) << help.out;
        listed[c] = helpOptions(help.out);
        for (const HelpOption& o : listed[c]) {
            // It is on the list but needs no example and no default, and so it is not tried in the
            // second loop either.
            if (o.name == "--help")
                continue;
            EXPECT_NE(example(o), "") << c << " " << o.name << " has no example: " << o.text;
            EXPECT_TRUE(o.text.find("default: ") != std::string::npos || o.text.find("required;") != std::string::npos)
                << c << " " << o.name << " says neither its default nor that it is required: " << o.text;
            // Kept by option name: when several commands share an option, the example of the last
            // one is used.
            examples[o.name] = example(o);
        }
        EXPECT_FALSE(section(help.out, "Examples:").empty()) << c;
    }
    // Every option of any command, tried on every command: accepted exactly where its help lists it.
    for (const std::string& c : commands) {
        std::set<std::string> own;
        for (const HelpOption& o : listed[c])
            own.insert(o.name);
        for (const auto& [name, words] : examples) {
            // The words carry the option itself, and the command's own arguments are left out. The
            // run may therefore fail for another reason, so only the message about the unknown
            // option is looked at and not the status.
            ToolRun run = runQvtxApart(c + " " + words);
            bool refused = run.err.find(c + " has no option " + name) != std::string::npos;
            // Fails both for a listed option that the parser refuses and for an accepted one that
            // the help omits.
            EXPECT_EQ(refused, own.count(name) == 0) << "qvtx " << c << " " << words << ": " << run.err;
        }
    }
}

TEST(QvtxHelp, EveryExampleInTheHelpRuns)
{
    qvtx::test::TempDir dir;
    // The runs below are given this folder, and the link lets a path such as
    // examples/title/title.json lead to the real files from there.
    std::filesystem::create_directory_symlink(std::string(QVTX_SOURCE_DIR) + "/examples", dir.path() + "/examples");
    for (const std::string& c : commandNames()) {
        // The viewer runs until a person closes it; ViewTest drives it on a virtual display.
        if (c == "view")
            continue;
        for (const std::string& line : section(runQvtx("help " + c).out, "Examples:")) {
            // Cuts off the indent and the program's name, 5 characters with the blank, and leaves
            // the arguments.
            std::string args = line.substr(line.find("qvtx ") + 5);
            ToolRun run = runQvtxApart(args, dir.path());
            EXPECT_EQ(run.status, 0) << "qvtx " << args << ": " << run.err << run.out;
        }
    }
}

TEST(QvtxHelp, UsageErrorsAreOneLineAndAPointerToTheHelp)
{
    qvtx::test::TempDir dir;
    const std::string t = std::string(QVTX_SOURCE_DIR) + "/examples/title/title.json";
    // The help column is the command the second line must point to. An error inside a known
    // command points to that command's own help, an unknown command to the general one.
    const struct {
        std::string args, message, help;
    } cases[] = {
        {"", "missing command", "qvtx --help"},
        {"frobnicate", "unknown command 'frobnicate'", "qvtx --help"},
        {"render " + t, "render needs -o OUT.png", "qvtx render --help"},
        {"render " + t + " -o", "option -o needs a value", "qvtx render --help"},
        {"render -o x.png", "render takes one argument, TEMPLATE (got 0)", "qvtx render --help"},
        {"export " + t + " -o " + dir.path() + " --width 0", "--width takes a number of pixels", "qvtx export --help"},
        {"inspect " + t + " --host 0x0", "--host takes WIDTHxHEIGHT, each from 1 to 16384", "qvtx inspect --help"},
        {"inspect " + t + " --host 20000x10", "not '20000x10'", "qvtx inspect --help"},
        {"inspect " + t + " --aspect 0", "--aspect takes a ratio above 0", "qvtx inspect --help"},
        {"inspect " + t + " --jsonl=yes", "option --jsonl takes no value", "qvtx inspect --help"},
        {"inspect " + t + " --frame x.png", "inspect has no option --frame", "qvtx inspect --help"},
        {"play " + t + " -o " + dir.path(), "play takes 2 arguments, TEMPLATE SCRIPT (got 1)", "qvtx play --help"},
        {"help nosuch", "unknown command 'nosuch'", "qvtx help --help"},
    };
    for (const auto& c : cases) {
        ToolRun run = runQvtxApart(c.args);
        EXPECT_EQ(run.status, 2) << c.args;
        EXPECT_EQ(run.out, "") << c.args;
        std::vector<std::string> err = lines(run.err);
        // An ASSERT, because err[0] and err[1] are read below.
        ASSERT_EQ(err.size(), 2u) << c.args << ": " << run.err;
        EXPECT_EQ(err[0].rfind("qvtx: ", 0), 0u) << err[0];
        EXPECT_NE(err[0].find(c.message), std::string::npos) << c.args << ": " << err[0];
        EXPECT_EQ(err[1], "try '" + c.help + "'") << c.args;
    }
}

TEST(QvtxHelp, VersionIsTheLibrarys)
{
    ToolRun run = runQvtxApart("--version");
    EXPECT_EQ(run.status, 0);
    // The tool must print what the library used by this test reports, so a tool with a different
    // version fails.
    EXPECT_EQ(run.out, std::string("qvtx (libQVTXTextCtrl) ") + qvtxHostVersion() + "\n");
    EXPECT_TRUE(std::regex_match(std::string(qvtxHostVersion()), std::regex("[0-9]+\\.[0-9]+\\.[0-9]+")));
}

TEST(QvtxHelp, ManualPageHoldsEveryCommandAndOption)
{
    ToolRun man = runQvtxApart("help --man");
    ASSERT_EQ(man.status, 0);
    EXPECT_EQ(man.out.rfind(".TH QVTX 1 ", 0), 0u);
    for (const std::string& c : commandNames()) {
        EXPECT_NE(man.out.find(".SS " + c + "\n"), std::string::npos) << c;
        for (const HelpOption& o : helpOptions(runQvtx("help " + c).out)) {
            // The manual page writes each dash as \-, so --width has to be searched for as
            // \-\-width.
            std::string roffName;
            for (char ch : o.name)
                roffName += ch == '-' ? std::string("\\-") : std::string(1, ch);
            EXPECT_NE(man.out.find(".B " + roffName), std::string::npos) << c << " " << o.name;
        }
    }
}

TEST(QvtxHelp, ReadmeShowsEverySynopsis)
{
    std::ifstream in(std::string(QVTX_SOURCE_DIR) + "/README.md");
    std::string readme((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> synopses = section(runQvtx("--help").out, "Synopses:");
    // Without this an empty section would let the loop pass with nothing compared.
    ASSERT_FALSE(synopses.empty());
    // The two-blank indent is dropped, and the line feed makes sure that the README's line ends
    // where the synopsis does.
    for (const std::string& s : synopses)
        EXPECT_NE(readme.find(s.substr(2) + "\n"), std::string::npos) << "README lacks: " << s.substr(2);
}
