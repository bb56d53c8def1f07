// Fuzz target: any characters, keys and modifiers, on the editing tables with their undo history
// and a composition shown, and typed into a live box: the caret and the anchor stay within the
// text and between its characters, the text stays within 1023 units and holds no control
// character (but Tab and CR LF), and no half of a pair is left in it.
#include "FuzzSupport.h"
#include "edit/Composition.h"
#include "edit/EditTable.h"
#include "edit/UndoHistory.h"
#include "platform/win/Utf.h"
#include "window/TextDlg.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr std::size_t kMaxText = 1023;
const int kKeys[] = {37, 38, 39, 40, 8, 13, 27, 46, 36, 35, 65, 17, 16, 67, 86, 88, 89, 90, 66};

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

// Whether the only control characters in `text` are Tab and the CR LF of line breaks.
bool NoControlCharacters(const std::u16string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            ++i;
            continue;
        }
        if ((c < 0x20 && c != u'\t') || (c >= 0x7F && c <= 0x9F))
            return false;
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
// character), or a key, with the modifiers held.
struct Stroke {
    bool key;
    std::uint32_t code;
    Modifiers held;
};

Stroke NextStroke(fuzzing::Bytes& in)
{
    const std::uint8_t kind = in.byte();
    const std::uint8_t held = in.byte();
    const Modifiers modifiers{(held & 1) != 0, (held & 6) == 2 || (held & 6) == 6, (held & 6) == 6};
    if (kind < 64)
        return {true, static_cast<std::uint32_t>(kKeys[kind % (sizeof kKeys / sizeof kKeys[0])]), modifiers};
    if (kind < 96)
        return {false, static_cast<std::uint32_t>(in.byte() % 32), modifiers};
    if (kind < 128)
        return {false, 0xD800u + in.range(0, 0x7FF), modifiers};
    if (kind < 144)
        return {false, 0x10000u + static_cast<std::uint32_t>(in.range(0, 0xFFFF)) * 16u, modifiers};
    return {false, static_cast<std::uint32_t>(in.range(0x20, 0xFFFF)), modifiers};
}

// Whether `index` stands between two characters of `text`, as the tables place a caret.
bool BetweenCharacters(const std::u16string& text, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) <= text.size() && CaretBetweenCharacters(text, index) == index;
}

void CheckState(const EditState& s)
{
    Check(s.text.size() <= kMaxText, "text beyond 1023 units");
    Check(PairsWhole(s.text), "half a surrogate pair in the text");
    Check(NoControlCharacters(s.text), "a control character in the text");
    Check(BetweenCharacters(s.text, s.caret), "caret outside the text or inside a character");
    Check(BetweenCharacters(s.text, s.anchor), "anchor outside the text or inside a character");
}

// The editing tables as the window uses them, with the box's undo history and the clipboard: a
// result longer than a text may be is refused; now and then a composition is shown.
void Tables(const std::uint8_t* data, std::size_t size)
{
    fuzzing::Bytes in(data, size);
    const std::u16string start = PastedText(in.text(40));
    EditState state{start, CaretBetweenCharacters(start, in.range(-3, 50)), in.range(-3, 50)};
    state.anchor = state.anchor < 0 || static_cast<std::size_t>(state.anchor) > start.size()
                       ? state.caret
                       : CaretBetweenCharacters(start, state.anchor);
    UndoHistory history;
    std::u16string clipboard = in.text(16);
    std::int64_t now = 0;
    for (int step = 0; step < 256 && !in.empty(); ++step) {
        now += in.range(0, 1500);
        const Stroke stroke = NextStroke(in);
        const EditOutcome outcome = EditText(state.text, state.caret, state.anchor,
                                             Keystroke{stroke.key ? KeystrokeKind::Key : KeystrokeKind::Character,
                                                       stroke.code, stroke.held},
                                             clipboard);
        if (!outcome.accepted || outcome.text.size() > kMaxText)
            continue;
        if (outcome.action == EditAction::Undo || outcome.action == EditAction::Redo) {
            const bool undo = outcome.action == EditAction::Undo;
            if (const EditState* target = undo ? history.undoTarget() : history.redoTarget()) {
                EditState left = state;
                state = *target;
                undo ? history.undone(std::move(left)) : history.redone(std::move(left));
            }
        } else {
            if (outcome.clipboard)
                clipboard = *outcome.clipboard;
            history.note(state, outcome, now);
            state = EditState{outcome.text, outcome.caret, outcome.anchor};
        }
        CheckState(state);
        Check(history.undoSteps() <= UndoHistory::kMaxSteps && history.redoSteps() <= UndoHistory::kMaxSteps,
              "the history beyond its bound");
        if (in.byte() < 16) {
            Composition composition{in.text(8), in.range(-1, 8), in.range(0, 8), in.range(0, 8)};
            if (!CompositionProblem(&composition)) {
                const std::optional<ComposedText> shown = ComposeAtCaret(state.text, state.caret, state.anchor, composition);
                Check(!shown || (shown->text.size() <= kMaxText && PairsWhole(shown->text)), "composition shown whole");
                Check(!shown || (shown->underline.start <= shown->caret && shown->caret <= shown->underline.end &&
                                 shown->underline.end <= static_cast<int>(shown->text.size())),
                      "the composition's caret within its underline");
            }
        }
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
        if (stroke.held.control)
            qvtxHostKeyDown(17);
        if (stroke.held.shift)
            qvtxHostKeyDown(16);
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
        if (stroke.held.shift)
            qvtxHostKeyUp(16);
        if (stroke.held.control)
            qvtxHostKeyUp(17);
        // Now and then an input method composes at the caret, and commits or cancels.
        switch (in.range(0, 15)) {
        case 0:
            qvtxHostSetComposition(ctrl, u"\u304B\u306A", in.range(-1, 3), in.range(0, 2), in.range(0, 2));
            break;
        case 1:
            qvtxHostCommitComposition(ctrl, in.range(0, 1) ? u"\u6F22" : nullptr);
            break;
        case 2:
            qvtxHostCancelComposition(ctrl);
            break;
        default:
            break;
        }
        qvtxHostPump(0);
        const std::u16string text(dlg->Areas().m_pTextArea->szText, qvtx::win::wideLength(dlg->Areas().m_pTextArea->szText, kTextCapacity));
        Check(text.size() <= kMaxText, "text beyond 1023 units");
        Check(PairsWhole(text), "half a surrogate pair in the box's text");
        Check(NoControlCharacters(text), "a control character in the box's text");
        const int caret = dlg->Edit().m_nCaretPos;
        Check(caret >= -1 && caret <= static_cast<int>(text.size()), "caret outside the box's text");
        Check(caret <= 0 || static_cast<std::size_t>(caret) == text.size() || !(High(text[caret - 1]) && Low(text[caret])),
              "caret between the halves of a pair in the box");
        const int anchor = dlg->Edit().m_nAnchorPos;
        Check(anchor >= -1 && anchor <= static_cast<int>(text.size()), "anchor outside the box's text");
        Check(anchor <= 0 || static_cast<std::size_t>(anchor) == text.size() ||
                  !(High(text[anchor - 1]) && Low(text[anchor])),
              "anchor between the halves of a pair in the box");
        const TextArea& shown = *dlg->Areas().m_pTextListResult;
        Check(dlg->Edit().m_composition || std::u16string(shown.szText, qvtx::win::wideLength(shown.szText, kTextCapacity)) == text ||
                  text.find_first_not_of(u' ') == std::u16string::npos,
              "the box draws a text it does not hold while nothing is composed");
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
