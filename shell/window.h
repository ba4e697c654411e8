// window: the program's one window with its device context, pixel format and OpenGL context.
#pragma once

#include <cstdint>

#include "platform/winapi.h"
#include "shell/keys.h"

struct TAppClass {
    HINSTANCE instance;
    const char* wndClassName;
};

struct TWindowSettings {
    TAppClass* appClass;
    const char* title;
    int32_t width;
    int32_t height;
    int32_t colorBits;
    bool fullscreen;
};

struct TWindowState {
    TKeyArray* keyState;
    HWND wnd;
    HDC dc;
    HGLRC glrc;
    TWindowSettings settings;
    bool visible;
    uint32_t lastTick;
};

// The display mode in force before the latest switch to fullscreen.
extern DEVMODEA savedDisplayMode;

// Registers the class a TAppClass names (ShellWindowProc, arrow cursor, own device context);
// on failure it shows "RegisterClassEx Failed!" and returns false.
bool RegisterAppClass(TAppClass* appClass);

// Switches the display to that fullscreen mode; false when the display refuses.
bool SwitchDisplayMode(int32_t width, int32_t height, int32_t bits);

// Opens a closed record's window. With settings.fullscreen it first switches to a fullscreen
// mode of the settings' size and depth (a refusal says "Mode Switch Failed.\nRunning In
// Windowed Mode.", clears settings.fullscreen and opens a window of the settings' outer size);
// otherwise the client area has the settings' size, at the top-left corner of the screen.
// Then a double-buffered RGBA context with 16 depth bits, made current; the window is shown,
// visible, its projection set, lastTick read and the key array cleared. On failure what was
// made is released, a switched mode put back, the cursor shown, and the record left closed.
bool OpenShellWindow(TWindowState* window);

// Releases context, device context and window and leaves fullscreen.
void CloseShellWindow(TWindowState* window);

// Keeps the key array and visibility, turns a close request into RequestQuit and
// WM_SWITCHMODE into a flip of wantFullscreen and a posted WM_QUIT, and refuses the screen
// saver and monitor power-down.
LRESULT CALLBACK ShellWindowProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);
