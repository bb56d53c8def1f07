#include "Session.h"

#include "Frame.h"
#include "Output.h"

#include "platform/win/RegularFile.h"

#include <cstring>

namespace qvtxtool {

Session::~Session()
{
    // The control was created over the host window, so it goes first, while that window still
    // exists.
    if (ctrl_)
        DestoryTextWnd(ctrl_);
    if (host_)
        qvtxHostDestroyWindow(host_);
}

namespace {

// The library's line saying why it could not create the control, kept while CreateTextWnd runs;
// with --log every line goes on to stderr as well.
struct CreationFailure {
    std::string line;
    bool log = false;

    static void collect(const char* text, void* user)
    {
        auto* failure = static_cast<CreationFailure*>(user);
        if (failure->log)
            printLibraryLine(text, nullptr);
        static const char* const reasons[] = {"ReadTemplate ", "CreateTextWnd failed", "CreateTextWnd refused"};
        for (const char* reason : reasons) {
            if (std::strncmp(text, reason, std::strlen(reason)) == 0 && failure->line.empty())
                failure->line = text;
        }
    }

    // One line for the user: "cannot read template PATH: why", as the library said it.
    std::string describe(const std::string& templatePath) const
    {
        static const char prefix[] = "ReadTemplate cannot read ";
        if (line.compare(0, sizeof prefix - 1, prefix) == 0)
            return "cannot read template " + line.substr(sizeof prefix - 1);
        return "cannot create the control from " + templatePath + ": " +
               (line.empty() ? std::string("the library gave no reason") : line);
    }
};

} // namespace

bool Session::open(const Options& options, const std::string& templatePath, std::string& error)
{
    host_ = qvtxHostCreateWindow(0, 0, options.hostWidth, options.hostHeight);
    std::u16string path = utf8ToUtf16(templatePath);
    CreationFailure failure;
    failure.log = options.log;
    qvtxHostSetDebugSink(&CreationFailure::collect, &failure);
    ctrl_ = CreateTextWnd(host_, options.aspect, path.c_str(), 1, options.onlySaveImage ? 1 : 0);
    qvtxHostSetDebugSink(options.log ? printLibraryLine : nullptr, nullptr);
    if (!ctrl_) {
        error = failure.describe(templatePath);
        return false;
    }
    return true;
}

bool Session::showFrame(const Options& options, std::string& error)
{
    // Uses the size from the options, not one set by an earlier resize.
    return showFrameAt(options, options.hostWidth, options.hostHeight, error);
}

bool Session::resize(const Options& options, int width, int height, std::string& error)
{
    qvtxHostResizeWindow(host_, width, height);
    return showFrameAt(options, width, height, error);
}

bool Session::showFrameAt(const Options& options, int width, int height, std::string& error)
{
    // An empty picture means nothing is loaded yet. A failed load returns before frame_ is
    // assigned, so the next call tries again.
    if (frame_.pixels.empty()) {
        Picture frame = testFrame(640, 360);
        if (!options.frame.empty() && !loadPicture(options.frame, frame, error))
            return false;
        frame_ = std::move(frame);
    }
    Picture shown = letterbox(frame_, width, height, options.aspect);
    qvtxHostSetContent(host_, shown.pixels.data(), shown.width, shown.height);
    return true;
}

bool readTemplateFile(const std::string& path, std::string& text, std::string& error)
{
    std::string why;
    if (qvtx::win::readRegularFile(path, QVTX_MAX_TEMPLATE_BYTES, &text, &why))
        return true;
    error = "cannot read template " + path + ": " + why;
    return false;
}

} // namespace qvtxtool
