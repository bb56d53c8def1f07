// The tool's commands: one table that the dispatcher, the help and the manual page all read.
#pragma once

#include "Options.h"

#include <string>
#include <vector>

namespace qvtxtool {

struct Operand {
    const char* name;
    const char* help;
};

struct Command {
    const char* name;
    const char* summary;     // one line
    const char* description; // paragraphs separated by blank lines
    std::vector<Operand> operands;
    std::size_t requiredOperands;
    std::vector<OptionUse> options;
    std::vector<const char*> examples; // command lines, without the leading "qvtx "
    const char* exitStatus;
    int (*run)(const Options& options);
};

const std::vector<Command>& commandTable();
const Command* findCommand(const std::string& name);

// The whole tool: reads argv, runs the command and returns the exit status.
int runTool(int argc, char** argv);

} // namespace qvtxtool
