// Box geometry and hit testing: the text box inside its window, rotation, hit zones, placement
// over the host window and the part of the window inside the video frame.
#include "layout/WindowSizing.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Region.h"
#include "platform/win/DebugFormat.h"
#include "platform/win/Desktop.h"
#include "platform/win/Numeric.h"
#include "platform/win/Window.h"
#include "window/TextDlg.h"

#include <cmath>

using qvtx::win::debugPrintf;

namespace {

// Half the width of the edge bands of a rotated box, and the inset of an unrotated box's body.
constexpr int kBand = 8;
// A window this high or lower has no edge zones, only corners.
constexpr int kLowWindow = 20;

void setPolygon(POINT polygon[4], POINT a, POINT b, POINT c, POINT d)
{
    polygon[0] = a;
    polygon[1] = b;
    polygon[2] = c;
    polygon[3] = d;
}

// Builds a temporary GDI region for each test and deletes it before returning. If the region
// cannot be created, the point counts as outside.
bool inPolygon(const POINT polygon[4], POINT p)
{
    HRGN region = CreatePolygonRgn(polygon, 4, ALTERNATE);
    if (!region)
        return false;
    bool inside = PtInRegion(region, p.x, p.y) != FALSE;
    DeleteObject(region);
    return inside;
}

} // namespace

void CTextDlg::GetInnerRect(RECT* rect)
{
    const BoxGeometry& g = m_box.geometry;
    CRect client;
    GetClientRect(&client);
    int m = g.m_nHandleSize;
    double innerWidth = client.Width() - m;
    double innerHeight = client.Height() - m;
    double ax = innerWidth * g.m_dInsetX;
    double ay = innerHeight * g.m_dInsetY;
    rect->left = qvtx::truncToInt(ax + m / 2);
    rect->top = qvtx::truncToInt(ay + m / 2);
    rect->right = rect->left + qvtx::truncToInt(innerWidth - 2 * ax);
    rect->bottom = rect->top + qvtx::truncToInt(innerHeight - 2 * ay);
}

void CTextDlg::RotatePoint(POINT* point)
{
    const BoxGeometry& g = m_box.geometry;
    CRect r;
    GetWindowRect(&r);
    int m = g.m_nHandleSize;
    int innerWidth = r.Width() - m;
    int innerHeight = r.Height() - m;
    int iw = qvtx::truncToInt(innerWidth - 2 * innerWidth * g.m_dInsetX);
    int ih = qvtx::truncToInt(innerHeight - 2 * innerHeight * g.m_dInsetY);
    int cx = r.left + (r.Width() - iw) / 2 + (iw + 1) / 2;
    int cy = r.top + (r.Height() - ih) / 2 + (ih + 1) / 2;
    double a = g.m_nAngle * 2 * 3.1415926535898 / 360;
    double dx = point->x + r.left - cx;
    double dy = point->y + r.top - cy;
    point->x = qvtx::truncToInt(dx * std::cos(a) - dy * std::sin(a) + cx);
    point->y = qvtx::truncToInt(dx * std::sin(a) + dy * std::cos(a) + cy);
}

HitBands CTextDlg::UpdateCornerRotatePoint()
{
    HitBands h;
    RECT inner;
    GetInnerRect(&inner);
    LONG l = inner.left;
    LONG t = inner.top;
    LONG r = inner.right;
    LONG b = inner.bottom;
    setPolygon(h.m_pCornerLeft, {l - kBand, t}, {l - kBand, b}, {l + kBand, b}, {l + kBand, t});
    setPolygon(h.m_pCornerTop, {l, t - kBand}, {l, t + kBand}, {r, t + kBand}, {r, t - kBand});
    setPolygon(h.m_pCornerRight, {r - kBand, t}, {r - kBand, b}, {r + kBand, b}, {r + kBand, t});
    setPolygon(h.m_pCornerBottom, {l, b - kBand}, {l, b + kBand}, {r, b + kBand}, {r, b - kBand});
    setPolygon(h.m_pCornerClient, {l, t}, {l, b}, {r, b}, {r, t});
    const POINT* right = h.m_pCornerRight;
    debugPrintf("UpdateCornerRotatePoint m_pCornerRight: (%d %d) (%d %d) (%d %d) (%d %d)", right[0].x, right[0].y,
                right[1].x, right[1].y, right[2].x, right[2].y, right[3].x, right[3].y);
    for (POINT* polygon : {h.m_pCornerLeft, h.m_pCornerTop, h.m_pCornerRight, h.m_pCornerBottom, h.m_pCornerClient})
        for (int i = 0; i < 4; ++i)
            RotatePoint(&polygon[i]);
    debugPrintf("UpdateCornerRotatePoint m_pCornerRight(rotated): (%d %d) (%d %d) (%d %d) (%d %d)", right[0].x,
                right[0].y, right[1].x, right[1].y, right[2].x, right[2].y, right[3].x, right[3].y);
    return h;
}

int CTextDlg::IsPointInBox(POINT point)
{
    if (!IsRotated(m_box.geometry.m_nAngle)) {
        CRect body;
        GetWindowRect(&body);
        body.DeflateRect(kBand, kBand);
        if (body.left <= 0)
            body.left = 0;
        if (body.top <= 0)
            body.top = 0;
        return ::PtInRect(&body, point) ? 1 : 0;
    }
    RECT inner;
    GetInnerRect(&inner);
    POINT body[4] = {{inner.left + kBand, inner.top + kBand},
                     {inner.left + kBand, inner.bottom - kBand},
                     {inner.right - kBand, inner.bottom - kBand},
                     {inner.right - kBand, inner.top + kBand}};
    for (POINT& p : body)
        RotatePoint(&p);
    return inPolygon(body, point) ? 1 : 0;
}

int CTextDlg::CheckMouseStaus(POINT point)
{
    const int angle = m_box.geometry.m_nAngle;
    if (!IsRotated(angle)) {
        CRect window;
        GetWindowRect(&window);
        int l = 0;
        int t = 0;
        int r = window.Width();
        int b = window.Height();
        struct Zone {
            RECT rect;
            int code;
        };
        const Zone zones[] = {
            {{r - kBand, b - kBand, r, b}, HTBOTTOMRIGHT}, {{l + kBand, b - kBand, r, b}, HTBOTTOM},
            {{l, b - kBand, l + kBand, b}, HTBOTTOMLEFT},  {{l, t + kBand, l + kBand, b - kBand}, HTLEFT},
            {{l, t, l + kBand, t + kBand}, HTTOPLEFT},     {{l + kBand, t, r - kBand, t + kBand}, HTTOP},
            {{r - kBand, t, r, t + kBand}, HTTOPRIGHT},    {{r - kBand, t + kBand, r, b - kBand}, HTRIGHT},
        };
        for (const Zone& zone : zones) {
            if (!::PtInRect(&zone.rect, point))
                continue;
            bool edge = zone.code == HTLEFT || zone.code == HTRIGHT || zone.code == HTTOP || zone.code == HTBOTTOM;
            if (edge && b - t <= kLowWindow)
                return HTCLIENT;
            return zone.code;
        }
        return HTCLIENT;
    }

    POINT screen = point;
    ClientToScreen(&screen);
    const HitBands h = UpdateCornerRotatePoint();
    debugPrintf("CheckMouseStaus poMouse:(%d %d)\n", screen.x, screen.y);
    // Up to 45 degrees and from 304 on the edges keep their names; in between each takes the name
    // of the opposite edge.
    bool swapped = angle >= 46 && angle <= 303;
    struct Band {
        const POINT* polygon;
        const char* line;
        int code;
        int swappedCode;
    };
    const Band bands[] = {
        {h.m_pCornerLeft, "CheckMouseStaus left", HTLEFT, HTRIGHT},
        {h.m_pCornerTop, "CheckMouseStaus top", HTTOP, HTBOTTOM},
        {h.m_pCornerRight, "CheckMouseStaus right", HTRIGHT, HTLEFT},
        {h.m_pCornerBottom, "CheckMouseStaus bottom", HTBOTTOM, HTTOP},
        {h.m_pCornerClient, "CheckMouseStaus client", HTCLIENT, HTCLIENT},
    };
    for (const Band& band : bands) {
        if (inPolygon(band.polygon, screen)) {
            debugPrintf("%s", band.line);
            return swapped ? band.swappedCode : band.code;
        }
    }
    debugPrintf("CheckMouseStaus HTNOWHERE");
    return HTNOWHERE;
}

int CTextDlg::PlaceWindow()
{
    BoxGeometry& g = m_box.geometry;
    const VideoFrame& v = g.m_video;
    CRect host;
    ::GetWindowRect(m_host.m_hParentWnd, &host);
    int m = g.m_nHandleSize;
    int w = g.m_nTextWidth;
    int h = g.m_nTextHeight;
    int x0;
    if (m_box.background.m_nBgCount != 0) {
        g.m_nOffsetX = qvtx::toPixel(static_cast<float>(host.Width()) * g.m_fCenterX - static_cast<float>(w / 2));
        g.m_nOffsetY = qvtx::toPixel(static_cast<float>(host.Height()) * g.m_fCenterY - static_cast<float>(h / 2));
        x0 = host.left + g.m_nOffsetX;
        SetWindowPos(nullptr, x0, host.top + g.m_nOffsetY, w + m, h + m, SWP_NOZORDER | SWP_SHOWWINDOW);
    } else {
        const std::optional<TextArea>& area = m_box.areas.m_pTextArea;
        float showLeft = area ? area->rtShow[0] : 0.0f;
        float showTop = area ? area->rtShow[1] : 0.0f;
        // Positions from the area's fractions stay on the desktop's coordinate range.
        x0 = host.left + v.left + qvtx::toPixel(static_cast<float>(v.width) * showLeft);
        int y0 = host.top + v.top + qvtx::toPixel(static_cast<float>(v.height) * showTop);
        UINT flags = SWP_NOZORDER | (m_callbacks.m_pfnRaiseAll ? SWP_SHOWWINDOW : SWP_NOACTIVATE);
        SetWindowPos(nullptr, x0, y0, w + m, h + m, flags);
        // The first placement clips to the video frame as every later move does, so a box that
        // reaches past the frame is not drawn into the bars beside it.
        UpdateVisibleRect(CRect(x0, y0, x0 + w + m, y0 + h + m));
        g.m_nOffsetX = x0 - host.left;
        g.m_nOffsetY = y0 - host.top;
        // The vertical anchor starts at the box's centre, so that a vertical box keeps its place.
        if (g.m_fCenterX > 1.0f && v.height != 0)
            g.m_fCenterY = static_cast<float>(static_cast<double>(m / 2 + h / 2 + y0 - host.top - v.top) / v.height);
    }
    // A frame without width has no fractions; the centre stays as the sizing left it.
    if (g.m_fCenterX > 1.0f && v.width != 0)
        g.m_fCenterX = static_cast<float>(static_cast<double>(m / 2 + w / 2 + x0 - host.left - v.left) / v.width);
    m_rtParent = host;
    return 1;
}

int CTextDlg::UpdateVisibleRect(const RECT& rect)
{
    BoxGeometry& g = m_box.geometry;
    const CRect v = g.m_video.Screen();
    g.m_nClipX = rect.left < v.left ? v.left - rect.left : 0;
    g.m_nClipY = rect.top < v.top ? v.top - rect.top : 0;
    g.m_nClipWidth = rect.right > v.right ? v.right - rect.left : rect.right - rect.left;
    g.m_nClipHeight = rect.bottom > v.bottom ? v.bottom - rect.top : rect.bottom - rect.top;
    return 1;
}
