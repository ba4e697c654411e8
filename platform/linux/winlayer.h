// winlayer: the records behind the window handles, shared by the layer's own sources only.
// The display mode is the display's own (windisplay.cpp), not tied to any window.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/linux/wingdi.h"
#include "platform/linux/winuser.h"

struct HDC__ {
    HWND wnd;
    PIXELFORMATDESCRIPTOR request;  // the latest ChoosePixelFormat request
    int format;                     // 0 until SetPixelFormat
};

// A window owns its device context (every window here behaves as CS_OWNDC) and, once it has
// a pixel format or is shown, the SDL window that X11 sees.
struct HWND__ {
    SDL_Window* sdl;  // null until the window is realized
    Uint32 sdlId;
    WNDPROC proc;
    LONG_PTR userData;
    DWORD style;
    DWORD exStyle;
    int x, y;                    // outer position
    int clientWidth, clientHeight;
    std::string title;
    std::string className;
    HINSTANCE instance;
    HDC__ dc;
    bool shown;
    int sizeKind;                // the latest WM_SIZE kind sent or queued, -1 before any
    int sizeWidth, sizeHeight;   // and its client size
};

struct HGLRC__ {
    SDL_GLContext context;
    HWND wnd;
};

// Whether SDL_VIDEODRIVER names the video driver to use (the tests ask for SDL's offscreen
// one, which shows nothing).
bool VideoDriverAsked();
// Starts SDL's video once, without SDL's signal handlers (so SIGINT and SIGTERM end the
// process as they do elsewhere). It fails without a display: SDL's offscreen and dummy
// drivers, which show nothing, count only when SDL_VIDEODRIVER asks for them.
bool EnsureVideo();
// Whether the handle names a window that exists now.
bool IsLiveWindow(HWND wnd);
// Every live window, oldest first.
std::vector<HWND>& LayerWindows();
HWND WindowFromSdlId(Uint32 id);
// Makes the SDL window for a window; with a pixel format request, an OpenGL one.
bool RealizeWindow(HWND wnd, const PIXELFORMATDESCRIPTOR* pfd);
// Drops every queued message of a window that is being destroyed.
void PurgeMessages(HWND wnd);
// Keeps a WM_SIZE kind and client size as the window's latest and returns the message's
// lParam (width low word, height high word).
LPARAM RememberSize(HWND wnd, int kind, int width, int height);
// Queues WM_SIZE for a window when its kind or client size differs from the latest one.
void QueueSizeIfChanged(HWND wnd, int kind, int width, int height);
LRESULT SendToWindow(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);
// While the program's display mode is in force: a display guard that has ended on its own
// is replaced (winguard.cpp). Cheap; the message functions call it at every pass.
void KeepDisplayGuard();
// Frame sizes that AdjustWindowRectEx adds and CreateWindowExA takes off for a style.
void FrameInsets(DWORD style, int* left, int* top, int* right, int* bottom);
