// winbox: message boxes.
//
// MessageBoxA shows a box with SDL's message box (the nearest icon flag; SDL has error,
// warning and information only). In the Yes/No question Return answers Yes, the default
// button, and Escape answers No. When no box can be shown (no display), it writes
// "Caption: text" to standard error and returns as a failed box would: 0. A Yes/No question
// with no display at all, where SDL_VIDEODRIVER asks for no driver of its own (the tests ask
// for SDL's offscreen one), ends the process with status 1 and "no display" on standard
// error: there is nobody to answer it and nothing to show a window on afterwards. SDL shows the box
// from a forked process of its own; that process ends when the program ends, however it
// ends, so no box outlives the program that asked.
#pragma once

#include "platform/linux/wintypes.h"

#define MB_OK 0x00000000u
#define MB_YESNO 0x00000004u
#define MB_ICONERROR 0x00000010u
#define MB_ICONHAND MB_ICONERROR
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONWARNING 0x00000030u
#define MB_ICONEXCLAMATION MB_ICONWARNING
#define MB_ICONINFORMATION 0x00000040u
#define MB_TASKMODAL 0x00002000u

#define IDOK 1
#define IDCANCEL 2
#define IDYES 6
#define IDNO 7

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
