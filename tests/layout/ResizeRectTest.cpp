// The rectangle a drag on an edge or a corner asks for: each zone with and without the aspect kept,
// the frame's limits, an edge dragged past its opposite one, and zones that resize nothing.
#include "layout/ResizeRect.h"

#include <gtest/gtest.h>

namespace {

// A window of 200 x 100 whose text box is 192 x 92 (handles of 8).
constexpr RECT kStart{100, 100, 300, 200};
constexpr RECT kNoFrame{0, 0, 0, 0};
constexpr RECT kFrame{50, 50, 320, 220};

TEST(ResizeRect, EachZoneMovesItsEdgesAndKeepsTheAspectFromTheOthers)
{
    const struct {
        const char* name;
        int code;
        POINT delta;
        RECT frame;
        double aspect;
        bool keep;
        RECT rect;
        bool swappedX;
        bool swappedY;
    } cases[] = {
        {"right", HTRIGHT, {40, 7}, kNoFrame, 2.0, false, {100, 100, 340, 200}, false, false},
        // The bottom follows the width: 100 + 8 + (240 - 8) / 2.
        {"right kept", HTRIGHT, {40, 7}, kNoFrame, 2.0, true, {100, 100, 340, 224}, false, false},
        // Fractions of the kept side are cut: 108 + 232 / 1.5 = 262.67.
        {"right kept, aspect 1.5", HTRIGHT, {40, 0}, kNoFrame, 1.5, true, {100, 100, 340, 262}, false, false},
        {"right kept, limited", HTRIGHT, {200, 0}, kFrame, 2.0, true, {100, 100, 320, 214}, false, false},
        {"left", HTLEFT, {-20, 5}, kNoFrame, 2.0, false, {80, 100, 300, 200}, false, false},
        {"left kept", HTLEFT, {-20, 5}, kNoFrame, 2.0, true, {80, 100, 300, 214}, false, false},
        {"left limited by the frame", HTLEFT, {-100, 0}, kFrame, 2.0, false, {50, 100, 300, 200}, false, false},
        // A frame edge at the screen's origin limits nothing.
        {"left, frame at the origin", HTLEFT, {-150, 0}, kNoFrame, 2.0, false, {-50, 100, 300, 200}, false, false},
        {"top", HTTOP, {9, -20}, kNoFrame, 2.0, false, {100, 80, 300, 200}, false, false},
        // The right follows the height: 100 + 8 + (120 - 8) * 2.
        {"top kept", HTTOP, {9, -20}, kNoFrame, 2.0, true, {100, 80, 332, 200}, false, false},
        {"top limited", HTTOP, {0, -80}, kFrame, 2.0, false, {100, 50, 300, 200}, false, false},
        {"bottom", HTBOTTOM, {3, 30}, kNoFrame, 2.0, false, {100, 100, 300, 230}, false, false},
        {"bottom kept", HTBOTTOM, {3, 30}, kNoFrame, 2.0, true, {100, 100, 352, 230}, false, false},
        {"bottom limited", HTBOTTOM, {0, 300}, kFrame, 2.0, false, {100, 100, 300, 220}, false, false},
        {"top left", HTTOPLEFT, {-20, -10}, kNoFrame, 2.0, false, {80, 90, 300, 200}, false, false},
        // The top follows the new width from the bottom: 200 - 8 - (220 - 8) / 2.
        {"top left kept", HTTOPLEFT, {-20, -10}, kNoFrame, 2.0, true, {80, 86, 300, 200}, false, false},
        {"top right", HTTOPRIGHT, {20, -10}, kNoFrame, 2.0, false, {100, 90, 320, 200}, false, false},
        // The right follows the new height: 100 + 8 + (110 - 8) * 2.
        {"top right kept", HTTOPRIGHT, {20, -10}, kNoFrame, 2.0, true, {100, 90, 312, 200}, false, false},
        {"bottom left", HTBOTTOMLEFT, {-20, 10}, kNoFrame, 2.0, false, {80, 100, 300, 210}, false, false},
        {"bottom left kept", HTBOTTOMLEFT, {-20, 10}, kNoFrame, 2.0, true, {80, 100, 300, 214}, false, false},
        {"bottom right", HTBOTTOMRIGHT, {40, 30}, kNoFrame, 2.0, false, {100, 100, 340, 230}, false, false},
        {"bottom right kept", HTBOTTOMRIGHT, {40, 30}, kNoFrame, 2.0, true, {100, 100, 340, 224}, false, false},
        // Without the aspect every edge stays in the frame, the ones a corner drags too.
        {"bottom right limited", HTBOTTOMRIGHT, {40, 30}, kFrame, 2.0, false, {100, 100, 320, 220}, false, false},
        {"right past the left", HTRIGHT, {-250, 0}, kNoFrame, 2.0, false, {50, 100, 100, 200}, true, false},
        {"bottom past the top", HTBOTTOM, {0, -150}, kNoFrame, 2.0, false, {100, 50, 300, 100}, false, true},
        {"top left past both", HTTOPLEFT, {250, 150}, kNoFrame, 2.0, false, {300, 200, 350, 250}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResizeDrag drag;
        drag.code = c.code;
        drag.start = kStart;
        drag.delta = c.delta;
        drag.frame = c.frame;
        drag.aspect = c.aspect;
        drag.keepAspect = c.keep;
        const std::optional<ResizedRect> resized = ResizeRectangle(drag);
        ASSERT_TRUE(resized.has_value());
        EXPECT_EQ(resized->rect.left, c.rect.left);
        EXPECT_EQ(resized->rect.top, c.rect.top);
        EXPECT_EQ(resized->rect.right, c.rect.right);
        EXPECT_EQ(resized->rect.bottom, c.rect.bottom);
        EXPECT_EQ(resized->swappedX, c.swappedX);
        EXPECT_EQ(resized->swappedY, c.swappedY);
    }
}

TEST(ResizeRect, ZonesThatAreNoEdgeResizeNothing)
{
    for (int code : {0, HTCLIENT, 99}) {
        ResizeDrag drag;
        drag.code = code;
        drag.start = kStart;
        drag.delta = POINT{10, 10};
        EXPECT_FALSE(ResizeRectangle(drag).has_value()) << "zone " << code;
    }
}

} // namespace
