// The viewer's window on an X display, through Xlib: it shows a picture pixel for pixel, shows the
// cursor it is given, and reports input in the system's terms (virtual keys, UTF-16 text). No other
// part of the tool includes X11's headers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qvtxtool {

struct ViewerEvent {
    enum class Kind {
        Motion,     // x, y: the pointer in window pixels
        ButtonDown, // the left button, at x, y
        ButtonUp,
        KeyDown,    // virtualKey
        KeyUp,
        Text,       // text: typed characters, through the input method (committed, when it composes)
        Composition, // text, caret, segmentStart, segmentLength: what the input method composes now
        CompositionEnd, // the input method ended its composition
        Placed,     // x, y: the window's position on the screen; width, height: its inside
        Close,      // the window manager asks the window to close
        Export,     // Ctrl+S
        Quit,       // Ctrl+Q
    };
    explicit ViewerEvent(Kind k = Kind::Motion) : kind(k) {}

    Kind kind;
    int x = 0, y = 0;
    int width = 0, height = 0;
    int virtualKey = 0;
    std::u16string text;
    // A composition's caret and the segment being converted, in UTF-16 units of its text.
    int caret = 0;
    int segmentStart = 0;
    int segmentLength = 0;
};

enum class PointerShape { Arrow, Move, SizeWE, SizeNS, SizeNWSE, SizeNESW };

class X11Window {
public:
    X11Window();
    ~X11Window();
    X11Window(const X11Window&) = delete;
    X11Window& operator=(const X11Window&) = delete;

    // Connects to the display DISPLAY names and maps a window with an inside of width x height;
    // false with one clear line in `error` when there is no usable display.
    bool open(int width, int height, const std::string& title, std::string& error);

    int screenWidth() const;
    int screenHeight() const;
    // The display's refresh rate in Hz, as RandR reports it (60 when it reports none).
    double refreshRate() const;
    // The connection's file descriptor, to wait on.
    int connection() const;

    // Whether events are waiting, reading what the connection holds without blocking.
    bool pending();
    // The next event of interest, if one is waiting.
    bool next(ViewerEvent& event);

    // The picture to fill before present(): width x height opaque ARGB values, rows top to bottom.
    std::uint32_t* frame(int width, int height);
    // Shows the picture and returns once the display has drawn it.
    void present();

    void showCursor(PointerShape shape);
    void flush();

    // The X CLIPBOARD selection. The window owns it with `text` and hands that to whoever asks,
    // until another client takes it.
    void ownClipboard(const std::u16string& text);
    // The text of the CLIPBOARD when another client owns it, asked for and waited on for up to
    // `timeoutMs` (and as long for each piece of a large text); false when this window owns it,
    // nobody does, or no text came in time.
    bool fetchClipboard(std::u16string& text, int timeoutMs);

    // How the input method shows what it composes: through this window (on the spot: the
    // Composition events), in a window of its own, or not at all (no input method).
    enum class InputStyle { Absent, OwnWindow, OnTheSpot };
    InputStyle inputStyle() const;
    // Where the input method puts its candidate window: the caret, in window pixels.
    void setSpot(int x, int y);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace qvtxtool
