// winapi: the Windows services the program is written against.
//
// On Windows this is the real API and nothing of ours. Elsewhere it is our own small layer
// with the same names, records and constants, on SDL2 and the C library: only the subset
// the program calls, with the semantics the program relies on. Callers include this one
// header and write plain Windows code.
#pragma once

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <mmsystem.h>
#else
#include "platform/linux/wintypes.h"
#include "platform/linux/winbase.h"
#include "platform/linux/winbox.h"
#include "platform/linux/winuser.h"
#include "platform/linux/wingdi.h"
#endif
