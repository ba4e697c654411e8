// The tests' offscreen context: on Linux the tools' EGL one, on Windows a WGL one of the
// tests' own (offscreen_gl_windows.cpp); both offer what the tools' header declares.
#pragma once

#include "tools/offscreen/offscreen_gl.h"
