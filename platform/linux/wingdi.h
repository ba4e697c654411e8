// wingdi: pixel formats, OpenGL rendering contexts and the buffer swap.
//
// ChoosePixelFormat accepts a request for a double-buffered RGBA OpenGL window and returns
// format 1; SetPixelFormat then makes the window's SDL window with those colour and depth bits
// asked for as minimums, so the display may give more (a 24-bit X server gives 8 bits a
// channel; GLX under Xvfb gives a 24- or 32-bit depth buffer). A window's format is set once.
// wglCreateContext makes a context for the device context's window without making it current,
// and logs once, to standard error, what was asked for and what the context has.
// SwapBuffers presents the back buffer; no swap interval is set (vertical sync is the driver's).
#pragma once

#include "platform/linux/wintypes.h"

struct PIXELFORMATDESCRIPTOR {
    WORD nSize;
    WORD nVersion;
    DWORD dwFlags;
    BYTE iPixelType;
    BYTE cColorBits;
    BYTE cRedBits;
    BYTE cRedShift;
    BYTE cGreenBits;
    BYTE cGreenShift;
    BYTE cBlueBits;
    BYTE cBlueShift;
    BYTE cAlphaBits;
    BYTE cAlphaShift;
    BYTE cAccumBits;
    BYTE cAccumRedBits;
    BYTE cAccumGreenBits;
    BYTE cAccumBlueBits;
    BYTE cAccumAlphaBits;
    BYTE cDepthBits;
    BYTE cStencilBits;
    BYTE cAuxBuffers;
    BYTE iLayerType;
    BYTE bReserved;
    DWORD dwLayerMask;
    DWORD dwVisibleMask;
    DWORD dwDamageMask;
};
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40, "the pixel format request is 40 bytes");

#define PFD_DOUBLEBUFFER 0x00000001u
#define PFD_DRAW_TO_WINDOW 0x00000004u
#define PFD_SUPPORT_OPENGL 0x00000020u
#define PFD_TYPE_RGBA 0
#define PFD_MAIN_PLANE 0

int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* pfd);
BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* pfd);
HGLRC wglCreateContext(HDC dc);
BOOL wglMakeCurrent(HDC dc, HGLRC glrc);
BOOL wglDeleteContext(HGLRC glrc);
BOOL SwapBuffers(HDC dc);
