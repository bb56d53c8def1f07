// Direct manipulation: the caret index under the mouse on a line of 1023 characters, and one typed
// character from the injected key to the presented picture of a 300-character box.
#include "QVTXTextCtrl.h"
#include "edit/CaretPosition.h"
#include "window/CaretPlacement.h"
#include "layout/CaretIndex.h"
#include "platform/gfx/TextLayout.h"
#include "platform/win/Clock.h"
#include "platform/win/Desktop.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Utf.h"
#include "platform/win/Window.h"
#include "template/TextArea.h"
#include "window/TextDlg.h"

#include "BenchMain.h"
#include "PangoBaseline.h"
#include "SameCacheBaseline.h"
#include "TextWindow.h"

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kLineSize = 20;

// 1023 characters of caption text on one line.
std::u16string LongLine()
{
    return CaptionLine(1023);
}

// A left-aligned box of the line at 20 px over a host, laid out and drawn as creation makes it
// (its line shaped by then), with the mouse over its 1000th character.
struct CaretBox {
    HWND host = qvtxHostCreateWindow(0, 0, 1280, 720);
    CTextDlg* dlg = nullptr;
    int x = 0; // the mouse, from the line's origin

    CaretBox()
    {
        // The line is far wider than a screen; the mouse must reach its 1000th character.
        qvtx::win::Desktop::instance().setScreenSize(16384, 1080);
        TextArea area = NewTextArea(LongLine(), kLineSize, u"left");
        area.rtShow[0] = area.rtShow[1] = 0.01f;
        dlg = MakeTextWindow(host, area);
        const TextPathFont font = ResolveTextFont(u"Liberation Sans", kLineSize, 0);
        x = static_cast<int>(MeasureTextPath(dlg->Areas().m_pTextArea->szText, 1000, font, nullptr).bounds.Width);
        CRect w;
        dlg->GetWindowRect(&w);
        qvtx::win::injectMouseMove(w.left + x, w.top + 10);
    }
    ~CaretBox()
    {
        dlg->DestroyWindow();
        delete dlg;
        qvtx::win::resetPlatform();
    }
};

void CaretIndex(benchmark::State& state)
{
    CaretBox box;
    for (auto _ : state)
        benchmark::DoNotOptimize(GetCaretIndexFromCursor(box.dlg));
    state.counters["index"] = GetCaretIndexFromCursor(box.dlg);
}

// The same search with every beginning of the line built as a path and measured afresh.
void CaretIndexFresh(benchmark::State& state)
{
    CaretBox box;
    const std::u16string line = LongLine();
    for (auto _ : state) {
        const TextPathFont font = ResolveTextFont(u"Liberation Sans", kLineSize, 0);
        benchmark::DoNotOptimize(CaretIndexInLine(line.c_str(), int(line.size()), font, box.x, CaretMeasure::Fresh));
    }
    const TextPathFont font = ResolveTextFont(u"Liberation Sans", kLineSize, 0);
    state.counters["index"] = CaretIndexInLine(line.c_str(), int(line.size()), font, box.x, CaretMeasure::Fresh);
}

// A Pango layout of the line at 20 px: the layout is made once, as the line is shaped
// once before the box is clicked; each call asks pango_layout_xy_to_index at the same point.
void CaretIndexPango(benchmark::State& state)
{
    CaretBox box;
    PangoText pango("Liberation Sans", kLineSize);
    PangoLayout* layout = pango.layout();
    const std::string utf8 = qvtx::win::utf16ToUtf8(LongLine());
    pango_layout_set_text(layout, utf8.data(), int(utf8.size()));
    int index = 0, trailing = 0;
    for (auto _ : state) {
        pango_layout_xy_to_index(layout, box.x * PANGO_SCALE, 10 * PANGO_SCALE, &index, &trailing);
        benchmark::DoNotOptimize(index);
    }
    state.counters["index"] = index + trailing;
}

// The clicks of the varying-position benchmarks: 64 points spread along the line's first 1000
// characters, visited in a scattered order, so that neither side can answer from its last search.
std::vector<int> ClickPoints(int width)
{
    std::vector<int> points;
    for (int i = 0; i < 64; ++i)
        points.push_back(int((std::uint32_t(i) * 37u % 64u) * std::uint32_t(width) / 64u));
    return points;
}

// The caret search of GetCaretIndexFromCursor (CaretIndexAt, from the window it reads) with the
// click moving to another of the points every time.
void CaretIndexVarying(benchmark::State& state)
{
    CaretBox box;
    CRect r;
    box.dlg->GetWindowRect(&r);
    CaretView view;
    view.layout = &*box.dlg->Areas().m_pTextListResult;
    view.lines = &box.dlg->Areas().m_arrLines;
    view.textWidth = box.dlg->Geometry().m_nTextWidth;
    view.textHeight = box.dlg->Geometry().m_nTextHeight;
    view.windowWidth = r.Width();
    view.windowHeight = r.Height();
    view.handleSize = box.dlg->Geometry().m_nHandleSize;
    const std::vector<int> points = ClickPoints(box.x);
    std::size_t turn = 0;
    long sum = 0;
    for (auto _ : state) {
        const int index = CaretIndexAt(view, POINT{points[turn] + view.handleSize / 2, 10});
        benchmark::DoNotOptimize(index);
        sum += index;
        turn = (turn + 1) % points.size();
    }
    state.counters["index_sum_64"] = 0;
    for (int x : points)
        state.counters["index_sum_64"] += CaretIndexAt(view, POINT{x + view.handleSize / 2, 10});
    benchmark::DoNotOptimize(sum);
}

// pango_layout_xy_to_index on a Pango layout of the same line made once, at the same points.
void CaretIndexPangoVarying(benchmark::State& state)
{
    CaretBox box;
    PangoText pango("Liberation Sans", kLineSize);
    PangoLayout* layout = pango.layout();
    const std::string utf8 = qvtx::win::utf16ToUtf8(LongLine());
    pango_layout_set_text(layout, utf8.data(), int(utf8.size()));
    const std::vector<int> points = ClickPoints(box.x);
    std::size_t turn = 0;
    int index = 0, trailing = 0;
    for (auto _ : state) {
        pango_layout_xy_to_index(layout, points[turn] * PANGO_SCALE, 10 * PANGO_SCALE, &index, &trailing);
        benchmark::DoNotOptimize(index);
        turn = (turn + 1) % points.size();
    }
    // Byte offsets of plain ASCII text are character indexes.
    state.counters["index_sum_64"] = 0;
    for (int x : points) {
        pango_layout_xy_to_index(layout, x * PANGO_SCALE, 10 * PANGO_SCALE, &index, &trailing);
        state.counters["index_sum_64"] += index + trailing;
    }
}

// 300 characters in five lines of sixty, centred, at 16 px drawn at 32 (the host's frame is twice
// the template's 640), yellow with a dark outline of 2.
std::u16string ThreeHundredCharacters()
{
    const std::u16string line = u"Sixty characters of caption text in each of the five lines.";
    std::u16string text;
    for (int i = 0; i < 5; ++i)
        text += (i ? u"\r\n" : u"") + line + u" ";
    text.resize(300 - 0);
    return text;
}

std::string JsonText(const std::u16string& text)
{
    std::string out;
    for (char c : qvtx::win::utf16ToUtf8(text)) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

// Which Pango and cairo baseline: with the same kind of cache as the library, or as other title
// tools draw.
enum class PangoWay { SameCache, TitleTools };

// A control over a host on the virtual clock, its box being edited with the caret at the end.
struct EditedControl {
    HWND host = nullptr;
    SubtitleCtrl* ctrl = nullptr;
    std::string path;

    EditedControl()
    {
        qvtx::win::useVirtualClock();
        host = qvtxHostCreateWindow(0, 0, 1280, 720);
        char name[] = "/tmp/qvtx-bench-XXXXXX";
        const int fd = mkstemp(name);
        path = name;
        const std::string json = "{\"name\":\"K\",\"text\":[{\"textContent\":\"" + JsonText(ThreeHundredCharacters()) +
                                 "\",\"fontName\":\"Liberation Sans\",\"fontSize\":16,\"alignment\":\"center\","
                                 "\"fontColor\":[255,210,80],\"alpha\":1.0,\"strokeColor\":[20,20,20],\"strokeWidth\":2,"
                                 "\"showRect\":[0.05,0.2,0.05,0.4]}]}";
        if (fd >= 0) {
            ssize_t written = write(fd, json.data(), json.size());
            (void)written;
            close(fd);
        }
        ctrl = CreateTextWnd(host, 16.0 / 9.0, qvtx::win::utf8ToUtf16(path).c_str(), 1, 0);
        if (!ctrl)
            return;
        RECT r{};
        GetWindowRect(TextWndGetWindowHwnd(ctrl, 0), &r);
        qvtx::win::injectMouseMove((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        for (int click = 0; click < 2; ++click) {
            qvtx::win::injectMouseDown();
            qvtx::win::injectMouseUp();
            qvtx::win::pumpMessages(100);
        }
        TextWndUpdateCurSel(ctrl, 0, 300);
        qvtx::win::pumpMessages(0);
    }
    ~EditedControl()
    {
        if (ctrl)
            DestoryTextWnd(ctrl);
        qvtx::win::resetPlatform();
        std::remove(path.c_str());
    }
    bool editing() const { return ctrl && ctrl->pAreas[0].pTextDlg->Edit().m_bEditing; }
};

void Press(UINT key)
{
    qvtx::win::injectKeyDown(key);
    qvtx::win::injectKeyUp(key);
    qvtx::win::pumpMessages(0);
}

// The X key pressed and released: key messages, the character, the text update (sizing, render,
// placement), the layered window presented, and the host's callbacks. A Backspace between the
// timed keystrokes keeps the text at 300 characters.
// With `newLayout`, the shaped lines are let go before each keystroke too (not timed), so that the
// keystroke shapes its text anew as for a text never typed before; the glyphs' coverage stays.
void PressKey(benchmark::State& state, bool newLayout)
{
    EditedControl control;
    if (!control.editing()) {
        state.SkipWithError("the box did not enter editing");
        return;
    }
    for (auto _ : state) {
        Press('X');
        state.PauseTiming();
        Press(VK_BACK);
        if (newLayout)
            Gdiplus::releaseShapedLines();
        state.ResumeTiming();
    }
    const CTextDlg* dlg = control.ctrl->pAreas[0].pTextDlg;
    auto picture = [&] { return qvtx::win::Desktop::instance().find(dlg->m_hWnd)->layered.copy().pixels; };
    const auto before = picture();
    Press('X');
    state.counters["length_after_x"] = double(qvtx::win::wideLength(dlg->Areas().m_pTextArea->szText, kTextCapacity));
    state.counters["picture_changed"] = picture() != before;
    state.counters["box_w"] = dlg->Geometry().m_nTextWidth;
    state.counters["box_h"] = dlg->Geometry().m_nTextHeight;
}

// Pango and cairo doing the same work for one keystroke: the text with its new character laid out
// again (five centred lines at 32 px), the box sized from its ink, drawn (outline 2, then the fill)
// into a fresh surface of that size, and composed into a window-sized picture with the dashed frame
// and eight handles of a selected box. Curves are flattened to the same quarter pixel.
void KeystrokePango(benchmark::State& state, PangoWay way)
{
    PangoText pango("Liberation Sans", 32);
    PangoLayout* layout = pango.layout();
    pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    std::u16string base = ThreeHundredCharacters();
    std::string plain = qvtx::win::utf16ToUtf8(base);
    for (std::size_t at; (at = plain.find('\r')) != std::string::npos;)
        plain.erase(at, 1);
    const std::string texts[2] = {plain + "x", plain + "y"};
    int turn = 0;
    int boxWidth = 0, boxHeight = 0;
    StrokedGlyphs strokes;
    // As other title tools draw, both surfaces are new every time; with the same kind of cache as the
    // library, they are kept while their size stays.
    std::unique_ptr<CairoPicture> box, window;
    auto surface = [&](std::unique_ptr<CairoPicture>& picture, int w, int h) {
        if (way == PangoWay::TitleTools || !picture || cairo_image_surface_get_width(picture->surface) != w ||
            cairo_image_surface_get_height(picture->surface) != h)
            picture = std::make_unique<CairoPicture>(w, h);
        else
            ClearPicture(picture->cr);
        return picture->cr;
    };
    for (auto _ : state) {
        pango_layout_set_text(layout, texts[turn].data(), int(texts[turn].size()));
        PangoRectangle ink;
        pango_layout_get_pixel_extents(layout, &ink, nullptr);
        boxWidth = ink.width + 2 * 2, boxHeight = ink.height + 2 * 2;
        cairo_t* cr = surface(box, boxWidth, boxHeight);
        if (way == PangoWay::SameCache) {
            strokes.stroke(cr, layout, 2 - ink.x, 2 - ink.y, 2, 0x141414);
            cairo_set_source_rgba(cr, 1, 0.82, 0.31, 1);
            cairo_move_to(cr, 2 - ink.x, 2 - ink.y);
            pango_cairo_show_layout(cr, layout);
        } else {
            cairo_move_to(cr, 2 - ink.x, 2 - ink.y);
            pango_cairo_layout_path(cr, layout);
            cairo_set_line_width(cr, 2);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_set_source_rgba(cr, 0.08, 0.08, 0.08, 1);
            cairo_stroke_preserve(cr);
            cairo_set_source_rgba(cr, 1, 0.82, 0.31, 1);
            cairo_fill(cr);
        }
        box->finish();

        cairo_t* wc = surface(window, boxWidth + 8, boxHeight + 8);
        cairo_set_source_surface(wc, box->surface, 4, 4);
        cairo_paint(wc);
        const double dash[] = {3.0};
        cairo_set_line_width(wc, 1);
        cairo_set_dash(wc, nullptr, 0, 0);
        cairo_set_source_rgba(wc, 1, 1, 1, 1);
        cairo_rectangle(wc, 3.5, 3.5, boxWidth + 1, boxHeight + 1);
        cairo_stroke(wc);
        cairo_set_dash(wc, dash, 1, 0);
        cairo_set_source_rgba(wc, 0.26, 0.26, 0.26, 1);
        cairo_rectangle(wc, 3.5, 3.5, boxWidth + 1, boxHeight + 1);
        cairo_stroke(wc);
        cairo_set_source_rgba(wc, 0.15, 0.53, 1, 1);
        for (int hx : {0, 1, 2})
            for (int hy : {0, 1, 2})
                if (hx != 1 || hy != 1)
                    cairo_rectangle(wc, hx * boxWidth / 2, hy * boxHeight / 2, 8, 8);
        cairo_fill(wc);
        benchmark::DoNotOptimize(window->finish());
        turn ^= 1;
    }
    state.counters["box_w"] = boxWidth;
    state.counters["box_h"] = boxHeight;
}

} // namespace

int main(int argc, char** argv)
{
    const std::uintptr_t token = StartDrawingLayer();

    Register("GetCaretIndexFromCursor/1023chars", "GetCaretIndexFromCursor on a left-aligned line of 1023 "
             "characters at 20 px in Liberation Sans, the mouse over its 1000th character; the line is shaped by "
             "the render that precedes any click", CaretIndex);
    Register("GetCaretIndexFromCursor/1023chars@fresh", "the same search building a path for every beginning of "
             "the line and measuring it afresh (the reference)", CaretIndexFresh);
    Register("GetCaretIndexFromCursor/1023chars@pango", "pango_layout_xy_to_index at the same point on a Pango "
             "layout of the same line made once (Pango answers from logical advances)", CaretIndexPango);
    Register("CaretIndexAt/1023chars/varying", "the caret search of GetCaretIndexFromCursor (CaretIndexAt, on what "
             "the window holds) on the same line, the click moving every time to another of 64 points spread over "
             "its first 1000 characters in a scattered order", CaretIndexVarying);
    Register("CaretIndexAt/1023chars/varying@pango-xy-to-index", "pango_layout_xy_to_index on a Pango layout of "
             "the same line made once, at the same 64 points in the same order (index_sum_64: both sides' answers "
             "at the 64 points added up)", CaretIndexPangoVarying);
    Register("Keystroke/300chars", "the X key pressed and released in a 300-character box being edited (five "
             "centred lines at 32 px, outline 2): key messages, the character, the text update (sizing, render, "
             "placement), the picture presented and the host's callbacks; a Backspace between (not timed) keeps "
             "the length", [](benchmark::State& st) { PressKey(st, false); });
    Register("Keystroke/300chars@pango-cairo-as-title-tools-draw", "Pango and cairo as other title tools draw, "
             "doing the same work for one keystroke: the text with its new character laid out (five centred lines at "
             "32 px), the box sized from its ink, stroked (2) and filled from its outlines into a new surface, "
             "composed into a new window-sized picture with the dashed frame and eight handles",
             [](benchmark::State& st) { KeystrokePango(st, PangoWay::TitleTools); });
    Register("Keystroke/300chars/new-layout", "the same keystroke with the shaped lines let go before it (not "
             "timed), so that its text is shaped anew as a text never typed before; the glyphs' coverage stays",
             [](benchmark::State& st) { PressKey(st, true); });
    Register("Keystroke/300chars/new-layout@pango-cairo-same-cache", "the same work by Pango and cairo with the "
             "same kind of cache as the library: the text laid out anew, the stroke from each glyph's stroke "
             "coverage (made once per glyph, quarter-pixel phase and pen with cairo_glyph_path + cairo_stroke, "
             "then masked in), the fill through pango_cairo_show_layout, the box's and the window's surfaces kept "
             "while their size stays",
             [](benchmark::State& st) { KeystrokePango(st, PangoWay::SameCache); });
    Register("Keystroke/300chars/new-layout@pango-cairo-as-title-tools-draw", "Pango and cairo as other title tools "
             "draw (as above)", [](benchmark::State& st) { KeystrokePango(st, PangoWay::TitleTools); });
    return RunBenchmarks(argc, argv, token);
}
