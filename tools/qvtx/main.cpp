// qvtx: drives the library the way a host does.
#include "Export.h"
#include "Options.h"
#include "Play.h"
#include "Render.h"
#include "Session.h"
#include "State.h"

#include <cstdio>
#include <string>

using namespace qvtxtool;

namespace {

const char* kUsage =
    "usage: qvtx render  TEMPLATE -o OUT.png [--host WxH] [--aspect R] [--frame PICTURE] [--select I,...]\n"
    "       qvtx export  TEMPLATE -o DIR [--width W] [--host WxH] [--aspect R]\n"
    "       qvtx inspect TEMPLATE [--host WxH] [--aspect R] [--only-save-image]\n"
    "       qvtx play    TEMPLATE SCRIPT -o DIR [--host WxH] [--aspect R] [--frame PICTURE]\n";

int fail(const std::string& message)
{
    std::fprintf(stderr, "qvtx: %s\n", message.c_str());
    return 2;
}

int inspect(const Options& options)
{
    if (options.positional.size() != 1)
        return fail("inspect takes one template");
    Session session;
    std::string error;
    if (!session.open(options, options.positional[0], error))
        return fail(error);
    JsonWriter json(true);
    writeState(json, session.control());
    std::printf("%s\n", json.str().c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::string error;
    auto options = parseOptions(argc, argv, error);
    if (!options) {
        std::fputs(kUsage, stderr);
        return fail(error);
    }
    if (options->command == "inspect")
        return inspect(*options);
    if (options->command == "render") {
        int status = runRender(*options, error);
        return status == 0 ? 0 : fail(error);
    }
    if (options->command == "export")
        return exportAreas(*options);
    if (options->command == "play")
        return play(*options);
    std::fputs(kUsage, stderr);
    return fail("unknown command '" + options->command + "'");
}
