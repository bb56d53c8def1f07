// Text layout: outline bounds of one line, warm and cold, and the fitting search, against Pango
// doing the same work with the same cache state.
#include "layout/LineLayout.h"
#include "layout/TextMeasure.h"
#include "platform/gfx/TextLayout.h"
#include "platform/win/Utf.h"

#include "BenchMain.h"
#include "PangoBaseline.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::u16string kLatinLine = u"The quick brown fox jumps over the lazy dog. 12345";
const std::u16string kCjkLine =
    u"\u6587\u5B57\u6392\u7248\u6D4B\u8BD5\u4E2D\u6587\u5B57\u4F53\u7684\u81EA\u52A8\u6362\u884C\u4E0E\u7F29\u653E"
    u"\u5927\u5C0F";
const std::u16string kCaption = u"A caption of fifty characters, cut into its lines.";
// 100 characters running between English and Hebrew, with numbers.
const std::u16string kMixedLine =
    u"Tonight at nine: \u05D7\u05D3\u05E9\u05D5\u05EA \u05D4\u05E2\u05E8\u05D1 from the studio, "
    u"2024 \u05D1\u05D9\u05E8\u05D5\u05E9\u05DC\u05D9\u05DD \u05D5\u05EA\u05DC "
    u"\u05D0\u05D1\u05D9\u05D1, live with all our guests, \u05E9\u05DC\u05D5\u05DD!";
constexpr int kLineSize = 48;

// A text never measured before: the line with five of its characters counting up, its first five
// (nothing of it was shaped before) or its last five (as typing at its end does).
enum class Change { Start, End };

// Writes n in decimal with its lowest digit first, padded with zeros: n = 12 at the start of
// kLatinLine gives "21000uick brown ...". The digit that changes on each call thus sits first
// among the five, so successive Start texts differ from their first unit, while successive End
// texts share all but the last five. Five digits give 100000 different texts before they repeat.
std::u16string UnseenLine(const std::u16string& line, std::uint32_t n, Change change)
{
    std::u16string text = line;
    // A text shorter than five units is overwritten whole, and an empty one is returned unchanged;
    // without the limit, the subtraction for Change::End would wrap around.
    const std::size_t count = std::min<std::size_t>(5, text.size());
    const std::size_t from = change == Change::Start ? 0 : text.size() - count;
    // n is a copy, so dividing it away here leaves the caller's counter alone.
    for (std::size_t i = from; i < from + count; ++i, n /= 10)
        text[i] = char16_t(u'0' + n % 10);
    return text;
}

// Times the lookup and bounds of a line that is already shaped. Font and format are made once
// outside the loop, so neither is part of the time.
void MeasureWarm(benchmark::State& state, const std::u16string& text, const char16_t* family)
{
    const TextPathFont font = ResolveTextFont(family, kLineSize, 0);
    const Gdiplus::StringFormat format = DefaultTextFormat(false);
    // This untimed call shapes the line, so that even the first timed pass finds it in the cache.
    MeasureTextPath(text.c_str(), font, &format);
    for (auto _ : state) {
        TextPathBounds measured = MeasureTextPath(text.c_str(), font, &format);
        benchmark::DoNotOptimize(measured);
    }
}

// The Pango counterpart of MeasureWarm: text and font are set once, and the loop never changes the
// layout, so Pango has no reason to lay it out again.
void PangoKept(benchmark::State& state, const std::u16string& text, const char* family)
{
    PangoText pango(family, kLineSize);
    pango.setText(qvtx::win::utf16ToUtf8(text));
    // Pango lays text out only when something asks for the result. Asking once here keeps that
    // work out of the first timed pass.
    pango.ink();
    for (auto _ : state) {
        PangoRectangle ink = pango.ink();
        benchmark::DoNotOptimize(ink);
    }
}

// Nothing empties the shape cache here; the misses come from the text alone, which changes with n
// on every pass. Building that text is timed too, as it is in PangoNewText.
void MeasureCold(benchmark::State& state, const std::u16string& line, const char16_t* family, Change change)
{
    const TextPathFont font = ResolveTextFont(family, kLineSize, 0);
    const Gdiplus::StringFormat format = DefaultTextFormat(false);
    std::uint32_t n = 0;
    for (auto _ : state) {
        // The temporary string lives until the end of this full expression, so the pointer stays
        // valid throughout the call.
        TextPathBounds measured = MeasureTextPath(UnseenLine(line, n++, change).c_str(), font, &format);
        benchmark::DoNotOptimize(measured);
    }
}

// Takes the same sequence of texts as MeasureCold, one for each n. The time also includes the
// conversion to UTF-8, which Pango needs for its input.
void PangoNewText(benchmark::State& state, const std::u16string& line, const char* family, Change change)
{
    PangoText pango(family, kLineSize);
    std::uint32_t n = 0;
    for (auto _ : state) {
        pango.setText(qvtx::win::utf16ToUtf8(UnseenLine(line, n++, change)));
        PangoRectangle ink = pango.ink();
        benchmark::DoNotOptimize(ink);
    }
}

// A multi-line area of the text in a 1280 x 720 frame with a show box no candidate fits: every size
// from 72 down and every line count is tried.
std::unique_ptr<TextArea> WorstCaseArea(const std::u16string& text, int multiLine = 1)
{
    auto area = std::make_unique<TextArea>();
    qvtx::win::wideCopy(area->szText, kTextCapacity, text.c_str());
    qvtx::win::wideCopy(area->szFontName, kNameCapacity, u"Liberation Serif");
    area->bMultiLine = multiLine;
    // An inset of 0.499 on all four sides leaves 0.002 of the frame each way, about 2.6 by 1.4
    // pixels at 1280 x 720 before rounding.
    for (float& inset : area->rtShow)
        inset = 0.499f;
    return area;
}

enum class Cache { Warm, Cold };

// Runs the library's whole search once per pass. The measure chooses between scaled shapes and
// paths built afresh, and multiLine = 0 leaves one unsplit candidate at each size.
void FitSearch(benchmark::State& state, const std::u16string& text, FitMeasure measure, Cache cache,
               int multiLine)
{
    auto area = WorstCaseArea(text, multiLine);
    WCHAR out[kTextCapacity];
    int size = 0;
    // An untimed search first, so that a Warm run starts with its candidates already shaped. In a
    // Cold run the loop discards what this leaves behind.
    GetTextBound(measure, 1280, 720, 0, 1, area.get(), &size, out);
    for (auto _ : state) {
        if (cache == Cache::Cold) {
            state.PauseTiming();
            // Must happen before every search, because each search fills the cache again. The
            // timer is stopped so that only the shaping is counted, not the release.
            Gdiplus::releaseShapedLines();
            state.ResumeTiming();
        }
        GetTextBound(measure, 1280, 720, 0, 1, area.get(), &size, out);
        benchmark::DoNotOptimize(size);
    }
    // The Pango searches report a counter of the same name, so a difference between the two sides
    // shows up beside the times.
    state.counters["size"] = size;
}

// The search's own rules on the Pango side: sizes 72, 69, ... and line counts 1 ... n at each, a
// candidate's split text kept within 1023 units, the smallest size taking its first candidate.
// `inkAt(chunk, size)` gives a candidate's ink rectangle in Pango units at a size.
template <typename Ink>
int PangoSearch(const std::u16string& text, int across, int down, Ink&& inkAt)
{
    const std::size_t length = text.size();
    for (int size = 72;; size -= 3) {
        for (std::size_t lines = 1; lines <= length; ++lines) {
            // Rounds up, so that the pieces never outnumber the lines: 50 units in 3 lines give a
            // chunk of 17, cut as 17, 17 and 16. Different line counts can share a chunk; for 50
            // units, 25 to 49 lines all give 2.
            const std::size_t chunk = lines == 1 ? length : (length + lines - 1) / lines;
            // A split too long for the buffer ends the whole search, not just the line counts at
            // this size. Reached at 72, it returns 69.
            if (ChunkedLength(length, chunk) > kTextCapacity - 1)
                return std::max(size - 3, 5);
            const PangoRectangle ink = inkAt(chunk, size);
            // The offset is added to the extent, so the test uses the ink's far edges measured
            // from the layout's origin, not its bare width and height.
            const double y = double(ink.y + ink.height) / PANGO_SCALE, x = double(ink.x + ink.width) / PANGO_SCALE;
            // The sizes run 72, 69, ... 6, 3. At 3 the first candidate is taken whether it fits or
            // not, which guarantees an end and returns 5.
            if ((y <= down && x <= across) || size <= 5)
                return std::max(size - 3, 5);
        }
    }
}

// Pango with the library's method: each distinct candidate laid out once per search, at 72 px, and
// its ink scaled to every size.
void PangoSameMethod(benchmark::State& state, const std::u16string& text)
{
    // Only the area's show box is used here; the text goes to the search directly.
    auto area = WorstCaseArea(text);
    const ShowBox box = ShowBoxOf(area->rtShow, 1280, 720);
    PangoText pango("Liberation Serif", 72);
    int fitted = 0;
    for (auto _ : state) {
        // Made anew for each search, so no ink carries over, as in the Cold run of FitSearch. For
        // the 50-unit caption it holds at most 14 chunks, against 1151 candidates when nothing
        // fits: 23 sizes of 50 line counts, and one at size 3.
        std::map<std::size_t, PangoRectangle> laidOut;
        fitted = PangoSearch(text, box.x1 - box.x0 - 1, box.y1 - box.y0 - 1, [&](std::size_t chunk, int size) {
            auto it = laidOut.find(chunk);
            if (it == laidOut.end()) {
                pango.setText(qvtx::win::utf16ToUtf8(ChunkText(text, chunk)));
                it = laidOut.emplace(chunk, pango.inkUnits()).first;
            }
            PangoRectangle r = it->second;
            // At size 36 the factor is 0.5. The casts drop fractions of a Pango unit, which is
            // 1/1024 of a pixel.
            const double f = size / 72.0;
            return PangoRectangle{int(r.x * f), int(r.y * f), int(r.width * f), int(r.height * f)};
        });
        benchmark::DoNotOptimize(fitted);
    }
    state.counters["size"] = fitted;
}

// Pango laying out every candidate at every size.
void PangoPerSize(benchmark::State& state, const std::u16string& text)
{
    auto area = WorstCaseArea(text);
    const ShowBox box = ShowBoxOf(area->rtShow, 1280, 720);
    // No size is given here, so setSize has to run before the ink is asked, as the callback below
    // does for every candidate.
    PangoText pango("Liberation Serif");
    int fitted = 0;
    for (auto _ : state) {
        // Nothing is remembered between calls, so line counts that share a chunk are laid out
        // again each time.
        fitted = PangoSearch(text, box.x1 - box.x0 - 1, box.y1 - box.y0 - 1, [&](std::size_t chunk, int size) {
            pango.setSize(size);
            pango.setText(qvtx::win::utf16ToUtf8(ChunkText(text, chunk)));
            return pango.inkUnits();
        });
        benchmark::DoNotOptimize(fitted);
    }
    state.counters["size"] = fitted;
}

// Pango by the library's own method: the text shaped once per search, at 72 px on one line, and
// every candidate's lines read from that one shaping: a line's ink is the union of its glyphs' inks
// moved by their advances from the line's start, the lines a line height apart, scaled to each size.
void PangoShapedOnce(benchmark::State& state, const std::u16string& text)
{
    auto area = WorstCaseArea(text);
    const ShowBox box = ShowBoxOf(area->rtShow, 1280, 720);
    PangoText pango("Liberation Serif", 72);
    const std::string utf8 = qvtx::win::utf16ToUtf8(text);
    const std::size_t length = text.size();
    std::vector<int> charX(length + 1, 0);
    std::vector<PangoRectangle> charInk(length);
    int fitted = 0;
    for (auto _ : state) {
        pango.setText(utf8);
        PangoLayoutLine* line = pango_layout_get_line_readonly(pango.layout(), 0);
        PangoRectangle lineLogical;
        pango_layout_line_get_extents(line, nullptr, &lineLogical);
        std::fill(charInk.begin(), charInk.end(), PangoRectangle{0, 0, 0, 0});
        int x = 0;
        for (GSList* l = line->runs; l; l = l->next) {
            const auto* run = static_cast<const PangoLayoutRun*>(l->data);
            for (int g = 0; g < run->glyphs->num_glyphs; ++g) {
                const PangoGlyphInfo& info = run->glyphs->glyphs[g];
                // Plain text: a byte offset is a character index.
                const std::size_t at = std::size_t(run->item->offset + run->glyphs->log_clusters[g]);
                PangoRectangle ink;
                pango_font_get_glyph_extents(run->item->analysis.font, info.glyph, &ink, nullptr);
                if (at < length) {
                    charX[at] = x;
                    if (ink.width > 0 && ink.height > 0)
                        charInk[at] = PangoRectangle{x + info.geometry.x_offset + ink.x,
                                                     ink.y + info.geometry.y_offset,
                                                     ink.width, ink.height};
                }
                x += info.geometry.width;
            }
        }
        charX[length] = x;
        const int baseline = pango_layout_get_baseline(pango.layout());
        std::map<std::size_t, PangoRectangle> inks;
        fitted = PangoSearch(text, box.x1 - box.x0 - 1, box.y1 - box.y0 - 1, [&](std::size_t chunk, int size) {
            auto it = inks.find(chunk);
            if (it == inks.end()) {
                int left = 1 << 30, top = 1 << 30, right = -(1 << 30), bottom = -(1 << 30);
                for (std::size_t start = 0, row = 0; start < length; start += chunk, ++row) {
                    const std::size_t end = std::min(length, start + chunk);
                    for (std::size_t i = start; i < end; ++i) {
                        const PangoRectangle& r = charInk[i];
                        if (r.width <= 0)
                            continue;
                        const int dy = int(row) * lineLogical.height + baseline;
                        left = std::min(left, r.x - charX[start]);
                        right = std::max(right, r.x - charX[start] + r.width);
                        top = std::min(top, r.y + dy);
                        bottom = std::max(bottom, r.y + r.height + dy);
                    }
                }
                it = inks.emplace(chunk, PangoRectangle{left, top, right - left, bottom - top}).first;
            }
            const PangoRectangle r = it->second;
            const double f = size / 72.0;
            return PangoRectangle{int(r.x * f), int(r.y * f), int(r.width * f), int(r.height * f)};
        });
        benchmark::DoNotOptimize(fitted);
    }
    state.counters["size"] = fitted;
}

} // namespace

int main(int argc, char** argv)
{
    const std::uintptr_t token = StartDrawingLayer();

    const std::string serif48 = " at 48 px in Liberation Serif";
    for (const auto& [name, text, face, pangoFace, what] :
         {std::make_tuple("latin50", kLatinLine, u"Liberation Serif", "Liberation Serif",
                          "a 50-character Latin line" + serif48),
          std::make_tuple("cjk20", kCjkLine, u"WenQuanYi Micro Hei", "WenQuanYi Micro Hei",
                          std::string("a 21-character Chinese line at 48 px in WenQuanYi Micro Hei")),
          std::make_tuple("mixed100", kMixedLine, u"Liberation Sans", "Liberation Sans",
                          std::string("a " + std::to_string(kMixedLine.size()) + "-character line running between "
                                      "English and Hebrew with numbers at 48 px in Liberation Sans"))}) {
        const std::string base = std::string("MeasureTextPath/") + name;
        Register(base + "/warm", "MeasureTextPath bounds of " + what + ", the same text every time: its shaped line is "
                 "in the library's cache", MeasureWarm, text, face);
        Register(base + "/warm@pango-layout-kept", "the same text set once in a Pango layout that is kept; each time "
                 "its ink extents are asked again (Pango keeps its lines and extents)", PangoKept, text, pangoFace);
        Register(base + "/cold", "MeasureTextPath bounds of " + what + ", a text never measured before every time "
                 "(its first five characters count up), so shaped anew", MeasureCold, text, face, Change::Start);
        Register(base + "/cold@pango-new-text", "the same new text set into a Pango layout (laid out anew) and its "
                 "ink extents asked", PangoNewText, text, pangoFace, Change::Start);
        Register(base + "/typing", "MeasureTextPath bounds of " + what + ", its last five characters counting up as "
                 "when typing at its end: the cache's previous line lends its beginning", MeasureCold, text, face,
                 Change::End);
        Register(base + "/typing@pango-new-text", "the same new text set into a Pango layout (laid out anew) and its "
                 "ink extents asked", PangoNewText, text, pangoFace, Change::End);
    }
    RegisterSeries("MeasureTextPath/cold", "chars", {10, 100, 1000},
                   "bounds of caption text of n characters on one line at 48 px, its first five characters new "
                   "every time",
                   [](benchmark::State& s, int n) {
                       MeasureCold(s, CaptionLine(n), u"Liberation Serif", Change::Start);
                   });
    RegisterSeries("MeasureTextPath/cold@pango-new-text", "chars", {10, 100, 1000},
                   "the same new text laid out by Pango and its ink extents asked",
                   [](benchmark::State& s, int n) {
                       PangoNewText(s, CaptionLine(n), "Liberation Serif", Change::Start);
                   });

    const std::string worst = "the 50-character caption, multi-line, in a 1280 x 720 frame whose show box no "
                              "candidate fits (every size from 72 down, every line count 1 ... 50)";
    Register("apiGetTextBound/worst50/warm", "the fitting search over " + worst + "; its candidates' shaped lines "
             "stay in the cache from one search to the next", FitSearch, kCaption, FitMeasure::Scaled, Cache::Warm, 1);
    Register("apiGetTextBound/worst50/warm@cold", "the same search with the shape cache emptied before each search "
             "(not timed)", FitSearch, kCaption, FitMeasure::Scaled, Cache::Cold, 1);
    Register("apiGetTextBound/worst50/cold", "the fitting search over " + worst + ", the shape cache emptied before "
             "each search (not timed)", FitSearch, kCaption, FitMeasure::Scaled, Cache::Cold, 1);
    Register("apiGetTextBound/worst50/cold@pango-same-method", "the same search in Pango by the library's method: each "
             "distinct candidate laid out once per search at 72 px, its ink scaled to each size", PangoSameMethod,
             kCaption);
    Register("apiGetTextBound/worst50/cold@pango-per-size", "the same search in Pango laying out every candidate at "
             "every size", PangoPerSize, kCaption);
    Register("apiGetTextBound/worst50/cold@paths-afresh", "the same search in the library building a font and a path "
             "for every candidate at every size (its reference), the shape cache emptied before each search",
             FitSearch, kCaption, FitMeasure::Fresh, Cache::Cold, 1);
    Register("apiGetTextBound/300chars/cold", "the worst-case search (as worst50/cold) over 300 characters of caption "
             "text, the shape cache emptied before each search (not timed)",
             [](benchmark::State& s) { FitSearch(s, CaptionLine(300), FitMeasure::Scaled, Cache::Cold, 1); });
    Register("apiGetTextBound/300chars/cold@pango-shaped-once", "the same search in Pango by the library's own "
             "method: the text shaped once per search (one line at 72 px), every candidate's ink derived from the "
             "glyphs' inks and advances of that one shaping and scaled to each size",
             [](benchmark::State& s) { PangoShapedOnce(s, CaptionLine(300)); });
    Register("apiGetTextBound/300chars/cold@pango-per-candidate", "the same search in Pango laying out each distinct "
             "candidate once per search at 72 px, its ink scaled to each size",
             [](benchmark::State& s) { PangoSameMethod(s, CaptionLine(300)); });
    RegisterSeries("apiGetTextBound/cold", "chars", {10, 100, 300, 1000},
                   "the worst-case search (as worst50/cold) over n characters of caption text; past 12 lines a "
                   "1000-character text's split would outgrow its 1024-unit buffer, which ends the line counts",
                   [](benchmark::State& s, int n) {
                       FitSearch(s, CaptionLine(n), FitMeasure::Scaled, Cache::Cold, 1);
                   });
    RegisterSeries("apiGetTextBound/one-line-cold", "chars", {10, 100, 1000},
                   "the same worst case with the area single-line: the text unsplit at each of the 24 sizes",
                   [](benchmark::State& s, int n) {
                       FitSearch(s, CaptionLine(n), FitMeasure::Scaled, Cache::Cold, 0);
                   });
    RegisterSeries("apiGetTextBound/cold@pango-same-method", "chars", {10, 100, 300, 1000},
                   "the same search in Pango by the library's method (as worst50/cold@pango-same-method)",
                   [](benchmark::State& s, int n) { PangoSameMethod(s, CaptionLine(n)); }, 3);

    return RunBenchmarks(argc, argv, token);
}
