// The faces of one resolved family, opened on first use per style, and the process-wide caches of
// families and faces that they come from.
#pragma once

#include "platform/gfx/FcResolve.h"
#include "platform/gfx/FontFace.h"

#include <memory>
#include <string>

namespace Gdiplus {

class FamilyFaces {
public:
    explicit FamilyFaces(FamilyFiles files) : files_(std::move(files)) {}

    const std::string& name() const { return files_.name; }
    // The face for the bold (1) and italic (2) bits of `style`: the family's own face of that style
    // when it has one, otherwise a nearer face emboldened or slanted. Null when it cannot be opened.
    const std::shared_ptr<FontFace>& face(int style);

private:
    FamilyFiles files_;
    std::shared_ptr<FontFace> faces_[4];
    bool tried_[4] = {};
};

// The family of `utf8Name` (see fcResolveFamily), or null. Lookups are cached per name.
std::shared_ptr<FamilyFaces> familyByName(const std::string& utf8Name);
// The generic sans-serif family, or null when fontconfig has none.
std::shared_ptr<FamilyFaces> genericSansSerifFaces();

// The face of a file, shared by everyone who asks for the same file, index and synthesis.
std::shared_ptr<FontFace> openFace(const FaceFile& file, bool synthBold, bool synthItalic);

// An installed face that has `codepoint`, emboldened or slanted for the style bits; null when no
// face has it. Faces already used for fallback are asked first.
std::shared_ptr<FontFace> fallbackFace(char32_t codepoint, int style);
// An installed face that draws `codepoint` in colour (an emoji font), never emboldened or slanted;
// null when none has it.
std::shared_ptr<FontFace> colorFace(char32_t codepoint);

} // namespace Gdiplus
