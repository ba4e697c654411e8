// keldorin-displayguard: puts the display mode back once the program that switched it is gone.
//
// The layer starts it just before it switches the mode, with the mode in force then on the
// command line (xmodes' text form) and its standard input and output one end of a socket pair
// whose other end only the program holds. It answers "r" once it is connected to the X
// server, then waits:
//   "R"  the program put the mode back itself: nothing to do.
//   "X"  the program is being ended by a signal: put the mode back now, answer "d".
//   end of input: the program is gone, however it ended (KILL, a crash): put the mode back.
// It runs in a session of its own, so that signals meant for the program's process group
// (Ctrl+C, a hang-up, a kill of the whole group) do not end it first.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "platform/linux/xrandr/xmodes.h"

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    std::string text;
    for (int i = 1; i < argc; ++i) text += std::string(i > 1 ? " " : "") + argv[i];
    TXMode saved;
    if (!ParseXModeText(text, saved)) return 2;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return 2;
    if (write(1, "r", 1) != 1) return 2;
    for (;;) {
        char c = 0;
        const ssize_t got = read(0, &c, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got == 1 && c == 'R') {
            XCloseDisplay(display);
            return 0;
        }
        if (got == 1 && c != 'X') continue;
        const bool asked = got == 1;
        const bool ok = SetXMode(display, saved);
        if (asked && write(1, "d", 1) != 1) return 1;
        XCloseDisplay(display);
        return ok ? 0 : 1;
    }
}
