// window: the program's one window with its device context, pixel format and OpenGL context.
//
// RegisterAppClass registers the class a TAppClass names (ShellWindowProc, arrow cursor, own
// device context); on failure it shows "RegisterClassEx Failed!" and returns false.
// OpenShellWindow takes a closed TWindowState to open: it switches to a fullscreen display mode
// of the settings' size and depth when settings.fullscreen asks for it (when the display
// refuses, it says "Mode Switch Failed.\nRunning In Windowed Mode.", clears settings.fullscreen
// and opens a window whose outer size is the settings' size), otherwise it makes a normal window
// whose client area has the settings' size, at the top-left corner of the screen. It then gets
// the device context, sets a double-buffered RGBA pixel format with 16 depth bits, makes and
// activates the rendering context, shows the window, sets visible, the projection and lastTick
// and clears the key array. On failure it releases what it made, puts back a display mode it
// switched and shows the cursor again, and returns false with the record closed.
// CloseShellWindow releases context, device context and window and leaves fullscreen.
// SetupProjection sets the viewport and a 90-degree perspective (near 1, far 1000) for a client
// size. ShellWindowProc keeps the key array and visibility, turns a close request into
// RequestQuit and WM_SWITCHMODE into a flip of wantFullscreen and a posted WM_QUIT, and refuses
// the screen saver and monitor power-down.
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

bool RegisterAppClass(TAppClass* appClass);
bool SwitchDisplayMode(int32_t width, int32_t height, int32_t bits);
bool OpenShellWindow(TWindowState* window);
void CloseShellWindow(TWindowState* window);
void SetupProjection(int32_t width, int32_t height);
LRESULT CALLBACK ShellWindowProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);
