// The display guard: a process of its own that puts the display mode back once the program is
// gone, however it ended (KILL, a crash), and the end signals' handler that has it put the
// mode back at once.
//
// A guard that ends on its own (killed by itself) hangs its socket up; the next pass of the
// message loop notices that and starts another. A signal that finds no guard to answer it (in
// the moment between a guard's end and its replacement) starts one of its own for the mode,
// and waits for it. Starting a guard therefore uses only calls that are safe in a signal
// handler, and the program and the handler start it the same way: from a launch record (path,
// arguments, environment) made before any handler can run and published through a lock-free
// atomic pointer. Apart from it the handler reads only volatile sig_atomic_t.
#include "platform/linux/winguard.h"

#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sstream>
#include <string>

#include "platform/linux/winlayer.h"

namespace {

const char kGuardName[] = "keldorin-displayguard";
// How long the program and a signal wait for a guard's answer.
const int kGuardAnswerMs = 3000;
// How long a guard that could not be started waits before it is tried again.
const int kRetrySeconds = 2;
const int kMaxWords = 80;
// What the guard takes of our environment: the X server's name and where its cookie is kept,
// where libraries are looked for, and the sanitizers' options of a test build.
const char* const kVariables[] = {"DISPLAY",      "XAUTHORITY",   "HOME",         "LD_LIBRARY_PATH",
                                  "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"};
const int kVariableCount = 7;

// Everything that starting a guard needs, made before it is needed.
struct TGuardLaunch {
    char path[4096];
    char words[4096];  // the arguments, each ended by a zero byte
    char* argv[kMaxWords + 2];
    char variables[kVariableCount][4096];
    char* envp[kVariableCount + 1];
    int lastFd;  // the highest descriptor a child closes where close_range is missing
};

TGuardLaunch launchRecord;
std::atomic<const TGuardLaunch*> launch{nullptr};
static_assert(std::atomic<const TGuardLaunch*>::is_always_lock_free, "the signal handler reads it");
static_assert(sizeof(pid_t) <= sizeof(sig_atomic_t), "a pid is kept as a sig_atomic_t");

volatile sig_atomic_t guardPid = -1;
// Our end of a socket pair with the guard: a socket rather than pipes, so that telling a guard
// that is gone already raises no SIGPIPE (MSG_NOSIGNAL).
volatile sig_atomic_t guardSocket = -1;
time_t nextTry;  // while no guard runs: when to try again

const int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};
const int kEndSignalCount = 3;
struct sigaction previousActions[kEndSignalCount];
bool ownHandler[kEndSignalCount];

// ---- safe in a signal handler

bool Tell(int socket, char what) { return send(socket, &what, 1, MSG_NOSIGNAL) == 1; }

bool Answers(int socket, char expected) {
    pollfd answer = {socket, POLLIN, 0};
    char got = 0;
    return poll(&answer, 1, kGuardAnswerMs) == 1 && read(socket, &got, 1) == 1 && got == expected;
}

pid_t ForkBare() {
#ifdef KELDORIN_HAVE__FORK
    return _Fork();
#else
    // The system call itself: glibc's fork runs the fork handlers, which are not ours to run here.
    return static_cast<pid_t>(syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0));
#endif
}

void CloseFrom(int first, int last) {
#ifdef KELDORIN_HAVE_CLOSE_RANGE
    if (close_range(static_cast<unsigned>(first), ~0u, 0) == 0) return;
#endif
    for (int fd = first; fd <= last; ++fd) close(fd);
}

// Starts a guard in a session of its own, its standard input and output one end of a new
// socket pair, nothing else of ours open in it (above all not our X connection, or the server
// would keep our windows until the guard ends), every signal at its default and none blocked.
// Gives its pid and our end of the pair, or -1.
pid_t LaunchGuard(const TGuardLaunch& l, int* ourEnd) {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return -1;
    const pid_t pid = ForkBare();
    if (pid == 0) {
        setsid();
        struct sigaction byDefault = {};
        byDefault.sa_handler = SIG_DFL;
        for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &byDefault, nullptr);
        sigset_t none;
        sigemptyset(&none);
        pthread_sigmask(SIG_SETMASK, &none, nullptr);
        if (dup2(pair[1], 0) < 0 || dup2(pair[1], 1) < 0) _exit(127);
        CloseFrom(3, l.lastFd);
        execve(l.path, l.argv, l.envp);
        _exit(127);
    }
    close(pair[1]);
    if (pid < 0) {
        close(pair[0]);
        return -1;
    }
    *ourEnd = pair[0];
    return pid;
}

void EndWithModeBack(int sig) {
    bool back = false;
    const int socket = guardSocket;
    if (socket >= 0 && Tell(socket, 'X')) back = Answers(socket, 'd');
    if (!back) {
        // No guard answered: one of our own puts the mode back now.
        const TGuardLaunch* l = launch.load(std::memory_order_acquire);
        int own = -1;
        if (l != nullptr && LaunchGuard(*l, &own) > 0) {
            if (Answers(own, 'r') && Tell(own, 'X')) Answers(own, 'd');
            close(own);  // it ends after its answer, or at this hang-up
        }
    }
    // SA_RESETHAND has put the default action back: end as the signal would have ended us.
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(sig);
}

// ---- the program's own thread

void CloseGuardSocket() {
    const int socket = guardSocket;
    guardSocket = -1;
    if (socket >= 0) close(socket);
}

// A process forked from ours (a message box) must not keep the guard's socket open, or the
// guard would take it for the program still running.
void ForkedChildDropsGuard() { CloseGuardSocket(); }

std::string GuardPath() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return "";
    std::string self(path, static_cast<size_t>(length));
    return self.substr(0, self.find_last_of('/') + 1) + kGuardName;
}

bool Copy(char* to, size_t size, const std::string& from) {
    if (from.size() >= size) return false;
    std::memcpy(to, from.c_str(), from.size() + 1);
    return true;
}

bool PrepareLaunch(const TXMode& mode) {
    TGuardLaunch& l = launchRecord;
    const std::string path = GuardPath();
    if (path.empty() || access(path.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "display guard: %s not found; a killed program leaves the display mode\n", path.c_str());
        return false;
    }
    if (!Copy(l.path, sizeof l.path, path)) return false;
    std::istringstream text(XModeText(mode));
    int count = 0;
    size_t at = 0;
    l.argv[count++] = l.path;
    for (std::string w; text >> w;) {
        if (count > kMaxWords || at + w.size() + 1 > sizeof l.words) return false;
        std::memcpy(l.words + at, w.c_str(), w.size() + 1);
        l.argv[count++] = l.words + at;
        at += w.size() + 1;
    }
    l.argv[count] = nullptr;
    int variables = 0;
    for (int i = 0; i < kVariableCount; ++i) {
        const char* value = std::getenv(kVariables[i]);
        if (value == nullptr) continue;
        char* slot = l.variables[variables];
        if (Copy(slot, sizeof l.variables[variables], std::string(kVariables[i]) + "=" + value))
            l.envp[variables++] = slot;
    }
    l.envp[variables] = nullptr;
    const long open = sysconf(_SC_OPEN_MAX);
    l.lastFd = open > 0 && open < 65536 ? static_cast<int>(open) - 1 : 65535;
    return true;
}

void DropGuard() {
    CloseGuardSocket();
    if (guardPid > 0) waitpid(guardPid, nullptr, 0);
    guardPid = -1;
}

void StartGuard() {
    const TGuardLaunch* l = launch.load(std::memory_order_acquire);
    int socket = -1;
    const pid_t pid = l != nullptr ? LaunchGuard(*l, &socket) : -1;
    if (pid < 0) {
        nextTry = std::time(nullptr) + kRetrySeconds;
        return;
    }
    if (!Answers(socket, 'r')) {
        std::fprintf(stderr, "display guard: did not start\n");
        kill(pid, SIGKILL);
        close(socket);
        waitpid(pid, nullptr, 0);
        nextTry = std::time(nullptr) + kRetrySeconds;
        return;
    }
    guardPid = pid;
    guardSocket = socket;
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
    for (bool& own : ownHandler) own = false;
}

}  // namespace

bool GuardMode(const TXMode& original) {
    static bool atforkSet = false;
    if (!atforkSet) atforkSet = pthread_atfork(nullptr, nullptr, ForkedChildDropsGuard) == 0;
    launch.store(nullptr, std::memory_order_release);
    if (!PrepareLaunch(original)) return false;
    launch.store(&launchRecord, std::memory_order_release);
    StartGuard();
    if (guardPid < 0) {
        launch.store(nullptr, std::memory_order_release);
        return false;
    }
    TakeEndSignals();
    return true;
}

void ReleaseGuard() {
    GiveBackEndSignals();
    launch.store(nullptr, std::memory_order_release);
    if (guardSocket >= 0) Tell(guardSocket, 'R');  // a guard that is gone already has nothing to be told
    DropGuard();
}

void KeepDisplayGuard() {
    if (launch.load(std::memory_order_relaxed) == nullptr) return;  // no mode of ours to guard
    if (guardSocket >= 0) {
        pollfd hangUp = {guardSocket, 0, 0};
        if (poll(&hangUp, 1, 0) != 1 || (hangUp.revents & (POLLHUP | POLLERR)) == 0) return;
        std::fprintf(stderr, "display guard: ended on its own; starting another\n");
        DropGuard();
        nextTry = 0;
    }
    if (std::time(nullptr) >= nextTry) StartGuard();
}
