// A font family resolved through fontconfig.
#pragma once

#include "platform/gfx/GdiplusTypes.h"

#include <memory>
#include <string>

namespace Gdiplus {

class FamilyFaces; // the faces of one family (regular, bold, italic, bold italic) and their caches

class FontFamily {
public:
    FontFamily();
    // Exists when an installed face carries `name` as its family (compared without regard to case)
    // or fontconfig maps the name to a metric-compatible family; otherwise the status is
    // FontFamilyNotFound.
    explicit FontFamily(const char16_t* name, const void* fontCollection = nullptr);
    FontFamily(const FontFamily& other);
    FontFamily& operator=(const FontFamily& other);
    ~FontFamily();

    // The process-wide generic sans-serif family, made on first use.
    static const FontFamily* GenericSansSerif();

    Status GetLastStatus() const { return status_; }
    bool IsAvailable() const { return status_ == Ok && faces_ != nullptr; }
    // The family name actually resolved (UTF-8), e.g. "Liberation Serif" for "Times New Roman".
    const std::string& resolvedName() const { return resolvedName_; }
    const std::shared_ptr<FamilyFaces>& faces() const { return faces_; }

private:
    std::shared_ptr<FamilyFaces> faces_;
    std::string resolvedName_;
    Status status_ = FontFamilyNotFound;
};

} // namespace Gdiplus
