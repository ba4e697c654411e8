// The window, its rendering context, fullscreen switching and the window procedure.
#include "shell/window.h"

#include <cstring>

#include "model/opengl.h"
#include "model/view.h"
#include "shell/shell.h"

// Opens and closes the shell's window with its OpenGL context, switching the display mode around
// it, and turns window messages into the state the shell's loop reads. An opening goes through
// display mode, window, device context, pixel format and rendering context in that order; a
// failure undoes the steps already made, last one first, and closing takes the same way back. The
// mode saved here before a fullscreen switch is the one restored afterwards. The window procedure
// reaches its record through the window's user data, stored at WM_CREATE.
DEVMODEA savedDisplayMode;

bool RegisterAppClass(TAppClass* appClass) {
    WNDCLASSEXA wc;
    std::memset(&wc, 0, sizeof(wc));
    wc.cbSize = sizeof(WNDCLASSEXA);
    // CS_OWNDC gives each window a device context of its own for its whole life, so the pixel
    // format and rendering context set up on it stay with it.
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
    wc.lpfnWndProc = ShellWindowProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = appClass->instance;
    wc.hIcon = nullptr;
    wc.hIconSm = nullptr;
    wc.lpszMenuName = nullptr;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<UINT_PTR>(12));  // a system-colour brush
    wc.lpszClassName = appClass->wndClassName;
    if (RegisterClassExA(&wc) == 0) {
        MessageBoxA(nullptr, "RegisterClassEx Failed!", "Error", MB_ICONWARNING);
        return false;
    }
    return true;
}

bool SwitchDisplayMode(int32_t width, int32_t height, int32_t bits) {
    DEVMODEA mode;
    std::memset(&mode, 0, sizeof(mode));
    mode.dmSize = sizeof(DEVMODEA);
    mode.dmPelsWidth = static_cast<DWORD>(width);
    mode.dmPelsHeight = static_cast<DWORD>(height);
    mode.dmBitsPerPel = static_cast<DWORD>(bits);
    // Only the members named here count; the refresh rate is left to the system.
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    return ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL;
}

namespace {

// Undoes the fullscreen switch of an opening that failed later on, so that the program does
// not end with the display in our mode and the cursor hidden.
void LeaveFailedFullscreen(TWindowState* window) {
    // A refused switch has already cleared the flag in EnterAskedMode, so there is nothing to undo
    // then.
    if (!window->settings.fullscreen) return;
    ChangeDisplaySettingsA(&savedDisplayMode, 0);
    // ShowCursor keeps a counter, so each hide needs exactly one show; clearing the flag below
    // keeps a later close from showing it again.
    ShowCursor(TRUE);
    window->settings.fullscreen = false;
}

void DestroyMadeWindow(TWindowState* window) {
    DestroyWindow(window->wnd);
    window->wnd = nullptr;
    LeaveFailedFullscreen(window);
}

// Each of these helpers undoes one step and calls the helper for the step before it, so a failure
// needs just the call for the last step that succeeded. The context is released while its window
// still exists.
void ReleaseMadeDC(TWindowState* window) {
    ReleaseDC(window->wnd, window->dc);
    window->dc = nullptr;
    DestroyMadeWindow(window);
}

// The display-mode half of an opening: switches when the settings ask for fullscreen and
// gives the styles and outer size of the window to make.
struct TWindowShape {
    DWORD style;
    DWORD exStyle;
    RECT rect;
};

TWindowShape EnterAskedMode(TWindowSettings& settings) {
    TWindowShape shape = {WS_OVERLAPPEDWINDOW, WS_EX_APPWINDOW, {0, 0, settings.width, settings.height}};
    // Kept because a refused switch clears the setting below, while the window's size depends on
    // what was asked.
    const bool fullscreenOnEntry = settings.fullscreen;
    if (settings.fullscreen) {
        // The size must be set before the call that fills the record, and the current mode read
        // before the switch replaces it.
        savedDisplayMode.dmSize = sizeof(DEVMODEA);
        EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &savedDisplayMode);
        if (SwitchDisplayMode(settings.width, settings.height, settings.colorBits)) {
            ShowCursor(FALSE);
            shape.style = WS_POPUP;
            shape.exStyle |= WS_EX_TOPMOST;
        } else {
            // The text's "\n" is a backslash and an n, shown as they are.
            MessageBoxA(nullptr, "Mode Switch Failed.\\nRunning In Windowed Mode.", "Error", MB_ICONWARNING);
            // From here on the flag means that the display really was switched; CloseShellWindow
            // restores the mode by it.
            settings.fullscreen = false;
        }
    }
    // A refused switch keeps the fullscreen size as the outer size.
    if (!fullscreenOnEntry) AdjustWindowRectEx(&shape.rect, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_APPWINDOW);
    return shape;
}

// The context half: device context, pixel format and a current rendering context for the
// made window; on failure everything of the opening is undone.
bool MakeCurrentContext(TWindowState* window) {
    PIXELFORMATDESCRIPTOR pfd;
    std::memset(&pfd, 0, sizeof(pfd));
    pfd.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = static_cast<BYTE>(window->settings.colorBits & 0xff);
    pfd.cDepthBits = 16;
    pfd.iLayerType = PFD_MAIN_PLANE;

    window->dc = GetDC(window->wnd);
    if (window->dc == nullptr) {
        DestroyMadeWindow(window);
        return false;
    }
    // Gives the nearest format the device has, or 0. It must be set before the rendering context
    // is created, and a window takes a pixel format only once.
    const int format = ChoosePixelFormat(window->dc, &pfd);
    if (format == 0 || !SetPixelFormat(window->dc, format, &pfd)) {
        ReleaseMadeDC(window);
        return false;
    }
    window->glrc = wglCreateContext(window->dc);
    if (window->glrc == nullptr) {
        ReleaseMadeDC(window);
        return false;
    }
    if (!wglMakeCurrent(window->dc, window->glrc)) {
        // ReleaseMadeDC knows nothing of the rendering context, so it is deleted here first.
        wglDeleteContext(window->glrc);
        window->glrc = nullptr;
        ReleaseMadeDC(window);
        return false;
    }
    return true;
}

}  // namespace

bool OpenShellWindow(TWindowState* window) {
    TWindowSettings& settings = window->settings;
    const TWindowShape shape = EnterAskedMode(settings);
    // The record goes along as the creation parameter, which WM_CREATE hands to ShellWindowProc.
    window->wnd = CreateWindowExA(shape.exStyle, settings.appClass->wndClassName, settings.title, shape.style, 0, 0,
                                  shape.rect.right - shape.rect.left, shape.rect.bottom - shape.rect.top, nullptr,
                                  nullptr, settings.appClass->instance, window);
    if (window->wnd == nullptr) {
        LeaveFailedFullscreen(window);
        return false;
    }
    // Comes before ShowWindow, because a WM_SIZE sent on showing makes GL calls that need a
    // current context.
    if (!MakeCurrentContext(window)) return false;
    ShowWindow(window->wnd, SW_SHOWNORMAL);
    window->visible = true;
    SetViewProjection(settings.width, settings.height);
    glLoadIdentity();
    // The same array serves each window in turn: an F1 still marked as held from the last one
    // would ask for another switch in the first frame.
    std::memset(*window->keyState, 0, sizeof(TKeyArray));
    window->lastTick = GetTickCount();
    return true;
}

void CloseShellWindow(TWindowState* window) {
    if (window->wnd != nullptr) {
        if (window->dc != nullptr) {
            // Makes the context no longer current before it is deleted.
            wglMakeCurrent(window->dc, nullptr);
            if (window->glrc != nullptr) {
                wglDeleteContext(window->glrc);
                window->glrc = nullptr;
            }
            ReleaseDC(window->wnd, window->dc);
            window->dc = nullptr;
        }
        DestroyWindow(window->wnd);
        window->wnd = nullptr;
    }
    if (window->settings.fullscreen) {
        ChangeDisplaySettingsA(&savedDisplayMode, 0);
        ShowCursor(TRUE);
    }
}

LRESULT CALLBACK ShellWindowProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
    TWindowState* window = reinterpret_cast<TWindowState*>(GetWindowLongA(wnd, GWL_USERDATA));
    if (message == WM_CREATE) {
        const CREATESTRUCTA* creation = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongA(wnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
        return 0;
    }
    // Before WM_CREATE there is no record to work on.
    if (window == nullptr) return DefWindowProcA(wnd, message, wParam, lParam);
    switch (message) {
        case WM_SIZE:
            if (wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED) {
                window->visible = true;
                // The client size comes packed in 16-bit halves: 0x01E00280 gives width 0x280 =
                // 640 and height 0x1E0 = 480.
                SetViewProjection(LOWORD(lParam), HIWORD(lParam));
                glLoadIdentity();
                return 0;
            }
            if (wParam == SIZE_MINIMIZED) {
                window->visible = false;
                return 0;
            }
            break;
        case WM_CLOSE:
            // Handled without DefWindowProcA, which would destroy the window at once;
            // CloseShellWindow does that after the loop has ended.
            RequestQuit(window);
            return 0;
        case WM_KEYDOWN:
            // The test keeps the index inside the 256-byte array.
            if (wParam <= 255) (*window->keyState)[wParam] = 1;
            return 0;
        case WM_KEYUP:
            if (wParam <= 255) (*window->keyState)[wParam] = 0;
            return 0;
        case WM_SYSCOMMAND:
            if (wParam == SC_SCREENSAVE || wParam == SC_MONITORPOWER) return 0;
            break;
        case WM_SWITCHMODE:
            wantFullscreen = !wantFullscreen;
            // Ends this window's loop but leaves appRunning set, so ShellMain opens the next
            // window in the flipped mode; RequestQuit clears it as well.
            PostMessageA(wnd, WM_QUIT, 0, 0);
            return 0;
        default:
            break;
    }
    return DefWindowProcA(wnd, message, wParam, lParam);
}
