// winuser: windows, their class and procedure, the message queue, the cursor and display modes.
//
// One message queue per thread. PostMessageA appends; PeekMessageA first turns the SDL events
// that have arrived into messages (appended in the order they came), then takes the oldest
// message that passes its window and number filters. WaitMessage blocks until a message is
// waiting. DispatchMessageA calls the window's procedure.
//
// The window procedure also runs directly inside the calls that send messages: CreateWindowExA
// (WM_CREATE with a CREATESTRUCTA whose first field is the creation parameter, then WM_SIZE),
// ShowWindow (WM_SIZE), DestroyWindow (WM_DESTROY; never WM_CLOSE), DefWindowProcA (WM_CLOSE
// for SC_CLOSE) and, when a window gains the focus, the screen-saver and monitor-power system
// commands: a procedure that answers them without the default handling keeps the screen saver
// and monitor power-down off while its window is active.
//
// Events become: close button or window manager close request -> WM_SYSCOMMAND SC_CLOSE (whose
// default handling sends WM_CLOSE); minimized / restored / maximized / resized -> WM_SIZE with
// SIZE_MINIMIZED / SIZE_RESTORED / SIZE_MAXIMIZED and the client size (width low word, height
// high word); keys -> WM_KEYDOWN / WM_KEYUP with Windows virtual-key codes, a repeat as another
// WM_KEYDOWN; keys while Alt is held, Alt itself and F10 -> WM_SYSKEYDOWN / WM_SYSKEYUP. The
// default handling of Alt+F4 closes the window as the close button does.
//
// X11 fixes a window's visual when it is made, so the SDL window behind a window is made when
// SetPixelFormat comes (or at ShowWindow for a window without one).
//
// Display modes: ChangeDisplaySettingsA to a size the display really offers succeeds and
// changes the X display's mode (RandR), so that a WS_POPUP window of that size at (0, 0)
// covers the screen; the mode stays, whatever windows come and go, until the mode that was in
// force before (or none) is asked for. A size the display lacks fails with
// DISP_CHANGE_BADMODE. The display's colour depth is accepted whatever depth is asked for:
// X servers run at one depth and cannot change it. A mode still switched when the process ends
// is put back, however the process ends, as the system does for a temporary change on Windows.
//
// GetWindowLongA/SetWindowLongA take and give LONG_PTR here, so a pointer kept as user data
// survives on 64-bit builds.
#pragma once

#include "platform/linux/wintypes.h"

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);

struct POINT {
    LONG x;
    LONG y;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
typedef RECT* LPRECT;

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
typedef MSG* LPMSG;

struct WNDCLASSEXA {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
};

struct CREATESTRUCTA {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};

// The display-mode record, 156 bytes as on Windows. Only the display fields are used here.
struct DEVMODEA {
    BYTE dmDeviceName[32];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    POINT dmPosition;
    DWORD dmDisplayOrientation;
    DWORD dmDisplayFixedOutput;
    short dmColor;
    short dmDuplex;
    short dmYResolution;
    short dmTTOption;
    short dmCollate;
    BYTE dmFormName[32];
    WORD dmLogPixels;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFlags;
    DWORD dmDisplayFrequency;
    DWORD dmICMMethod;
    DWORD dmICMIntent;
    DWORD dmMediaType;
    DWORD dmDitherType;
    DWORD dmReserved1;
    DWORD dmReserved2;
    DWORD dmPanningWidth;
    DWORD dmPanningHeight;
};
static_assert(sizeof(DEVMODEA) == 156, "the display-mode record is 156 bytes");

#define LOWORD(l) (static_cast<WORD>(static_cast<DWORD>(l) & 0xffffu))
#define HIWORD(l) (static_cast<WORD>((static_cast<DWORD>(l) >> 16) & 0xffffu))
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPCSTR>(static_cast<UINT_PTR>(static_cast<WORD>(i))))
#define IDC_ARROW MAKEINTRESOURCEA(32512)

// Class styles (kept, with no effect: every window here has a device context of its own).
#define CS_VREDRAW 0x0001u
#define CS_HREDRAW 0x0002u
#define CS_OWNDC 0x0020u

// Window styles.
#define WS_OVERLAPPED 0x00000000u
#define WS_POPUP 0x80000000u
#define WS_VISIBLE 0x10000000u
#define WS_CLIPSIBLINGS 0x04000000u
#define WS_CLIPCHILDREN 0x02000000u
#define WS_CAPTION 0x00C00000u
#define WS_BORDER 0x00800000u
#define WS_SYSMENU 0x00080000u
#define WS_THICKFRAME 0x00040000u
#define WS_MINIMIZEBOX 0x00020000u
#define WS_MAXIMIZEBOX 0x00010000u
#define WS_OVERLAPPEDWINDOW \
    (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_EX_TOPMOST 0x00000008u
#define WS_EX_APPWINDOW 0x00040000u
#define CW_USEDEFAULT (static_cast<int>(0x80000000u))

// ShowWindow commands.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_RESTORE 9

// Messages.
#define WM_NULL 0x0000u
#define WM_CREATE 0x0001u
#define WM_DESTROY 0x0002u
#define WM_SIZE 0x0005u
#define WM_CLOSE 0x0010u
#define WM_QUIT 0x0012u
#define WM_KEYDOWN 0x0100u
#define WM_KEYUP 0x0101u
#define WM_SYSKEYDOWN 0x0104u
#define WM_SYSKEYUP 0x0105u
#define WM_SYSCOMMAND 0x0112u
#define WM_USER 0x0400u

#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2

#define SC_CLOSE 0xF060u
#define SC_SCREENSAVE 0xF140u
#define SC_MONITORPOWER 0xF170u

#define PM_NOREMOVE 0x0000u
#define PM_REMOVE 0x0001u

// The window's user data: the one window-long index offered here.
#define GWL_USERDATA (-21)

// Virtual-key codes beyond letters ('A'..'Z') and digits ('0'..'9').
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_NUMPAD0 0x60
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F4 0x73
#define VK_F10 0x79
#define VK_F12 0x7B

// Display modes.
#define ENUM_CURRENT_SETTINGS (static_cast<DWORD>(-1))
// The display's own mode: the one from before the program changed it.
#define ENUM_REGISTRY_SETTINGS (static_cast<DWORD>(-2))
#define DM_BITSPERPEL 0x00040000u
#define DM_PELSWIDTH 0x00080000u
#define DM_PELSHEIGHT 0x00100000u
#define DM_DISPLAYFREQUENCY 0x00400000u
#define CDS_FULLSCREEN 0x00000004u
#define CDS_TEST 0x00000002u
#define DISP_CHANGE_SUCCESSFUL 0
#define DISP_CHANGE_FAILED (-1)
#define DISP_CHANGE_BADMODE (-2)

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
ATOM RegisterClassExA(const WNDCLASSEXA* wc);
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
BOOL DestroyWindow(HWND wnd);
BOOL ShowWindow(HWND wnd, int command);
// Every window of the program (it has one thread), oldest first, until the procedure
// answers FALSE.
typedef BOOL(CALLBACK* WNDENUMPROC)(HWND, LPARAM);
BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam);
DWORD GetCurrentThreadId();
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);
LONG_PTR GetWindowLongA(HWND wnd, int index);
LONG_PTR SetWindowLongA(HWND wnd, int index, LONG_PTR value);
HDC GetDC(HWND wnd);
int ReleaseDC(HWND wnd, HDC dc);
int ShowCursor(BOOL show);

BOOL PeekMessageA(LPMSG msg, HWND wnd, UINT filterMin, UINT filterMax, UINT removeMsg);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
BOOL WaitMessage();
BOOL PostMessageA(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProcA(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);

BOOL EnumDisplaySettingsA(LPCSTR deviceName, DWORD modeNum, DEVMODEA* mode);
LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags);
