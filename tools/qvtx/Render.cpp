#include "Render.h"

#include "Session.h"

namespace qvtxtool {

int runRender(const Options& options, std::string& error)
{
    if (options.positional.size() != 1) {
        error = "render takes one template";
        return 2;
    }
    if (options.output.empty()) {
        error = "render needs -o OUT.png";
        return 2;
    }
    Session session;
    if (!session.open(options, options.positional[0], error) || !session.showFrame(options, error))
        return 2;
    for (int index : options.select) {
        if (!TextWndSetFocusStatus(session.control(), index, 1)) {
            error = "cannot select area " + std::to_string(index);
            return 2;
        }
    }
    if (!qvtxHostCapturePng(session.host(), options.output.c_str())) {
        error = "cannot write " + options.output;
        return 2;
    }
    return 0;
}

} // namespace qvtxtool
