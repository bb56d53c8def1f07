#include "layout/LineLayout.h"

#include "layout/TextMeasure.h"
#include "platform/gfx/FamilyFaces.h"
#include "platform/gfx/TextLayout.h"
#include "platform/win/DebugFormat.h"
#include "platform/win/Numeric.h"
#include "platform/win/Utf.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace Gdiplus;

namespace {

constexpr std::size_t kMaxTextLength = kTextCapacity - 1;
constexpr int kLargestSize = 72;
constexpr int kSmallestSize = 5;
constexpr int kTextSizeStep = 3;
constexpr int kEmptyTextSize = 8;
const std::u16string kSampleText = u"\u6587\u5B57";

// One fit test: the candidate's extent down (its bounds height, plus bounds Y when useTop) and, when
// checkWidth, across (bounds X + width) must not exceed the limits.
struct FitLimits {
    REAL height;
    bool useTop;
    bool checkWidth;
    REAL width;
};

bool Fits(const RectF& b, const FitLimits& limits)
{
    const REAL down = limits.useTop ? b.Y + b.Height : b.Height;
    if (!(limits.height >= down))
        return false;
    return !limits.checkWidth || limits.width >= b.X + b.Width;
}

// The candidates of one search: the source text cut into chunks of m units (m = its length: the
// text itself), each tested against the limits at the sizes of the search.
class Candidates {
public:
    Candidates(FitMeasure measure, std::u16string source, std::u16string familyName, int style,
               const StringFormat* format)
        : measure_(measure), source_(std::move(source)), familyName_(std::move(familyName)), style_(style),
          format_(format), bounds_(source_.size() + 1)
    {
        for (std::size_t i = 0; i + 1 < source_.size(); ++i) {
            if (source_[i] == u'\r' && source_[i + 1] == u'\n')
                lineBreaks_.push_back(i++);
        }
    }

    const std::u16string& source() const { return source_; }
    std::u16string text(std::size_t chunk) const
    {
        return chunk >= source_.size() ? source_ : ChunkText(source_, chunk);
    }

    // Sets *fit to whether the candidate fits at `size`. Fails only when adding the string fails.
    Status fits(std::size_t chunk, int size, const FitLimits& limits, bool* fit)
    {
        RectF bounds;
        const Status status = measure_ == FitMeasure::Fresh ? measureAfresh(chunk, size, &bounds)
                                                            : measureScaled(chunk, size, &bounds);
        if (status != Ok) {
            qvtx::win::debugPrintf("apiGetTextBound AddString Error: %d", status);
            return status;
        }
        *fit = Fits(bounds, limits);
        return Ok;
    }

private:
    // A new font and path per candidate and size. A failed bounds step leaves the bounds at zero,
    // which counts as fitting.
    Status measureAfresh(std::size_t chunk, int size, RectF* bounds) const
    {
        const TextPathFont font = ResolveTextFont(familyName_, size, style_);
        const TextPathBounds measured = MeasureTextPath(text(chunk).c_str(), font, format_);
        *bounds = measured.bounds;
        return measured.addStatus;
    }

    // The candidate's lines measured once in em units and its bounds scaled to the size, which
    // gives the bounds a path of the candidate at that size reports.
    Status measureScaled(std::size_t chunk, int size, RectF* bounds)
    {
        const REAL scale = std::fabs(static_cast<REAL>(size));
        if (!layout_) {
            const Status status = setUp(size);
            if (status != Ok)
                return status;
        }
        std::unique_ptr<ScaledBounds>& candidate = bounds_[std::min(chunk, source_.size())];
        if (!candidate)
            candidate = std::make_unique<ScaledBounds>(*layout_, linesOf(chunk));
        std::vector<REAL>& across = offsets_[static_cast<std::size_t>(std::min(size < 0 ? -size : size, kLargestSize))];
        if (across.size() < candidate->lineCount())
            lineOffsets(*layout_, scale, candidate->lineCount(), &across);
        *bounds = candidate->at(scale, across);
        return Ok;
    }

    // The font, the spacing and bars of the source laid out, and the source shaped as one line
    // (line breaks as invisible characters), whose pieces give the candidates' lines.
    Status setUp(int size)
    {
        font_ = std::make_unique<TextPathFont>(ResolveTextFont(familyName_, size, style_));
        const FontFamily* family = font_->family.IsAvailable() ? &font_->family : nullptr;
        auto layout = std::make_unique<TextLayout>();
        const Status status = layoutText(source_.c_str(), static_cast<int>(source_.size()), family, font_->style,
                                         format_, 0, layout.get());
        if (status != Ok)
            return status;
        face_ = family->faces()->face(font_->style);
        pieces_ = std::make_unique<LinePieces>(*shapeLine(face_, font_->style, false, source_.c_str(), source_.size()));
        layout_ = std::move(layout);
        return Ok;
    }

    // The lines of the candidate cut into chunks of `chunk` units: each chunk, split at the line
    // breaks it holds, as the candidate's text would be laid out.
    std::vector<LineMetrics> linesOf(std::size_t chunk)
    {
        const std::size_t length = source_.size();
        const std::size_t step = std::max<std::size_t>(std::min(chunk, length), 1);
        std::vector<LineMetrics> lines;
        lines.reserve(length / step + 1);
        auto piece = [&](std::size_t from, std::size_t to) {
            LineMetrics& m = lines.emplace_back();
            if (!pieces_->metrics(from, to, &m))
                m = metricsOf(*shapeLine(face_, font_->style, false, source_.c_str() + from, to - from));
        };
        // An empty source is one empty line. A CR LF cut apart by the chunks breaks no line.
        auto lineBreak = lineBreaks_.begin();
        std::size_t start = 0;
        do {
            const std::size_t end = std::min(start + step, length);
            std::size_t from = start;
            while (lineBreak != lineBreaks_.end() && *lineBreak < start)
                ++lineBreak;
            for (; lineBreak != lineBreaks_.end() && *lineBreak + 1 < end; ++lineBreak) {
                piece(from, *lineBreak);
                from = *lineBreak + 2;
            }
            piece(from, end);
            start = end;
        } while (start < length);
        return lines;
    }

    FitMeasure measure_;
    std::u16string source_;
    std::u16string familyName_;
    int style_;
    const StringFormat* format_;
    std::unique_ptr<TextPathFont> font_;
    std::unique_ptr<TextLayout> layout_;
    std::shared_ptr<FontFace> face_;
    std::unique_ptr<LinePieces> pieces_;
    std::vector<std::size_t> lineBreaks_; // where the source's CR LF pairs start
    std::vector<std::unique_ptr<ScaledBounds>> bounds_;
    std::vector<REAL> offsets_[kLargestSize + 1];
};

// Sizes 72, 71, ... until the sample line is no higher than the show box; at least 5.
int FitSample(Candidates& sample, const ShowBox& box, int* fontSize)
{
    const FitLimits limits{static_cast<REAL>(box.y1) - static_cast<REAL>(box.y0), false, false, 0};
    int size = kLargestSize;
    for (;; --size) {
        bool fit = false;
        if (sample.fits(kSampleText.size(), size, limits, &fit) != Ok)
            return 0;
        if (fit || size <= kSmallestSize)
            break;
    }
    *fontSize = std::max(size, kSmallestSize);
    return 1;
}

// Sizes 72, 69, ... and, at each, line counts 1 ... maxLines, until a candidate fits. A line count
// whose split text would not fit the 1024-unit buffer ends the search with the previous candidate.
int FitText(Candidates& candidates, const ShowBox& box, bool multiLine, bool checkWidth, int* fontSize,
            std::u16string* text)
{
    const std::size_t length = candidates.source().size();
    const std::size_t maxLines = multiLine ? length : 1;
    const FitLimits limits{static_cast<REAL>(box.y1) - static_cast<REAL>(box.y0) - 1.0f, true, checkWidth,
                           static_cast<REAL>(box.x1) - static_cast<REAL>(box.x0) - 1.0f};
    auto accept = [&](int size, std::size_t chunk) {
        *fontSize = std::max(size - kTextSizeStep, kSmallestSize);
        *text = candidates.text(chunk);
        return 1;
    };
    // The smallest size accepts its first candidate, so the search always ends.
    for (int size = kLargestSize;; size -= kTextSizeStep) {
        std::size_t previous = length;
        for (std::size_t lines = 1; lines <= maxLines;) {
            const std::size_t chunk = (length + lines - 1) / lines;
            if (ChunkedLength(length, chunk) > kMaxTextLength)
                return accept(size, previous);
            bool fit = false;
            if (candidates.fits(chunk, size, limits, &fit) != Ok)
                return 0;
            if (fit || size <= kSmallestSize)
                return accept(size, chunk);
            previous = chunk;
            // Line counts that give the same chunks give the same candidate, which did not fit: on to
            // the first count whose chunks are shorter.
            if (chunk <= 1)
                break;
            lines = (length + chunk - 2) / (chunk - 1);
        }
    }
}

} // namespace

ShowBox ShowBoxOf(const float rtShow[4], int frameWidth, int frameHeight)
{
    ShowBox box;
    box.x0 = qvtx::truncToInt(static_cast<float>(frameWidth) * rtShow[0]);
    box.y0 = qvtx::truncToInt(static_cast<float>(frameHeight) * rtShow[1]);
    box.x1 = qvtx::truncToInt((1.0 - rtShow[2]) * frameWidth);
    box.y1 = qvtx::truncToInt((1.0 - rtShow[3]) * frameHeight);
    return box;
}

std::size_t ChunkedLength(std::size_t length, std::size_t chunk)
{
    if (length == 0 || chunk == 0)
        return length;
    const std::size_t chunks = (length + chunk - 1) / chunk;
    return length + 2 * (chunks - 1);
}

std::u16string ChunkText(const std::u16string& text, std::size_t chunk)
{
    if (chunk == 0 || chunk >= text.size())
        return text;
    std::u16string out;
    out.reserve(ChunkedLength(text.size(), chunk));
    for (std::size_t pos = 0; pos < text.size(); pos += chunk) {
        if (pos > 0)
            out += u"\r\n";
        out.append(text, pos, chunk);
    }
    return out;
}

int GetTextBound(FitMeasure measure, int nWidth, int nHeight, int bSample, int bCheckWidth, const TextArea* area,
                 int* pnFontSize, WCHAR* pszText)
{
    const ShowBox box = ShowBoxOf(area->rtShow, nWidth, nHeight);
    const StringFormat format = DefaultTextFormat(false);
    const int style = TextStyleBits(area);
    int fontSize = 0;

    if (bSample) {
        Candidates sample(measure, kSampleText, TextFamilyName(area), style, &format);
        if (!FitSample(sample, box, &fontSize))
            return 0;
    } else {
        const std::size_t length = AreaTextLength(area);
        if (length == 0) {
            fontSize = kEmptyTextSize;
        } else {
            Candidates candidates(measure, std::u16string(area->szText, length), TextFamilyName(area), style,
                                  &format);
            std::u16string text;
            if (!FitText(candidates, box, area->bMultiLine > 0, bCheckWidth != 0, &fontSize, &text))
                return 0;
            if (pszText)
                qvtx::win::wideCopy(pszText, kTextCapacity, text.c_str(), text.size());
        }
    }
    if (pnFontSize)
        *pnFontSize = fontSize;
    return 1;
}

int apiGetTextBound(int nWidth, int nHeight, int bSample, int bCheckWidth, const TextArea* area, int* pnFontSize,
                    WCHAR* pszText)
{
    return GetTextBound(FitMeasure::Scaled, nWidth, nHeight, bSample, bCheckWidth, area, pnFontSize, pszText);
}

namespace {

// Measures for the wrap overload, logging a failure with the step that failed.
bool MeasureForWrap(const std::u16string& text, std::size_t length, const TextPathFont& font,
                    const StringFormat* format, RectF* bounds)
{
    const TextPathBounds measured = MeasureTextPath(text.c_str(), static_cast<int>(length), font, format);
    if (measured.addStatus != Ok) {
        qvtx::win::debugPrintf("DetectTextWidth AddString Error: %d", measured.addStatus);
        return false;
    }
    if (measured.boundsStatus != Ok) {
        qvtx::win::debugPrintf("DetectTextWidth GetBounds Error: %d", measured.boundsStatus);
        return false;
    }
    *bounds = measured.bounds;
    return true;
}

void CopyOut(WCHAR* out, const std::u16string& text)
{
    if (out)
        qvtx::win::wideCopy(out, kTextCapacity, text.c_str(), text.size());
}

} // namespace

int DetectTextWidth(int nWidth, int nHeight, int bKeepHeight, const TextArea* area, int nFontSize, int nMaxWidth,
                    int* pnWidth, int* pnHeight, WCHAR* pszText)
{
    const int y0 = qvtx::truncToInt(static_cast<float>(nHeight) * area->rtShow[1]);
    const int y1 = qvtx::truncToInt((1.0 - area->rtShow[3]) * nHeight);
    const int showHeight = qvtx::clampToInt(static_cast<long long>(y1) - y0);
    const StringFormat format = DefaultTextFormat(area->bVertical != 0);
    const TextPathFont font = ResolveTextFont(area, nFontSize);
    const std::u16string text(area->szText, AreaTextLength(area));
    const std::size_t length = text.size();

    RectF b;
    if (!MeasureForWrap(text, length, font, &format, &b))
        return 0;

    int width = 0;
    int height = 0;
    std::u16string laidOut = text;
    if (area->bMultiLine <= 0) {
        width = qvtx::truncToInt(2.0f * b.X + b.Width);
        height = area->nFontSize == 0 ? showHeight : qvtx::truncToInt(b.Height + 3.0f);
    } else if (static_cast<REAL>(nMaxWidth) >= b.Width) {
        width = qvtx::truncToInt(b.X + b.Width);
        height = bKeepHeight ? qvtx::truncToInt(b.Height) : showHeight;
    } else {
        // The longest prefix that fits; the whole text is known to be wider.
        std::size_t n = 1;
        RectF prefix = b;
        for (; n < length; ++n) {
            if (!MeasureForWrap(text, n, font, &format, &prefix))
                return 0;
            if (prefix.Width > static_cast<REAL>(nMaxWidth))
                break;
        }
        if (n >= length)
            prefix = b;

        if (n == 1) {
            width = qvtx::truncToInt(prefix.X + prefix.Width);
            height = showHeight;
        } else {
            // Lines of n - 1 units, longer where their CR LFs would overflow the text buffer.
            std::size_t chunk = n - 1;
            while (ChunkedLength(length, chunk) > kMaxTextLength)
                ++chunk;
            laidOut = ChunkText(text, chunk);
            RectF split;
            if (!MeasureForWrap(laidOut, laidOut.size(), font, &format, &split))
                return 0;
            width = chunk == n - 1 ? nMaxWidth : std::max(nMaxWidth, qvtx::truncToInt(split.X + split.Width));
            height = qvtx::truncToInt(split.Height);
        }
    }

    if (pnWidth)
        *pnWidth = width;
    if (pnHeight)
        *pnHeight = height;
    CopyOut(pszText, laidOut);
    return 1;
}
