// The cursor and the keys and mouse buttons held: as the devices hold them now, and as of the input
// message read last from the queue. Input injection moves and presses them; the message queue, its
// translation of keys into characters and every caller of GetCursorPos read them.
#pragma once

#include "platform/win/WinTypes.h"

BOOL GetCursorPos(POINT* point);
// High bit set while the key (or mouse button VK_LBUTTON) is held: as of the input message read
// last (GetKeyState), or now (GetAsyncKeyState).
short GetKeyState(int key);
short GetAsyncKeyState(int key);

namespace qvtx::win {

POINT cursorPosition();
void placeCursor(POINT point);
bool keyHeld(UINT key);
void holdKey(UINT key, bool down);
// Brings the key state GetKeyState reports up to an input message read from the queue.
void noteInputMessage(const MSG& msg);
// The character a key makes with the keys held as of the last input message (US layout), 0 for
// none.
WCHAR keyCharacter(UINT key);
void resetKeyState();

} // namespace qvtx::win
