#include "Options.h"

#include <cstdlib>
#include <sstream>

namespace qvtxtool {

namespace {

bool parseInt(const std::string& text, int& out)
{
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != 0 || v < -100000 || v > 100000)
        return false;
    out = static_cast<int>(v);
    return true;
}

bool parseSize(const std::string& text, int& w, int& h)
{
    auto x = text.find('x');
    return x != std::string::npos && parseInt(text.substr(0, x), w) && parseInt(text.substr(x + 1), h) && w >= 0 &&
           h >= 0;
}

// A ratio written as a decimal number or as "W/H".
bool parseRatio(const std::string& text, double& out)
{
    auto slash = text.find('/');
    char* end = nullptr;
    if (slash == std::string::npos) {
        out = std::strtod(text.c_str(), &end);
        return !text.empty() && *end == 0;
    }
    std::string a = text.substr(0, slash), b = text.substr(slash + 1);
    double num = std::strtod(a.c_str(), &end);
    if (a.empty() || *end != 0)
        return false;
    double den = std::strtod(b.c_str(), &end);
    if (b.empty() || *end != 0 || den == 0)
        return false;
    out = num / den;
    return true;
}

} // namespace

std::optional<Options> parseOptions(int argc, char** argv, std::string& error)
{
    Options o;
    if (argc < 2) {
        error = "missing command (render, export, inspect or play)";
        return std::nullopt;
    }
    o.command = argv[1];
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        auto next = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = "option " + arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--host") {
            if (!next(v))
                return std::nullopt;
            if (!parseSize(v, o.hostWidth, o.hostHeight)) {
                error = "--host takes WIDTHxHEIGHT, e.g. 1280x720, not '" + v + "'";
                return std::nullopt;
            }
        } else if (arg == "--aspect") {
            if (!next(v))
                return std::nullopt;
            if (!parseRatio(v, o.aspect)) {
                error = "--aspect takes a ratio such as 1.7778 or 16/9, not '" + v + "'";
                return std::nullopt;
            }
        } else if (arg == "--only-save-image") {
            o.onlySaveImage = true;
        } else if (arg == "-o") {
            if (!next(o.output))
                return std::nullopt;
        } else if (arg == "--frame") {
            if (!next(o.frame))
                return std::nullopt;
        } else if (arg == "--width") {
            int w = 0;
            if (!next(v))
                return std::nullopt;
            if (!parseInt(v, w) || w <= 0) {
                error = "--width takes a positive number of pixels, not '" + v + "'";
                return std::nullopt;
            }
            o.width = w;
        } else if (arg == "--select") {
            if (!next(v))
                return std::nullopt;
            std::stringstream list(v);
            std::string item;
            while (std::getline(list, item, ',')) {
                int index = 0;
                if (!parseInt(item, index)) {
                    error = "--select takes area indexes such as 0,2, not '" + v + "'";
                    return std::nullopt;
                }
                o.select.push_back(index);
            }
        } else if (!arg.empty() && arg[0] == '-') {
            error = "unknown option " + arg;
            return std::nullopt;
        } else {
            o.positional.push_back(arg);
        }
    }
    return o;
}

} // namespace qvtxtool
