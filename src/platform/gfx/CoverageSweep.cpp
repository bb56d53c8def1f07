#include "platform/gfx/CoverageSweep.h"

#include "platform/gfx/GlyphCoverage.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace Gdiplus {

namespace {

// x × m / 255, rounded as pixman rounds, both in 0 ... 255.
inline std::uint32_t mul255(std::uint32_t x, std::uint32_t m)
{
    const std::uint32_t t = x * m + 128;
    return (t + (t >> 8)) >> 8;
}

// `color` through coverage `m`, over `d`.
inline std::uint32_t blend(std::uint32_t color, std::uint32_t m, std::uint32_t d)
{
    std::uint32_t s[4], out = 0;
    for (int i = 0; i < 4; ++i)
        s[i] = mul255((color >> (8 * i)) & 0xFF, m);
    const std::uint32_t inverse = 255 - s[3];
    for (int i = 0; i < 4; ++i)
        out |= std::min<std::uint32_t>(255, s[i] + mul255((d >> (8 * i)) & 0xFF, inverse)) << (8 * i);
    return out;
}

// The part of one coverage's row that lies on a picture row: its bytes for picture columns
// `from` to `to`, the first at `mask`.
struct Span {
    const std::uint8_t* mask;
    int from;
    int to;
    std::uint32_t color;
};

#if defined(__SSE2__)
// x × m / 255 in each 16-bit lane, rounded as mul255: (t + (t >> 8)) >> 8 is (t × 257) >> 16 for
// every t up to 255 × 255 + 128.
inline __m128i mul255x8(__m128i x, __m128i m)
{
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, m), _mm_set1_epi16(128));
    return _mm_mulhi_epu16(t, _mm_set1_epi16(257));
}

// Two pixels' channels (16 bits each) with a colour (its channels in both halves) blended over
// them through their two coverages (each spread over its pixel's four lanes).
inline __m128i blendPair(__m128i d, __m128i color, __m128i m)
{
    const __m128i s = mul255x8(color, m);
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
    const __m128i inverse = _mm_xor_si128(alpha, _mm_set1_epi16(0xFF));
    return _mm_add_epi16(s, mul255x8(d, inverse));
}

#if defined(__x86_64__)
#define QVTX_SWEEP_AVX2 1
// mul255x8 and blendPair on sixteen lanes: four pixels.
[[gnu::target("avx2")]] inline __m256i mul255x16(__m256i x, __m256i m)
{
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, m), _mm256_set1_epi16(128));
    return _mm256_mulhi_epu16(t, _mm256_set1_epi16(257));
}

[[gnu::target("avx2")]] inline __m256i blendPairs(__m256i d, __m256i color, __m256i m, bool opaque)
{
    const __m256i s = mul255x16(color, m);
    // An opaque colour through coverage m has alpha m.
    const __m256i alpha = opaque ? m : _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
    const __m256i inverse = _mm256_xor_si256(alpha, _mm256_set1_epi16(0xFF));
    return _mm256_add_epi16(s, mul255x16(d, inverse));
}

// blendSpan eight pixels at a time; returns how many it took.
template <bool First>
[[gnu::target("avx2")]] int blendSpanAvx2(std::uint32_t* out, const std::uint8_t* mask, int n, std::uint32_t color,
                                          std::uint32_t background)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i solid = _mm256_set1_epi32(int(color));
    const __m256i channels = _mm256_unpacklo_epi8(solid, zero);
    const __m256i back = _mm256_set1_epi32(int(background));
    const __m256i back16 = _mm256_unpacklo_epi8(back, zero);
    const bool opaque = color >> 24 == 0xFF;
    // Unpacking eight pixels within the halves of a register gives pixels 0, 1, 4, 5 and 2, 3,
    // 6, 7: the coverages are spread over their channels in the same order.
    const __m256i spreadLow = _mm256_setr_epi8(0, -1, 0, -1, 0, -1, 0, -1, 1, -1, 1, -1, 1, -1, 1, -1, 4, -1, 4, -1, 4,
                                               -1, 4, -1, 5, -1, 5, -1, 5, -1, 5, -1);
    const __m256i spreadHigh = _mm256_setr_epi8(2, -1, 2, -1, 2, -1, 2, -1, 3, -1, 3, -1, 3, -1, 3, -1, 6, -1, 6, -1,
                                                6, -1, 6, -1, 7, -1, 7, -1, 7, -1, 7, -1);
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        long long q;
        std::memcpy(&q, mask + x, 8);
        __m256i* at = reinterpret_cast<__m256i*>(out + x);
        if (!q) {
            if (First)
                _mm256_storeu_si256(at, back);
            continue;
        }
        if (q == -1 && opaque) {
            _mm256_storeu_si256(at, solid);
            continue;
        }
        const __m256i m = _mm256_broadcastq_epi64(_mm_cvtsi64_si128(q));
        __m256i lo = back16, hi = back16;
        if (!First) {
            const __m256i d = _mm256_loadu_si256(at);
            lo = _mm256_unpacklo_epi8(d, zero);
            hi = _mm256_unpackhi_epi8(d, zero);
        }
        lo = blendPairs(lo, channels, _mm256_shuffle_epi8(m, spreadLow), opaque);
        hi = blendPairs(hi, channels, _mm256_shuffle_epi8(m, spreadHigh), opaque);
        _mm256_storeu_si256(at, _mm256_packus_epi16(lo, hi));
    }
    return x;
}
#endif

// Blends one span's colour over the row's pixels from..to, four at a time; columns it covers not
// at all are skipped, and wholly covered ones of an opaque colour take it as it is. The first span
// of a row is blended over the background and sets every pixel of its part, which no fill has set.
template <bool First>
void blendSpan(std::uint32_t* out, const Span& span, std::uint32_t background)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i color = _mm_unpacklo_epi8(_mm_set1_epi32(int(span.color)), zero);
    const bool opaque = span.color >> 24 == 0xFF;
    const __m128i solid = _mm_set1_epi32(int(span.color));
    const __m128i back = _mm_set1_epi32(int(background));
    out += span.from;
    const int n = span.to - span.from;
    int x = 0;
#if defined(QVTX_SWEEP_AVX2)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2)
        x = blendSpanAvx2<First>(out, span.mask, n, span.color, background);
#endif
    for (; x + 4 <= n; x += 4) {
        std::uint32_t q;
        std::memcpy(&q, span.mask + x, 4);
        __m128i* at = reinterpret_cast<__m128i*>(out + x);
        if (!q) {
            if (First)
                _mm_storeu_si128(at, back);
            continue;
        }
        if (q == 0xFFFFFFFFu && opaque) {
            _mm_storeu_si128(at, solid);
            continue;
        }
        const __m128i d = First ? back : _mm_loadu_si128(at);
        __m128i m = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(q)), zero);
        m = _mm_unpacklo_epi16(m, m);
        const __m128i lo = blendPair(_mm_unpacklo_epi8(d, zero), color, _mm_unpacklo_epi32(m, m));
        const __m128i hi = blendPair(_mm_unpackhi_epi8(d, zero), color, _mm_unpackhi_epi32(m, m));
        _mm_storeu_si128(at, _mm_packus_epi16(lo, hi));
    }
    for (; x < n; ++x) {
        const std::uint32_t d = First ? background : out[x];
        const std::uint32_t m = span.mask[x];
        out[x] = m ? blend(span.color, m, d) : d;
    }
}
#else
template <bool First>
void blendSpan(std::uint32_t* out, const Span& span, std::uint32_t background)
{
    out += span.from;
    for (int x = 0; x < span.to - span.from; ++x) {
        const std::uint32_t d = First ? background : out[x];
        const std::uint32_t m = span.mask[x];
        out[x] = m ? blend(span.color, m, d) : d;
    }
}
#endif

} // namespace

void sweepCoverages(std::uint32_t* pixels, int width, int height, int strideBytes, std::uint32_t background,
                    const CoveragePaint* paints, int count)
{
    for (int y = 0; y < height; ++y) {
        std::uint32_t* out =
            reinterpret_cast<std::uint32_t*>(reinterpret_cast<unsigned char*>(pixels) + std::ptrdiff_t(y) * strideBytes);
        // The row stays in the cache while each paint blends over its part of it; the first paint
        // sets its part, the background the rest.
        bool first = true;
        for (int k = 0; k < count; ++k) {
            const Coverage& c = *paints[k].coverage;
            const long long cy = static_cast<long long>(y) - c.top - paints[k].y;
            if (cy < 0 || cy >= c.height)
                continue;
            const long long left = static_cast<long long>(c.left) + paints[k].x;
            const int from = int(std::max<long long>(left, 0));
            const int to = int(std::min<long long>(left + c.width, width));
            if (from >= to)
                continue;
            const Span span{c.alpha.data() + std::size_t(cy) * std::size_t(c.stride) + std::size_t(from - left), from,
                            to, paints[k].color};
            if (first) {
                std::fill_n(out, from, background);
                std::fill_n(out + to, width - to, background);
                blendSpan<true>(out, span, background);
                first = false;
            } else {
                blendSpan<false>(out, span, background);
            }
        }
        if (first)
            std::fill_n(out, width, background);
    }
}

} // namespace Gdiplus
