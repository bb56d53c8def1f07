#include "template/ReadTemplate.h"

#include "platform/win/DebugFormat.h"
#include "platform/win/Limits.h"
#include "platform/win/Numeric.h"
#include "platform/win/RegularFile.h"
#include "platform/win/Utf.h"
#include "template/MediaPath.h"
#include "template/TemplateValues.h"

#include <cjson/cJSON.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

using namespace tmpl;
using qvtx::kMaxAreas;
using qvtx::truncToInt;
using qvtx::win::debugPrintf;

namespace {

// File names in a template hold at most 259 characters (a path of the system's format).
constexpr std::size_t kMaxMediaName = 259;

// A null or non-object parent gives null, so look-ups can be chained without a check in between.
const cJSON* Member(const cJSON* object, const char* key)
{
    // cJSON's look-up ignores ASCII case and returns the first of several matching members.
    return cJSON_IsObject(object) ? cJSON_GetObjectItem(object, key) : nullptr;
}

// An element list; a member that is not an array holds no elements.
const cJSON* List(const cJSON* root, const char* key)
{
    const cJSON* list = Member(root, key);
    return cJSON_IsArray(list) ? list : nullptr;
}

// Sizes the area array, so it has to count through List just as the filling loops do; an element
// counted but not walked, or the reverse, would put the two out of step.
int ListLength(const cJSON* root, const char* key)
{
    const cJSON* list = List(root, key);
    return list ? cJSON_GetArraySize(list) : 0;
}

// Line and column (from 1) of a byte offset into the text.
std::pair<int, int> LineAndColumn(const char* text, std::size_t offset)
{
    int line = 1, column = 1;
    for (std::size_t i = 0; i < offset && text[i]; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

// A string that holds U+0000 would end at it in every fixed field, silently dropping the rest:
// each "\u0000" escape inside a string of the JSON text becomes "\uFFFD" (same length), the
// replacement character, as ill-formed UTF-8 does.
void ReplaceEscapedNuls(char* text)
{
    bool inString = false;
    bool replaced = false;
    for (char* p = text; *p; ++p) {
        if (*p == '"') {
            inString = !inString;
        } else if (inString && *p == '\\') {
            // The tests run left to right and stop at the first mismatch, so the terminator ends
            // them before anything behind it is read.
            if (p[1] == 'u' && p[2] == '0' && p[3] == '0' && p[4] == '0' && p[5] == '0') {
                std::memcpy(p + 2, "FFFD", 4);
                replaced = true;
            }
            if (p[1])
                ++p;
        }
    }
    if (replaced)
        debugPrintf("ReadTemplate \\u0000 in a string is read as U+FFFD");
}

void ReadTiming(const cJSON* item, TextArea* area)
{
    ReadRect(Member(item, "showRect"), area->rtShow);
    area->nMotion = ReadInteger(Member(item, "motion"));
    area->dMotionTime = ReadReal(Member(item, "motionTime"));
    area->dDelay = ReadReal(Member(item, "delay"));
    area->dDuration = ReadReal(Member(item, "duration"));
    area->dFadeInTime = ReadReal(Member(item, "fadeInTime"));
    area->dFadeOutTime = ReadReal(Member(item, "fadeOutTime"));
}

// The template's folder, as named and with its links resolved.
struct Folder {
    std::u16string named;
    std::string resolved;
};

// A media path into its field. A name over the format's limit, or a path too long for the field,
// would be cut into the name of another file; a path that leads out of the template folder through
// a link would show what the template's maker may not read: that media is missing instead.
void StorePath(const Folder& folder, const std::u16string& path, WCHAR* field, std::size_t capacity,
               const char* what)
{
    if (path.empty())
        return;
    if (path.size() >= capacity) {
        debugPrintf("ReadTemplate %s path is %zu units, longer than %zu: the media is missing", what, path.size(),
                    capacity - 1);
        return;
    }
    const std::string outside = OutsideTarget(folder.resolved, path);
    if (!outside.empty()) {
        debugPrintf("ReadTemplate %s \"%s\" leads outside the template folder, to %s: the media is missing", what,
                    qvtx::win::utf16ToUtf8(path).c_str(), outside.c_str());
        return;
    }
    qvtx::win::wideCopy(field, capacity, path.c_str());
}

void ReadMediaName(const cJSON* item, const char* key, const Folder& folder, WCHAR* field)
{
    const cJSON* value = Member(item, key);
    if (!cJSON_IsString(value) || !value->valuestring)
        return;
    const char* what = std::strcmp(key, "name") == 0 ? "media" : key;
    std::u16string name = qvtx::win::utf8ToUtf16(value->valuestring);
    if (name.size() > kMaxMediaName) {
        debugPrintf("ReadTemplate %s name is %zu units, longer than %zu: the media is missing", what, name.size(),
                    kMaxMediaName);
        return;
    }
    StorePath(folder, MediaPath(folder.named, name), field, kPathCapacity, what);
}

void ReadTextMembers(const cJSON* item, TextArea* area)
{
    ReadString(Member(item, "textContent"), area->szText, kTextCapacity);
    ReadString(Member(item, "fontFile"), area->szFontFile, kNameCapacity);
    ReadString(Member(item, "fontName"), area->szFontName, kNameCapacity);
    area->nFontSize = ReadInteger(Member(item, "fontSize"));
    ReadColor(Member(item, "fontColor"), &area->clrFont);
    area->nMaxNum = ReadInteger(Member(item, "maxNum"));
    ReadString(Member(item, "alignment"), area->szAlignment, kNameCapacity);
    area->nAngle = ReadInteger(Member(item, "angle"));
    area->dAlpha = ReadReal(Member(item, "alpha"));
    area->bMultiLine = ReadInteger(Member(item, "multiLine"));
    area->bBold = ReadInteger(Member(item, "bold"));
    area->bItalic = ReadInteger(Member(item, "italic"));
    area->bVertical = ReadInteger(Member(item, "vertical"));
    area->nStrokeWidth = ReadInteger(Member(item, "strokeWidth"));
    ReadColor(Member(item, "strokeColor"), &area->clrStroke);
    area->nShadow = ReadInteger(Member(item, "shadow"));
    if (area->nShadow != 0)
        ReadColor(Member(item, "shadowColor"), &area->clrShadow);
    area->bUseBackClr = ReadInteger(Member(item, "useBackClr"));
    if (area->bUseBackClr != 0) {
        ReadColor(Member(item, "backColor"), &area->clrBack);
        // A missing opacity counts as 1.0, which DrawText replaces by the text's own opacity.
        const cJSON* alpha = Member(item, "backColorAlpha");
        area->dBackColorAlpha = alpha ? ReadReal(alpha) : 1.0;
    }
}

// Maps a text rectangle given relative to the template box onto the frame, on the 640 x 360
// reference grid with whole-pixel positions.
void MapTextRect(const SubtitleCtrl* ctrl, const cJSON* rect, TextArea* area)
{
    if (!cJSON_IsArray(rect) || cJSON_GetArraySize(rect) != 4)
        return;
    // The four values are margins, fractions of the template box. With width 0.5, centre 0.5, left
    // margin 0.25 and right margin 0.5, wpx is 320, boxW 80, offX 80 and x0 160 + 80 = 240. The
    // result is again margins, now of the frame: left 240 / 640 = 0.375, right 1 - 320 / 640 =
    // 0.5.
    double l = ReadReal(cJSON_GetArrayItem(rect, 0));
    double t = ReadReal(cJSON_GetArrayItem(rect, 1));
    double r = ReadReal(cJSON_GetArrayItem(rect, 2));
    double b = ReadReal(cJSON_GetArrayItem(rect, 3));
    float w = ctrl->fWidth, h = ctrl->fHeight, cx = ctrl->fCenterX, cy = ctrl->fCenterY;

    int wpx = truncToInt(w * 640.0f);
    int hpx = truncToInt(h * 360.0f);
    int boxW = truncToInt((1.0 - l - r) * wpx);
    int boxH = truncToInt((1.0 - t - b) * hpx);
    int offX = truncToInt(wpx * l);
    int offY = truncToInt(hpx * t);
    int x0 = truncToInt((cx - w * 0.5f) * 640.0f + static_cast<float>(offX));
    int y0 = truncToInt((cy - h * 0.5f) * 360.0f + static_cast<float>(offY));

    // The sums are taken in double: saturated pixel values must not overflow.
    area->rtShow[0] = qvtx::toFloat(x0 / 640.0);
    area->rtShow[1] = qvtx::toFloat(y0 / 360.0);
    area->rtShow[2] = qvtx::toFloat(1.0 - (static_cast<double>(x0) + boxW) / 640.0);
    area->rtShow[3] = qvtx::toFloat(1.0 - (static_cast<double>(y0) + boxH) / 360.0);
}

int ReadDocument(SubtitleCtrl* ctrl, const cJSON* root, const Folder& folder, const char* file)
{
    const cJSON* nameItem = Member(root, "name");
    if (!cJSON_IsString(nameItem)) {
        debugPrintf("ReadTemplate cannot read %s: it has no \"name\" string", file);
        return 0;
    }
    const std::u16string name = nameItem->valuestring ? qvtx::win::utf8ToUtf16(nameItem->valuestring) : u"";

    ctrl->fWidth = ReadFlexReal(Member(root, "width"));
    ctrl->fHeight = ReadFlexReal(Member(root, "height"));
    ctrl->fCenterX = ReadFlexReal(Member(root, "centerX"));
    ctrl->fCenterY = ReadFlexReal(Member(root, "centerY"));

    const cJSON* background = Member(root, "background");
    if (background) {
        ctrl->nBgCount = ReadInteger(Member(background, "count"));
        if (ctrl->nBgCount > 0) {
            if (ctrl->nBgCount > kMaxAreas) {
                debugPrintf("ReadTemplate cannot read %s: it asks for %d background areas, more than %lld", file,
                            ctrl->nBgCount, kMaxAreas);
                return 0;
            }
            ctrl->pBackground = static_cast<BgRecord*>(std::calloc(1, sizeof(BgRecord)));
            if (!ctrl->pBackground) {
                debugPrintf("ReadTemplate cannot read %s: out of memory", file);
                return 0;
            }
            if (name.size() > kMaxMediaName)
                debugPrintf("ReadTemplate template name is %zu units, longer than %zu: the background picture is missing",
                            name.size(), kMaxMediaName);
            else
                StorePath(folder, MediaPath(folder.named, name + u"0.png"), ctrl->pBackground->szImagePath, kBgPathCapacity,
                          "background");
            const cJSON* stretch = Member(background, "stretchRect");
            if (ReadInteger(Member(background, "stretchability")) != 0 && cJSON_IsArray(stretch) &&
                cJSON_GetArraySize(stretch) == 4) {
                bool numbers = true;
                for (int i = 0; i < 4; ++i)
                    numbers = numbers && cJSON_IsNumber(cJSON_GetArrayItem(stretch, i));
                if (numbers) {
                    for (int i = 0; i < 4; ++i)
                        ctrl->pBackground->rtStretch[i] = qvtx::toFloat(ReadReal(cJSON_GetArrayItem(stretch, i)));
                    ctrl->pBackground->nStretch = 1;
                }
            }
        }
    }
    const BgRecord* bg = ctrl->pBackground;
    bool stretched = bg && bg->nStretch == 1;
    int bgAreas = bg && bg->nStretch == 0 ? ctrl->nBgCount : 0;

    long long count = static_cast<long long>(ListLength(root, "text")) + ListLength(root, "colorRect") +
                      ListLength(root, "image") + ListLength(root, "video") + bgAreas;
    if (count > kMaxAreas) {
        debugPrintf("ReadTemplate cannot read %s: it has %lld areas, more than %lld", file, count, kMaxAreas);
        return 0;
    }
    ctrl->nCount = static_cast<int>(count);
    if (count > 0) {
        ctrl->pAreas = static_cast<TextArea*>(std::calloc(static_cast<std::size_t>(count), sizeof(TextArea)));
        if (!ctrl->pAreas) {
            debugPrintf("ReadTemplate cannot read %s: out of memory for %lld areas", file, count);
            return 0;
        }
    }

    int next = 0;
    auto nextArea = [&](int type) {
        TextArea* area = &ctrl->pAreas[next];
        area->nType = type;
        area->nIndex = next++;
        return area;
    };
    const cJSON* item = nullptr;
    cJSON_ArrayForEach(item, List(root, "video")) {
        TextArea* area = nextArea(kAreaVideo);
        ReadMediaName(item, "name", folder, area->szVideoPath);
        ReadMediaName(item, "thumb", folder, area->szThumbPath);
        ReadTiming(item, area);
    }
    cJSON_ArrayForEach(item, List(root, "image")) {
        TextArea* area = nextArea(kAreaImage);
        ReadMediaName(item, "name", folder, area->szImagePath);
        ReadTiming(item, area);
    }
    for (int i = 0; i < bgAreas; ++i) {
        TextArea* area = nextArea(kAreaImage);
        qvtx::win::wideCopy(area->szImagePath, kPathCapacity, bg->szImagePath);
        float halfW = ctrl->fWidth * 0.5f, halfH = ctrl->fHeight * 0.5f;
        area->rtShow[0] = ctrl->fCenterX - halfW;
        area->rtShow[1] = ctrl->fCenterY - halfH;
        area->rtShow[2] = qvtx::toFloat(1.0 - static_cast<double>(ctrl->fCenterX) - static_cast<double>(halfW));
        area->rtShow[3] = qvtx::toFloat(1.0 - static_cast<double>(ctrl->fCenterY) - static_cast<double>(halfH));
    }
    cJSON_ArrayForEach(item, List(root, "colorRect")) {
        TextArea* area = nextArea(kAreaColorRect);
        ReadColor(Member(item, "color"), &area->clrRect);
        ReadTiming(item, area);
    }
    bool mapTexts = bg ? bg->nStretch == 0 : ctrl->fWidth > 0.0f;
    cJSON_ArrayForEach(item, List(root, "text")) {
        TextArea* area = nextArea(kAreaText);
        ReadTextMembers(item, area);
        if (stretched)
            area->nFontSize = 0;
        ReadTiming(item, area);
        if (mapTexts)
            MapTextRect(ctrl, Member(item, "showRect"), area);
    }
    return 1;
}

// Reads the template text in `buffer` (changed in place) with its media in `folder`, which its
// failure lines name `source`.
int ReadTemplateBuffer(SubtitleCtrl* control, char* buffer, const std::u16string& folder, const char* source)
{
    ReplaceEscapedNuls(buffer);
    const char* text = buffer;
    if (static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
        static_cast<unsigned char>(text[2]) == 0xBF)
        text += 3;
    cJSON* root = cJSON_ParseWithOpts(text, nullptr, 0);
    int result = 0;
    if (!root) {
        const char* at = cJSON_GetErrorPtr();
        const std::size_t offset = at && at >= text ? static_cast<std::size_t>(at - text) : 0;
        const auto [line, column] = LineAndColumn(text, offset);
        if (text[0] == 0)
            debugPrintf("ReadTemplate cannot read %s: the file is empty", source);
        else
            debugPrintf("ReadTemplate cannot read %s: not valid JSON (line %d, column %d)", source, line, column);
    } else if (!cJSON_IsObject(root) || !root->child) {
        debugPrintf("ReadTemplate cannot read %s: the root is not an object with members", source);
    } else {
        result = ReadDocument(control, root, Folder{folder, ResolvedFolder(folder)}, source);
    }
    cJSON_Delete(root);
    if (!result)
        FreeTemplateData(control);
    return result;
}

} // namespace

int ReadTemplate(SubtitleCtrl* control, const WCHAR* path)
{
    if (!control || !path) {
        debugPrintf("ReadTemplate refused: a null %s", control ? "path" : "control");
        return 0;
    }
    std::u16string templatePath(path);
    const std::string file = qvtx::win::utf16ToUtf8(templatePath);
    // Only a regular file within the size limit is read: a FIFO or a device would block the host or
    // never end.
    std::string content, why;
    if (!qvtx::win::readRegularFile(file, qvtx::kMaxTemplateBytes, &content, &why)) {
        debugPrintf("ReadTemplate cannot read %s: %s", file.c_str(), why.c_str());
        return 0;
    }
    return ReadTemplateBuffer(control, content.data(), TemplateFolder(templatePath), file.c_str());
}

int ReadTemplateText(SubtitleCtrl* control, const char* text, const std::u16string& folder)
{
    if (!control || !text)
        return 0;
    std::string content(text);
    return ReadTemplateBuffer(control, content.data(), folder, "the JSON text");
}

// Nulls the pointers after freeing, so a second call frees nothing twice. The box size and
// nBgCount keep their values.
void FreeTemplateData(SubtitleCtrl* control)
{
    if (!control)
        return;
    std::free(control->pAreas);
    control->pAreas = nullptr;
    control->nCount = 0;
    std::free(control->pBackground);
    control->pBackground = nullptr;
}
