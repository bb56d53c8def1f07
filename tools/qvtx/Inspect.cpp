/*
 * Opens a session on the template, writes the control's state as JSON and ends; --jsonl selects
 * the compact form over the indented one.
 */
#include "Inspect.h"

#include "Output.h"
#include "Session.h"
#include "State.h"

namespace qvtxtool {

int inspect(const Options& options)
{
    Session session;
    std::string error;
    if (!session.open(options, options.positional[0], error))
        return fail(error);
    JsonWriter json(!options.jsonLines);
    writeState(json, session.control());
    printJsonLine(json);
    return kExitOk;
}

} // namespace qvtxtool
