// The scaled fitting search against the search that measures every candidate afresh.
#include "layout/LineLayout.h"

#include "LayoutFixtures.h"

#include <algorithm>
#include <vector>

using namespace layouttest;

namespace {

// Requires GetTextBound to return the same status, size and split text for FitMeasure::Scaled as
// for FitMeasure::Fresh. AreaOf turns a table row into a text area, the test sets its insets, and
// Search runs one measure over it and gathers the outputs into a Result. The first test varies the
// texts, show boxes and width check; the second varies the face and the box height in sample mode.
// Fresh serves as the reference, so no expected sizes are written down.
class FitSearchTest : public FontTest {};

struct TextCase {
    const char16_t* text;
    const char16_t* face;
    int multiLine;
    int bold;
    int italic;
    int underline = 0;
};

// Rows one and two differ only in multiLine, so the same text is searched both whole and with line
// splitting.
const TextCase kTexts[] = {
    {u"The quick brown fox jumps over the lazy dog", u"Liberation Serif", 0, 0, 0},
    {u"The quick brown fox jumps over the lazy dog", u"Liberation Serif", 1, 0, 0},
    {u"Fifty characters of caption text, cut into lines!", u"DejaVu Sans", 1, 0, 0},
    {u"\u6587\u5B57\u6392\u7248\u6D4B\u8BD5\u4E2D\u6587\u5B57\u4F53\u7684\u81EA\u52A8\u6362\u884C\u4E0E\u7F29\u653E"
     u"\u5927\u5C0F",
     u"WenQuanYi Micro Hei", 1, 0, 0},
    {u"First line\r\nsecond line here\r\nthird", u"Liberation Serif", 1, 0, 0},
    {u"Bold headline across the frame", u"Liberation Serif", 1, 1, 0},
    {u"Italic, bold, mixed \u6587\u5B57 text", u"", 1, 1, 1},
    {u"Wy", u"DejaVu Sans", 1, 0, 0},
    // Long enough that the chunks cut kerned pairs, ligatures and marks, and the line breaks.
    {u"AVAVA To. LT Wolf, offer fi ffl Yo Te PA. Type e\u0301 and a\u0300 with T.V. AWAY! AVAVA To. LT Wolf, "
     u"offer fi ffl Yo Te PA. Type again",
     u"Liberation Serif", 1, 0, 1, 1},
    {u"First line\r\nsecond, AV To\r\n\r\nthird\r\nfourth line with more text\r\nfifth\r\n", u"DejaVu Sans", 1, 1,
     0},
};

struct Result {
    int status;
    int size;
    std::u16string text;
    bool operator==(const Result& o) const { return status == o.status && size == o.size && text == o.text; }
};

Result Search(FitMeasure measure, int frameWidth, int frameHeight, int sample, int checkWidth, const TextArea* area)
{
    // The buffer starts zeroed and size starts at -1, so an output that one measure writes and the
    // other leaves alone shows up as a difference.
    WCHAR out[kTextCapacity] = {};
    Result r{};
    r.size = -1;
    r.status = GetTextBound(measure, frameWidth, frameHeight, sample, checkWidth, area, &r.size, out);
    r.text = out;
    return r;
}

// The insets stay zero here, which gives the text the whole frame until the caller sets rtShow.
std::unique_ptr<TextArea> AreaOf(const TextCase& c)
{
    auto area = MakeArea(c.text, c.face);
    area->bMultiLine = c.multiLine;
    area->bBold = c.bold;
    area->bItalic = c.italic;
    area->bUnderline = c.underline;
    return area;
}

} // namespace

TEST_F(FitSearchTest, ScaledSearchAgreesWithMeasuringAfresh)
{
    // Show boxes from 3 % to 97 % of a 1280 x 720 frame each way, so that every text ends its search
    // at many different sizes and line counts.
    const float insets[] = {0.485f, 0.45f, 0.4f, 0.33f, 0.25f, 0.15f, 0.05f, 0.015f};
    int distinct = 0;
    for (const TextCase& c : kTexts) {
        auto area = AreaOf(c);
        std::vector<int> sizes;
        for (float across : insets) {
            for (float down : insets) {
                // rtShow runs left, top, right, bottom. Equal insets centre the box: 0.45 on each
                // side of 1280 leaves about 128 pixels.
                area->rtShow[0] = area->rtShow[2] = across;
                area->rtShow[1] = area->rtShow[3] = down;
                for (int checkWidth : {0, 1}) {
                    const Result scaled = Search(FitMeasure::Scaled, 1280, 720, 0, checkWidth, area.get());
                    const Result fresh = Search(FitMeasure::Fresh, 1280, 720, 0, checkWidth, area.get());
                    // Without this, two searches that fail alike would count as agreement.
                    ASSERT_EQ(fresh.status, 1);
                    EXPECT_TRUE(scaled == fresh)
                        << qvtx::win::utf16ToUtf8(c.text) << " insets " << across << " " << down << " check "
                        << checkWidth << ": scaled " << scaled.size << " '" << qvtx::win::utf16ToUtf8(scaled.text)
                        << "', fresh " << fresh.size << " '" << qvtx::win::utf16ToUtf8(fresh.text) << "'";
                    sizes.push_back(fresh.size);
                }
            }
        }
        // unique drops only neighbouring duplicates, so the sizes are sorted first. They are
        // counted per text: a size reached by two texts adds 2 to distinct.
        std::sort(sizes.begin(), sizes.end());
        distinct += static_cast<int>(std::unique(sizes.begin(), sizes.end()) - sizes.begin());
    }
    // The table must reach the decisions in question: many different end points.
    EXPECT_GT(distinct, 60);
}

TEST_F(FitSearchTest, ScaledSampleSearchAgreesWithMeasuringAfresh)
{
    for (const char16_t* face : {u"WenQuanYi Micro Hei", u"Liberation Serif", u"DejaVu Sans"}) {
        auto area = MakeArea(u"", face);
        // The area has no insets, so boxHeight is the height to fit, from an empty box to one
        // higher than the largest size, 72.
        for (int boxHeight = 0; boxHeight <= 90; ++boxHeight) {
            const Result scaled = Search(FitMeasure::Scaled, 640, boxHeight, 1, 0, area.get());
            const Result fresh = Search(FitMeasure::Fresh, 640, boxHeight, 1, 0, area.get());
            EXPECT_TRUE(scaled == fresh) << qvtx::win::utf16ToUtf8(face) << " box " << boxHeight << ": scaled "
                                         << scaled.size << ", fresh " << fresh.size;
        }
    }
}
