#include "Session.h"

#include "Frame.h"

#include <cerrno>
#include <cjson/cJSON.h>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace qvtxtool {

Session::~Session()
{
    if (ctrl_)
        DestoryTextWnd(ctrl_);
    if (host_)
        qvtxHostDestroyWindow(host_);
}

bool Session::open(const Options& options, const std::string& templatePath, std::string& error)
{
    if (!(options.aspect > 0)) {
        error = "--aspect must be greater than 0";
        return false;
    }
    host_ = qvtxHostCreateWindow(0, 0, options.hostWidth, options.hostHeight);
    std::u16string path = widen(templatePath);
    ctrl_ = CreateTextWnd(host_, options.aspect, path.c_str(), 1, options.onlySaveImage ? 1 : 0);
    if (!ctrl_) {
        error = describeTemplateFailure(templatePath);
        return false;
    }
    return true;
}

bool Session::showFrame(const Options& options, std::string& error)
{
    Picture frame = testFrame(640, 360);
    if (!options.frame.empty() && !loadPicture(options.frame, frame, error))
        return false;
    Picture shown = letterbox(frame, options.hostWidth, options.hostHeight, options.aspect);
    qvtxHostSetContent(host_, shown.pixels.data(), shown.width, shown.height);
    return true;
}

std::string describeTemplateFailure(const std::string& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return "cannot read template " + path + ": " + std::strerror(errno);
    if (!S_ISREG(info.st_mode))
        return "cannot read template " + path + ": not a file";
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    std::string text = content.str();
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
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

std::u16string widen(const std::string& utf8)
{
    std::u16string out;
    for (std::size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        char32_t cp = 0xFFFD;
        int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        ++i;
        for (int k = 0; k < extra && i < utf8.size(); ++k, ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string narrow(const char16_t* wide)
{
    std::string out;
    for (std::size_t i = 0; wide && wide[i]; ++i) {
        char32_t cp = wide[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

} // namespace qvtxtool
