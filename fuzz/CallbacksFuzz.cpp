// Fuzz target: a user's input and the host's calls on a live control, while the host's callbacks
// and its debug sink answer by calling the library again: updating, exporting, pumping, creating
// another control, destroying this one or the other. Nothing may use a destroyed control's memory,
// a destroyed control must refuse every call from then on and fire nothing more, and a live one
// must keep all its areas.
#include "FuzzSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char kTemplate[] = R"({"name":"r","text":[
    {"textContent":"Left","fontName":"Liberation Sans","fontSize":24,"alpha":1,"showRect":[0.05,0.3,0.55,0.4]},
    {"textContent":"Right","fontName":"Liberation Sans","fontSize":24,"alpha":1,"showRect":[0.55,0.3,0.05,0.4]}],
  "colorRect":[{"color":[200,30,60],"showRect":[0.3,0.75,0.3,0.1]}],
  "image":[{"name":"p.png","showRect":[0.4,0.05,0.4,0.7]}]})";
constexpr int kAreas = 4;

// Everything the run knows of its controls, shared with the callbacks.
struct Run {
    fuzzing::Bytes* in = nullptr;
    std::u16string path;
    HWND host = nullptr;
    SubtitleCtrl* ctrl = nullptr;    // the interactive control, null once destroyed
    SubtitleCtrl* other = nullptr;   // an only-save-image control a callback may make
    std::vector<SubtitleCtrl*> gone; // destroyed handles, which must stay refused
    int depth = 0;                   // callbacks inside callbacks
    int answers = 0;                 // what the callbacks did, bounded per input
    bool inSink = false;
};

Run run;

bool Going(SubtitleCtrl* c)
{
    return std::find(run.gone.begin(), run.gone.end(), c) != run.gone.end();
}

void Forget(SubtitleCtrl*& c)
{
    run.gone.push_back(c);
    c = nullptr;
}

void Destroy(SubtitleCtrl*& c)
{
    if (c && DestoryTextWnd(c) != 1)
        std::abort();
    if (c)
        Forget(c);
}

// What a callback does when the library calls the host: the next input byte says.
int Answer(SubtitleCtrl* from)
{
    if (Going(from)) {
        std::fprintf(stderr, "a destroyed control fired a callback\n");
        std::abort();
    }
    if (run.depth >= 3 || run.answers >= 48 || run.in->empty())
        return 1;
    ++run.depth;
    ++run.answers;
    fuzzing::Bytes& in = *run.in;
    QVTX_WCHAR file[1024] = {};
    const std::u16string out = fuzzing::Workplace::get().wide("answer.png");
    out.copy(file, out.size());
    int result = 1;
    const std::uint8_t op = in.byte();
    SubtitleCtrl* target = (op & 0x80) && run.other ? run.other : run.ctrl;
    const int index = in.byte() % kAreas;
    switch (op % 12) {
    case 0:
        Destroy(run.ctrl);
        break;
    case 1:
        Destroy(run.other);
        break;
    case 2:
        TextWndUpdateText(target, index, in.text(24).c_str());
        break;
    case 3:
        TextWndSetScale(target, index, 0.5f + in.byte() / 128.0f);
        break;
    case 4:
        TextWndSaveImage2(target, index, file, in.range(1, 2000), 1080);
        break;
    case 5:
        qvtxHostPump(in.byte() % 40);
        break;
    case 6:
        if (!run.other) {
            // The creation's own callbacks may have made one meanwhile: a host keeps one.
            SubtitleCtrl* made = CreateTextWnd(run.host, 16.0 / 9.0, run.path.c_str(), 1, 1);
            if (run.other)
                Destroy(made);
            else
                run.other = made;
        }
        break;
    case 7:
        TextWndSetFocusStatus(target, index, in.byte() & 1);
        break;
    case 8:
        TextWndSetShowRect(target, index, in.byte() / 400.0, in.byte() / 400.0, in.byte() / 400.0, in.byte() / 400.0);
        break;
    case 9:
        result = in.byte() & 1; // a kind-1 change answered with a refusal
        break;
    case 10:
        qvtxHostMouseMove(in.range(0, 320), in.range(0, 180));
        break;
    default:
        TextWndUpdateAngle(target, index, in.range(-30, 30));
        break;
    }
    --run.depth;
    return result;
}

// The callbacks' user pointer is the control they were registered on.
int OnMouse(int, int, int, int, void* user)
{
    return Answer(static_cast<SubtitleCtrl*>(user));
}
int OnFocus(int, void* user)
{
    return Answer(static_cast<SubtitleCtrl*>(user));
}
int OnTextChange(int, const QVTX_WCHAR* text, void* user)
{
    if (!text)
        std::abort();
    return Answer(static_cast<SubtitleCtrl*>(user));
}
int OnChange(int, int, double, double, double, double, void* user)
{
    return Answer(static_cast<SubtitleCtrl*>(user));
}
// The sink answers now and then: every line that names a box's index.
void OnLine(const char* line, void*)
{
    if (run.inSink || !std::strstr(line, "index:") || run.in->empty() || (run.in->byte() & 7) != 0)
        return;
    run.inSink = true;
    Answer(nullptr);
    run.inSink = false;
}

void Listen(SubtitleCtrl* c)
{
    TextWndSetMouseEventFun(c, OnMouse, c);
    TextWndSetFocusEventFun(c, OnFocus, c);
    TextWndKillFocusEventFun(c, OnFocus, c);
    TextWndSetTextChangeEventFun(c, OnTextChange, c);
    TextWndSetChangeEventFun(c, OnChange, c);
}

// A point on or near one of the areas' boxes, or anywhere on the host.
void MoveNear(fuzzing::Bytes& in)
{
    int r[4] = {0, 0, 320, 180};
    const std::uint8_t where = in.byte();
    if (run.ctrl && where < 200)
        qvtxHostGetWindowRect(TextWndGetWindowHwnd(run.ctrl, where % kAreas), r);
    const int w = std::max(1, r[2] - r[0]), h = std::max(1, r[3] - r[1]);
    qvtxHostMouseMove(r[0] + in.range(-4, w + 4), r[1] + in.range(-4, h + 4));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzing::Workplace& place = fuzzing::Workplace::get();
    static const std::string templatePath =
        place.write("callbacks.json", reinterpret_cast<const std::uint8_t*>(kTemplate), sizeof kTemplate - 1);
    fuzzing::Bytes in(data, size);
    run = Run{};
    run.in = &in;
    run.path = std::u16string(templatePath.begin(), templatePath.end());
    run.host = qvtxHostCreateWindow(0, 0, 320, 180);
    run.ctrl = CreateTextWnd(run.host, 16.0 / 9.0, run.path.c_str(), 1, 0);
    if (!run.ctrl)
        std::abort();
    Listen(run.ctrl);
    qvtxHostSetDebugSink(OnLine, nullptr);

    for (int step = 0; step < 48 && !in.empty(); ++step) {
        const std::uint8_t op = in.byte();
        const int index = in.byte() % kAreas;
        switch (op % 10) {
        case 0:
            MoveNear(in);
            break;
        case 1:
            MoveNear(in);
            qvtxHostMouseDown();
            qvtxHostPump(0);
            for (int i = in.byte() % 4; i > 0; --i) {
                MoveNear(in);
                qvtxHostPump(0);
            }
            qvtxHostMouseUp();
            break;
        case 2:
            qvtxHostChar(in.byte() < 200 ? 'a' + in.byte() % 26 : in.byte() % 2 ? 8 : 13);
            break;
        case 3:
            qvtxHostKeyDown(37 + in.byte() % 4);
            qvtxHostKeyUp(37);
            break;
        case 4:
            qvtxHostPump(in.byte() % 120);
            break;
        case 5:
            qvtxHostMoveWindow(run.host, in.range(-20, 20), in.range(-20, 20));
            qvtxHostResizeWindow(run.host, in.range(100, 400), in.range(60, 240));
            qvtxHostPump(20);
            break;
        case 6:
            TextWndUpdateText(run.ctrl, index, in.text(16).c_str());
            break;
        case 7: {
            QVTX_WCHAR file[1024] = {};
            const std::u16string out = place.wide("call.png");
            out.copy(file, out.size());
            TextWndSaveImage(run.ctrl, index, file);
            break;
        }
        case 8:
            TextWndSetFocusStatus(run.ctrl, index, 1);
            qvtxHostKeyDown(17);
            qvtxHostKeyDown('A');
            qvtxHostKeyUp('A');
            qvtxHostKeyUp(17);
            break;
        default:
            TextWndSetScale(run.ctrl, index, 0.5f + in.byte() / 100.0f);
            break;
        }
        qvtxHostPump(0);
        for (SubtitleCtrl* c : run.gone) {
            if ((TextWndGetWindowCount(c) != 0 || TextWndUpdateText(c, 0, u"gone") != 0)) {
                std::fprintf(stderr, "a destroyed control answered a call\n");
                std::abort();
            }
        }
        for (SubtitleCtrl* c : {run.ctrl, run.other}) {
            if (c && TextWndGetWindowCount(c) != kAreas) {
                std::fprintf(stderr, "a live control lost its areas\n");
                std::abort();
            }
        }
        if (!run.ctrl)
            break;
    }
    qvtxHostSetDebugSink(nullptr, nullptr);
    Destroy(run.ctrl);
    Destroy(run.other);
    qvtxHostDestroyWindow(run.host);
    return 0;
}
