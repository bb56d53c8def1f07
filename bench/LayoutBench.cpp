// Text layout: outline bounds of one line and the fitting search, against Pango doing the same.
//
// A figure named "X" has its baselines named "X@what"; scripts/bench prints the ratios.
#include "layout/LineLayout.h"
#include "layout/TextMeasure.h"
#include "platform/win/Utf.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::u16string kLatinLine = u"The quick brown fox jumps over the lazy dog. 12345";
const std::u16string kCjkLine =
    u"\u6587\u5B57\u6392\u7248\u6D4B\u8BD5\u4E2D\u6587\u5B57\u4F53\u7684\u81EA\u52A8\u6362\u884C\u4E0E\u7F29\u653E"
    u"\u5927\u5C0F";
const std::u16string kCaption = u"A caption of fifty characters, cut into its lines.";
constexpr int kLineSize = 48;

// Unhinted Pango layouts at absolute pixel sizes, the way a caption tool would set them up.
class PangoText {
public:
    explicit PangoText(const char* family)
    {
        fontMap_ = pango_cairo_font_map_new();
        context_ = pango_font_map_create_context(fontMap_);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(context_, options);
        cairo_font_options_destroy(options);
        layout_ = pango_layout_new(context_);
        description_ = pango_font_description_from_string(family);
    }
    ~PangoText()
    {
        pango_font_description_free(description_);
        g_object_unref(layout_);
        g_object_unref(context_);
        g_object_unref(fontMap_);
    }
    PangoText(const PangoText&) = delete;
    PangoText& operator=(const PangoText&) = delete;

    // Ink extents in pixels.
    PangoRectangle ink(const std::string& utf8, int size)
    {
        pango_font_description_set_absolute_size(description_, double(size) * PANGO_SCALE);
        pango_layout_set_font_description(layout_, description_);
        pango_layout_set_text(layout_, utf8.data(), int(utf8.size()));
        PangoRectangle ink;
        pango_layout_get_pixel_extents(layout_, &ink, nullptr);
        return ink;
    }

private:
    PangoFontMap* fontMap_;
    PangoContext* context_;
    PangoLayout* layout_;
    PangoFontDescription* description_;
};

void MeasureLine(benchmark::State& state, const std::u16string& text, const char16_t* family)
{
    const TextPathFont font = ResolveTextFont(family, kLineSize, 0);
    const Gdiplus::StringFormat format = DefaultTextFormat(false);
    MeasureTextPath(text.c_str(), font, &format);
    for (auto _ : state) {
        TextPathBounds measured = MeasureTextPath(text.c_str(), font, &format);
        benchmark::DoNotOptimize(measured);
    }
}

void PangoLine(benchmark::State& state, const std::u16string& text, const char* family)
{
    PangoText pango(family);
    const std::string utf8 = qvtx::win::utf16ToUtf8(text);
    pango.ink(utf8, kLineSize);
    for (auto _ : state) {
        PangoRectangle ink = pango.ink(utf8, kLineSize);
        benchmark::DoNotOptimize(ink);
    }
}

// A line never measured before in every iteration (its last five characters count up), so that
// shaping runs each time, as it does while a user types.
std::u16string UnseenLine(const std::u16string& line, std::uint32_t n)
{
    std::u16string text = line;
    for (std::size_t i = text.size() - 5; i < text.size(); ++i, n /= 10)
        text[i] = char16_t(u'0' + n % 10);
    return text;
}

void MeasureUnseenLine(benchmark::State& state, const std::u16string& line, const char16_t* family)
{
    const TextPathFont font = ResolveTextFont(family, kLineSize, 0);
    const Gdiplus::StringFormat format = DefaultTextFormat(false);
    std::uint32_t n = 0;
    for (auto _ : state) {
        TextPathBounds measured = MeasureTextPath(UnseenLine(line, n++).c_str(), font, &format);
        benchmark::DoNotOptimize(measured);
    }
}

void PangoUnseenLine(benchmark::State& state, const std::u16string& line, const char* family)
{
    PangoText pango(family);
    std::uint32_t n = 0;
    for (auto _ : state) {
        PangoRectangle ink = pango.ink(qvtx::win::utf16ToUtf8(UnseenLine(line, n++)), kLineSize);
        benchmark::DoNotOptimize(ink);
    }
}

// The 50-character caption, multi-line, in a 1280 x 720 frame with a show box no candidate fits:
// every size from 72 down and every line count is tried.
std::unique_ptr<TextArea> WorstCaseArea()
{
    auto area = std::make_unique<TextArea>();
    qvtx::win::wideCopy(area->szText, kTextCapacity, kCaption.c_str());
    qvtx::win::wideCopy(area->szFontName, kNameCapacity, u"Liberation Serif");
    area->bMultiLine = 1;
    for (float& inset : area->rtShow)
        inset = 0.499f;
    return area;
}

void FitSearch(benchmark::State& state, FitMeasure measure)
{
    auto area = WorstCaseArea();
    WCHAR out[kTextCapacity];
    int size = 0;
    for (auto _ : state) {
        GetTextBound(measure, 1280, 720, 0, 1, area.get(), &size, out);
        benchmark::DoNotOptimize(size);
    }
}

// The same search with Pango layouts: each candidate laid out at each size.
void PangoFitSearch(benchmark::State& state)
{
    auto area = WorstCaseArea();
    const ShowBox box = ShowBoxOf(area->rtShow, 1280, 720);
    const int across = box.x1 - box.x0 - 1;
    const int down = box.y1 - box.y0 - 1;
    const std::size_t length = kCaption.size();
    PangoText pango("Liberation Serif");
    int fitted = 0;
    for (auto _ : state) {
        int size = 72;
        for (bool found = false;; size -= 3) {
            for (std::size_t lines = 1; lines <= length; ++lines) {
                const std::size_t chunk = lines == 1 ? length : (length + lines - 1) / lines;
                const PangoRectangle ink = pango.ink(qvtx::win::utf16ToUtf8(ChunkText(kCaption, chunk)), size);
                if ((ink.y + ink.height <= down && ink.x + ink.width <= across) || size <= 5) {
                    found = true;
                    break;
                }
            }
            if (found)
                break;
        }
        fitted = std::max(size - 3, 5);
        benchmark::DoNotOptimize(fitted);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const std::uintptr_t token = StartDrawingLayer();

    const auto us = benchmark::kMicrosecond;
    benchmark::RegisterBenchmark("MeasureTextPath/latin50", MeasureLine, kLatinLine, u"Liberation Serif")->Unit(us);
    benchmark::RegisterBenchmark("MeasureTextPath/latin50@pango", PangoLine, kLatinLine, "Liberation Serif")->Unit(us);
    benchmark::RegisterBenchmark("MeasureTextPath/latin50-unseen", MeasureUnseenLine, kLatinLine, u"Liberation Serif")
        ->Unit(us);
    benchmark::RegisterBenchmark("MeasureTextPath/latin50-unseen@pango", PangoUnseenLine, kLatinLine,
                                 "Liberation Serif")
        ->Unit(us);
    benchmark::RegisterBenchmark("MeasureTextPath/cjk20", MeasureLine, kCjkLine, u"WenQuanYi Micro Hei")->Unit(us);
    benchmark::RegisterBenchmark("MeasureTextPath/cjk20@pango", PangoLine, kCjkLine, "WenQuanYi Micro Hei")->Unit(us);
    benchmark::RegisterBenchmark("apiGetTextBound/worst50", FitSearch, FitMeasure::Scaled)->Unit(us);
    benchmark::RegisterBenchmark("apiGetTextBound/worst50@plain", FitSearch, FitMeasure::Fresh)->Unit(us);
    benchmark::RegisterBenchmark("apiGetTextBound/worst50@pango", PangoFitSearch)->Unit(us);

    return RunBenchmarks(argc, argv, token);
}
