#include "layout/ResizeRect.h"

#include "platform/win/Numeric.h"

#include <algorithm>
#include <utility>

std::optional<ResizedRect> ResizeRectangle(const ResizeDrag& drag)
{
    const RECT& s = drag.start;
    const RECT& v = drag.frame;
    const int dx = drag.delta.x, dy = drag.delta.y;
    const int m = drag.handleSize;
    const double k = drag.aspect;
    const bool keep = drag.keepAspect;
    // Each frame edge limits only when it lies past the screen's origin.
    auto limitLeft = [&](int x) { return v.left > 0 ? std::max(x, int(v.left)) : x; };
    auto limitTop = [&](int y) { return v.top > 0 ? std::max(y, int(v.top)) : y; };
    auto limitRight = [&](int x) { return v.right > 0 ? std::min(x, int(v.right)) : x; };
    auto limitBottom = [&](int y) { return v.bottom > 0 ? std::min(y, int(v.bottom)) : y; };

    int l = s.left, t = s.top, r = s.right, b = s.bottom;
    auto heightFromWidth = [&] { return qvtx::truncToInt(t + m + (r - l - m) / k); };
    auto widthFromHeight = [&] { return qvtx::truncToInt(l + m + (b - t - m) * k); };
    switch (drag.code) {
    case HTLEFT:
        l = limitLeft(s.left + dx);
        if (keep)
            b = heightFromWidth();
        break;
    case HTRIGHT:
        r = limitRight(s.right + dx);
        if (keep)
            b = heightFromWidth();
        break;
    case HTTOP:
        t = limitTop(s.top + dy);
        if (keep)
            r = widthFromHeight();
        break;
    case HTTOPLEFT:
        l = limitLeft(s.left + dx);
        t = keep ? qvtx::truncToInt(b - m - (r - l - m) / k) : s.top + dy;
        break;
    case HTTOPRIGHT:
        t = limitTop(s.top + dy);
        r = keep ? widthFromHeight() : s.right + dx;
        break;
    case HTBOTTOM:
        b = limitBottom(s.bottom + dy);
        if (keep)
            r = widthFromHeight();
        break;
    case HTBOTTOMLEFT:
        l = limitLeft(s.left + dx);
        b = keep ? heightFromWidth() : s.bottom + dy;
        break;
    case HTBOTTOMRIGHT:
        r = limitRight(s.right + dx);
        b = keep ? heightFromWidth() : s.bottom + dy;
        break;
    default:
        return std::nullopt;
    }
    if (!keep) {
        l = limitLeft(l);
        t = limitTop(t);
        r = limitRight(r);
        b = limitBottom(b);
    }
    ResizedRect out;
    out.swappedX = l > r;
    out.swappedY = t > b;
    if (out.swappedX)
        std::swap(l, r);
    if (out.swappedY)
        std::swap(t, b);
    out.rect = RECT{l, t, r, b};
    return out;
}
