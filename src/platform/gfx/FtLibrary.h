// The FreeType library instance, shared by every open face and freed after the last one.
#pragma once

#include <memory>

typedef struct FT_LibraryRec_* FT_Library;

namespace Gdiplus {

class FtLibrary {
public:
    FtLibrary();
    ~FtLibrary();
    FtLibrary(const FtLibrary&) = delete;
    FtLibrary& operator=(const FtLibrary&) = delete;
    FT_Library get() const { return library_; }

    // The live instance, made when none is.
    static std::shared_ptr<FtLibrary> acquire();

private:
    FT_Library library_ = nullptr;
};

} // namespace Gdiplus
