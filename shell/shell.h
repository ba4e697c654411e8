// shell: the program's outer control flow.
//
// ShellMain(instance) asks "Would You Like To Run In Fullscreen Mode?", registers the window
// class and runs window cycles until the program is to end: open the window (window.h), set
// the fixed render state, run the message loop, close the window. The loop handles one waiting
// message per pass, or, with the queue empty and the window visible, checks Esc and F1 and runs
// one GameFrame with a buffer swap; while the window is minimized it sleeps until a message
// comes. A cycle ends at WM_QUIT: after Esc or a close request appRunning is clear and the
// program ends; after F1 (WM_SWITCHMODE) the window procedure has flipped wantFullscreen and a
// new window opens in that mode, after which the game gets its textures and culling back in the
// new context. At the end the class is unregistered and the game's objects are released.
//
// InitRenderState remembers the open window and its key array (activeWindow, activeKeys) and
// sets the fixed state of the current context: clear colour 0.3/0.3/0.3/0.5, clear depth 1,
// depth test with GL_LEQUAL, smooth shading, nicest perspective correction.
// HandleShellKeys: Esc held -> RequestQuit; then F1 held -> RequestModeSwitch.
// RequestQuit posts WM_QUIT to the record's window and clears appRunning; RequestModeSwitch
// posts WM_SWITCHMODE.
#pragma once

#include "platform/winapi.h"
#include "shell/keys.h"
#include "shell/window.h"

// Asks the window procedure to switch the display mode; no parameters.
constexpr UINT WM_SWITCHMODE = WM_USER + 1;

extern bool appRunning;
extern bool wantFullscreen;
extern TWindowState* activeWindow;

void ShellMain(HINSTANCE instance);
void InitRenderState(TWindowState* window, TKeyArray* keys);
void HandleShellKeys();
void RequestQuit(TWindowState* window);
void RequestModeSwitch(TWindowState* window);
