#include "platform/gfx/FcResolve.h"

#include "platform/gfx/Startup.h"
#include "platform/win/LeakCheck.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace Gdiplus {

namespace {

// Our own configuration, so that releasing it leaves a host's use of fontconfig alone. Fontconfig
// frees what a configuration holds only when it is destroyed, so it goes at shutdown and, for
// processes that never shut down, at exit.
FcConfig* ownConfig = nullptr;

void releaseConfig()
{
    if (ownConfig)
        FcConfigDestroy(ownConfig);
    ownConfig = nullptr;
}

// Every lookup starts here; null when fontconfig cannot load its configuration.
FcConfig* config()
{
    static bool releasedAtExit = false;
    if (!ownConfig) {
        {
#ifdef QVTX_LEAK_CHECKED
            // The patterns of a configuration hold their values at an offset from themselves, not
            // through a pointer: a leak check that runs while the configuration lives (the fuzzers
            // check after every input) finds those values unreferenced. The configuration goes at
            // shutdown, with all it holds; what its loading allocates is not counted as leaked.
            __lsan::ScopedDisabler loading;
#endif
            ownConfig = FcInitLoadConfigAndFonts();
        }
        if (!ownConfig)
            return nullptr;
        registerShutdownHandler(releaseConfig);
        if (!releasedAtExit) {
            releasedAtExit = true;
            std::atexit(releaseConfig);
        }
    }
    return ownConfig;
}

const char* patternString(FcPattern* pattern, const char* object, int n = 0)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, n, &value) != FcResultMatch)
        return nullptr;
    return reinterpret_cast<const char*>(value);
}

// The spelling of `name` among the family names of `font` (matched without regard to case), or null.
const char* familyNamedIn(FcPattern* font, const std::string& name)
{
    for (int n = 0;; ++n) {
        const char* family = patternString(font, FC_FAMILY, n);
        if (!family || strcasecmp(family, name.c_str()) == 0)
            return family;
    }
}

// Collects the scalable faces of the family named `name` (ignoring case) into `out`. A style slot is
// filled only by a face of that style (bold: demibold or heavier; italic: any slant), preferring the
// normal width and the weight nearest to regular or bold.
bool listFamily(const std::string& name, FamilyFiles* out)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, FC_WIDTH, nullptr);
    FcFontSet* fonts = FcFontList(config(), pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    if (!fonts)
        return false;

    FaceFile* slots[4] = {&out->regular, &out->bold, &out->italic, &out->boldItalic};
    int best[4] = {};
    for (int i = 0; i < fonts->nfont; ++i) {
        FcPattern* font = fonts->fonts[i];
        const char* path = patternString(font, FC_FILE);
        const char* spelling = familyNamedIn(font, name);
        if (!path || !spelling)
            continue;
        if (out->name.empty())
            out->name = spelling;
        int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN, width = FC_WIDTH_NORMAL;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(font, FC_SLANT, 0, &slant);
        FcPatternGetInteger(font, FC_WIDTH, 0, &width);
        const bool bold = weight >= FC_WEIGHT_DEMIBOLD;
        const bool italic = slant != FC_SLANT_ROMAN;
        const int slot = (bold ? 1 : 0) + (italic ? 2 : 0);
        const int target = bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR;
        const int distance = (width != FC_WIDTH_NORMAL ? 1000 : 0) + std::abs(weight - target);
        if (slots[slot]->empty() || distance < best[slot]) {
            slots[slot]->path = path;
            slots[slot]->index = index;
            best[slot] = distance;
        }
    }
    FcFontSetDestroy(fonts);
    if (out->regular.empty()) {
        // A family without an upright regular face still has one to start from.
        for (FaceFile* f : {&out->italic, &out->bold, &out->boldItalic})
            if (!f->empty()) {
                out->regular = *f;
                break;
            }
    }
    return !out->regular.empty();
}

} // namespace

bool fcResolveFamily(const std::string& utf8Name, FamilyFiles* out)
{
    if (utf8Name.empty() || !config())
        return false;
    *out = FamilyFiles();
    if (listFamily(utf8Name, out))
        return true;

    // Aliases the configuration binds strongly to the name come first after substitution; the weak
    // ones that follow are mere preferences for any unknown name and do not count.
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8Name.c_str()));
    FcConfigSubstitute(config(), pattern, FcMatchPattern);
    bool found = false;
    FcPatternIter iter;
    if (FcPatternFindIter(pattern, &iter, FC_FAMILY)) {
        const int count = FcPatternIterValueCount(pattern, &iter);
        for (int i = 0; i < count && !found; ++i) {
            FcValue value;
            FcValueBinding binding;
            if (FcPatternIterGetValue(pattern, &iter, i, &value, &binding) != FcResultMatch ||
                binding == FcValueBindingWeak)
                break;
            if (value.type != FcTypeString)
                continue;
            const std::string alias = reinterpret_cast<const char*>(value.u.s);
            if (strcasecmp(alias.c_str(), utf8Name.c_str()) == 0)
                continue;
            *out = FamilyFiles();
            found = listFamily(alias, out);
        }
    }
    FcPatternDestroy(pattern);
    return found;
}

bool fcResolveGenericSansSerif(FamilyFiles* out)
{
    if (!config())
        return false;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config(), pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(config(), pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return false;
    const char* family = patternString(match, FC_FAMILY);
    const std::string name = family ? family : "";
    FcPatternDestroy(match);
    *out = FamilyFiles();
    return !name.empty() && listFamily(name, out);
}

bool fcFaceForCharacter(char32_t codepoint, FaceFile* out, bool color)
{
    if (!config())
        return false;
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, codepoint);
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(color ? "emoji" : "sans-serif"));
    if (color)
        FcPatternAddBool(pattern, FC_COLOR, FcTrue);
    FcConfigSubstitute(config(), pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcFontSet* fonts = FcFontSort(config(), pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    FcCharSetDestroy(wanted);
    bool found = false;
    for (int i = 0; fonts && i < fonts->nfont && !found; ++i) {
        FcPattern* font = fonts->fonts[i];
        FcCharSet* charset = nullptr;
        FcBool scalable = FcFalse, colored = FcFalse;
        FcPatternGetBool(font, FC_SCALABLE, 0, &scalable);
        FcPatternGetBool(font, FC_COLOR, 0, &colored);
        if (!scalable || (color && !colored) || FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch ||
            !FcCharSetHasChar(charset, codepoint))
            continue;
        const char* path = patternString(font, FC_FILE);
        if (!path)
            continue;
        out->path = path;
        out->index = 0;
        FcPatternGetInteger(font, FC_INDEX, 0, &out->index);
        found = true;
    }
    if (fonts)
        FcFontSetDestroy(fonts);
    return found;
}

} // namespace Gdiplus
