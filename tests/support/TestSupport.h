// Helpers shared by the test suites: temporary folders and files.
#pragma once

#include <string>

namespace qvtx::test {

// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // Writes `content` to `name` inside the folder and returns the file's full path.
    std::string write(const std::string& name, const std::string& content) const;

private:
    std::string path_;
};

std::u16string toWide(const std::string& utf8);
std::string toUtf8(const std::u16string& wide);

} // namespace qvtx::test
