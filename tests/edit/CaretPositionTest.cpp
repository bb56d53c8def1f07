// The caret index under the mouse in a box being edited: measured at the drawn size, on the line
// under the point, at the place each line is drawn.
#include "window/CaretPlacement.h"

#include "layout/CaretIndex.h"
#include "platform/gfx/Bitmap.h"
#include "platform/win/Input.h"
#include "support/CleanPlatformTest.h"
#include "support/TextBoxFixture.h"

#include <algorithm>

using namespace qvtx::test;

namespace {

class CaretPosition : public CleanPlatformTest {
protected:
    // The caret for the cursor at (x, y) of the drawn text box (the window's handle margin past
    // its top-left corner).
    static int caretAt(TextBox& b, int x, int y)
    {
        const CRect w = b.window();
        const int m = b.dlg->Geometry().m_nHandleSize / 2;
        qvtx::win::injectMouseMove(w.left + m + x, w.top + m + y);
        return GetCaretIndexFromCursor(b.dlg);
    }

    static TextArea Left(const std::u16string& text, int size = 48)
    {
        TextArea area = TextAreaOf(text, size);
        qvtx::win::wideCopy(area.szAlignment, kNameCapacity, u"left");
        return area;
    }

    // The first and last columns of the picture with ink in rows [top, bottom).
    static std::pair<int, int> InkColumns(const CTextDlg* dlg, int top, int bottom)
    {
        const Gdiplus::Bitmap& bitmap = *dlg->Picture().m_pBitmap;
        const int w = int(bitmap.GetWidth());
        int first = w, last = -1;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < w; ++x)
                if (bitmap.pixels()[std::size_t(y) * w + x] >> 24 > 0x80) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        return {first, last};
    }
};

TEST_F(CaretPosition, TheTable)
{
    TextBox empty(Left(u""));
    EXPECT_EQ(caretAt(empty, 5, 5), 0) << "an empty text";

    TextBox abc(Left(u"abc"));
    EXPECT_EQ(caretAt(abc, abc.dlg->Geometry().m_nTextWidth + 2, 10), 3) << "right of the last glyph";
    EXPECT_EQ(caretAt(abc, -3, 10), 0) << "left of the text";

    TextBox lines(Left(u"abc\r\nde"));
    const int h = lines.dlg->Geometry().m_nTextHeight;
    EXPECT_EQ(caretAt(lines, lines.dlg->Geometry().m_nTextWidth, h - 5), 7) << "past the end of the second line";
    EXPECT_EQ(caretAt(lines, 5, h + 40), 5) << "below the last line: the last line";

    TextBox rotated(Left(u"abc"));
    rotated.dlg->UpdateAngle(30);
    EXPECT_EQ(caretAt(rotated, 0, 0), 3) << "a rotated box: the end";
}

TEST_F(CaretPosition, TheSearchMeasuresAtTheDrawnSize)
{
    TextArea area = Left(u"ab", 32);
    area.fScale = 1.5;
    TextBox b(area);
    const TextPathFont drawn = ResolveTextFont(u"Liberation Sans", 48, 0);
    const float w0 = MeasureTextPath(u"a", drawn, nullptr).bounds.Width;
    const float w1 = MeasureTextPath(u"ab", drawn, nullptr).bounds.Width;
    // The point is taken from the window's corner, the handle margin of 4 pixels not allowed for.
    auto at = [&](double fraction) { return int(w0 + fraction * (w1 - w0)) - 4; };
    EXPECT_EQ(caretAt(b, at(0.7), 10), 2);
    EXPECT_EQ(caretAt(b, at(0.5), 10), 1);
}

TEST_F(CaretPosition, TheFirstLineIsSearchedAsASingleLine)
{
    TextBox b(Left(u"Wavy lines\r\nsecond"));
    const TextPathFont font = ResolveTextFont(&*b.dlg->Areas().m_pTextListResult, 48);
    for (int x = -2; x < b.dlg->Geometry().m_nTextWidth; x += 3)
        EXPECT_EQ(caretAt(b, x, 5), CaretIndexInLine(u"Wavy lines", 10, font, x + 4)) << x;
}

TEST_F(CaretPosition, CentredAndRightAlignedLinesLandOnTheDrawnCharacter)
{
    for (const char16_t* alignment : {u"center", u"right"}) {
        TextArea area = TextAreaOf(u"MMMMMM\r\nWW", 48);
        qvtx::win::wideCopy(area.szAlignment, kNameCapacity, alignment);
        TextBox b(area);
        const int h = b.dlg->Geometry().m_nTextHeight;
        auto [inkLeft, inkRight] = InkColumns(b.dlg, h / 2 + 2, h - 2);
        ASSERT_LT(inkLeft, inkRight);
        const int w = (inkRight - inkLeft) / 2;
        const std::string what = qvtx::win::utf16ToUtf8(alignment);
        EXPECT_EQ(caretAt(b, inkLeft + w / 5, h * 3 / 4), 8) << what << ": before the first W";
        EXPECT_EQ(caretAt(b, inkLeft + w + w / 5, h * 3 / 4), 9) << what << ": before the second W";
        EXPECT_EQ(caretAt(b, inkRight - 1, h * 3 / 4), 10) << what << ": after the second W";
        EXPECT_EQ(caretAt(b, inkLeft - 20, h * 3 / 4), 8) << what << ": left of the line";
    }
}

} // namespace
