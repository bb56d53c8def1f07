#include "platform/win/KeyState.h"

#include <bitset>

namespace {

struct State {
    POINT cursor{0, 0};
    // Keys and buttons as the devices hold them now, and as of the last input message read from
    // the queue (what GetKeyState and TranslateMessage see).
    std::bitset<256> held;
    std::bitset<256> heldAtMessage;
};

State state;

} // namespace

BOOL GetCursorPos(POINT* point)
{
    if (!point)
        return FALSE;
    *point = state.cursor;
    return TRUE;
}

short GetKeyState(int key)
{
    return key >= 0 && key < 256 && state.heldAtMessage.test(static_cast<std::size_t>(key)) ? static_cast<short>(0x8000)
                                                                                          : 0;
}

short GetAsyncKeyState(int key)
{
    return qvtx::win::keyHeld(static_cast<UINT>(key)) ? static_cast<short>(0x8000) : 0;
}

namespace qvtx::win {

POINT cursorPosition()
{
    return state.cursor;
}

void placeCursor(POINT point)
{
    state.cursor = point;
}

bool keyHeld(UINT key)
{
    return key < 256 && state.held.test(key);
}

void holdKey(UINT key, bool down)
{
    if (key < 256)
        state.held.set(key, down);
}

void noteInputMessage(const MSG& msg)
{
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
        if (msg.wParam < 256)
            state.heldAtMessage.set(msg.wParam, msg.message == WM_KEYDOWN);
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
        state.heldAtMessage.set(VK_LBUTTON, msg.message != WM_LBUTTONUP);
        break;
    default:
        break;
    }
}

WCHAR keyCharacter(UINT key)
{
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool control = GetKeyState(VK_CONTROL) < 0;
    if (key >= 'A' && key <= 'Z') {
        if (control)
            return static_cast<WCHAR>(key - 'A' + 1);
        return static_cast<WCHAR>(shift ? key : key - 'A' + 'a');
    }
    if (control)
        return 0;
    if (key >= '0' && key <= '9') {
        static const char shifted[] = ")!@#$%^&*(";
        return static_cast<WCHAR>(shift ? shifted[key - '0'] : key);
    }
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9)
        return static_cast<WCHAR>('0' + (key - VK_NUMPAD0));
    switch (key) {
    case VK_SPACE:
        return u' ';
    case VK_RETURN:
        return u'\r';
    case VK_BACK:
        return 0x08;
    case VK_TAB:
        return u'\t';
    case VK_ESCAPE:
        return 0x1B;
    default:
        break;
    }
    struct Punctuation {
        UINT key;
        char plain;
        char shifted;
    };
    static const Punctuation punctuation[] = {
        {0xBA, ';', ':'}, {0xBB, '=', '+'}, {0xBC, ',', '<'}, {0xBD, '-', '_'}, {0xBE, '.', '>'},
        {0xBF, '/', '?'}, {0xC0, '`', '~'}, {0xDB, '[', '{'}, {0xDC, '\\', '|'}, {0xDD, ']', '}'},
        {0xDE, '\'', '"'},
    };
    for (const Punctuation& p : punctuation)
        if (p.key == key)
            return static_cast<WCHAR>(shift ? p.shifted : p.plain);
    return 0;
}

void resetKeyState()
{
    state = State{};
}

} // namespace qvtx::win
