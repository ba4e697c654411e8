// Message boxes of the Windows user interface, on SDL's message box.
#include "platform/linux/winbox.h"

#include <SDL.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "platform/linux/winlayer.h"

namespace {

// SDL shows a box from a process of its own, forked for the box. That process is part of the
// program: it must not stay on screen, nor hold the box's answer for nobody, once the program
// has ended, however it ended.
bool showingBox;
pid_t boxOwner;

void BoxProcessEndsWithOwner() {
    if (!showingBox) return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The owner may have ended between the fork and the line above; then no signal comes.
    if (getppid() != boxOwner) _exit(1);
}

void WatchBoxProcesses() {
    static bool registered = false;
    if (!registered) registered = pthread_atfork(nullptr, nullptr, BoxProcessEndsWithOwner) == 0;
    boxOwner = getpid();
}

bool Named(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] != '\0';
}

bool HasDisplay() { return Named("DISPLAY") || Named("WAYLAND_DISPLAY"); }

// A question needs someone to answer it, and a program asking one has windows to show next:
// with no display at all (none named, or none that SDL can reach) there is nobody to ask and
// nothing to show on, and the program ends at once, saying why.
[[noreturn]] void EndWithoutDisplay() {
    const char* named = std::getenv("DISPLAY");
    if (named != nullptr && named[0] != '\0')
        std::fprintf(stderr, "%s: no display: cannot reach the X display \"%s\"\n", program_invocation_short_name,
                     named);
    else
        std::fprintf(stderr, "%s: no display: DISPLAY is not set\n", program_invocation_short_name);
    std::exit(1);
}

}  // namespace

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
    if (text == nullptr) text = "";
    if (caption == nullptr) caption = "Error";
    SDL_MessageBoxButtonData buttons[2];
    int buttonCount = 0;
    int closed = IDOK;  // what closing the box without a button answers
    if ((type & 0x0Fu) == MB_YESNO) {
        buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"};
        buttons[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"};
        buttonCount = 2;
        closed = IDNO;
    } else {
        buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK, "OK"};
        buttonCount = 1;
    }
    // Yes before No, as Windows shows them.
    Uint32 flags = SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    switch (type & 0xF0u) {
        case MB_ICONERROR: flags |= SDL_MESSAGEBOX_ERROR; break;
        case MB_ICONWARNING: flags |= SDL_MESSAGEBOX_WARNING; break;
        case MB_ICONINFORMATION:
        case MB_ICONQUESTION: flags |= SDL_MESSAGEBOX_INFORMATION; break;
        default: break;
    }
    // Task-modal means nothing here: the program has one thread and waits for the box anyway.
    SDL_MessageBoxData data = {flags, nullptr, caption, text, buttonCount, buttons, nullptr};
    int answer = -1;
    int shown = -1;
    // Without a display SDL would still fork a process only to find that out.
    if (HasDisplay()) {
        WatchBoxProcesses();
        showingBox = true;
        shown = SDL_ShowMessageBox(&data, &answer);
        showingBox = false;
    }
    if (shown != 0) {
        if (buttonCount == 2 && !VideoDriverAsked() && !EnsureVideo()) EndWithoutDisplay();
        // No box could be shown (no display, or SDL_VIDEODRIVER asked for one that shows
        // nothing): the message still reaches whoever started us.
        std::fprintf(stderr, "%s: %s\n", caption, text);
        std::fflush(stderr);
        return 0;
    }
    return answer < 0 ? closed : answer;
}
