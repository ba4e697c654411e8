// keys: the keyboard state shared by the window procedure and the game.
//
// A TKeyArray holds one byte per Windows virtual-key code: 1 from the key's key-down
// message to its key-up message. The window procedure writes the open window's array;
// the shell points activeKeys at it after each window opening, and the shell's key check
// and the frame update read it through that pointer.
#pragma once

#include <cstdint>

using TKeyArray = uint8_t[256];

extern TKeyArray* activeKeys;
