// Display modes: what the display offers and the mode in force, kept as Windows keeps them.
//
// A changed mode belongs to the display, not to a window: it stays while windows come and go,
// until the program asks for the mode from before the change (or for none), and it ends with
// the process, however the process ends. A normal exit puts it back at exit; TERM, INT and HUP
// have it put back and then end the program as they would have; for everything else (KILL, a
// crash) a guard process, started at the change, puts it back once the program is gone
// (winguard.cpp).
//
// The mode is set through RandR on a connection of our own to the X server. Without one (no
// X display: SDL's offscreen video in the tests) the display offers its desktop mode only.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/linux/winguard.h"
#include "platform/linux/winlayer.h"
#include "platform/linux/xrandr/xmodes.h"

namespace {

Display* xDisplay;
int xState = 0;  // 0 not tried, 1 open, -1 no X display with RandR
bool switched;
TXMode original;  // the mode in force before the change

bool OpenX() {
    if (xState == 0) {
        xState = -1;
        xDisplay = XOpenDisplay(nullptr);
        int eventBase, errorBase, major = 0, minor = 0;
        TXMode now;
        if (xDisplay != nullptr && XRRQueryExtension(xDisplay, &eventBase, &errorBase) &&
            XRRQueryVersion(xDisplay, &major, &minor) && (major > 1 || minor >= 3) && ReadXMode(xDisplay, now)) {
            xState = 1;
        } else if (xDisplay != nullptr) {
            XCloseDisplay(xDisplay);
            xDisplay = nullptr;
        }
    }
    return xState == 1;
}

void FillRecord(int width, int height, int bits, int refresh, DEVMODEA* dm) {
    const WORD size = dm->dmSize;
    std::memset(dm, 0, sizeof(DEVMODEA));
    dm->dmSize = size >= sizeof(DEVMODEA) || size == 0 ? static_cast<WORD>(sizeof(DEVMODEA)) : size;
    dm->dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
    dm->dmBitsPerPel = static_cast<DWORD>(bits);
    dm->dmPelsWidth = static_cast<DWORD>(width);
    dm->dmPelsHeight = static_cast<DWORD>(height);
    dm->dmDisplayFrequency = static_cast<DWORD>(refresh);
}

// An X server runs at one colour depth for its whole life: every mode has it.
int XDepth() { return DefaultDepth(xDisplay, DefaultScreen(xDisplay)); }

bool ModeOf(const TXMode& mode, TXModeInfo& info) {
    for (const TXModeInfo& m : OutputModes(xDisplay, mode.output))
        if (m.id == mode.mode) {
            info = m;
            return true;
        }
    return false;
}

// --- the mode

void PutModeBack() {
    if (!switched) return;
    SetXMode(xDisplay, original);
    switched = false;
    ReleaseGuard();
}

void PutModeBackAtExit() { PutModeBack(); }

LONG SwitchTo(const TXMode& now, const TXModeInfo& wanted) {
    if (!switched) {
        static bool atExitSet = false;
        if (!atExitSet) atExitSet = std::atexit(PutModeBackAtExit) == 0;
        original = now;
        GuardMode(original);
    }
    if (!SetXMode(xDisplay, WithMode(xDisplay, original, wanted))) {
        if (!switched) {
            SetXMode(xDisplay, original);
            ReleaseGuard();
        }
        return DISP_CHANGE_FAILED;
    }
    switched = true;
    return DISP_CHANGE_SUCCESSFUL;
}

LONG ChangeX(DEVMODEA* dm, DWORD flags) {
    const bool test = (flags & CDS_TEST) != 0;
    if (dm == nullptr) {
        if (!test) PutModeBack();
        return DISP_CHANGE_SUCCESSFUL;
    }
    TXMode now;
    TXModeInfo current, before;
    if (!ReadXMode(xDisplay, now) || !ModeOf(now, current) || !ModeOf(switched ? original : now, before))
        return DISP_CHANGE_FAILED;
    const int width = (dm->dmFields & DM_PELSWIDTH) ? static_cast<int>(dm->dmPelsWidth) : current.width;
    const int height = (dm->dmFields & DM_PELSHEIGHT) ? static_cast<int>(dm->dmPelsHeight) : current.height;
    if (width == before.width && height == before.height) {
        // The mode from before the change: asking for it puts it back.
        if (!test) PutModeBack();
        return DISP_CHANGE_SUCCESSFUL;
    }
    const int refresh = (dm->dmFields & DM_DISPLAYFREQUENCY) ? static_cast<int>(dm->dmDisplayFrequency) : 0;
    TXModeInfo wanted;
    if (!FindXMode(xDisplay, now.output, width, height, refresh, wanted)) return DISP_CHANGE_BADMODE;
    if (test) return DISP_CHANGE_SUCCESSFUL;
    return SwitchTo(now, wanted);
}

// Without X: the desktop mode is the only one.
bool DesktopMode(SDL_DisplayMode* mode) { return EnsureVideo() && SDL_GetDesktopDisplayMode(0, mode) == 0; }

}  // namespace

BOOL EnumDisplaySettingsA(LPCSTR deviceName, DWORD modeNum, DEVMODEA* dm) {
    if (dm == nullptr || (deviceName != nullptr && deviceName[0] != '\0')) return FALSE;
    if (OpenX()) {
        TXMode now;
        if (!ReadXMode(xDisplay, now)) return FALSE;
        TXModeInfo info;
        if (modeNum == ENUM_CURRENT_SETTINGS || modeNum == ENUM_REGISTRY_SETTINGS) {
            if (!ModeOf(modeNum == ENUM_REGISTRY_SETTINGS && switched ? original : now, info)) return FALSE;
        } else {
            const std::vector<TXModeInfo> modes = OutputModes(xDisplay, now.output);
            if (modeNum >= modes.size()) return FALSE;
            info = modes[modeNum];
        }
        FillRecord(info.width, info.height, XDepth(), info.refresh, dm);
        return TRUE;
    }
    SDL_DisplayMode mode;
    if ((modeNum != ENUM_CURRENT_SETTINGS && modeNum != ENUM_REGISTRY_SETTINGS && modeNum != 0) || !DesktopMode(&mode))
        return FALSE;
    FillRecord(mode.w, mode.h, static_cast<int>(SDL_BITSPERPIXEL(mode.format)), mode.refresh_rate, dm);
    return TRUE;
}

LONG ChangeDisplaySettingsA(DEVMODEA* dm, DWORD flags) {
    if (OpenX()) return ChangeX(dm, flags);
    SDL_DisplayMode desktop;
    if (!DesktopMode(&desktop)) return DISP_CHANGE_FAILED;
    if (dm == nullptr) return DISP_CHANGE_SUCCESSFUL;
    const int width = (dm->dmFields & DM_PELSWIDTH) ? static_cast<int>(dm->dmPelsWidth) : desktop.w;
    const int height = (dm->dmFields & DM_PELSHEIGHT) ? static_cast<int>(dm->dmPelsHeight) : desktop.h;
    return width == desktop.w && height == desktop.h ? DISP_CHANGE_SUCCESSFUL : DISP_CHANGE_BADMODE;
}
