// Fuzz target: any characters and keys, on the editing tables alone and typed into a live box:
// the caret stays within the text and never between the halves of a surrogate pair, the text
// stays within 1023 units, and no half of a pair is left in it.
#include "FuzzSupport.h"
#include "edit/EditTable.h"
#include "platform/win/Utf.h"
#include "window/TextDlg.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr std::size_t kMaxText = 1023;
const int kKeys[] = {37, 38, 39, 40, 8, 13, 27, 46, 36, 35, 65, 17, 16};

bool High(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool Low(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Whether every surrogate in `text` has its other half.
bool PairsWhole(const std::u16string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (High(text[i]) && !(i + 1 < text.size() && Low(text[i + 1])))
            return false;
        if (Low(text[i]) && !(i > 0 && High(text[i - 1])))
            return false;
        if (High(text[i]))
            ++i;
    }
    return true;
}

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "editing broke its rule: %s\n", what);
        std::abort();
    }
}

// The code of one keystroke: a character (any scalar value, or a surrogate half, or a control
// character), or a key.
struct Stroke {
    bool key;
    std::uint32_t code;
};

Stroke NextStroke(fuzzing::Bytes& in)
{
    const std::uint8_t kind = in.byte();
    if (kind < 64)
        return {true, static_cast<std::uint32_t>(kKeys[kind % (sizeof kKeys / sizeof kKeys[0])])};
    if (kind < 96)
        return {false, static_cast<std::uint32_t>(in.byte() % 32)};
    if (kind < 128)
        return {false, 0xD800u + in.range(0, 0x7FF)};
    if (kind < 144)
        return {false, 0x10000u + static_cast<std::uint32_t>(in.range(0, 0xFFFF)) * 16u};
    return {false, static_cast<std::uint32_t>(in.range(0x20, 0xFFFF))};
}

// The editing tables as the window uses them: a result longer than a text may be is refused.
void Tables(const std::uint8_t* data, std::size_t size)
{
    fuzzing::Bytes in(data, size);
    std::u16string text;
    for (char16_t c : in.text(40))
        if (!High(c) && !Low(c))
            text += c;
    int caret = in.range(-3, 50);
    for (int step = 0; step < 256 && !in.empty(); ++step) {
        const Stroke stroke = NextStroke(in);
        const EditOutcome outcome =
            EditText(text, caret, Keystroke{stroke.key ? KeystrokeKind::Key : KeystrokeKind::Character, stroke.code});
        if (!outcome.accepted || outcome.text.size() > kMaxText)
            continue;
        text = outcome.text;
        caret = outcome.caret;
        Check(caret >= 0 && static_cast<std::size_t>(caret) <= text.size(), "caret outside the text");
        Check(caret == 0 || static_cast<std::size_t>(caret) == text.size() || !(High(text[caret - 1]) && Low(text[caret])),
              "caret between the halves of a pair");
        Check(PairsWhole(text), "half a surrogate pair in the text");
    }
}

// The same keystrokes typed into a box of a live control, after a double click put it in editing.
void Typed(const std::uint8_t* data, std::size_t size)
{
    fuzzing::Workplace& place = fuzzing::Workplace::get();
    static const char kTemplate[] = R"({"name":"t","text":[{"textContent":"Edit me","fontName":"Liberation Sans",
        "fontSize":20,"alignment":"center","showRect":[0.1,0.1,0.3,0.5]}]})";
    static const std::string path =
        place.write("edit.json", reinterpret_cast<const std::uint8_t*>(kTemplate), sizeof kTemplate - 1);
    const std::u16string wide(path.begin(), path.end());
    SubtitleCtrl* ctrl = CreateTextWnd(place.host(), 16.0 / 9.0, wide.c_str(), 1, 0);
    if (!ctrl)
        std::abort();
    CTextDlg* dlg = ctrl->pAreas[0].pTextDlg;
    int rect[4] = {};
    qvtxHostGetWindowRect(TextWndGetWindowHwnd(ctrl, 0), rect);
    qvtxHostMouseMove((rect[0] + rect[2]) / 2, (rect[1] + rect[3]) / 2);
    for (int click = 0; click < 2; ++click) {
        qvtxHostMouseDown();
        qvtxHostMouseUp();
        qvtxHostPump(20);
    }
    fuzzing::Bytes in(data, size);
    in.text(40);
    in.range(0, 1);
    for (int step = 0; step < 96 && !in.empty(); ++step) {
        const Stroke stroke = NextStroke(in);
        if (stroke.key) {
            qvtxHostKeyDown(static_cast<int>(stroke.code));
            qvtxHostKeyUp(static_cast<int>(stroke.code));
        } else if (stroke.code >= 0x10000) {
            const std::uint32_t v = stroke.code - 0x10000;
            qvtxHostChar(static_cast<int>(0xD800 + (v >> 10)));
            qvtxHostChar(static_cast<int>(0xDC00 + (v & 0x3FF)));
        } else {
            qvtxHostChar(static_cast<int>(stroke.code));
        }
        qvtxHostPump(0);
        const std::u16string text(dlg->Areas().m_pTextArea->szText, qvtx::win::wideLength(dlg->Areas().m_pTextArea->szText, kTextCapacity));
        Check(text.size() <= kMaxText, "text beyond 1023 units");
        Check(PairsWhole(text), "half a surrogate pair in the box's text");
        const int caret = dlg->Edit().m_nCaretPos;
        Check(caret >= -1 && caret <= static_cast<int>(text.size()), "caret outside the box's text");
        Check(caret <= 0 || static_cast<std::size_t>(caret) == text.size() || !(High(text[caret - 1]) && Low(text[caret])),
              "caret between the halves of a pair in the box");
    }
    DestoryTextWnd(ctrl);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Tables(data, size);
    Typed(data, size);
    return 0;
}
