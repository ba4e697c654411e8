#include "tools/offscreen/offscreen_gl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <cstdio>
#include <cstring>
#ifdef __GLIBC__
#include <malloc.h>
#endif

// The EGL_NO_ values mean "not held": Init looks at context to see whether it has already run, and
// Shutdown looks at all three to see what to release.
static EGLDisplay display = EGL_NO_DISPLAY;
static EGLSurface surface = EGL_NO_SURFACE;
static EGLContext context = EGL_NO_CONTEXT;

// Mesa's surfaceless platform needs no window system; fall back to the default display.
static EGLDisplay OpenDisplay() {
    // This is an extension function, so it is looked up at run time; a null result leads to the
    // default display.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay) {
        EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d != EGL_NO_DISPLAY) return d;
    }
    return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

// llvmpipe bins every frame into 64 KB blocks from the heap (about 30 MB for the café at
// 640 x 480) and frees them all once the frame is drawn. glibc returns the top of its heap to
// the system whenever more than its trim threshold lies free there; that threshold follows
// twice the largest mmapped block freed so far, which is whatever the process happened to
// free before: about 1 MB after the batched capture, 2 MB after the plain one. Each frame
// then gives its blocks back tens of times and faults fresh pages in again, and draws cost
// 2 to 4 times as much. Fixed thresholds above a frame's need stop that, whatever ran first.
static void KeepFrameMemory() {
#ifdef __GLIBC__
    // Either setting turns glibc's moving thresholds off; the mmap one at glibc's upper limit.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(4 * 1024 * 1024 * sizeof(long)));
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
}

bool OffscreenGLInit(int width, int height) {
    if (context != EGL_NO_CONTEXT) return true;
    KeepFrameMemory();
    display = OpenDisplay();
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        std::fprintf(stderr, "offscreen GL: no EGL display\n");
        return false;
    }
    if (!eglBindAPI(EGL_OPENGL_API)) {
        std::fprintf(stderr, "offscreen GL: EGL has no desktop OpenGL\n");
        return false;
    }
    const EGLint wanted[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                             EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8,
                             EGL_DEPTH_SIZE, 24, EGL_NONE};
    // eglChooseConfig sorts deeper colour first; take the first config with exactly 8 bits.
    EGLConfig configs[64];
    EGLint count = 0;
    if (!eglChooseConfig(display, wanted, configs, 64, &count) || count == 0) {
        std::fprintf(stderr, "offscreen GL: no pbuffer config\n");
        return false;
    }
    EGLConfig config = configs[0];
    for (EGLint i = 0; i < count; ++i) {
        EGLint r = 0;
        eglGetConfigAttrib(display, configs[i], EGL_RED_SIZE, &r);
        if (r == 8) { config = configs[i]; break; }
    }
    const EGLint pbuffer[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    surface = eglCreatePbufferSurface(display, config, pbuffer);
    context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
    if (surface == EGL_NO_SURFACE || context == EGL_NO_CONTEXT ||
        !eglMakeCurrent(display, surface, surface, context)) {
        std::fprintf(stderr, "offscreen GL: cannot make a context current (EGL error 0x%x)\n", eglGetError());
        OffscreenGLShutdown();
        return false;
    }
    EGLint r = 0, g = 0, b = 0, depth = 0;
    eglGetConfigAttrib(display, config, EGL_RED_SIZE, &r);
    eglGetConfigAttrib(display, config, EGL_GREEN_SIZE, &g);
    eglGetConfigAttrib(display, config, EGL_BLUE_SIZE, &b);
    eglGetConfigAttrib(display, config, EGL_DEPTH_SIZE, &depth);
    static bool logged = false;
    if (!logged) {
        logged = true;
        std::fprintf(stderr, "offscreen GL: EGL %d.%d, asked %dx%d RGB 888 depth 24, got RGB %d%d%d depth %d: %s, %s\n",
                     major, minor, width, height, r, g, b, depth,
                     reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                     reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    }
    return true;
}

void OffscreenGLShutdown() {
    if (display == EGL_NO_DISPLAY) return;
    // EGL puts off destroying a context or surface that is still current, so both are unbound
    // first.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
    if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
    eglTerminate(display);
    context = EGL_NO_CONTEXT;
    surface = EGL_NO_SURFACE;
    display = EGL_NO_DISPLAY;
}
