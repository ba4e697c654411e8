// Window classes and windows on SDL2: creation, showing, destruction, user data, device context.
#include <SDL.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/linux/winlayer.h"

namespace {

// Keeps the registered classes and the live windows in two lists and maps the Win32 window calls
// onto SDL2. CreateWindowExA only makes a record and sends it WM_CREATE and WM_SIZE; the SDL
// window behind it comes later, from RealizeWindow, on the first ShowWindow or on a direct call
// that brings a pixel format. Messages go straight to the window procedure, which may destroy its
// own window, so the code looks a handle up in the live list again after such calls before it
// touches the record.
struct ClassRecord {
    std::string name;
    HINSTANCE instance;
    WNDPROC proc;
};

std::vector<ClassRecord> classes;
// A handle is valid exactly while it stands in this list, so a record is entered before its first
// message and taken out before it is deleted.
std::vector<HWND> windows;
int videoState = 0;  // 0 not tried, 1 running, -1 failed
int cursorCount = 0;
// Only its address is used, as a handle that is not null.
char arrowCursor;

// Classic Windows frame metrics at 96 dpi: a sizing frame of 4 pixels and a caption of 19.
const int kSizingFrame = 4;
const int kThinBorder = 1;
const int kCaption = 19;

// Names compare without regard to case. The result points into the vector, so it holds only until
// a class is added or removed.
ClassRecord* FindClass(LPCSTR name) {
    if (name == nullptr) return nullptr;
    for (ClassRecord& c : classes)
        if (strcasecmp(c.name.c_str(), name) == 0) return &c;
    return nullptr;
}

bool ShowsNothing(const char* driver) {
    return driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

}  // namespace

// A variable that is set but empty counts as not asked.
bool VideoDriverAsked() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver != nullptr && driver[0] != '\0';
}

// The first call decides for the whole run: a failure is remembered and not tried again, so the
// message is printed once. The hints come before the start of SDL's video because SDL reads some
// of them only then.
bool EnsureVideo() {
    if (videoState == 0) {
        // Otherwise SDL would catch SIGINT and SIGTERM and turn them into quit events.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // The screen saver is ours to allow or refuse, per window procedure.
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        // A fullscreen window stays in its mode when the focus goes elsewhere, as on Windows.
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        SDL_SetHint(SDL_HINT_VIDEO_X11_XRANDR, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            std::fprintf(stderr, "SDL video: %s\n", SDL_GetError());
            videoState = -1;
        } else if (!VideoDriverAsked() && ShowsNothing(SDL_GetCurrentVideoDriver())) {
            // With no display SDL falls back to a driver that shows nothing: a program would
            // run there unseen, at full speed, until killed.
            std::fprintf(stderr, "SDL video: no display (SDL found only its %s driver)\n", SDL_GetCurrentVideoDriver());
            // Balances the start that succeeded. The message above comes first, since the driver's
            // name is gone after this.
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            videoState = -1;
        } else {
            videoState = 1;
        }
    }
    return videoState == 1;
}

// Compares the pointer without following it, so a handle whose record is already deleted may be
// passed.
bool IsLiveWindow(HWND wnd) {
    return wnd != nullptr && std::find(windows.begin(), windows.end(), wnd) != windows.end();
}

HWND WindowFromSdlId(Uint32 id) {
    for (HWND w : windows)
        if (w->sdl != nullptr && w->sdlId == id) return w;
    return nullptr;
}

// WS_CAPTION is made of two bits, one of them WS_BORDER, so both must be set before the caption
// counts. A sizing frame with a caption gives 4 on the left, right and bottom, and 4 + 19 = 23 at
// the top.
void FrameInsets(DWORD style, int* left, int* top, int* right, int* bottom) {
    int border = 0;
    if (style & WS_THICKFRAME)
        border = kSizingFrame;
    else if (style & WS_BORDER)
        border = kThinBorder;
    *left = *right = *bottom = border;
    *top = border + ((style & WS_CAPTION) == WS_CAPTION ? kCaption : 0);
}

// Calls the procedure at once, without a queue. The window may be gone when this returns.
LRESULT SendToWindow(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!IsLiveWindow(wnd)) return 0;
    return wnd->proc(wnd, message, wParam, lParam);
}

// Packs the size as WM_SIZE carries it, height in the high word and width in the low: 800 by 600
// gives 0x02580320. The record keeps the full values, the message only 16 bits of each.
LPARAM RememberSize(HWND wnd, int kind, int width, int height) {
    wnd->sizeKind = kind;
    wnd->sizeWidth = width;
    wnd->sizeHeight = height;
    return static_cast<LPARAM>((static_cast<DWORD>(height & 0xffff) << 16) | static_cast<DWORD>(width & 0xffff));
}

namespace {

// The window must be live, because RememberSize writes to the record before SendToWindow tests it.
// The procedure thus finds the new size already recorded.
void SendSize(HWND wnd, int kind, int width, int height) {
    SendToWindow(wnd, WM_SIZE, static_cast<WPARAM>(kind), RememberSize(wnd, kind, width, height));
}

void CurrentClientSize(HWND wnd, int* width, int* height) {
    *width = wnd->clientWidth;
    *height = wnd->clientHeight;
    // SDL's figures replace the recorded ones once there is an SDL window, since the user or the
    // window manager may have resized it.
    if (wnd->sdl != nullptr) SDL_GetWindowSize(wnd->sdl, width, height);
}

}  // namespace

// Makes the SDL window when it is first needed. A null pfd asks for a plain window, any other for
// one fit for OpenGL.
bool RealizeWindow(HWND wnd, const PIXELFORMATDESCRIPTOR* pfd) {
    // The pixel format is fixed when the SDL window is made, so a window that already has one
    // can't take another.
    if (wnd->sdl != nullptr) return pfd == nullptr;
    if (!EnsureVideo()) return false;
    // Made hidden; ShowWindow brings it up.
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (wnd->style & WS_POPUP)
        flags |= SDL_WINDOW_BORDERLESS;
    else if (wnd->style & WS_THICKFRAME)
        flags |= SDL_WINDOW_RESIZABLE;
    if (wnd->exStyle & WS_EX_TOPMOST) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    if (pfd != nullptr) {
        flags |= SDL_WINDOW_OPENGL;
        // Drops what an earlier window asked for. SDL reads the attributes while it creates the
        // window, so they must all be set before that.
        SDL_GL_ResetAttributes();
        // Minimums: the display may give more bits than asked for.
        int red = 0, green = 0, blue = 0;
        if (pfd->cColorBits >= 24) {
            red = green = blue = 8;
        } else if (pfd->cColorBits >= 16) {
            red = 5, green = 6, blue = 5;
        } else if (pfd->cColorBits >= 15) {
            red = green = blue = 5;
        }
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, red);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, green);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, blue);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, pfd->cAlphaBits);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, pfd->cDepthBits);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, pfd->cStencilBits);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, (pfd->dwFlags & PFD_DOUBLEBUFFER) ? 1 : 0);
    }
    // SDL places the client area; the window manager adds its own frame around it.
    const int x = wnd->x == CW_USEDEFAULT ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : wnd->x;
    // As on Windows, y means nothing when x asks for the default position.
    const int y = wnd->x == CW_USEDEFAULT ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : wnd->y;
    // A client area of 0 is asked for as 1 pixel; the record keeps its 0.
    wnd->sdl = SDL_CreateWindow(wnd->title.c_str(), x, y, std::max(1, wnd->clientWidth),
                                std::max(1, wnd->clientHeight), flags);
    if (wnd->sdl == nullptr) {
        std::fprintf(stderr, "SDL window: %s\n", SDL_GetError());
        return false;
    }
    wnd->sdlId = SDL_GetWindowID(wnd->sdl);
    return true;
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
    // Only the system cursors exist here, and they all look like the arrow.
    const UINT_PTR id = reinterpret_cast<UINT_PTR>(name);
    // The name is really a number in a pointer's place, so it is compared as one and never read as
    // text.
    if (instance != nullptr || id < 32512 || id > 32650) return nullptr;
    return reinterpret_cast<HCURSOR>(&arrowCursor);
}

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
    if (wc == nullptr || wc->cbSize != sizeof(WNDCLASSEXA) || wc->lpfnWndProc == nullptr ||
        wc->lpszClassName == nullptr || wc->lpszClassName[0] == '\0')
        return 0;
    // A name can be taken once, whatever its case and whichever instance asks.
    if (FindClass(wc->lpszClassName) != nullptr) return 0;
    classes.push_back({wc->lpszClassName, wc->hInstance, wc->lpfnWndProc});
    return static_cast<ATOM>(0xC000 + classes.size());
}

// Refuses while a window of the class still lives, and when the instance is not the one that
// registered it.
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance) {
    ClassRecord* c = FindClass(className);
    if (c == nullptr || c->instance != instance) return FALSE;
    for (HWND w : windows)
        if (strcasecmp(w->className.c_str(), className) == 0) return FALSE;
    classes.erase(classes.begin() + (c - classes.data()));
    return TRUE;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    // Used only before WM_CREATE goes out: a procedure that registers a class there may move the
    // vector and leave this pointer dangling.
    const ClassRecord* c = FindClass(className);
    if (c == nullptr) return nullptr;
    HWND wnd = new HWND__();
    wnd->proc = c->proc;
    wnd->style = style;
    wnd->exStyle = exStyle;
    wnd->x = x;
    wnd->y = y;
    int left, top, right, bottom;
    FrameInsets(style, &left, &top, &right, &bottom);
    // Width and height are those of the outer window, so the frame comes off: 648 by 507 with a
    // sizing frame and caption leaves 640 by 480.
    wnd->clientWidth = std::max(0, width - left - right);
    wnd->clientHeight = std::max(0, height - top - bottom);
    wnd->title = windowName != nullptr ? windowName : "";
    wnd->className = c->name;
    wnd->instance = instance;
    wnd->dc.wnd = wnd;
    // None of the SIZE_ kinds: no WM_SIZE has been sent yet.
    wnd->sizeKind = -1;
    // Must come before WM_CREATE, as SendToWindow drops messages for a window that is not listed.
    windows.push_back(wnd);

    // The structure's order puts height before width and y before x. It lives on the stack, so the
    // procedure may use the pointer only during WM_CREATE.
    CREATESTRUCTA cs = {param, instance,    menu,        parent,     height,  width,
                        y,     x,           static_cast<LONG>(style), windowName, className, exStyle};
    const LRESULT created = SendToWindow(wnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs));
    // A procedure that destroyed its window while creating it has freed the record already.
    if (!IsLiveWindow(wnd)) return nullptr;
    // The procedure turned the window down, and the caller gets null.
    if (created == -1) {
        windows.erase(std::find(windows.begin(), windows.end(), wnd));
        delete wnd;
        return nullptr;
    }
    SendSize(wnd, SIZE_RESTORED, wnd->clientWidth, wnd->clientHeight);
    // WM_SIZE may have ended the window; ShowWindow tests for that itself.
    if (style & WS_VISIBLE) ShowWindow(wnd, SW_SHOW);
    return IsLiveWindow(wnd) ? wnd : nullptr;
}

BOOL DestroyWindow(HWND wnd) {
    if (!IsLiveWindow(wnd)) return FALSE;
    // Sent while the record and the SDL window still exist, so the procedure can use both.
    SendToWindow(wnd, WM_DESTROY, 0, 0);
    if (!IsLiveWindow(wnd)) return TRUE;  // the procedure destroyed it itself
    if (wnd->sdl != nullptr) SDL_DestroyWindow(wnd->sdl);
    windows.erase(std::find(windows.begin(), windows.end(), wnd));
    PurgeMessages(wnd);
    delete wnd;
    return TRUE;
}

// Returns whether the window was shown before the call, not whether the call worked.
BOOL ShowWindow(HWND wnd, int command) {
    if (!IsLiveWindow(wnd)) return FALSE;
    const BOOL wasShown = wnd->shown ? TRUE : FALSE;
    if (wnd->sdl == nullptr && !RealizeWindow(wnd, nullptr)) return wasShown;
    int width, height;
    switch (command) {
        case SW_HIDE:
            SDL_HideWindow(wnd->sdl);
            wnd->shown = false;
            break;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
            SDL_ShowWindow(wnd->sdl);
            SDL_MinimizeWindow(wnd->sdl);
            wnd->shown = true;
            // The procedure may destroy the window here, so the shown flag is set before and the
            // record is left alone after.
            SendSize(wnd, SIZE_MINIMIZED, 0, 0);
            break;
        case SW_SHOWMAXIMIZED:
            SDL_ShowWindow(wnd->sdl);
            SDL_MaximizeWindow(wnd->sdl);
            wnd->shown = true;
            // Asked for after the maximize call, to report the size SDL now gives.
            CurrentClientSize(wnd, &width, &height);
            SendSize(wnd, SIZE_MAXIMIZED, width, height);
            break;
        default:
            SDL_ShowWindow(wnd->sdl);
            if (command == SW_RESTORE || command == SW_SHOWNORMAL) SDL_RestoreWindow(wnd->sdl);
            SDL_RaiseWindow(wnd->sdl);
            wnd->shown = true;
            CurrentClientSize(wnd, &width, &height);
            SendSize(wnd, SIZE_RESTORED, width, height);
            break;
    }
    return wasShown;
}

// The reverse of the subtraction in CreateWindowExA: a client area of 0, 0, 640, 480 with a sizing
// frame and caption becomes -4, -23, 644, 484. The menu flag and the extended style change
// nothing.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL, DWORD) {
    if (rect == nullptr) return FALSE;
    int left, top, right, bottom;
    FrameInsets(style, &left, &top, &right, &bottom);
    rect->left -= left;
    rect->top -= top;
    rect->right += right;
    rect->bottom += bottom;
    return TRUE;
}

LONG_PTR GetWindowLongA(HWND wnd, int index) {
    if (!IsLiveWindow(wnd) || index != GWL_USERDATA) return 0;
    return wnd->userData;
}

// Returns the value replaced, so a 0 may be either an old value or a refusal.
LONG_PTR SetWindowLongA(HWND wnd, int index, LONG_PTR value) {
    if (!IsLiveWindow(wnd) || index != GWL_USERDATA) return 0;
    const LONG_PTR previous = wnd->userData;
    wnd->userData = value;
    return previous;
}

// The context is part of the window's record: each call gives the same one, and it ends with the
// window.
HDC GetDC(HWND wnd) { return IsLiveWindow(wnd) ? &wnd->dc : nullptr; }

int ReleaseDC(HWND wnd, HDC dc) { return IsLiveWindow(wnd) && dc == &wnd->dc ? 1 : 0; }

// A count, not a switch: after two hides (-2) one show gives -1 and the cursor stays hidden until
// a second brings it to 0.
int ShowCursor(BOOL show) {
    cursorCount += show ? 1 : -1;
    if (EnsureVideo()) SDL_ShowCursor(cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return cursorCount;
}

// Hands out the list itself, so a change made through it changes which handles count as live.
std::vector<HWND>& LayerWindows() { return windows; }

DWORD GetCurrentThreadId() { return static_cast<DWORD>(gettid()); }

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam) {
    // Windows live on the thread that made them: the program's main thread, whose id is the
    // process's.
    if (proc == nullptr || threadId != static_cast<DWORD>(getpid())) return FALSE;
    // A copy: the procedure may destroy windows.
    const std::vector<HWND> now = windows;
    // Each handle is tested again, as an earlier call may have destroyed it. Windows created
    // during the walk are not visited.
    for (HWND w : now)
        if (IsLiveWindow(w) && !proc(w, lParam)) break;
    return TRUE;
}
