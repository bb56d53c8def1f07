// A host session: a host window on the virtual desktop with a control created over it, the way a
// host application drives the library.
#pragma once

#include "Frame.h"
#include "Options.h"
#include "QVTXTextCtrl.h"
#include "platform/win/Utf.h"

#include <string>

namespace qvtxtool {

class Session {
public:
    Session() = default;
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Creates the host window and the control; on failure returns false with one clear line in
    // `error`: the library's own reason.
    bool open(const Options& options, const std::string& templatePath, std::string& error);

    // Shows the host's preview: the --frame picture, or a neutral test frame, letterboxed into the
    // video frame; false with `error` set when the picture cannot be read.
    bool showFrame(const Options& options, std::string& error);
    // Gives the host window a client area of width x height and shows the preview letterboxed
    // into it again (the picture is read once, by the first of these calls).
    bool resize(const Options& options, int width, int height, std::string& error);

    HWND host() const { return host_; }
    SubtitleCtrl* control() const { return ctrl_; }

private:
    bool showFrameAt(const Options& options, int width, int height, std::string& error);

    HWND host_ = nullptr;
    SubtitleCtrl* ctrl_ = nullptr;
    Picture frame_;
};

// The bytes of the template file at `path`; false with `error` set to one line when it is missing,
// not a file, larger than the library reads or cannot be read.
bool readTemplateFile(const std::string& path, std::string& text, std::string& error);

using qvtx::win::utf16ToUtf8;
using qvtx::win::utf8ToUtf16;

} // namespace qvtxtool
