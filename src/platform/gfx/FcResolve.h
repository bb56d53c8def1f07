// Font lookup through fontconfig: families by name, their style faces, and faces holding a character.
#pragma once

#include <string>

namespace Gdiplus {

struct FaceFile {
    std::string path;
    int index = 0;
    bool empty() const { return path.empty(); }
};

// The installed faces of one family; a style without its own face has an empty file.
struct FamilyFiles {
    std::string name;
    FaceFile regular;
    FaceFile bold;
    FaceFile italic;
    FaceFile boldItalic;
};

// Finds the family an installed face names as `utf8Name` (without regard to case), or else the first
// installed family fontconfig binds strongly to the name (its metric-compatible aliases, such as
// "Liberation Serif" for "Times New Roman"). False when there is neither.
bool fcResolveFamily(const std::string& utf8Name, FamilyFiles* out);

// The family fontconfig chooses for the generic name "sans-serif".
bool fcResolveGenericSansSerif(FamilyFiles* out);

// The best scalable face that has a glyph for `codepoint`, or false when none has. With `color`,
// the best of the faces that draw in colour (emoji), or false when none of them has it.
bool fcFaceForCharacter(char32_t codepoint, FaceFile* out, bool color = false);

} // namespace Gdiplus
