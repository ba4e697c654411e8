// shell: the program's outer control flow.
#pragma once

#include "platform/winapi.h"
#include "shell/keys.h"
#include "shell/window.h"

// Asks the window procedure to switch the display mode; no parameters.
constexpr UINT WM_SWITCHMODE = WM_USER + 1;

// The window's title; its version is the build's.
extern const char* const kWindowTitle;

// Clear after Esc or a close request: the program ends at the next WM_QUIT.
extern bool appRunning;
// The mode the next window opens in; F1 flips it.
extern bool wantFullscreen;
// The open window, for the shell's key check.
extern TWindowState* activeWindow;

// The whole program: asks "Would You Like To Run In Fullscreen Mode?", registers the window
// class and runs window cycles (open, fixed render state, message loop, close) until
// appRunning is clear. After F1 the next window opens in the other mode and the game gets its
// textures and culling back in the new context. At the end the class is unregistered and the
// game's objects are released. Returns the exit status: 0 when the user ended the program, 1
// when the window class could not be registered or a window could not be opened.
int ShellMain(HINSTANCE instance);

// The start values: the "OpenGL" class of this instance, and a closed 640 x 480 16-bit
// fullscreen window with the program's title whose key array is keys, no key held.
void InitShellRecords(HINSTANCE instance, TAppClass* appClass, TWindowState* window, TKeyArray* keys);

// One window cycle's loop: a waiting message per pass; with none and the window visible, the
// shell's keys, one GameFrame and a buffer swap; while minimized it sleeps until a message
// comes. Returns at WM_QUIT.
void RunMessageLoop(TWindowState* window, MSG* msg);

// Remembers the open window and its key array (activeWindow, activeKeys) and sets the fixed
// render state in the current context.
void InitRenderState(TWindowState* window, TKeyArray* keys);

// The state every new context gets: clear colour 0.3/0.3/0.3/0.5, clear depth 1, depth test
// with GL_LEQUAL, smooth shading, nicest perspective correction.
void SetFixedRenderState();

// Esc held -> RequestQuit; then F1 held -> RequestModeSwitch.
void HandleShellKeys();

// Posts WM_QUIT to the record's window and clears appRunning.
void RequestQuit(TWindowState* window);

// Posts WM_SWITCHMODE to the record's window.
void RequestModeSwitch(TWindowState* window);
