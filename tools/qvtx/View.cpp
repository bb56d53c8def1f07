#include "View.h"

#include "Export.h"
#include "HostEvents.h"
#include "Json.h"
#include "Output.h"
#include "Session.h"
#include "State.h"
#include "X11Window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <poll.h>

namespace qvtxtool {

namespace {

struct Point {
    int x, y;
};

// The width of the video Ctrl+S exports for.
constexpr int kExportWidth = 1920;
constexpr int kVkControl = 17;
// How long Ctrl+V waits for another client to hand over the X clipboard.
constexpr int kClipboardPatience = 1000;

PointerShape pointerShapeOf(int systemId)
{
    switch (systemId) {
    case 32646:
        return PointerShape::Move;
    case 32644:
        return PointerShape::SizeWE;
    case 32645:
        return PointerShape::SizeNS;
    case 32642:
        return PointerShape::SizeNWSE;
    case 32643:
        return PointerShape::SizeNESW;
    default:
        return PointerShape::Arrow;
    }
}

// The host side of the viewer: the X window stands for the host's preview window. Its position and
// size are the host window's, so the desktop's screen coordinates are the X screen's; pointer and
// keys go into the desktop's input, and what the desktop shows of the host window is presented
// whenever it changed, at most once a display frame.
class Viewer {
public:
    Viewer(Session& session, X11Window& window, const Options& options)
        : session_(session), window_(window), options_(options)
    {
        framePeriod_ = std::max<std::int64_t>(1, std::llround(1000.0 / window_.refreshRate()));
    }

    int run()
    {
        static const char* const styles[] = {"none", "own window", "on the spot"};
        JsonWriter json(false);
        printJsonLine(json.beginObject().value("view", "input method")
                          .value("style", styles[static_cast<int>(window_.inputStyle())]).endObject());
        for (;;) {
            ViewerEvent event;
            while (window_.next(event)) {
                if (event.kind == ViewerEvent::Kind::Quit || event.kind == ViewerEvent::Kind::Close)
                    return kExitOk;
                handle(event);
            }
            qvtxHostPump(0);
            shareClipboard();
            showCursor();
            std::int64_t presentAt = presentIfChanged();
            window_.flush();
            if (window_.pending())
                continue;
            wait(presentAt);
        }
    }

private:
    Point desktopPoint(int x, int y) const
    {
        int rect[4] = {};
        qvtxHostGetWindowRect(session_.host(), rect);
        return Point{rect[0] + x, rect[1] + y};
    }

    void pointerTo(int x, int y)
    {
        Point p = desktopPoint(x, y);
        if (p.x != pointer_.x || p.y != pointer_.y || !pointerKnown_)
            qvtxHostMouseMove(p.x, p.y);
        pointer_ = p;
        pointerKnown_ = true;
    }

    void handle(const ViewerEvent& event)
    {
        using Kind = ViewerEvent::Kind;
        switch (event.kind) {
        case Kind::Motion:
            pointerTo(event.x, event.y);
            break;
        case Kind::ButtonDown:
            pointerTo(event.x, event.y);
            qvtxHostMouseDown();
            break;
        case Kind::ButtonUp:
            pointerTo(event.x, event.y);
            qvtxHostMouseUp();
            break;
        case Kind::KeyDown:
            keyDown(event.virtualKey);
            break;
        case Kind::KeyUp:
            if (event.virtualKey == kVkControl)
                controlHeld_ = false;
            qvtxHostKeyUp(event.virtualKey);
            break;
        case Kind::Text:
            type(event.text);
            break;
        case Kind::Composition:
            compose(event);
            break;
        case Kind::CompositionEnd:
            if (composing_)
                report(JsonWriter(false).beginObject().value("view", "composition").value("end", "cancel"),
                       qvtxHostCancelComposition(session_.control()));
            composing_ = false;
            justComposed_ = true;
            break;
        case Kind::Placed:
            place(event);
            break;
        case Kind::Export:
            exportAreas();
            break;
        case Kind::Close:
        case Kind::Quit:
            break;
        }
    }

    void keyDown(int key)
    {
        justComposed_ = false;
        if (key == kVkControl)
            controlHeld_ = true;
        // Ctrl+V in a box being edited pastes what the X clipboard holds, when another client put it
        // there: the library's clipboard takes it first.
        if (key == 'V' && controlHeld_ && editedBox() >= 0) {
            std::u16string text;
            if (window_.fetchClipboard(text, kClipboardPatience)) {
                if (!qvtxHostSetClipboardText(text.c_str()))
                    qvtxHostSetClipboardText(text.substr(0, QVTX_MAX_CLIPBOARD_UNITS).c_str());
                clipboardSeen_ = qvtxHostClipboardChanges();
                JsonWriter json(false);
                printJsonLine(json.beginObject().value("view", "clipboard").value("from", "X")
                                  .value("units", static_cast<long long>(text.size())).endObject());
            }
        }
        qvtxHostKeyDown(key);
    }

    // Text the user typed; what an input method commits after composing goes in as one edit.
    void type(const std::u16string& text)
    {
        const bool committed = composing_ || justComposed_;
        composing_ = justComposed_ = false;
        if (committed) {
            const int result = qvtxHostCommitComposition(session_.control(), text.c_str());
            report(JsonWriter(false).beginObject().value("view", "composition").value("end", "commit"), result);
            if (result)
                return;
        }
        for (char16_t unit : text)
            qvtxHostChar(unit);
    }

    void compose(const ViewerEvent& event)
    {
        composing_ = true;
        JsonWriter json(false);
        json.beginObject().value("view", "composition").value("text", utf16ToUtf8(event.text.c_str()));
        json.value("caret", event.caret).value("segmentStart", event.segmentStart).value("segmentLength", event.segmentLength);
        report(json, qvtxHostSetComposition(session_.control(), event.text.c_str(), event.caret, event.segmentStart,
                                            event.segmentLength));
    }

    static void report(JsonWriter& json, int result)
    {
        printJsonLine(json.value("result", result).endObject());
    }

    // The area of the box in editing mode that holds the keyboard focus, or -1.
    int editedBox() const
    {
        const std::unique_ptr<QvtxState> control = stateOf(session_.control(), -1);
        if (!control || control->focus < 0)
            return -1;
        const std::unique_ptr<QvtxState> area = stateOf(session_.control(), control->focus);
        return area && area->hasWindow && area->window.m_bEditing ? control->focus : -1;
    }

    // A box replaced the library's clipboard (a copy, a cut): the X CLIPBOARD has it from now on.
    void shareClipboard()
    {
        const std::uint64_t changes = qvtxHostClipboardChanges();
        if (changes == clipboardSeen_)
            return;
        clipboardSeen_ = changes;
        std::u16string text(static_cast<std::size_t>(qvtxHostGetClipboardText(nullptr, 0)), u'\0');
        if (text.empty() || !qvtxHostGetClipboardText(text.data(), static_cast<int>(text.size())))
            return;
        text.pop_back();
        window_.ownClipboard(text);
        JsonWriter json(false);
        printJsonLine(json.beginObject().value("view", "clipboard").value("to", "X")
                          .value("units", static_cast<long long>(text.size())).endObject());
    }

    // The input method's candidate window goes below the box being edited, at its left.
    void placeSpot()
    {
        if (window_.inputStyle() != X11Window::InputStyle::OnTheSpot)
            return;
        const int index = editedBox();
        if (index < 0)
            return;
        const std::unique_ptr<QvtxState> area = stateOf(session_.control(), index);
        int host[4] = {};
        qvtxHostGetWindowRect(session_.host(), host);
        // Below the caret, where the box draws it; below the box's left corner while it draws none.
        const int* caret = area->window.caret;
        if (caret[2] > caret[0])
            window_.setSpot(caret[0] - host[0], caret[3] - host[1]);
        else
            window_.setSpot(area->window.rect[0] - host[0], area->window.rect[3] - host[1]);
    }

    // The viewer window moved or was resized: so is the host window, and the boxes follow it.
    void place(const ViewerEvent& event)
    {
        int rect[4] = {};
        qvtxHostGetWindowRect(session_.host(), rect);
        if (event.x != rect[0] || event.y != rect[1])
            qvtxHostMoveWindow(session_.host(), event.x, event.y);
        std::string error;
        if (event.width != rect[2] - rect[0] || event.height != rect[3] - rect[1])
            session_.resize(options_, event.width, event.height, error);
        placed_ = true;
    }

    void exportAreas()
    {
        if (options_.exportDir.empty()) {
            std::fprintf(stderr, "qvtx: Ctrl+S saves the areas into the --export folder, and none was given\n");
            return;
        }
        std::string error;
        bool saved = saveAreas(session_.control(), options_.exportDir, kExportWidth, options_.aspect,
                               [](const SavedArea& area) {
                                   if (area.outcome == SavedArea::Outcome::NoWindow)
                                       return;
                                   JsonWriter json(false);
                                   json.beginObject().value("export", area.index);
                                   json.value(area.outcome == SavedArea::Outcome::Video ? "video" : "file", area.path);
                                   printJsonLine(json.endObject());
                                   if (!area.warning.empty())
                                       std::fprintf(stderr, "qvtx: warning: %s\n", area.warning.c_str());
                               },
                               error);
        if (!saved)
            std::fprintf(stderr, "qvtx: %s\n", error.c_str());
    }

    void showCursor()
    {
        int id = qvtxHostGetCursorId();
        if (id == cursor_)
            return;
        cursor_ = id;
        window_.showCursor(pointerShapeOf(id));
        printCursor(id);
    }

    // Presents the host window when the screen changed since the last present; returns when the
    // next present may happen if one is held back by the display's pace, else -1.
    std::int64_t presentIfChanged()
    {
        std::uint64_t changes = qvtxHostScreenChanges();
        if (!placed_ || changes == presented_)
            return -1;
        std::int64_t now = qvtxHostClockNow();
        if (now < lastPresent_ + framePeriod_)
            return lastPresent_ + framePeriod_;
        int client[4] = {};
        qvtxHostGetClientRect(session_.host(), client);
        int width = client[2], height = client[3];
        if (width > 0 && height > 0) {
            std::uint32_t* pixels = window_.frame(width, height);
            qvtxHostCaptureWindow(session_.host(), pixels, width * height);
            window_.present();
        }
        presented_ = changes;
        lastPresent_ = now;
        placeSpot();
        int rect[4] = {};
        qvtxHostGetWindowRect(session_.host(), rect);
        if (!std::equal(rect, rect + 4, reported_)) {
            std::copy(rect, rect + 4, reported_);
            JsonWriter json(false);
            json.beginObject().value("view", "host").value("left", rect[0]).value("top", rect[1]);
            printJsonLine(json.value("width", width).value("height", height).endObject());
        }
        return -1;
    }

    // Sleeps until input arrives, the next timer falls due or a held-back present may happen.
    void wait(std::int64_t presentAt)
    {
        std::int64_t wake = qvtxHostNextTimerDue();
        if (presentAt >= 0)
            wake = wake < 0 ? presentAt : std::min(wake, presentAt);
        int timeout = -1;
        if (wake >= 0)
            timeout = static_cast<int>(std::clamp<std::int64_t>(wake - qvtxHostClockNow(), 0, 1000));
        pollfd fd{window_.connection(), POLLIN, 0};
        poll(&fd, 1, timeout);
    }

    Session& session_;
    X11Window& window_;
    const Options& options_;
    std::int64_t framePeriod_ = 16;
    std::int64_t lastPresent_ = -1000;
    std::uint64_t presented_ = 0;
    bool placed_ = false;
    int reported_[4] = {};
    int cursor_ = -1;
    Point pointer_{0, 0};
    bool pointerKnown_ = false;
    bool controlHeld_ = false;
    // The input method is composing, or ended its composition with the last event.
    bool composing_ = false;
    bool justComposed_ = false;
    std::uint64_t clipboardSeen_ = qvtxHostClipboardChanges();
};

} // namespace

int view(const Options& options)
{
    std::string error;
    if (!options.exportDir.empty() && !ensureFolder(options.exportDir, error))
        return fail(error);
    const std::string& templatePath = options.positional[0];
    X11Window window;
    if (!window.open(options.hostWidth, options.hostHeight, "qvtx view " + templatePath, error))
        return fail(error);
    // The desktop is the X screen: the host window sits where the viewer window is.
    qvtxHostSetScreenSize(window.screenWidth(), window.screenHeight());
    Session session;
    if (!session.open(options, templatePath, error) || !session.showFrame(options, error))
        return fail(error);
    // Mouse events stay with the control's group handler, so that selected boxes move together.
    static const bool noVeto = false;
    printHostEvents(session.control(), &noVeto);
    Viewer viewer(session, window, options);
    return viewer.run();
}

} // namespace qvtxtool
