// Display modes: what the display offers, and the one switched mode a popup window takes.
#include <SDL.h>

#include <cstring>

#include "platform/linux/winlayer.h"

namespace {

bool switched;
SDL_DisplayMode switchedMode;

void FillRecord(const SDL_DisplayMode& mode, DEVMODEA* dm) {
    const WORD size = dm->dmSize;
    std::memset(dm, 0, sizeof(DEVMODEA));
    dm->dmSize = size >= sizeof(DEVMODEA) || size == 0 ? static_cast<WORD>(sizeof(DEVMODEA)) : size;
    dm->dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
    dm->dmBitsPerPel = SDL_BITSPERPIXEL(mode.format);
    dm->dmPelsWidth = static_cast<DWORD>(mode.w);
    dm->dmPelsHeight = static_cast<DWORD>(mode.h);
    dm->dmDisplayFrequency = static_cast<DWORD>(mode.refresh_rate);
}

// The display's mode of that size. Its colour depth is taken as the display has it: an X
// server runs at one depth for its whole life, so a 16-bit request gets the display's depth.
bool FindMode(int width, int height, SDL_DisplayMode* found) {
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) == 0 && mode.w == width && mode.h == height) {
            *found = mode;
            return true;
        }
    }
    return false;
}

void LeaveSwitchedMode() {
    switched = false;
    for (HWND w : LayerWindows())
        if (w->sdl != nullptr && (SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_FULLSCREEN))
            SDL_SetWindowFullscreen(w->sdl, 0);
}

}  // namespace

bool DisplaySwitched(SDL_DisplayMode* mode) {
    if (switched && mode != nullptr) *mode = switchedMode;
    return switched;
}

void ApplyDisplayMode(HWND wnd) {
    if (!switched || wnd->sdl == nullptr || !(wnd->style & WS_POPUP)) return;
    if (SDL_GetWindowFlags(wnd->sdl) & SDL_WINDOW_FULLSCREEN) return;
    SDL_SetWindowDisplayMode(wnd->sdl, &switchedMode);
    SDL_SetWindowFullscreen(wnd->sdl, SDL_WINDOW_FULLSCREEN);
}

BOOL EnumDisplaySettingsA(LPCSTR deviceName, DWORD modeNum, DEVMODEA* dm) {
    if (dm == nullptr || (deviceName != nullptr && deviceName[0] != '\0') || !EnsureVideo()) return FALSE;
    SDL_DisplayMode mode;
    if (modeNum == ENUM_CURRENT_SETTINGS) {
        if (switched)
            mode = switchedMode;
        else if (SDL_GetDesktopDisplayMode(0, &mode) != 0)
            return FALSE;
    } else if (SDL_GetDisplayMode(0, static_cast<int>(modeNum), &mode) != 0) {
        return FALSE;
    }
    FillRecord(mode, dm);
    return TRUE;
}

LONG ChangeDisplaySettingsA(DEVMODEA* dm, DWORD flags) {
    if (!EnsureVideo()) return DISP_CHANGE_FAILED;
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) return DISP_CHANGE_FAILED;
    if (dm == nullptr) {
        if (!(flags & CDS_TEST)) LeaveSwitchedMode();
        return DISP_CHANGE_SUCCESSFUL;
    }
    const int width = (dm->dmFields & DM_PELSWIDTH) ? static_cast<int>(dm->dmPelsWidth) : desktop.w;
    const int height = (dm->dmFields & DM_PELSHEIGHT) ? static_cast<int>(dm->dmPelsHeight) : desktop.h;
    if (width == desktop.w && height == desktop.h) {
        // The mode the desktop has: asking for it puts it back.
        if (!(flags & CDS_TEST)) LeaveSwitchedMode();
        return DISP_CHANGE_SUCCESSFUL;
    }
    SDL_DisplayMode mode;
    if (!FindMode(width, height, &mode)) return DISP_CHANGE_BADMODE;
    if (flags & CDS_TEST) return DISP_CHANGE_SUCCESSFUL;
    switched = true;
    switchedMode = mode;
    for (HWND w : LayerWindows())
        if (w->shown) ApplyDisplayMode(w);
    return DISP_CHANGE_SUCCESSFUL;
}
