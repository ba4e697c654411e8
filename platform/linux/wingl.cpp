// Pixel formats and OpenGL contexts on SDL's GL windows.
// The layer first: gl.h keeps the APIENTRY that wintypes.h defines.
#include "platform/linux/winlayer.h"

#include <GL/gl.h>
#include <SDL.h>

#include <cstdio>

namespace {

// Takes a window from a pixel format request to a current OpenGL context and its buffer swaps. The
// order matters: ChoosePixelFormat keeps the request in the device context, SetPixelFormat
// realizes the window with it, and only then can wglCreateContext, wglMakeCurrent with a context,
// and SwapBuffers get past HasGlWindow. A window that has an SDL window but no format yet is
// refused there.
bool HasGlWindow(HDC dc) {
    return dc != nullptr && IsLiveWindow(dc->wnd) && dc->format != 0 && dc->wnd->sdl != nullptr;
}

// Reads the context that is current, so LogContext must run before wglCreateContext restores the
// previous one.
int Attribute(SDL_GLattr attr) {
    int value = 0;
    SDL_GL_GetAttribute(attr, &value);
    return value;
}

// Once per context, with the new context current: what was asked for and what came.
void LogContext(const PIXELFORMATDESCRIPTOR& asked) {
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    std::fprintf(stderr,
                 "OpenGL context: asked for %d colour bits, %d depth bits, %s; got %d/%d/%d/%d colour, %d depth, "
                 "%d stencil bits, %s; %s, %s\n",
                 asked.cColorBits, asked.cDepthBits,
                 (asked.dwFlags & PFD_DOUBLEBUFFER) ? "double-buffered" : "single-buffered",
                 Attribute(SDL_GL_RED_SIZE), Attribute(SDL_GL_GREEN_SIZE), Attribute(SDL_GL_BLUE_SIZE),
                 Attribute(SDL_GL_ALPHA_SIZE), Attribute(SDL_GL_DEPTH_SIZE), Attribute(SDL_GL_STENCIL_SIZE),
                 Attribute(SDL_GL_DOUBLEBUFFER) ? "double-buffered" : "single-buffered",
                 renderer != nullptr ? renderer : "?", version != nullptr ? version : "?");
}

}  // namespace

int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* pfd) {
    if (dc == nullptr || pfd == nullptr || !IsLiveWindow(dc->wnd)) return 0;
    if (!(pfd->dwFlags & PFD_SUPPORT_OPENGL) || pfd->iPixelType != PFD_TYPE_RGBA) return 0;
    dc->request = *pfd;
    return 1;
}

BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR*) {
    if (dc == nullptr || !IsLiveWindow(dc->wnd) || format != 1) return FALSE;
    // Only format 1 gets this far, so a repeated call succeeds without realizing the window again.
    if (dc->format != 0) return dc->format == format ? TRUE : FALSE;
    // Uses the request ChoosePixelFormat stored, not the descriptor passed here. On failure the
    // format stays 0, so the call can be tried again.
    if (!RealizeWindow(dc->wnd, &dc->request)) return FALSE;
    dc->format = format;
    return TRUE;
}

HGLRC wglCreateContext(HDC dc) {
    if (!HasGlWindow(dc)) return nullptr;
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previous = SDL_GL_GetCurrentContext();
    SDL_GLContext context = SDL_GL_CreateContext(dc->wnd->sdl);  // leaves it current
    if (context == nullptr) {
        std::fprintf(stderr, "OpenGL context: %s\n", SDL_GetError());
        return nullptr;
    }
    LogContext(dc->request);
    // SDL made the new context current, but callers expect theirs to stay so. If there was none,
    // both values are null and none is current afterwards.
    SDL_GL_MakeCurrent(previousWindow, previous);
    return new HGLRC__{context, dc->wnd};
}

BOOL wglMakeCurrent(HDC dc, HGLRC glrc) {
    if (glrc == nullptr) {
        // Releasing needs no device context, so dc is not checked.
        SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr);
        return TRUE;
    }
    if (!HasGlWindow(dc)) return FALSE;
    return SDL_GL_MakeCurrent(dc->wnd->sdl, glrc->context) == 0 ? TRUE : FALSE;
}

BOOL wglDeleteContext(HGLRC glrc) {
    if (glrc == nullptr) return FALSE;
    SDL_GL_DeleteContext(glrc->context);  // no longer current if it was
    delete glrc;
    return TRUE;
}

BOOL SwapBuffers(HDC dc) {
    if (!HasGlWindow(dc)) return FALSE;
    SDL_GL_SwapWindow(dc->wnd->sdl);
    return TRUE;
}
