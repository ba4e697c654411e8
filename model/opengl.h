// opengl: OpenGL 1.1 and GLU, included through this header wherever they are used, so that
// every file gets them the same way: Windows' GL headers want its calling conventions and
// DLL import marks defined first, elsewhere the system's headers stand alone.
#pragma once

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif
#include <GL/gl.h>
#include <GL/glu.h>
