#include "platform/gfx/FamilyFaces.h"

#include "platform/gfx/Startup.h"

#include <cctype>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace Gdiplus {

namespace {

using FaceKey = std::tuple<std::string, int, bool, bool>;

struct FaceCaches {
    std::map<FaceKey, std::shared_ptr<FontFace>> faces;
    std::unordered_map<std::string, std::shared_ptr<FamilyFaces>> families;
    std::shared_ptr<FamilyFaces> genericSansSerif;
    bool genericResolved = false;
    // Files that fallback chose, in the order they were first chosen, and the choice per character
    // (an empty file: no installed face has the character).
    std::vector<FaceFile> fallbackFiles;
    std::unordered_map<char32_t, FaceFile> fallbackByCharacter;
    std::unordered_map<char32_t, FaceFile> colorByCharacter;
};

FaceCaches* caches = nullptr;

// Names and characters come from templates: past these counts a map starts over, so a text of
// every character or a template of ten thousand font names cannot grow it without bound. What a
// family or face already handed out stays alive with its holders.
constexpr std::size_t kMaxCachedFamilies = 256;
constexpr std::size_t kMaxCachedCharacters = 65536;

void releaseFaceCaches()
{
    delete caches;
    caches = nullptr;
}

FaceCaches& faceCaches()
{
    if (!caches) {
        caches = new FaceCaches;
        // Registered with every new cache object, so lookups after a release start afresh and get
        // released again.
        registerCacheHandler(releaseFaceCaches);
    }
    return *caches;
}

} // namespace

const std::shared_ptr<FontFace>& FamilyFaces::face(int style)
{
    // Keeps only the bold and italic bits, giving an index from 0 to 3: style 5 becomes slot 1,
    // plain bold.
    const int slot = style & FontStyleBoldItalic;
    if (tried_[slot])
        return faces_[slot];
    // Set before opening, so a slot that fails stays null and is not tried again.
    tried_[slot] = true;
    const bool bold = (slot & FontStyleBold) != 0;
    const bool italic = (slot & FontStyleItalic) != 0;
    // The face to start from, nearest first, and what is left to synthesise.
    struct Choice {
        const FaceFile* file;
        bool synthBold;
        bool synthItalic;
    };
    Choice choices[4];
    int count = 0;
    if (bold && italic) {
        choices[count++] = {&files_.boldItalic, false, false};
        choices[count++] = {&files_.bold, false, true};
        choices[count++] = {&files_.italic, true, false};
    } else if (bold) {
        choices[count++] = {&files_.bold, false, false};
    } else if (italic) {
        choices[count++] = {&files_.italic, false, false};
    }
    // Last resort: the regular file with everything requested synthesised. A family with only
    // regular and bold files serves bold italic from bold, slanted, before getting here.
    choices[count++] = {&files_.regular, bold, italic};
    for (int i = 0; i < count; ++i) {
        if (choices[i].file->empty())
            continue;
        faces_[slot] = openFace(*choices[i].file, choices[i].synthBold, choices[i].synthItalic);
        if (faces_[slot])
            break;
    }
    return faces_[slot];
}

std::shared_ptr<FamilyFaces> familyByName(const std::string& utf8Name)
{
    std::string key = utf8Name;
    for (char& c : key)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    FaceCaches& c = faceCaches();
    auto it = c.families.find(key);
    if (it != c.families.end())
        return it->second;
    FamilyFiles files;
    std::shared_ptr<FamilyFaces> family;
    if (fcResolveFamily(utf8Name, &files))
        family = std::make_shared<FamilyFaces>(std::move(files));
    // Emptied before the insert, so the new entry survives: the 257th name leaves a map of one.
    if (c.families.size() >= kMaxCachedFamilies)
        c.families.clear();
    // A null family is stored as well, sparing unknown names another search.
    c.families.emplace(key, family);
    return family;
}

std::shared_ptr<FamilyFaces> genericSansSerifFaces()
{
    FaceCaches& c = faceCaches();
    if (!c.genericResolved) {
        c.genericResolved = true;
        FamilyFiles files;
        if (fcResolveGenericSansSerif(&files))
            c.genericSansSerif = std::make_shared<FamilyFaces>(std::move(files));
    }
    return c.genericSansSerif;
}

std::shared_ptr<FontFace> openFace(const FaceFile& file, bool synthBold, bool synthItalic)
{
    FaceCaches& c = faceCaches();
    FaceKey key(file.path, file.index, synthBold, synthItalic);
    auto it = c.faces.find(key);
    if (it != c.faces.end())
        return it->second;
    auto face = std::make_shared<FontFace>(file.path, file.index, synthBold, synthItalic);
    // An unusable file is remembered as null under its key.
    if (!face->valid())
        face.reset();
    c.faces.emplace(std::move(key), face);
    return face;
}

// The file is chosen per character without regard to style; the style bits only select synthesis
// in the final openFace.
std::shared_ptr<FontFace> fallbackFace(char32_t codepoint, int style)
{
    FaceCaches& c = faceCaches();
    const bool bold = (style & FontStyleBold) != 0;
    const bool italic = (style & FontStyleItalic) != 0;
    auto known = c.fallbackByCharacter.find(codepoint);
    if (known == c.fallbackByCharacter.end()) {
        FaceFile chosen;
        for (const FaceFile& file : c.fallbackFiles) {
            std::shared_ptr<FontFace> face = openFace(file, false, false);
            if (face && face->hasCharacter(codepoint)) {
                chosen = file;
                break;
            }
        }
        // Fontconfig's answer counts only if the opened face confirms the character; otherwise the
        // empty choice is cached, and later calls return null at once.
        if (chosen.empty() && fcFaceForCharacter(codepoint, &chosen)) {
            std::shared_ptr<FontFace> face = openFace(chosen, false, false);
            if (face && face->hasCharacter(codepoint))
                c.fallbackFiles.push_back(chosen);
            else
                chosen = FaceFile();
        }
        // Clearing must precede the emplace, because `known` is read afterwards.
        if (c.fallbackByCharacter.size() >= kMaxCachedCharacters)
            c.fallbackByCharacter.clear();
        known = c.fallbackByCharacter.emplace(codepoint, chosen).first;
    }
    if (known->second.empty())
        return nullptr;
    return openFace(known->second, bold, italic);
}


std::shared_ptr<FontFace> colorFace(char32_t codepoint)
{
    FaceCaches& c = faceCaches();
    auto known = c.colorByCharacter.find(codepoint);
    if (known == c.colorByCharacter.end()) {
        FaceFile chosen;
        if (fcFaceForCharacter(codepoint, &chosen, true)) {
            std::shared_ptr<FontFace> face = openFace(chosen, false, false);
            if (!face || !face->hasColor() || !face->hasCharacter(codepoint))
                chosen = FaceFile();
        }
        if (c.colorByCharacter.size() >= kMaxCachedCharacters)
            c.colorByCharacter.clear();
        known = c.colorByCharacter.emplace(codepoint, chosen).first;
    }
    if (known->second.empty())
        return nullptr;
    return openFace(known->second, false, false);
}

} // namespace Gdiplus
