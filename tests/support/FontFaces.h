// The installed font faces that tests measure and draw with.
#pragma once

#include "platform/gfx/FontFamily.h"
#include "platform/win/Utf.h"

#include <initializer_list>
#include <string>

namespace qvtx::test {

// True when the family resolves to an installed face of exactly that name.
inline bool HasFace(const char* name)
{
    Gdiplus::FontFamily family(qvtx::win::utf8ToUtf16(name).c_str());
    return family.IsAvailable() && family.resolvedName() == name;
}

// The first of the faces that is not installed, or "" when all are.
inline std::string MissingFace(std::initializer_list<const char*> faces)
{
    for (const char* face : faces) {
        if (!HasFace(face))
            return face;
    }
    return std::string();
}

} // namespace qvtx::test
