// Where a text lies in its box for each alignment and writing direction, and where the caret stands
// among its lines, from measured bounds given by hand.
#include "layout/TextPlacement.h"

#include <gtest/gtest.h>

namespace {

using Gdiplus::RectF;

TEST(TextPlacement, TextOriginForEachAlignmentAndDirection)
{
    // Bounds with fractions: the origin truncates toward zero at each step.
    const RectF wide(2.7f, -4.6f, 99.5f, 30);
    const RectF tall(0, -3.2f, 30, 100.4f);
    const struct {
        const char* name;
        DrawnAlignment alignment;
        bool vertical;
        RectF bounds;
        int width;
        int height;
        int trailingBlanks;
        TextOrigin origin;
    } cases[] = {
        {"left lowered by what rises above", DrawnAlignment::Left, false, wide, 200, 60, 6, {0, 4}},
        {"left below the top stays", DrawnAlignment::Left, false, RectF(1, 3, 50, 20), 200, 60, 0, {0, 0}},
        {"left vertical", DrawnAlignment::Left, true, tall, 60, 300, 6, {0, 3}},
        // -2 + (200 - 99.5) / 2 + 1 = 49.25.
        {"centre", DrawnAlignment::Center, false, wide, 200, 60, 0, {49, 4}},
        {"centre back by trailing blanks", DrawnAlignment::Center, false, wide, 200, 60, 6, {43, 4}},
        {"centre wider than the box", DrawnAlignment::Center, false, wide, 80, 60, 0, {-2, 4}},
        {"centre below the top", DrawnAlignment::Center, false, RectF(-1.5f, 2, 50, 20), 100, 60, 0, {27, 0}},
        {"right", DrawnAlignment::Right, false, wide, 200, 60, 0, {49, 4}},
        {"right ignores trailing blanks", DrawnAlignment::Right, false, wide, 200, 60, 6, {49, 4}},
        // 3 + (300 - 100.4) / 2 + 1 = 103.8.
        {"centre vertical", DrawnAlignment::Center, true, tall, 60, 300, 0, {0, 103}},
        {"centre vertical back by trailing blanks", DrawnAlignment::Center, true, tall, 60, 300, 6, {0, 97}},
        {"centre vertical taller than the box", DrawnAlignment::Center, true, tall, 60, 90, 0, {0, 3}},
        {"right vertical", DrawnAlignment::Right, true, tall, 60, 300, 6, {0, 103}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TextOrigin o = TextOriginOf(c.alignment, c.vertical, c.bounds, c.width, c.height, c.trailingBlanks);
        EXPECT_EQ(o.x, c.origin.x);
        EXPECT_EQ(o.y, c.origin.y);
    }
}

TEST(TextPlacement, CaretStandsAfterItsPrefixOnItsLine)
{
    // A box of 90 pixels with the text laid out at x 49, bounds from x 2.5.
    auto caret = [](DrawnAlignment alignment, int pos) {
        MeasuredCaret m;
        m.alignment = alignment;
        m.caretPos = pos;
        m.height = 90;
        m.lineCount = 1;
        m.text = RectF(2.5f, -4, 100, 30);
        m.originX = 49;
        return m;
    };
    // The caret on `line` of `count`, whose line is 40 narrower than the widest.
    auto onLine = [&](DrawnAlignment alignment, int line, int count) {
        MeasuredCaret m = caret(alignment, 0);
        m.caretLine = line;
        m.lineCount = count;
        m.widestLine = 100;
        m.caretLineWidth = 60;
        return m;
    };
    const struct {
        const char* name;
        MeasuredCaret measure;
        CaretRect rect;
    } cases[] = {
        {"left at the start: the text's left", [&] {
             MeasuredCaret m = caret(DrawnAlignment::Left, 0);
             m.textLeft = 3.8f;
             return m;
         }(), {3, 0, 90}},
        {"left after a prefix", [&] {
             MeasuredCaret m = caret(DrawnAlignment::Left, 3);
             m.prefix = RectF(1.6f, 4, 40.5f, 20);
             return m;
         }(), {41, 0, 90}},
        {"left after two blanks", [&] {
             MeasuredCaret m = caret(DrawnAlignment::Left, 3);
             m.prefix = RectF(1.6f, 4, 40.5f, 20);
             m.spaceCount = 2;
             m.spaceWidth = 5;
             return m;
         }(), {51, 0, 90}},
        {"centre at the start: the laid-out text's left", caret(DrawnAlignment::Center, 0), {51, 0, 90}},
        // A centred prefix measured at 0 starts half its width left of it.
        {"centre after a prefix", [&] {
             MeasuredCaret m = caret(DrawnAlignment::Center, 2);
             m.prefix = RectF(-20.2f, 0, 40.4f, 20);
             return m;
         }(), {91, 0, 90}},
        {"right at the start", caret(DrawnAlignment::Right, 0), {0, 0, 90}},
        {"right after a prefix", [&] {
             MeasuredCaret m = caret(DrawnAlignment::Right, 2);
             m.prefix = RectF(-30.7f, 0, 30.7f, 20);
             return m;
         }(), {30, 0, 90}},
        // The lines share the height.
        {"centre on a narrower second line", onLine(DrawnAlignment::Center, 2, 3), {71, 30, 30}},
        {"right on a narrower third line", onLine(DrawnAlignment::Right, 3, 3), {40, 60, 30}},
        {"left ignores the widest line", onLine(DrawnAlignment::Left, 2, 2), {0, 45, 45}},
        {"no lines: the whole height", [&] {
             MeasuredCaret m = caret(DrawnAlignment::Left, 0);
             m.lineCount = 0;
             return m;
         }(), {0, 0, 90}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CaretRect r = CaretRectOf(c.measure);
        EXPECT_EQ(r.x, c.rect.x);
        EXPECT_EQ(r.y, c.rect.y);
        EXPECT_EQ(r.height, c.rect.height);
    }
}

TEST(TextPlacement, CaretOnARightToLeftLineStandsWhereItsIndexIsDrawn)
{
    // A line drawn 80 long whose caret index is drawn 10 from its origin, the text laid out at 100;
    // what the prefix and the blanks would give counts no more.
    const struct {
        DrawnAlignment alignment;
        float x;
    } cases[] = {
        {DrawnAlignment::Left, 10},
        {DrawnAlignment::Center, 70},
        {DrawnAlignment::Right, 30},
    };
    for (const auto& c : cases) {
        MeasuredCaret m;
        m.alignment = c.alignment;
        m.caretPos = 3;
        m.lineCount = 1;
        m.height = 40;
        m.prefix = RectF(-12, 0, 24, 20);
        m.spaceCount = 1;
        m.spaceWidth = 7;
        m.originX = 100;
        m.drawn = MeasuredCaret::Drawn{80, 10.6f};
        EXPECT_EQ(CaretRectOf(m).x, c.x) << "alignment " << int(c.alignment);
    }
}

} // namespace
