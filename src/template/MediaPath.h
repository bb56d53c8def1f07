// Paths of a template's companion files.
#pragma once

#include <string>

namespace tmpl {

// The template folder: the path up to and including its last '/' or '\'; empty (the current
// folder) when the path has no separator.
std::u16string TemplateFolder(const std::u16string& templatePath);

// Joins the folder and a media file name from the template, with '/' between folders. A name that
// is empty, absolute or holds a ".." component would leave the template folder and gives "".
std::u16string MediaPath(const std::u16string& folder, const std::u16string& name);

// The template folder (as TemplateFolder gives it) with every link resolved: where media must lie.
// "" when it does not exist.
std::string ResolvedFolder(const std::u16string& folder);

// Where an existing media path leads, its links resolved, when that is outside the resolved
// template folder `resolvedFolder` (through a link to a file, or to a folder on the way); "" when
// it lies inside or does not exist.
std::string OutsideTarget(const std::string& resolvedFolder, const std::u16string& mediaPath);

} // namespace tmpl
