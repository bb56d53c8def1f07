// Help text and the manual page, written from the command and option tables.
#pragma once

#include "Commands.h"

#include <string>

namespace qvtxtool {

// "qvtx render TEMPLATE -o OUT.png [--host WxH] ...": operands, required options, then the others.
std::string synopsis(const Command& command);

// What `qvtx --help` prints.
std::string toolHelp();

// What `qvtx help COMMAND` and `qvtx COMMAND --help` print.
std::string commandHelp(const Command& command);

// The manual page qvtx(1) in roff, with the same text as the help.
std::string manualPage();

// The library's version as the library reports it.
std::string libraryVersion();

} // namespace qvtxtool
