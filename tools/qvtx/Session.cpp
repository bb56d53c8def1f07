/*
 * Owns the host window and the control for one run, and feeds the window its preview picture. open
 * has to succeed before the control is used; showFrame and resize then both go through
 * showFrameAt, which keeps the source picture and letterboxes it afresh for each size. The free
 * functions read a template file and work out, after a failed creation, which reason to report.
 */
#include "Session.h"

#include "Frame.h"

#include <cerrno>
#include <cjson/cJSON.h>
#include <cstring>
#include <cstdio>
#include <sys/stat.h>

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

bool Session::open(const Options& options, const std::string& templatePath, std::string& error)
{
    host_ = qvtxHostCreateWindow(0, 0, options.hostWidth, options.hostHeight);
    std::u16string path = utf8ToUtf16(templatePath);
    ctrl_ = CreateTextWnd(host_, options.aspect, path.c_str(), 1, options.onlySaveImage ? 1 : 0);
    // On failure the host window stays in host_ and the destructor releases it.
    if (!ctrl_) {
        error = describeTemplateFailure(templatePath);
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
    const std::string failure = "cannot read template " + path + ": ";
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        error = failure + std::strerror(errno);
        return false;
    }
    // A directory can pass fopen in read mode on some systems and fail only at the first read, so
    // it is turned away here.
    if (!S_ISREG(info.st_mode)) {
        error = failure + "not a file";
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = failure + std::strerror(errno);
        return false;
    }
    std::string read;
    char chunk[4096];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        read.append(chunk, got);
    // fread returns 0 both at the end of the file and on an error; ferror tells them apart.
    const bool failed = std::ferror(file) != 0;
    // Saved because fclose may change errno.
    const int savedErrno = errno;
    std::fclose(file);
    if (failed) {
        error = failure + std::strerror(savedErrno);
        return false;
    }
    // The caller's text is replaced only here, so a failed read leaves it as it was.
    text = std::move(read);
    return true;
}

std::string describeTemplateFailure(const std::string& path)
{
    std::string text, error;
    if (!readTemplateFile(path, text, error))
        return error;
    // Drops a UTF-8 byte order mark; a text shorter than three bytes simply compares unequal.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    // The last argument, 0, lets text after the first JSON value pass without an error.
    cJSON* root = cJSON_ParseWithOpts(text.c_str(), nullptr, 0);
    std::string reason;
    if (!root)
        reason = "not valid JSON";
    else if (!cJSON_IsObject(root) || !root->child)
        reason = "the root is not an object with members";
    else if (!cJSON_IsString(cJSON_GetObjectItem(root, "name")))
        reason = "it has no \"name\" string";
    else
        reason = "the library could not create the control";
    cJSON_Delete(root);
    return "cannot read template " + path + ": " + reason;
}

} // namespace qvtxtool
