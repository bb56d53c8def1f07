/*
 * Runs one session from start to finish: opens the first positional argument as the template,
 * shows the preview, gives focus to the requested areas in order, then captures the host window to
 * the output path. The first step that fails ends the run through fail.
 */
#include "Render.h"

#include "Output.h"
#include "Session.h"

#include <cerrno>

namespace qvtxtool {

int runRender(const Options& options)
{
    Session session;
    std::string error;
    if (!session.open(options, options.positional[0], error) || !session.showFrame(options, error))
        return fail(error);
    for (int index : options.select) {
        if (TextWndSetFocusStatus(session.control(), index, 1))
            continue;
        // The count is read only to word the error: with 3 areas, index 2 reports a missing window
        // and index 3 reports the count.
        int count = TextWndGetWindowCount(session.control());
        return fail("cannot select area " + std::to_string(index) +
                    (index < count ? std::string(": it has no window")
                                   : ": the control has " + std::to_string(count) + " areas"));
    }
    // Cleared so that a failed capture does not report an error number left by an earlier call.
    errno = 0;
    if (!qvtxHostCapturePng(session.host(), options.output.c_str()))
        return fail(writeFailure(options.output, errno));
    return kExitOk;
}

} // namespace qvtxtool
