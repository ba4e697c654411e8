// offscreen_gl for the Windows build: the same two calls on a WGL context of a hidden window.
//
// Windows has no surfaceless EGL; a window that is never shown still has a device context
// with a pixel format and a back buffer to draw into and read back from. Under Wine this
// needs an X display (Wine's OpenGL goes through it), so GL tests run with DISPLAY set.
#include "tests/support/offscreen_gl.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <GL/gl.h>

#include <cstdio>

static HWND window;
static HDC dc;
static HGLRC context;

static const char kClassName[] = "OffscreenGLTest";

bool OffscreenGLInit(int width, int height) {
    if (context != nullptr) return true;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA wc = {};
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = instance;
    wc.lpszClassName = kClassName;
    RegisterClassA(&wc);  // fails harmlessly when a previous Init registered it
    // WS_POPUP: the client area is the whole window, so the back buffer is width x height.
    window = CreateWindowExA(0, kClassName, "offscreen GL", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                             instance, nullptr);
    if (window == nullptr) {
        std::fprintf(stderr, "offscreen GL: no window (error %lu)\n", GetLastError());
        return false;
    }
    dc = GetDC(window);
    PIXELFORMATDESCRIPTOR pfd = {};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 24;
    pfd.cDepthBits = 24;
    const int format = dc != nullptr ? ChoosePixelFormat(dc, &pfd) : 0;
    if (format == 0 || !SetPixelFormat(dc, format, &pfd)) {
        std::fprintf(stderr, "offscreen GL: no pixel format (error %lu)\n", GetLastError());
        OffscreenGLShutdown();
        return false;
    }
    context = wglCreateContext(dc);
    if (context == nullptr || !wglMakeCurrent(dc, context)) {
        std::fprintf(stderr, "offscreen GL: cannot make a context current (error %lu)\n", GetLastError());
        OffscreenGLShutdown();
        return false;
    }
    PIXELFORMATDESCRIPTOR got = {};
    DescribePixelFormat(dc, format, sizeof got, &got);
    static bool logged = false;
    if (!logged) {
        logged = true;
        std::fprintf(stderr, "offscreen GL: WGL, asked %dx%d RGB 888 depth 24, got RGB %d%d%d depth %d: %s, %s\n",
                     width, height, got.cRedBits, got.cGreenBits, got.cBlueBits, got.cDepthBits,
                     reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                     reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    }
    return true;
}

void OffscreenGLShutdown() {
    if (context != nullptr) {
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(context);
        context = nullptr;
    }
    if (dc != nullptr) {
        ReleaseDC(window, dc);
        dc = nullptr;
    }
    if (window != nullptr) {
        DestroyWindow(window);
        window = nullptr;
    }
}
