/*
 * Talks to the X server for the viewer: Xlib events go in, and a queue of ViewerEvents in window
 * and screen terms comes out, while a picture and a cursor go the other way. open() must succeed
 * before the other methods are used, because they work on the connection it stores in Impl. next()
 * reads raw events and passes them through Impl::translate(), which may queue none, one or several
 * results. frame() hands out the pixel buffer that present() sends, and the same buffer later
 * repaints uncovered parts of the window.
 */
#include "X11Window.h"

#include "platform/win/Utf.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>

namespace qvtxtool {

namespace {

// The system's virtual-key codes for the keys the boxes understand.
constexpr int kVkBack = 8, kVkReturn = 13, kVkShift = 16, kVkControl = 17, kVkEscape = 27, kVkLeft = 37,
              kVkUp = 38, kVkRight = 39, kVkDown = 40, kVkDelete = 46;

// Keys forwarded as keys, not as text: the editing and arrow keys, and the modifiers.
int virtualKeyOf(KeySym sym)
{
    // Zero tells keyPress() that the key has no code here and may be text instead. Left and right
    // modifiers share one code, as do Return and the keypad's Enter.
    switch (sym) {
    case XK_Left:
        return kVkLeft;
    case XK_Up:
        return kVkUp;
    case XK_Right:
        return kVkRight;
    case XK_Down:
        return kVkDown;
    case XK_Return:
    case XK_KP_Enter:
        return kVkReturn;
    case XK_BackSpace:
        return kVkBack;
    case XK_Escape:
        return kVkEscape;
    case XK_Delete:
        return kVkDelete;
    case XK_Control_L:
    case XK_Control_R:
        return kVkControl;
    case XK_Shift_L:
    case XK_Shift_R:
        return kVkShift;
    default:
        return 0;
    }
}

// Typed text as characters: Tab and everything printable. Enter, Backspace and Escape make their
// characters as keys; other control characters (Delete's 0x7F) are no text.
std::u16string printable(const std::u16string& text)
{
    // Units from 0xA0 up pass unchanged, surrogates included, so a character above 0xFFFF keeps
    // both of its halves.
    std::u16string out;
    for (char16_t unit : text)
        if (!((unit < 0x20 && unit != u'\t') || (unit >= 0x7F && unit < 0xA0)))
            out += unit;
    return out;
}

// X's cursor font has no diagonal double arrows, so the two diagonal shapes borrow the corner
// cursors.
unsigned fontCursorOf(PointerShape shape)
{
    switch (shape) {
    case PointerShape::Move:
        return XC_fleur;
    case PointerShape::SizeWE:
        return XC_sb_h_double_arrow;
    case PointerShape::SizeNS:
        return XC_sb_v_double_arrow;
    case PointerShape::SizeNWSE:
        return XC_bottom_right_corner;
    case PointerShape::SizeNESW:
        return XC_bottom_left_corner;
    case PointerShape::Arrow:
        break;
    }
    return XC_left_ptr;
}

// Sizes the cursor cache, which is indexed by the PointerShape value. It must equal the number of
// enumerators: a new shape without a larger count would index past the array.
constexpr int kPointerShapes = 6;

} // namespace

// Owns the X resources and the state kept between events. Handles stay null or zero until open()
// creates them, so destruction also works after an open() that failed halfway.
struct X11Window::Impl {
    Display* display = nullptr;
    Window window = 0;
    Atom deleteWindow = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    XIM im = nullptr;
    XIC ic = nullptr;
    // Describes the memory of `pixels` to Xlib without owning it, so it has to be dropped before
    // the vector is reassigned.
    XImage* image = nullptr;
    std::vector<std::uint32_t> pixels;
    int imageWidth = 0, imageHeight = 0;
    Cursor cursors[kPointerShapes] = {};
    // The index of the cursor last set on the window; -1 matches no shape, so the first
    // showCursor() always takes effect.
    int shownCursor = -1;
    // False until the first placement is queued, so that one is reported even if it equals the
    // zeros below.
    bool placed = false;
    int x = 0, y = 0, width = 0, height = 0;
    // The keys forwarded as held, by keycode, so each release matches its press.
    std::map<unsigned, int> heldKeys;
    // Translated events wait here in arrival order until next() hands them out one at a time.
    std::deque<ViewerEvent> queued;

    // Releases in reverse dependency: the input context before its input method, and the
    // connection last because the other calls need it.
    ~Impl()
    {
        if (!display)
            return;
        dropImage();
        for (Cursor c : cursors)
            if (c)
                XFreeCursor(display, c);
        if (ic)
            XDestroyIC(ic);
        if (im)
            XCloseIM(im);
        if (gc)
            XFreeGC(display, gc);
        if (window)
            XDestroyWindow(display, window);
        XCloseDisplay(display);
    }

    // XDestroyImage would free the data pointer as well, so it is cleared first. Calling this
    // without an image does nothing.
    void dropImage()
    {
        if (!image)
            return;
        image->data = nullptr; // the pixels belong to the vector
        XDestroyImage(image);
        image = nullptr;
    }

    // Needs the window to exist, since the input context is bound to it. When no input method
    // opens, `ic` stays null and keyPress() takes its fallback path.
    void openInputMethod()
    {
        // Text arrives as UTF-8 whatever the locale; a locale without multibyte text falls back to C.UTF-8,
        // so that the input method can compose any character.
        const char* locale = std::setlocale(LC_CTYPE, "");
        if (!locale || !XSupportsLocale() || std::strcmp(locale, "C") == 0 || std::strcmp(locale, "POSIX") == 0)
            std::setlocale(LC_CTYPE, "C.UTF-8");
        if (!XSetLocaleModifiers(""))
            XSetLocaleModifiers("@im=none");
        im = XOpenIM(display, nullptr, nullptr, nullptr);
        // The configured input method may not be running; the second try uses Xlib's built-in one.
        if (!im) {
            XSetLocaleModifiers("@im=none");
            im = XOpenIM(display, nullptr, nullptr, nullptr);
        }
        if (im)
            ic = XCreateIC(im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, window,
                           XNFocusWindow, window, nullptr);
    }

    void push(ViewerEvent::Kind kind) { queued.push_back(ViewerEvent{kind}); }

    void pushKey(ViewerEvent::Kind kind, int virtualKey)
    {
        ViewerEvent e{kind};
        e.virtualKey = virtualKey;
        queued.push_back(e);
    }

    void pushPointer(ViewerEvent::Kind kind, int px, int py)
    {
        ViewerEvent e{kind};
        e.x = px;
        e.y = py;
        queued.push_back(e);
    }

    // Turns a press into a shortcut, a key or text, in that order of preference. Only presses sent
    // as keys enter heldKeys, so shortcuts and typed text produce no KeyUp later.
    void keyPress(XEvent& xe)
    {
        // Index 0 is the keysym without Shift, so Ctrl+Shift+S is matched as XK_s too.
        KeySym sym = XLookupKeysym(&xe.xkey, 0);
        bool control = (xe.xkey.state & ControlMask) != 0;
        int key = virtualKeyOf(sym);
        if (control && sym >= XK_a && sym <= XK_z) {
            if (sym == XK_s)
                return push(ViewerEvent::Kind::Export);
            if (sym == XK_q)
                return push(ViewerEvent::Kind::Quit);
            // Letters use their upper-case ASCII code as virtual key: Ctrl+C gives 'A' + 2 = 67,
            // which is 'C'.
            key = 'A' + static_cast<int>(sym - XK_a);
        }
        if (key) {
            // Stored by keycode because the release may look different: if Ctrl is let go before
            // C, the release still reports 67. A repeated press overwrites the same entry and
            // sends another KeyDown.
            heldKeys[xe.xkey.keycode] = key;
            return pushKey(ViewerEvent::Kind::KeyDown, key);
        }
        // Other Ctrl combinations, such as Ctrl+1, are neither keys nor text.
        if (control)
            return;
        ViewerEvent e{ViewerEvent::Kind::Text};
        char buffer[64];
        KeySym looked = NoSymbol;
        if (ic) {
            Status status = 0;
            std::vector<char> big;
            char* bytes = buffer;
            int n = Xutf8LookupString(ic, &xe.xkey, buffer, sizeof buffer, &looked, &status);
            // On overflow n is the size needed and the text is not yet delivered, so the lookup is
            // repeated with a buffer that large.
            if (status == XBufferOverflow) {
                big.resize(static_cast<std::size_t>(n));
                bytes = big.data();
                n = Xutf8LookupString(ic, &xe.xkey, bytes, n, &looked, &status);
            }
            // Other statuses mean the press gave no characters, and the buffer must not be read as
            // text.
            if (status == XLookupChars || status == XLookupBoth)
                e.text = printable(qvtx::win::utf8ToUtf16(std::string(bytes, static_cast<std::size_t>(n))));
        } else {
            // Without an input method: Latin-1 text, or the character a Unicode keysym names.
            int n = XLookupString(&xe.xkey, buffer, sizeof buffer, &looked, nullptr);
            std::u16string text;
            // Unicode keysyms are 0x01000000 plus the code point: 0x010020AC becomes 0x20AC, the
            // euro sign. Code points above 0xFFFF do not fit one UTF-16 unit and are not taken
            // from the keysym.
            if ((looked & 0xFF000000u) == 0x01000000u && (looked & 0x00FFFFFFu) <= 0xFFFF)
                text = static_cast<char16_t>(looked & 0xFFFF);
            else
                for (int i = 0; i < n; ++i)
                    text += static_cast<char16_t>(static_cast<unsigned char>(buffer[i]));
            e.text = printable(text);
        }
        // Keys without characters, such as F1, leave the text empty and queue nothing.
        if (!e.text.empty())
            queued.push_back(e);
    }
    void keyRelease(XEvent& xe)
    {
        // Absent when the press was text or a shortcut, or when losing focus already released the
        // key.
        auto held = heldKeys.find(xe.xkey.keycode);
        if (held == heldKeys.end())
            return;
        pushKey(ViewerEvent::Kind::KeyUp, held->second);
        heldKeys.erase(held);
    }

    // A window that loses the keyboard lets go of every key it held.
    void releaseKeys()
    {
        for (const auto& [code, key] : heldKeys)
            pushKey(ViewerEvent::Kind::KeyUp, key);
        heldKeys.clear();
    }

    // Queues a Placed event when the window's position or inner size differs from the last one
    // reported.
    void configured(int newWidth, int newHeight)
    {
        int rx = 0, ry = 0;
        Window child = 0;
        // A window manager may put the window inside a frame, which makes the event's own
        // coordinates relative to that frame. Translating the window's origin to the root gives
        // the screen position.
        XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &rx, &ry, &child);
        if (placed && rx == x && ry == y && newWidth == width && newHeight == height)
            return;
        placed = true;
        x = rx;
        y = ry;
        width = newWidth;
        height = newHeight;
        ViewerEvent e{ViewerEvent::Kind::Placed};
        e.x = x;
        e.y = y;
        e.width = width;
        e.height = height;
        queued.push_back(e);
    }

    // Repaints an uncovered area from the last picture. Before the first frame() there is none,
    // and the server has already filled the area with the black background.
    void exposed(const XExposeEvent& ex)
    {
        if (!image)
            return;
        // Clips to the picture, which may be smaller than the window after a resize: with an image
        // 100 wide, an exposure at x 90 of width 30 gives right = 100, so 10 columns are sent.
        int right = std::min(ex.x + ex.width, imageWidth), bottom = std::min(ex.y + ex.height, imageHeight);
        if (right > ex.x && bottom > ex.y)
            XPutImage(display, window, gc, image, ex.x, ex.y, ex.x, ex.y, static_cast<unsigned>(right - ex.x),
                      static_cast<unsigned>(bottom - ex.y));
    }

    void translate(XEvent& xe)
    {
        // The input method sees each event first and may keep it, for instance while a dead key
        // waits for its letter. Handling such an event here as well would type it twice.
        if (XFilterEvent(&xe, None))
            return;
        switch (xe.type) {
        case MotionNotify:
            return pushPointer(ViewerEvent::Kind::Motion, xe.xmotion.x, xe.xmotion.y);
        case ButtonPress:
            if (xe.xbutton.button == Button1)
                pushPointer(ViewerEvent::Kind::ButtonDown, xe.xbutton.x, xe.xbutton.y);
            return;
        case ButtonRelease:
            if (xe.xbutton.button == Button1)
                pushPointer(ViewerEvent::Kind::ButtonUp, xe.xbutton.x, xe.xbutton.y);
            return;
        case KeyPress:
            return keyPress(xe);
        case KeyRelease:
            return keyRelease(xe);
        case FocusIn:
            if (ic)
                XSetICFocus(ic);
            return;
        case FocusOut:
            if (ic)
                XUnsetICFocus(ic);
            return releaseKeys();
        case ConfigureNotify:
            return configured(xe.xconfigure.width, xe.xconfigure.height);
        // Reports the first placement even if no ConfigureNotify arrives; the viewer presents
        // nothing until it has one.
        case MapNotify: {
            XWindowAttributes attributes{};
            XGetWindowAttributes(display, window, &attributes);
            return configured(attributes.width, attributes.height);
        }
        case Expose:
            return exposed(xe.xexpose);
        case MappingNotify:
            // Refreshes Xlib's cached keyboard mapping, so later key lookups follow a changed
            // layout.
            XRefreshKeyboardMapping(&xe.xmapping);
            return;
        case ClientMessage:
            // Only queues the request; the window stays until Impl is destroyed.
            if (static_cast<Atom>(xe.xclient.data.l[0]) == deleteWindow)
                push(ViewerEvent::Kind::Close);
            return;
        default:
            return;
        }
    }
};

X11Window::X11Window() : impl_(std::make_unique<Impl>()) {}

X11Window::~X11Window() = default;

bool X11Window::open(int width, int height, const std::string& title, std::string& error)
{
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) {
        error = "no X display: DISPLAY is not set (run on a desktop, or under xvfb-run)";
        return false;
    }
    Impl& d = *impl_;
    // A null name makes Xlib read DISPLAY itself; `name` serves the check above and the messages.
    d.display = XOpenDisplay(nullptr);
    if (!d.display) {
        error = std::string("cannot open the X display ") + name;
        return false;
    }
    int screen = DefaultScreen(d.display);
    d.visual = DefaultVisual(d.display, screen);
    d.depth = DefaultDepth(d.display, screen);
    // frame() values go to the server without colour conversion, so the visual must hold red,
    // green and blue exactly where 0xAARRGGBB has them.
    if (d.visual->c_class != TrueColor || d.depth < 24 || d.visual->red_mask != 0xFF0000 ||
        d.visual->green_mask != 0xFF00 || d.visual->blue_mask != 0xFF) {
        error = std::string("the X display ") + name + " does not show 24-bit true colour";
        return false;
    }
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(d.display, screen);
    attributes.event_mask = ExposureMask | StructureNotifyMask | PointerMotionMask | ButtonPressMask |
                            ButtonReleaseMask | KeyPressMask | KeyReleaseMask | FocusChangeMask;
    d.window = XCreateWindow(d.display, DefaultRootWindow(d.display), 0, 0, static_cast<unsigned>(width),
                             static_cast<unsigned>(height), 0, d.depth, InputOutput, d.visual,
                             CWBackPixel | CWEventMask, &attributes);
    XSizeHints* hints = XAllocSizeHints();
    hints->flags = PSize | PMinSize;
    hints->width = width;
    hints->height = height;
    hints->min_width = 64;
    hints->min_height = 36;
    XClassHint* classHint = XAllocClassHint();
    char className[] = "qvtx";
    classHint->res_name = className;
    classHint->res_class = className;
    Xutf8SetWMProperties(d.display, d.window, title.c_str(), title.c_str(), nullptr, 0, hints, nullptr, classHint);
    XFree(hints);
    XFree(classHint);
    // Without this protocol a window manager closes the window by cutting the connection, and no
    // Close event would arrive.
    d.deleteWindow = XInternAtom(d.display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(d.display, d.window, &d.deleteWindow, 1);
    d.gc = XCreateGC(d.display, d.window, 0, nullptr);
    // Held keys repeat as presses alone, the way the system's keyboard repeats.
    XkbSetDetectableAutoRepeat(d.display, True, nullptr);
    d.openInputMethod();
    // The input method may need further event types. XSelectInput replaces the whole mask, so the
    // window's own mask is combined with them.
    if (d.ic) {
        long filtered = 0;
        XGetICValues(d.ic, XNFilterEvents, &filtered, nullptr);
        XSelectInput(d.display, d.window, attributes.event_mask | filtered);
    }
    // Mapped last, once hints, protocols and event mask are in place, so the window manager finds
    // them and the first events are not missed.
    XMapWindow(d.display, d.window);
    XFlush(d.display);
    return true;
}

int X11Window::screenWidth() const
{
    return DisplayWidth(impl_->display, DefaultScreen(impl_->display));
}

int X11Window::screenHeight() const
{
    return DisplayHeight(impl_->display, DefaultScreen(impl_->display));
}

// The result is always positive, so the viewer can divide by it: 60 Hz gives 1000 / 60, rounded to
// 17 ms a frame.
double X11Window::refreshRate() const
{
    int eventBase = 0, errorBase = 0;
    double rate = 0;
    if (XRRQueryExtension(impl_->display, &eventBase, &errorBase)) {
        if (XRRScreenConfiguration* config = XRRGetScreenInfo(impl_->display, DefaultRootWindow(impl_->display))) {
            rate = XRRConfigCurrentRate(config);
            XRRFreeScreenConfigInfo(config);
        }
    }
    return rate > 0 ? rate : 60.0;
}

// Xlib may already have read events into its own queue, where polling the descriptor does not show
// them. Check pending() before sleeping on it.
int X11Window::connection() const
{
    return ConnectionNumber(impl_->display);
}

// True does not promise an event from next(), as the waiting X events may translate to nothing.
bool X11Window::pending()
{
    return !impl_->queued.empty() || XPending(impl_->display) > 0;
}

bool X11Window::next(ViewerEvent& event)
{
    Impl& d = *impl_;
    // Reads X events only while nothing is queued, which keeps the order, and goes on past those
    // that translate to nothing.
    while (d.queued.empty() && XPending(d.display) > 0) {
        XEvent xe;
        XNextEvent(d.display, &xe);
        d.translate(xe);
    }
    if (d.queued.empty())
        return false;
    event = d.queued.front();
    d.queued.pop_front();
    return true;
}

// Returns the same buffer, with its old contents, while the size stays the same. A new size
// invalidates the earlier pointer and starts with opaque black.
std::uint32_t* X11Window::frame(int width, int height)
{
    Impl& d = *impl_;
    if (!d.image || width != d.imageWidth || height != d.imageHeight) {
        d.dropImage();
        d.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xFF000000u);
        d.image = XCreateImage(d.display, d.visual, static_cast<unsigned>(d.depth), ZPixmap, 0,
                               reinterpret_cast<char*>(d.pixels.data()), static_cast<unsigned>(width),
                               static_cast<unsigned>(height), 32, width * 4);
        // The pixels are 32-bit values in this machine's byte order; Xlib reorders them for the server.
        const std::uint32_t probe = 1;
        // The lowest byte of 1 comes first in memory on a little-endian machine, so a nonzero
        // first byte means LSBFirst.
        unsigned char first = 0;
        std::memcpy(&first, &probe, 1);
        if (d.image)
            d.image->byte_order = first ? LSBFirst : MSBFirst;
        d.imageWidth = width;
        d.imageHeight = height;
    }
    return d.pixels.data();
}

// The buffer keeps the picture afterwards, so exposed() can repaint from it without a new capture.
void X11Window::present()
{
    Impl& d = *impl_;
    if (!d.image)
        return;
    XPutImage(d.display, d.window, d.gc, d.image, 0, 0, 0, 0, static_cast<unsigned>(d.imageWidth),
              static_cast<unsigned>(d.imageHeight));
    // Whoever looks at the screen next sees the picture.
    XSync(d.display, False);
}

void X11Window::showCursor(PointerShape shape)
{
    Impl& d = *impl_;
    int index = static_cast<int>(shape);
    if (index == d.shownCursor)
        return;
    // Cursors are created on first use and kept for reuse until the destructor frees them.
    if (!d.cursors[index])
        d.cursors[index] = XCreateFontCursor(d.display, fontCursorOf(shape));
    XDefineCursor(d.display, d.window, d.cursors[index]);
    d.shownCursor = index;
}

// Xlib buffers requests such as a cursor change; without a flush before sleeping they could stay
// unsent until the next event.
void X11Window::flush()
{
    XFlush(impl_->display);
}

} // namespace qvtxtool
