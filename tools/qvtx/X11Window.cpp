#include "X11Window.h"

#include "platform/win/Utf.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <map>
#include <poll.h>

namespace qvtxtool {

namespace {

// The system's virtual-key codes for the keys the boxes understand.
constexpr int kVkBack = 8, kVkReturn = 13, kVkShift = 16, kVkControl = 17, kVkEscape = 27, kVkEnd = 35,
              kVkHome = 36, kVkLeft = 37, kVkUp = 38, kVkRight = 39, kVkDown = 40, kVkDelete = 46;

// Keys forwarded as keys, not as text: the editing and arrow keys, and the modifiers.
int virtualKeyOf(KeySym sym)
{
    switch (sym) {
    case XK_Left:
        return kVkLeft;
    case XK_Up:
        return kVkUp;
    case XK_Right:
        return kVkRight;
    case XK_Down:
        return kVkDown;
    case XK_Home:
    case XK_KP_Home:
        return kVkHome;
    case XK_End:
    case XK_KP_End:
        return kVkEnd;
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

// What a selection's owner hands over: at most this many bytes, in pieces when it must (INCR). A
// box takes 1023 units, the library's clipboard a million.
constexpr std::size_t kMaxSelectionBytes = std::size_t(8) << 20;

std::u16string fromLatin1(const unsigned char* bytes, std::size_t n)
{
    std::u16string text;
    for (std::size_t i = 0; i < n; ++i)
        text += static_cast<char16_t>(bytes[i]);
    return text;
}

std::string toLatin1(const std::u16string& text)
{
    std::string out;
    for (char16_t unit : text)
        out += unit < 0x100 ? static_cast<char>(unit) : '?';
    return out;
}

std::u16string fromCodePoints(const std::u32string& chars, std::size_t from, std::size_t to)
{
    std::u16string text;
    for (std::size_t i = from; i < to && i < chars.size(); ++i) {
        char32_t c = chars[i];
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;
        if (c >= 0x10000) {
            text += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            text += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            text += static_cast<char16_t>(c);
        }
    }
    return text;
}

// The characters of an input method's text, wide or in the locale's multibyte encoding.
std::u32string charactersOf(const XIMText& text)
{
    std::u32string chars;
    if (text.encoding_is_wchar) {
        if (text.string.wide_char)
            for (unsigned short i = 0; i < text.length && text.string.wide_char[i]; ++i)
                chars += static_cast<char32_t>(text.string.wide_char[i]);
        return chars;
    }
    if (!text.string.multi_byte)
        return chars;
    std::mbstate_t state{};
    const char* bytes = text.string.multi_byte;
    std::size_t left = std::strlen(bytes);
    while (left > 0) {
        wchar_t c = 0;
        const std::size_t n = std::mbrtowc(&c, bytes, left, &state);
        // A byte that starts no character, or a character cut off at the end.
        if (n == static_cast<std::size_t>(-1)) {
            chars += U'\uFFFD';
            ++bytes;
            --left;
            state = std::mbstate_t{};
            continue;
        }
        if (n == 0 || n == static_cast<std::size_t>(-2)) {
            chars += U'\uFFFD';
            break;
        }
        chars += static_cast<char32_t>(c);
        bytes += n;
        left -= n;
    }
    return chars;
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

struct X11Window::Impl {
    Display* display = nullptr;
    Window window = 0;
    Atom deleteWindow = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    XIM im = nullptr;
    XIC ic = nullptr;
    XImage* image = nullptr;
    std::vector<std::uint32_t> pixels;
    int imageWidth = 0, imageHeight = 0;
    Cursor cursors[kPointerShapes] = {};
    int shownCursor = -1;
    bool placed = false;
    int x = 0, y = 0, width = 0, height = 0;
    // The keys forwarded as held, by keycode, so each release matches its press.
    std::map<unsigned, int> heldKeys;
    std::deque<ViewerEvent> queued;
    // The time of the last input event, which selections are taken and asked for at.
    Time lastTime = CurrentTime;

    // The CLIPBOARD: its atoms, and the text this window hands out while it owns it.
    Atom clipboard = 0, utf8String = 0, targets = 0, textAtom = 0, incr = 0, transfer = 0;
    bool owning = false;
    std::u16string owned;

    // The composition the input method draws here, by characters with their looks.
    bool onTheSpot = false;
    XICCallback preeditStart{};
    XIMCallback preeditDone{}, preeditDraw{}, preeditCaret{};
    std::u32string preedit;
    std::vector<XIMFeedback> preeditLooks;
    int preeditCaretAt = 0;
    int spotX = -1, spotY = -1;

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
        if (!im) {
            XSetLocaleModifiers("@im=none");
            im = XOpenIM(display, nullptr, nullptr, nullptr);
        }
        if (!im)
            return;
        if (offersOnTheSpot()) {
            preeditStart = XICCallback{reinterpret_cast<XPointer>(this), &Impl::started};
            preeditDone = XIMCallback{reinterpret_cast<XPointer>(this), &Impl::done};
            preeditDraw = XIMCallback{reinterpret_cast<XPointer>(this), &Impl::drawn};
            preeditCaret = XIMCallback{reinterpret_cast<XPointer>(this), &Impl::caretMoved};
            XVaNestedList callbacks =
                XVaCreateNestedList(0, XNPreeditStartCallback, &preeditStart, XNPreeditDoneCallback, &preeditDone,
                                    XNPreeditDrawCallback, &preeditDraw, XNPreeditCaretCallback, &preeditCaret, nullptr);
            ic = XCreateIC(im, XNInputStyle, XIMPreeditCallbacks | XIMStatusNothing, XNClientWindow, window,
                           XNFocusWindow, window, XNPreeditAttributes, callbacks, nullptr);
            XFree(callbacks);
            onTheSpot = ic != nullptr;
        }
        // Otherwise the input method shows its composition in a window of its own.
        if (!ic)
            ic = XCreateIC(im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, window,
                           XNFocusWindow, window, nullptr);
    }

    bool offersOnTheSpot() const
    {
        XIMStyles* styles = nullptr;
        if (XGetIMValues(im, XNQueryInputStyle, &styles, nullptr) || !styles)
            return false;
        bool offered = false;
        for (unsigned short i = 0; i < styles->count_styles; ++i)
            offered = offered || styles->supported_styles[i] == (XIMPreeditCallbacks | XIMStatusNothing);
        XFree(styles);
        return offered;
    }

    // The input method's composition, as the library takes it: UTF-16, the caret and the segment
    // being converted (the first run it shows reversed or highlighted) in units.
    void pushComposition()
    {
        ViewerEvent e{ViewerEvent::Kind::Composition};
        const std::size_t caretAt = std::min<std::size_t>(static_cast<std::size_t>(std::max(preeditCaretAt, 0)), preedit.size());
        e.text = fromCodePoints(preedit, 0, preedit.size());
        e.caret = static_cast<int>(fromCodePoints(preedit, 0, caretAt).size());
        std::size_t first = 0;
        while (first < preeditLooks.size() && !(preeditLooks[first] & (XIMReverse | XIMHighlight)))
            ++first;
        std::size_t end = first;
        while (end < preeditLooks.size() && (preeditLooks[end] & (XIMReverse | XIMHighlight)))
            ++end;
        if (end > first) {
            e.segmentStart = static_cast<int>(fromCodePoints(preedit, 0, first).size());
            e.segmentLength = static_cast<int>(fromCodePoints(preedit, first, end).size());
        }
        queued.push_back(e);
    }

    static Bool started(XIC, XPointer self, XPointer)
    {
        Impl& d = *reinterpret_cast<Impl*>(self);
        d.preedit.clear();
        d.preeditLooks.clear();
        d.preeditCaretAt = 0;
        return -1; // no limit on the composition's length
    }

    // The three callbacks below get the input context first, which Xlib's callback type calls the
    // input method.
    static void done(XIM, XPointer self, XPointer)
    {
        Impl& d = *reinterpret_cast<Impl*>(self);
        d.preedit.clear();
        d.preeditLooks.clear();
        d.preeditCaretAt = 0;
        d.push(ViewerEvent::Kind::CompositionEnd);
    }

    // Characters [chg_first, chg_first + chg_length) of the composition are replaced by the text
    // given (none: removed); a text without a string changes only the looks of its characters.
    static void drawn(XIM, XPointer self, XPointer data)
    {
        Impl& d = *reinterpret_cast<Impl*>(self);
        const auto* draw = reinterpret_cast<const XIMPreeditDrawCallbackStruct*>(data);
        const std::size_t size = d.preedit.size();
        const std::size_t first = std::min<std::size_t>(static_cast<std::size_t>(std::max(draw->chg_first, 0)), size);
        const std::size_t length =
            std::min<std::size_t>(static_cast<std::size_t>(std::max(draw->chg_length, 0)), size - first);
        const XIMText* text = draw->text;
        const bool hasString = text && (text->encoding_is_wchar ? text->string.wide_char != nullptr
                                                                : text->string.multi_byte != nullptr);
        if (text && !hasString) {
            for (unsigned short i = 0; text->feedback && i < text->length && first + i < size; ++i)
                d.preeditLooks[first + i] = text->feedback[i];
        } else {
            const std::u32string inserted = text ? charactersOf(*text) : std::u32string();
            std::vector<XIMFeedback> looks(inserted.size(), XIMUnderline);
            for (std::size_t i = 0; text && text->feedback && i < inserted.size() && i < text->length; ++i)
                looks[i] = text->feedback[i];
            d.preedit.replace(first, length, inserted);
            d.preeditLooks.erase(d.preeditLooks.begin() + static_cast<std::ptrdiff_t>(first),
                                 d.preeditLooks.begin() + static_cast<std::ptrdiff_t>(first + length));
            d.preeditLooks.insert(d.preeditLooks.begin() + static_cast<std::ptrdiff_t>(first), looks.begin(), looks.end());
        }
        d.preeditCaretAt = draw->caret;
        d.pushComposition();
    }

    static void caretMoved(XIM, XPointer self, XPointer data)
    {
        Impl& d = *reinterpret_cast<Impl*>(self);
        auto* move = reinterpret_cast<XIMPreeditCaretCallbackStruct*>(data);
        const int size = static_cast<int>(d.preedit.size());
        switch (move->direction) {
        case XIMAbsolutePosition:
            d.preeditCaretAt = move->position;
            break;
        case XIMForwardChar:
            ++d.preeditCaretAt;
            break;
        case XIMBackwardChar:
            --d.preeditCaretAt;
            break;
        case XIMLineStart:
            d.preeditCaretAt = 0;
            break;
        case XIMLineEnd:
            d.preeditCaretAt = size;
            break;
        default:
            break;
        }
        d.preeditCaretAt = std::clamp(d.preeditCaretAt, 0, size);
        move->position = d.preeditCaretAt;
        d.pushComposition();
    }

    // Another client asks for the CLIPBOARD this window owns: its text as UTF-8 (or Latin-1), or
    // the list of forms it comes in.
    void serve(const XSelectionRequestEvent& request)
    {
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.display = display;
        reply.requestor = request.requestor;
        reply.selection = request.selection;
        reply.target = request.target;
        reply.time = request.time;
        reply.property = None;
        const Atom property = request.property == None ? request.target : request.property;
        if (owning && request.selection == clipboard) {
            if (request.target == targets) {
                const Atom forms[] = {targets, utf8String, textAtom, XA_STRING};
                XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(forms), 4);
                reply.property = property;
            } else if (request.target == utf8String || request.target == textAtom || request.target == XA_STRING) {
                const std::string bytes = request.target == XA_STRING ? toLatin1(owned) : qvtx::win::utf16ToUtf8(owned);
                // Within one request: a box's text is far smaller.
                if (bytes.size() + 256 < static_cast<std::size_t>(XMaxRequestSize(display)) * 4) {
                    XChangeProperty(display, request.requestor, property,
                                    request.target == XA_STRING ? XA_STRING : utf8String, 8, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
                    reply.property = property;
                }
            }
        }
        XSendEvent(display, request.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
    }

    // Waits up to `deadline` for an event of `type` on this window that `wanted` accepts; events of
    // other kinds stay queued.
    template <typename Wanted>
    bool waitFor(int type, std::chrono::steady_clock::time_point deadline, XEvent& event, Wanted wanted)
    {
        for (;;) {
            while (XCheckTypedWindowEvent(display, window, type, &event))
                if (wanted(event))
                    return true;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            pollfd fd{ConnectionNumber(display), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(left.count()));
            XEventsQueued(display, QueuedAfterReading);
        }
    }

    enum class Conversion { Done, Refused, Failed };

    // Asks the CLIPBOARD's owner for its text in `form` and reads what it put on the property,
    // in pieces when it sends them so (INCR). The owner has `patienceMs` to answer, and as long
    // again for each piece.
    Conversion convert(Atom form, int patienceMs, std::u16string& text)
    {
        using Clock = std::chrono::steady_clock;
        const auto patience = std::chrono::milliseconds(patienceMs);
        XDeleteProperty(display, window, transfer);
        XConvertSelection(display, clipboard, form, transfer, window, lastTime);
        XFlush(display);
        XEvent event;
        if (!waitFor(SelectionNotify, Clock::now() + patience, event,
                     [&](const XEvent& e) { return e.xselection.selection == clipboard; }))
            return Conversion::Failed;
        if (event.xselection.property == None)
            return Conversion::Refused;
        std::string bytes;
        Atom type = None;
        if (!readProperty(bytes, type))
            return Conversion::Failed;
        if (type == incr) {
            bytes.clear();
            for (;;) {
                if (!waitFor(PropertyNotify, Clock::now() + patience, event, [&](const XEvent& e) {
                        return e.xproperty.atom == transfer && e.xproperty.state == PropertyNewValue;
                    }))
                    return Conversion::Failed;
                std::string piece;
                if (!readProperty(piece, type))
                    return Conversion::Failed;
                // The owner's setting of the INCR property itself, read and deleted already.
                if (type == None)
                    continue;
                // The last piece is empty.
                if (piece.empty())
                    break;
                if (bytes.size() + piece.size() > kMaxSelectionBytes)
                    return Conversion::Failed;
                bytes += piece;
            }
        }
        text = type == XA_STRING ? fromLatin1(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size())
                                 : qvtx::win::utf8ToUtf16(bytes);
        return Conversion::Done;
    }

    // The transfer property's bytes, deleted once read (which asks an INCR owner for more).
    bool readProperty(std::string& bytes, Atom& type)
    {
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, window, transfer, 0, static_cast<long>(kMaxSelectionBytes / 4), True,
                               AnyPropertyType, &type, &format, &count, &after, &data) != Success)
            return false;
        if (data && format == 8)
            bytes.assign(reinterpret_cast<const char*>(data), count);
        if (data)
            XFree(data);
        return after == 0;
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

    void keyPress(XEvent& xe)
    {
        lastTime = xe.xkey.time;
        KeySym sym = XLookupKeysym(&xe.xkey, 0);
        bool control = (xe.xkey.state & ControlMask) != 0;
        int key = virtualKeyOf(sym);
        if (control && sym >= XK_a && sym <= XK_z) {
            if (sym == XK_s)
                return push(ViewerEvent::Kind::Export);
            if (sym == XK_q)
                return push(ViewerEvent::Kind::Quit);
            key = 'A' + static_cast<int>(sym - XK_a);
        }
        if (key) {
            heldKeys[xe.xkey.keycode] = key;
            return pushKey(ViewerEvent::Kind::KeyDown, key);
        }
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
            if (status == XBufferOverflow) {
                big.resize(static_cast<std::size_t>(n));
                bytes = big.data();
                n = Xutf8LookupString(ic, &xe.xkey, bytes, n, &looked, &status);
            }
            if (status == XLookupChars || status == XLookupBoth)
                e.text = printable(qvtx::win::utf8ToUtf16(std::string(bytes, static_cast<std::size_t>(n))));
        } else {
            // Without an input method: Latin-1 text, or the character a Unicode keysym names.
            int n = XLookupString(&xe.xkey, buffer, sizeof buffer, &looked, nullptr);
            std::u16string text;
            if ((looked & 0xFF000000u) == 0x01000000u && (looked & 0x00FFFFFFu) <= 0xFFFF)
                text = static_cast<char16_t>(looked & 0xFFFF);
            else
                for (int i = 0; i < n; ++i)
                    text += static_cast<char16_t>(static_cast<unsigned char>(buffer[i]));
            e.text = printable(text);
        }
        if (!e.text.empty())
            queued.push_back(e);
    }
    void keyRelease(XEvent& xe)
    {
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
        if (XFilterEvent(&xe, None))
            return;
        switch (xe.type) {
        case MotionNotify:
            return pushPointer(ViewerEvent::Kind::Motion, xe.xmotion.x, xe.xmotion.y);
        case ButtonPress:
            lastTime = xe.xbutton.time;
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
        case MapNotify: {
            XWindowAttributes attributes{};
            XGetWindowAttributes(display, window, &attributes);
            return configured(attributes.width, attributes.height);
        }
        case Expose:
            return exposed(xe.xexpose);
        case MappingNotify:
            XRefreshKeyboardMapping(&xe.xmapping);
            return;
        case ClientMessage:
            if (static_cast<Atom>(xe.xclient.data.l[0]) == deleteWindow)
                push(ViewerEvent::Kind::Close);
            return;
        case SelectionRequest:
            return serve(xe.xselectionrequest);
        case SelectionClear:
            if (xe.xselectionclear.selection == clipboard) {
                owning = false;
                owned.clear();
            }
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
    d.display = XOpenDisplay(nullptr);
    if (!d.display) {
        error = std::string("cannot open the X display ") + name;
        return false;
    }
    int screen = DefaultScreen(d.display);
    d.visual = DefaultVisual(d.display, screen);
    d.depth = DefaultDepth(d.display, screen);
    if (d.visual->c_class != TrueColor || d.depth < 24 || d.visual->red_mask != 0xFF0000 ||
        d.visual->green_mask != 0xFF00 || d.visual->blue_mask != 0xFF) {
        error = std::string("the X display ") + name + " does not show 24-bit true colour";
        return false;
    }
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(d.display, screen);
    attributes.event_mask = ExposureMask | StructureNotifyMask | PointerMotionMask | ButtonPressMask |
                            ButtonReleaseMask | KeyPressMask | KeyReleaseMask | FocusChangeMask | PropertyChangeMask;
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
    d.deleteWindow = XInternAtom(d.display, "WM_DELETE_WINDOW", False);
    d.clipboard = XInternAtom(d.display, "CLIPBOARD", False);
    d.utf8String = XInternAtom(d.display, "UTF8_STRING", False);
    d.targets = XInternAtom(d.display, "TARGETS", False);
    d.textAtom = XInternAtom(d.display, "TEXT", False);
    d.incr = XInternAtom(d.display, "INCR", False);
    d.transfer = XInternAtom(d.display, "QVTX_SELECTION", False);
    XSetWMProtocols(d.display, d.window, &d.deleteWindow, 1);
    d.gc = XCreateGC(d.display, d.window, 0, nullptr);
    // Held keys repeat as presses alone, the way the system's keyboard repeats.
    XkbSetDetectableAutoRepeat(d.display, True, nullptr);
    d.openInputMethod();
    if (d.ic) {
        long filtered = 0;
        XGetICValues(d.ic, XNFilterEvents, &filtered, nullptr);
        XSelectInput(d.display, d.window, attributes.event_mask | filtered);
    }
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

void X11Window::ownClipboard(const std::u16string& text)
{
    Impl& d = *impl_;
    d.owned = text;
    XSetSelectionOwner(d.display, d.clipboard, d.window, d.lastTime);
    d.owning = XGetSelectionOwner(d.display, d.clipboard) == d.window;
    XFlush(d.display);
}

bool X11Window::fetchClipboard(std::u16string& text, int timeoutMs)
{
    Impl& d = *impl_;
    const Window owner = XGetSelectionOwner(d.display, d.clipboard);
    if (owner == None || owner == d.window)
        return false;
    // UTF-8 first; an owner that has no UTF-8 gives Latin-1.
    Impl::Conversion done = d.convert(d.utf8String, timeoutMs, text);
    if (done == Impl::Conversion::Refused)
        done = d.convert(XA_STRING, timeoutMs, text);
    return done == Impl::Conversion::Done;
}

X11Window::InputStyle X11Window::inputStyle() const
{
    return impl_->onTheSpot ? InputStyle::OnTheSpot : impl_->ic ? InputStyle::OwnWindow : InputStyle::Absent;
}

void X11Window::setSpot(int x, int y)
{
    Impl& d = *impl_;
    if (!d.ic || (x == d.spotX && y == d.spotY))
        return;
    d.spotX = x;
    d.spotY = y;
    XPoint spot{static_cast<short>(std::clamp(x, -32768, 32767)), static_cast<short>(std::clamp(y, -32768, 32767))};
    XVaNestedList attributes = XVaCreateNestedList(0, XNSpotLocation, &spot, nullptr);
    XSetICValues(d.ic, XNPreeditAttributes, attributes, nullptr);
    XFree(attributes);
}

} // namespace qvtxtool
