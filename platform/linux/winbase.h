// winbase: files, the module's name, the tick count and the multimedia timer.
//
// CreateFileA opens an existing file for sequential reading ('\' in the path becomes '/');
// ReadFile fills the request unless the file ends first, and reports how many bytes came.
// GetFileSize gives a file's size, the low 32 bits returned and the high ones stored
// (INVALID_FILE_SIZE on failure). GetLastError gives the Windows error code of the latest
// failure (2 not found, 3 bad path, 4 too many files, 5 denied). GetTickCount and
// timeGetTime count milliseconds on a monotonic clock, wrapping at 2^32.
#pragma once

#include "platform/linux/wintypes.h"

#define GENERIC_READ 0x80000000u
#define FILE_SHARE_READ 0x00000001u
#define OPEN_EXISTING 3u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)))
#define INVALID_FILE_SIZE 0xFFFFFFFFu

HANDLE CreateFileA(LPCSTR fileName, DWORD access, DWORD shareMode, void* security, DWORD disposition,
                   DWORD flags, HANDLE templateFile);
BOOL ReadFile(HANDLE file, void* buffer, DWORD bytesToRead, LPDWORD bytesRead, void* overlapped);
DWORD GetFileSize(HANDLE file, LPDWORD fileSizeHigh);
BOOL CloseHandle(HANDLE object);
DWORD GetLastError();
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);
HMODULE GetModuleHandleA(LPCSTR moduleName);

DWORD GetTickCount();

typedef UINT MMRESULT;
#define TIMERR_NOERROR 0u
struct TIMECAPS {
    UINT wPeriodMin;
    UINT wPeriodMax;
};
typedef TIMECAPS* LPTIMECAPS;
MMRESULT timeGetDevCaps(LPTIMECAPS caps, UINT size);
MMRESULT timeBeginPeriod(UINT period);
DWORD timeGetTime();
