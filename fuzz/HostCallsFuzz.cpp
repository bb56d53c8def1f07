// Fuzz target: any sequence of host calls with any arguments on a live control must leave it
// working, and every call that fails must change nothing the host can see (its areas' records,
// scales, angles and rectangles, and the screen).
#include "FuzzSupport.h"
#include "platform/win/Desktop.h"
#include "support/AreaReadings.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Five areas covering the four kinds: texts at 0 and 1, the colour rectangle at 2, the image at 3,
// the video at 4. Index selection in the loop relies on that count, so adding an area means
// widening its modulus. The second text is empty, vertical and of font size 0, which asks for
// fitting to the box.
const char kTemplate[] = R"({"name":"t","width":0.8,"height":0.5,"centerX":0.5,"centerY":0.5,
  "text":[{"textContent":"Caption","fontName":"Liberation Sans","fontSize":24,"alignment":"center",
           "strokeWidth":1,"shadow":1,"showRect":[0.1,0.1,0.5,0.5]},
          {"textContent":"","fontSize":0,"vertical":1,"showRect":[0.6,0.1,0.1,0.1]}],
  "colorRect":[{"color":[200,30,60],"showRect":[0.0,0.8,0.5,0.1]}],
  "image":[{"name":"p.png","showRect":[0.7,0.7,0.1,0.1]}],
  "video":[{"name":"clip.mp4","thumb":"p.jpg","showRect":[0.6,0.1,0.1,0.5]}]})";

// What the host reads of the areas, and what the screen shows: each box window's place,
// visibility, stacking and last picture. Those are compared rather than the composed screen, which
// costs far more to make.
struct Observed {
    qvtx::test::AreaReadings areas;
    std::vector<std::vector<long>> windows;
    std::vector<std::vector<std::uint32_t>> pictures;
    std::vector<HWND> stacking;
    bool operator==(const Observed& o) const
    {
        return areas == o.areas && windows == o.windows && pictures == o.pictures && stacking == o.stacking;
    }
};

Observed Observe(SubtitleCtrl* ctrl)
{
    Observed o{qvtx::test::ReadAreas(ctrl), {}, {}, {}};
    for (int i = 0; i < TextWndGetWindowCount(ctrl); ++i) {
        if (const qvtx::win::Window* w = qvtx::win::Desktop::instance().find(TextWndGetWindowHwnd(ctrl, i))) {
            o.windows.push_back({w->rect.left, w->rect.top, w->rect.right, w->rect.bottom, long(w->visible),
                                 long(w->layered.width()), long(w->layered.height())});
            o.pictures.push_back(w->layered.copy().pixels);
        }
    }
    o.stacking = qvtx::win::Desktop::instance().zOrder();
    return o;
}

// A fraction for a show rectangle: mostly inside the frame, sometimes anything at all.
double Fraction(fuzzing::Bytes& in)
{
    const std::uint8_t kind = in.byte();
    // Kinds 0 to 199 map to -0.125 up to about 1.119, slightly past both frame edges: 20 gives 0,
    // 100 gives 0.5, 180 gives 1. Higher kinds take eight more bytes as any double, NaN included.
    return kind < 200 ? (kind - 20) / 160.0 : in.f64();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzing::Workplace& place = fuzzing::Workplace::get();
    static const std::string templatePath =
        place.write("calls.json", reinterpret_cast<const std::uint8_t*>(kTemplate), sizeof kTemplate - 1);
    const std::u16string path(templatePath.begin(), templatePath.end());
    HWND host = qvtxHostCreateWindow(0, 0, 320, 180);
    SubtitleCtrl* ctrl = CreateTextWnd(host, 16.0 / 9.0, path.c_str(), 1, 0);
    if (!ctrl)
        std::abort();
    const std::u16string out = place.wide("call.png");

    fuzzing::Bytes in(data, size);
    for (int step = 0; step < 64 && !in.empty(); ++step) {
        const std::uint8_t op = in.byte() % 16;
        const int index = static_cast<int>(in.byte() % 6) - 1;
        Observed before = Observe(ctrl);
        bool changes = true;
        double result = 1;
        QVTX_WCHAR buffer[1024] = {};
        out.copy(buffer, out.size());
        switch (op) {
        case 0:
            result = TextWndUpdateText(ctrl, index, in.text(64).c_str());
            break;
        case 1: {
            TextParam p;
            std::memset(&p, 0, sizeof p);
            TextWndGetTextParam(ctrl, index, &p);
            const std::uint8_t what = in.byte();
            if (what & 1)
                p.nFontSize = (what & 2) ? in.i32() : in.range(-100, 300);
            if (what & 4)
                p.dAlpha = (what & 8) ? in.f64() : in.byte() / 200.0;
            if (what & 16) {
                const std::u16string t = in.text(64);
                std::memset(p.szText, 0, sizeof p.szText);
                t.copy(p.szText, t.size());
            }
            if (what & 32) {
                p.nAlignment = in.byte() % 4;
                p.bVertical = in.byte() & 1;
                p.nStrokeWidth = in.range(-2, 12);
                p.bUseBackClr = in.byte() & 1;
                p.dBackColorAlpha = in.byte() / 255.0;
            }
            result = TextWndUpdateTextParam(ctrl, index, &p);
            break;
        }
        case 2:
            result = TextWndSetVertical(ctrl, index, in.byte() & 1);
            break;
        case 3:
            result = TextWndUpdateCurSel(ctrl, index, in.range(-5, 80));
            break;
        case 4: {
            const std::uint8_t kind = in.byte();
            const float scale = kind < 128 ? kind / 32.0f : in.f32();
            result = TextWndSetScale(ctrl, index, scale);
            // An area that is not a text refuses a finite scale but keeps it, so the host reads back
            // what it set.
            TextParam p;
            std::memset(&p, 0, sizeof p);
            if (result == 0 && std::isfinite(scale) && TextWndGetTextParam(ctrl, index, &p) && p.nType != 0)
                before.areas.scales[static_cast<std::size_t>(index)] = scale;
            break;
        }
        case 5:
            result = TextWndUpdateAngle(ctrl, index, in.byte() < 200 ? in.range(-400, 400) : in.i32());
            break;
        case 6: {
            const double l = Fraction(in), t = Fraction(in), r = Fraction(in), b = Fraction(in);
            result = TextWndSetShowRect(ctrl, index, l, t, r, b);
            break;
        }
        case 7:
            result = TextWndShow(ctrl, index, in.byte() & 1);
            break;
        case 8:
            result = TextWndSetFocusStatus(ctrl, index, in.byte() & 1);
            break;
        case 9:
            result = TextWndKeepAspect(ctrl, index, in.byte() & 1);
            break;
        case 10:
            result = TextWndSaveImage(ctrl, index, buffer);
            break;
        case 11: {
            const std::uint8_t kind = in.byte();
            const int w = kind < 200 ? in.range(-10, 4000) : in.i32();
            const int h = kind < 200 ? in.range(-10, 3000) : in.i32();
            result = TextWndSaveImage2(ctrl, index, buffer, w, h);
            break;
        }
        case 12: {
            double l, t, r, b;
            TextParam p;
            TextWndGetShowRect(ctrl, index, &l, &t, &r, &b);
            TextWndGetShowRect2(ctrl, index, &l, &t, &r, &b);
            TextWndGetTextParam(ctrl, index, &p);
            TextWndGetScale(ctrl, index);
            TextWndGetAngle(ctrl, index);
            result = 0;
            break;
        }
        case 13:
            changes = false;
            qvtxHostMoveWindow(host, in.range(-200, 200), in.range(-200, 200));
            qvtxHostPump(in.range(0, 300));
            break;
        case 14:
            result = qvtxHostGetVideoPath(ctrl, index, buffer, in.range(0, 1024));
            break;
        case 15:
            changes = false;
            qvtxHostResizeWindow(host, in.range(0, 800), in.range(0, 600));
            qvtxHostPump(in.range(0, 50));
            break;
        }
        // A call that failed must have changed nothing; the invariant is the point of this target.
        if (changes && result == 0 && !(Observe(ctrl) == before)) {
            std::fprintf(stderr, "call %d on area %d failed and changed the control\n", op, index);
            std::abort();
        }
    }
    if (DestoryTextWnd(ctrl) != 1)
        std::abort();
    qvtxHostDestroyWindow(host);
    return 0;
}
