// Message maps: a static table per class from message to member handler, searched from the most
// derived class to its bases. Each entry's thunk unpacks the message parameters the way the
// handler's signature expects and calls it on the window object.
#pragma once

#include "platform/afx/Geometry.h"
#include "platform/win/WinTypes.h"

class CWnd;

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    // What this returns becomes the message's result, so a thunk around a void handler has to
    // supply a value itself.
    LRESULT (*pfnThunk)(CWnd* wnd, WPARAM wParam, LPARAM lParam);
};

struct AFX_MSGMAP {
    // A function instead of a pointer to the map, so that a base's static map is built when the
    // search first reaches it. Null marks the root, where the search ends.
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;  // ends with an entry whose thunk is null
};

// Leaves the access level at protected, so members declared after it in the class are protected
// until another specifier follows. The static function lets a derived map name its base without an
// object; the virtual one starts a search at the object's real class.
#define DECLARE_MESSAGE_MAP()                                                                                \
protected:                                                                                                   \
    static const AFX_MSGMAP* GetThisMessageMap();                                                            \
    const AFX_MSGMAP* GetMessageMap() const override;

// Opens GetThisMessageMap and its table and leaves both open, so only entries may follow and
// END_MESSAGE_MAP must close them. The two aliases spare the other macros the class names; an
// empty map never uses ThisClass, hence the attribute. As the table sits inside a member function,
// its lambdas may call protected handlers.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                               \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }                        \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                                          \
    {                                                                                                        \
        using ThisClass [[maybe_unused]] = theClass;                                                         \
        using TheBaseClass = baseClass;                                                                      \
        static const AFX_MSGMAP_ENTRY entries[] = {

// The scan stops at the null thunk, not at message number 0, so this entry must stay last. The
// table and the map are static, which keeps the returned pointer valid after the call.
#define END_MESSAGE_MAP()                                                                                    \
    {0, nullptr}                                                                                             \
    }                                                                                                        \
    ;                                                                                                        \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, entries};                        \
    return &messageMap;                                                                                      \
    }

// The lambda captures nothing, so it converts to the plain function pointer the table holds. The
// cast is unchecked and relies on a map being reached only from an object of its class or a
// derived one. The void casts quiet warnings where a body leaves a parameter unused. A comma in
// the body must be inside parentheses, or the preprocessor takes it as another argument.
#define AFX_THUNK(message, body)                                                                             \
    {message, [](CWnd* wnd_, WPARAM wParam_, LPARAM lParam_) -> LRESULT {                                    \
         auto* self_ = static_cast<ThisClass*>(wnd_);                                                        \
         (void)self_;                                                                                        \
         (void)wParam_;                                                                                      \
         (void)lParam_;                                                                                      \
         body                                                                                                \
     }},

// The coordinates are signed 16-bit halves: with the mouse captured, a point left of or above the
// client area is negative, and an unsigned LOWORD would turn -5 into 65531.
#define AFX_POINT_LPARAM CPoint(GET_X_LPARAM(lParam_), GET_Y_LPARAM(lParam_))

// Any message, handled by `LRESULT memberFxn(WPARAM, LPARAM)`.
#define ON_MESSAGE(message, memberFxn) AFX_THUNK(message, return self_->memberFxn(wParam_, lParam_);)

// The void handlers here and below report 0 whatever they do. One that wants the system's own
// behaviour as well has to call Default().
#define ON_WM_TIMER() AFX_THUNK(WM_TIMER, self_->OnTimer(static_cast<UINT_PTR>(wParam_)); return 0;)
#define ON_WM_LBUTTONDOWN()                                                                                  \
    AFX_THUNK(WM_LBUTTONDOWN, self_->OnLButtonDown(static_cast<UINT>(wParam_), AFX_POINT_LPARAM); return 0;)
#define ON_WM_LBUTTONUP()                                                                                    \
    AFX_THUNK(WM_LBUTTONUP, self_->OnLButtonUp(static_cast<UINT>(wParam_), AFX_POINT_LPARAM); return 0;)
#define ON_WM_LBUTTONDBLCLK()                                                                                \
    AFX_THUNK(WM_LBUTTONDBLCLK, self_->OnLButtonDblClk(static_cast<UINT>(wParam_), AFX_POINT_LPARAM); return 0;)
#define ON_WM_MOUSEMOVE()                                                                                    \
    AFX_THUNK(WM_MOUSEMOVE, self_->OnMouseMove(static_cast<UINT>(wParam_), AFX_POINT_LPARAM); return 0;)
#define ON_WM_MOUSELEAVE() AFX_THUNK(WM_MOUSELEAVE, self_->OnMouseLeave(); return 0;)
// Unlike its neighbours, this entry passes the handler's result on, because a true value tells the
// system to stop looking for a cursor. The low word of lParam is the hit-test code, the high word
// the mouse message behind the request.
#define ON_WM_SETCURSOR()                                                                                    \
    AFX_THUNK(WM_SETCURSOR,                                                                                  \
              return self_->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(wParam_)),                   \
                                        LOWORD(static_cast<std::uintptr_t>(lParam_)),                        \
                                        HIWORD(static_cast<std::uintptr_t>(lParam_)));)
// The window in wParam is the one losing the focus. It may be null, and FromHandle then gives the
// handler null.
#define ON_WM_SETFOCUS()                                                                                     \
    AFX_THUNK(WM_SETFOCUS, self_->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam_))); return 0;)
// Here wParam is the window gaining the focus, null if there is none.
#define ON_WM_KILLFOCUS()                                                                                    \
    AFX_THUNK(WM_KILLFOCUS, self_->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam_))); return 0;)
// The handler gets the hot key's id, then the modifier keys from the low word, then the virtual
// key from the high word.
#define ON_WM_HOTKEY()                                                                                       \
    AFX_THUNK(WM_HOTKEY,                                                                                     \
              self_->OnHotKey(static_cast<UINT>(wParam_), LOWORD(static_cast<std::uintptr_t>(lParam_)),      \
                              HIWORD(static_cast<std::uintptr_t>(lParam_)));                                 \
              return 0;)
#define ON_WM_PAINT() AFX_THUNK(WM_PAINT, self_->OnPaint(); return 0;)
// The low word is the repeat count; the high word holds the scan code and the key state flags.
#define ON_WM_KEYDOWN()                                                                                      \
    AFX_THUNK(WM_KEYDOWN,                                                                                    \
              self_->OnKeyDown(static_cast<UINT>(wParam_), LOWORD(static_cast<std::uintptr_t>(lParam_)),     \
                               HIWORD(static_cast<std::uintptr_t>(lParam_)));                                \
              return 0;)
// Here wParam is a UTF-16 unit instead of a virtual key, so a character beyond the basic plane
// takes two messages.
#define ON_WM_CHAR()                                                                                         \
    AFX_THUNK(WM_CHAR,                                                                                       \
              self_->OnChar(static_cast<UINT>(wParam_), LOWORD(static_cast<std::uintptr_t>(lParam_)),        \
                            HIWORD(static_cast<std::uintptr_t>(lParam_)));                                   \
              return 0;)
