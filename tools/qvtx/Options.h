// Command-line options shared by the tool's commands.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qvtxtool {

struct Options {
    std::string command;
    std::vector<std::string> positional;
    int hostWidth = 1280;
    int hostHeight = 720;
    double aspect = 16.0 / 9.0;
    bool onlySaveImage = false;
    std::string output;
    std::string frame;
    std::vector<int> select;
    std::optional<int> width;
};

// Parses argv; on a bad argument returns nullopt and sets `error` to one clear line.
std::optional<Options> parseOptions(int argc, char** argv, std::string& error);

} // namespace qvtxtool
