// Display modes: what the display offers and the mode in force, kept as Windows keeps them.
//
// A changed mode belongs to the display, not to a window: it stays while windows come and go,
// until the program asks for the mode from before the change (or for none), and it ends with
// the process, however the process ends. A normal exit puts it back at exit; TERM, INT and HUP
// put it back and then end the program as they would have; for everything else (KILL, a
// crash) a guard process, started at the change, puts it back once the program is gone.
//
// The mode is set through RandR on a connection of our own to the X server. Without one (no
// X display: SDL's offscreen video in the tests) the display offers its desktop mode only.
#include <SDL.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "platform/linux/winlayer.h"
#include "platform/linux/xrandr/xmodes.h"

extern char** environ;

namespace {

const char kGuardName[] = "keldorin-displayguard";
// How long a signal waits for the guard to put the mode back before the program ends anyway.
const int kGuardAnswerMs = 3000;

Display* xDisplay;
int xState = 0;  // 0 not tried, 1 open, -1 no X display with RandR
bool switched;
TXMode original;  // the mode in force before the change

pid_t guardPid = -1;
// Our end of a socket pair with the guard: a socket rather than pipes, so that telling a guard
// that is gone already raises no SIGPIPE (MSG_NOSIGNAL).
int guardSocket = -1;

const int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};
const int kEndSignalCount = 3;
struct sigaction previousActions[kEndSignalCount];
bool ownHandler[kEndSignalCount];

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

// --- the guard process

void CloseGuardSocket() {
    if (guardSocket >= 0) close(guardSocket);
    guardSocket = -1;
}

// A process forked from ours (a message box) must not keep the guard's socket open, or the
// guard would take it for the program still running.
void ForkedChildDropsGuard() { CloseGuardSocket(); }

bool TellGuard(char what) { return send(guardSocket, &what, 1, MSG_NOSIGNAL) == 1; }

bool GuardAnswers(char expected) {
    pollfd answer = {guardSocket, POLLIN, 0};
    char got = 0;
    return poll(&answer, 1, kGuardAnswerMs) == 1 && read(guardSocket, &got, 1) == 1 && got == expected;
}

std::string GuardPath() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return "";
    std::string self(path, static_cast<size_t>(length));
    return self.substr(0, self.find_last_of('/') + 1) + kGuardName;
}

void StopGuard() {
    if (guardPid < 0) return;
    TellGuard('R');  // a guard that is gone already has nothing to be told
    CloseGuardSocket();
    waitpid(guardPid, nullptr, 0);
    guardPid = -1;
}

void StartGuard(const TXMode& mode) {
    static bool atforkSet = false;
    if (!atforkSet) atforkSet = pthread_atfork(nullptr, nullptr, ForkedChildDropsGuard) == 0;
    const std::string path = GuardPath();
    if (path.empty() || access(path.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "display guard: %s not found; a killed program leaves the display mode\n", path.c_str());
        return;
    }
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return;
    std::vector<std::string> words = {path};
    std::istringstream text(XModeText(mode));
    for (std::string w; text >> w;) words.push_back(w);
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(&w[0]);
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pair[1], 0);
    posix_spawn_file_actions_adddup2(&actions, pair[1], 1);
    // Nothing else of ours: above all not our X connection, or the server would keep our
    // windows until the guard ends.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, path.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    close(pair[1]);
    if (failed != 0) {
        close(pair[0]);
        return;
    }
    guardPid = pid;
    guardSocket = pair[0];
    if (!GuardAnswers('r')) {
        std::fprintf(stderr, "display guard: did not start\n");
        kill(guardPid, SIGKILL);
        CloseGuardSocket();
        waitpid(guardPid, nullptr, 0);
        guardPid = -1;
    }
}

// --- the end signals

void EndWithModeBack(int sig) {
    // Only calls that are safe in a signal handler: the guard does the X work.
    if (guardSocket >= 0 && TellGuard('X')) GuardAnswers('d');
    // SA_RESETHAND has put the default action back: end as the signal would have ended us.
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(sig);
}

void TakeEndSignals() {
    for (int i = 0; i < kEndSignalCount; ++i) {
        ownHandler[i] = false;
        if (sigaction(kEndSignals[i], nullptr, &previousActions[i]) != 0) continue;
        // A signal the program was started to ignore (nohup) stays ignored.
        if (!(previousActions[i].sa_flags & SA_SIGINFO) && previousActions[i].sa_handler == SIG_IGN) continue;
        struct sigaction action = {};
        action.sa_handler = EndWithModeBack;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        for (int sig : kEndSignals) sigaddset(&action.sa_mask, sig);
        ownHandler[i] = sigaction(kEndSignals[i], &action, nullptr) == 0;
    }
}

void GiveBackEndSignals() {
    for (int i = 0; i < kEndSignalCount; ++i)
        if (ownHandler[i]) sigaction(kEndSignals[i], &previousActions[i], nullptr);
}

// --- the mode

void PutModeBack() {
    if (!switched) return;
    SetXMode(xDisplay, original);
    switched = false;
    GiveBackEndSignals();
    StopGuard();
}

void PutModeBackAtExit() { PutModeBack(); }

LONG SwitchTo(const TXMode& now, const TXModeInfo& wanted) {
    if (!switched) {
        static bool atExitSet = false;
        if (!atExitSet) atExitSet = std::atexit(PutModeBackAtExit) == 0;
        original = now;
        StartGuard(original);
        if (guardPid >= 0) TakeEndSignals();
    }
    if (!SetXMode(xDisplay, WithMode(xDisplay, original, wanted))) {
        if (!switched) {
            SetXMode(xDisplay, original);
            GiveBackEndSignals();
            StopGuard();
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
