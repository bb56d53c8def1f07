#include "platform/gfx/FontFamily.h"

#include "platform/gfx/FamilyFaces.h"
#include "platform/gfx/Startup.h"
#include "platform/win/Utf.h"

namespace Gdiplus {

namespace {

FontFamily* genericSansSerif = nullptr;

void releaseGenericSansSerif()
{
    delete genericSansSerif;
    // Clearing the pointer lets the next GenericSansSerif() call build the family and register the
    // handler again; pointers handed out earlier dangle from here on.
    genericSansSerif = nullptr;
}

} // namespace

FontFamily::FontFamily() = default;

FontFamily::FontFamily(const char16_t* name, const void* fontCollection)
{
    // A null name ends as InvalidParameter, while an unknown one keeps the FontFamilyNotFound that
    // `status_` starts with.
    if (!name) {
        status_ = InvalidParameter;
        return;
    }
    faces_ = familyByName(qvtx::win::utf16ToUtf8(name));
    if (faces_) {
        resolvedName_ = faces_->name();
        status_ = Ok;
    }
}

FontFamily::FontFamily(const FontFamily& other) = default;
FontFamily& FontFamily::operator=(const FontFamily& other) = default;
FontFamily::~FontFamily() = default;

const FontFamily* FontFamily::GenericSansSerif()
{
    if (!genericSansSerif) {
        genericSansSerif = new FontFamily;
        genericSansSerif->faces_ = genericSansSerifFaces();
        if (genericSansSerif->faces_) {
            genericSansSerif->resolvedName_ = genericSansSerif->faces_->name();
            genericSansSerif->status_ = Ok;
        }
        registerCacheHandler(releaseGenericSansSerif);
    }
    return genericSansSerif;
}

} // namespace Gdiplus
