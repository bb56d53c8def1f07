#include "api/AreaPlacement.h"

#include "layout/TextMeasure.h"
#include "platform/win/Numeric.h"
#include "platform/win/Utf.h"

#include <cmath>

namespace {

constexpr float kBoxRatio = 1.7777778f;

void SetRect(TextArea& area, double x, double y, double w, double h, FrameSize f)
{
    area.rtShow[0] = static_cast<float>(x / f.W);
    area.rtShow[1] = static_cast<float>(y / f.H);
    area.rtShow[2] = static_cast<float>(1.0 - (x + w) / f.W);
    area.rtShow[3] = static_cast<float>(1.0 - (y + h) / f.H);
}

} // namespace

bool IsPlaced(const TextArea& area)
{
    const float* r = area.rtShow;
    return r[0] > 0 || r[1] > 0 || r[2] > 0 || r[3] > 0;
}

bool UsesBoxPlacement(const SubtitleCtrl* ctrl)
{
    for (int i = 0; i < ctrl->nCount; ++i) {
        const TextArea& a = ctrl->pAreas[i];
        const float* r = a.rtShow;
        if (a.nType == kAreaVideo && (r[0] <= 0 || r[1] <= 0 || r[2] <= 0 || r[3] <= 0))
            return true;
    }
    return false;
}

void PlaceAreasInBox(SubtitleCtrl* ctrl, FrameSize f)
{
    int x0 = 0, y0 = 0, bw = f.W, bh = f.H;
    float q = static_cast<float>(static_cast<double>(f.W) / f.H);
    if (q > kBoxRatio) {
        // Halving and doubling makes the box width even. A 1000 x 500 frame gives 888, so x0 = 56
        // and bw = 888; taking bw from x0 keeps both side margins equal.
        x0 = (f.W - 2 * (qvtx::truncToInt(f.H * kBoxRatio) / 2)) / 2;
        bw = f.W - 2 * x0;
    } else if (q < kBoxRatio) {
        y0 = (f.H - qvtx::truncToInt(f.W / kBoxRatio)) / 2;
        bh = f.H - 2 * y0;
    }
    auto map = [&](TextArea& a) {
        const float* r = a.rtShow;
        float px = bw * r[0] + x0;
        float py = bh * r[1] + y0;
        // All four results are worked out before SetRect runs, because r points into the rectangle
        // that it overwrites.
        double pw = (1.0 - r[0] - r[2]) * bw;
        double ph = (1.0 - r[1] - r[3]) * bh;
        SetRect(a, px, py, pw, ph, f);
    };
    // A video area is mapped even when all its values are 0: it then fills the box. Unplaced areas
    // of the other types stay as they are.
    for (int i = 0; i < ctrl->nCount; ++i) {
        TextArea& a = ctrl->pAreas[i];
        if ((a.nType == kAreaImage && IsPlaced(a)) || a.nType == kAreaVideo)
            map(a);
    }
    for (int i = 0; i < ctrl->nCount; ++i) {
        TextArea& a = ctrl->pAreas[i];
        if (a.nType == kAreaColorRect && IsPlaced(a))
            map(a);
    }
    for (int i = 0; i < ctrl->nCount; ++i) {
        TextArea& a = ctrl->pAreas[i];
        if (a.nType == kAreaText && IsPlaced(a)) {
            map(a);
            a.fScale = static_cast<double>(bw) / 640;
        }
    }
}

void PlaceAreasAspectAdapted(SubtitleCtrl* ctrl, FrameSize f, double aspectRatio)
{
    // k is 1 at 16:9. Dividing a width by k makes a box as wide as it would be in a 16:9 frame of
    // the same height: in 1080 x 1920, k is 0.316 and a half-width box becomes about 1707 pixels.
    const double k = aspectRatio * 360 / 640;
    double s = 1.0, adj = 1.0;
    int minX = f.W, minY = f.H, minL = 640;

    // Survey: the common shrink factor that keeps every widened box inside the frame width, and the
    // top-left-most placed box.
    for (int i = 0; i < ctrl->nCount; ++i) {
        const TextArea& a = ctrl->pAreas[i];
        if (!IsPlaced(a))
            continue;
        const float* r = a.rtShow;
        float x = f.W * r[0];
        float y = f.H * r[1];
        double w = (1.0 - r[0] - r[2]) * f.W / k;
        if (x < minX)
            minX = qvtx::truncToInt(x);
        if (y < minY)
            minY = qvtx::truncToInt(y);
        if (x + w > f.W) {
            // Leaves 10 pixels free at the right: x = 108 and w = 1707 in a 1080 frame give 962 /
            // 1707, about 0.56. The smallest such factor applies to all boxes, so their
            // proportions to each other hold.
            double fit = (f.W - x - 10) / w;
            if (fit < s)
                s = fit;
        }
        float L = r[0] * 640.0f;
        if (L < minL) {
            minL = qvtx::truncToInt(L);
            adj = w * s / qvtx::truncToInt((1.0 - r[0] - r[2]) * 640);
        }
    }

    const bool wideFrame = std::fabs(aspectRatio - 1.7777777777777777) < 0.1;
    for (int i = 0; i < ctrl->nCount; ++i) {
        TextArea& a = ctrl->pAreas[i];
        if (!IsPlaced(a) || a.nType == kAreaVideo)
            continue;
        const float* r = a.rtShow;
        double x = f.W * r[0];
        double y = f.H * r[1];
        double w = (1.0 - r[0] - r[2]) * f.W / k * s;
        double h = (1.0 - r[1] - r[3]) * f.H * s;
        switch (a.nType) {
        case kAreaImage:
            if (std::fabs(s - 1) >= 0.001) {
                // Pulls the box towards the top-most one by the factor that shrank it, so gaps
                // shrink with the boxes: minY = 100, y = 500 and s = 0.5 give 300.
                y = y - (y - minY) * (1 - s);
                if (std::fabs(aspectRatio - 0.5625) < 0.1)
                    x = x - (x - minX) * (1 - s);
            }
            break;
        case kAreaColorRect:
            x = x - (x - minX) * (1 - s);
            y = y - (y - minY) * (1 - s);
            break;
        case kAreaText:
            if (wideFrame) {
                a.fScale = static_cast<double>(f.W) / 640;
            } else {
                a.fScale = h / qvtx::truncToInt((1.0 - r[1] - r[3]) * 360);
                // The text's distance from the left-most area, in 640-wide design pixels, is
                // scaled by adj and added to that area's frame position.
                x = (qvtx::truncToInt(r[0] * 640) - minL) * adj + minX;
                y = y - (y - minY) * (1 - s);
            }
            // A lone centred horizontal text is centred on its width as drawn, at its display scale.
            // A vertical text's width is its column, so it keeps the position its template gives it.
            if (ctrl->nCount == 1 && a.bVertical == 0 && AlignmentOf(&a) == TextAlignment::Center) {
                int width = 0, height = 0;
                DetectTextWidth(&a, DrawnFontSize(&a), &width, &height);
                if (width >= 1 && height >= 1)
                    x = (f.W - width) / 2;
            }
            break;
        default:
            continue;
        }
        SetRect(a, x, y, w, h, f);
    }
}
