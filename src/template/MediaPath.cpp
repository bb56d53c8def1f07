#include "template/MediaPath.h"

#include "platform/win/RegularFile.h"
#include "platform/win/Utf.h"

namespace tmpl {

namespace {
bool isSeparator(char16_t c) { return c == u'/' || c == u'\\'; }
} // namespace

std::u16string TemplateFolder(const std::u16string& templatePath)
{
    for (std::size_t i = templatePath.size(); i > 0; --i) {
        if (isSeparator(templatePath[i - 1]))
            return templatePath.substr(0, i);
    }
    return std::u16string();
}

std::u16string MediaPath(const std::u16string& folder, const std::u16string& name)
{
    if (name.empty() || isSeparator(name[0]))
        return std::u16string();
    // A drive-qualified name ("C:...") is absolute as well.
    if (name.size() >= 2 && name[1] == u':')
        return std::u16string();
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = start;
        while (end < name.size() && !isSeparator(name[end]))
            ++end;
        // Only a whole component equal to ".." is refused: "a/../b" gives "", while "a..b/c"
        // passes. The last component is checked too, as the loop runs once more after the final
        // separator.
        if (name.compare(start, end - start, u"..") == 0)
            return std::u16string();
        start = end + 1;
    }
    std::u16string joined = folder + name;
    for (char16_t& c : joined) {
        if (c == u'\\')
            c = u'/';
    }
    return joined;
}

std::string ResolvedFolder(const std::u16string& folder)
{
    std::u16string path = folder.empty() ? u"." : folder;
    for (char16_t& c : path) {
        if (c == u'\\')
            c = u'/';
    }
    return qvtx::win::resolvedPath(qvtx::win::utf16ToUtf8(path));
}

std::string OutsideTarget(const std::string& resolvedFolder, const std::u16string& mediaPath)
{
    const std::string target = qvtx::win::resolvedPath(qvtx::win::utf16ToUtf8(mediaPath));
    return target.empty() || qvtx::win::liesInside(target, resolvedFolder) ? std::string() : target;
}

} // namespace tmpl
