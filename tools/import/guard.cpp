/*
 * Runs work in a forked child under memory and time limits and turns the way it ended into one
 * status. A small shared mapping, made before the fork, carries the child's notes on which file is
 * being read and whether reading is over. The parent looks at them only after its wait loop, to
 * word the message. GuardReading clears the flag that GuardReadDone sets, so each further file
 * starts again as the library's.
 */
#include "tools/import/guard.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <new>
#include <thread>

#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Work must not return this value or kGuardSanitizerStatus itself, since the parent would take
// either for a breakdown.
constexpr int kOutOfMemory = 86;  // the child's status when an allocation failed

// Shared with the parent: whether the library is reading, and which file.
struct TPhase {
    int read;  // 1 once the library has read the file
    char file[2048];
};
// Null outside RunGuarded, where both notes do nothing. Volatile, so the child's stores really
// reach the mapping before a sudden end.
volatile TPhase* gPhase = nullptr;

[[noreturn]] void OutOfMemory() { _exit(kOutOfMemory); }

// Bytes the process has mapped now: the limit comes on top, so that the address space a
// sanitizer reserves up front does not count against the file.
unsigned long long MappedBytes() {
    // The first number in statm is the total mapped size in pages.
    std::ifstream statm("/proc/self/statm");
    unsigned long long pages = 0;
    statm >> pages;
    return pages * static_cast<unsigned long long>(sysconf(_SC_PAGESIZE));
}

void LimitMemory(double megabytes) {
    const unsigned long long extra = static_cast<unsigned long long>(megabytes * 1048576.0);
    rlimit lim{};
    lim.rlim_cur = lim.rlim_max = static_cast<rlim_t>(MappedBytes() + extra);
    setrlimit(RLIMIT_AS, &lim);
    // Running out in operator new ends the child here instead of throwing bad_alloc, which code
    // further up could catch and hide.
    std::set_new_handler(OutOfMemory);
}

}  // namespace

void GuardReadDone() {
    if (gPhase) gPhase->read = 1;
}

void GuardReading(const std::string& file) {
    if (!gPhase) return;
    // Longer names are cut to 2047 bytes to leave room for the terminator.
    const size_t n = std::min(file.size(), sizeof gPhase->file - 1);
    for (size_t i = 0; i < n; ++i) gPhase->file[i] = file[i];
    gPhase->file[n] = '\0';
    gPhase->read = 0;
}

int RunGuarded(const std::string& input, const TGuardLimits& limits, const std::function<int()>& work,
               const std::string& leftover) {
    void* shared = mmap(nullptr, sizeof(TPhase), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        std::fprintf(stderr, "keldorin-import: cannot set up the reading of %s\n", input.c_str());
        return 1;
    }
    gPhase = static_cast<volatile TPhase*>(shared);
    gPhase->read = 0;
    gPhase->file[0] = '\0';
    // Text still buffered at the fork would be copied into the child and printed twice.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child < 0) {
        std::fprintf(stderr, "keldorin-import: cannot start the reading of %s\n", input.c_str());
        return 1;
    }
    if (child == 0) {
        LimitMemory(limits.memoryMb);
        const int status = work();
        std::fflush(stdout);
        std::fflush(stderr);
        // Skips the exit handlers and static destructors inherited from the parent; as _exit does
        // not flush stdio either, the two flushes come first.
        _exit(status);
    }

    const auto start = std::chrono::steady_clock::now();
    int raw = 0;
    bool timedOut = false;
    for (;;) {
        const pid_t done = waitpid(child, &raw, WNOHANG);
        if (done == child) break;
        if (done < 0 && errno != EINTR) break;
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!timedOut && elapsed > limits.seconds) {
            // The loop goes on after the kill until waitpid has collected the child, so no zombie
            // stays and the notes are no longer changing when read.
            kill(child, SIGKILL);
            timedOut = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const bool read = gPhase->read != 0;
    std::string file = input;
    if (gPhase->file[0]) {
        file.clear();
        for (size_t i = 0; i < sizeof gPhase->file && gPhase->file[i]; ++i) file += gPhase->file[i];
    }
    munmap(shared, sizeof(TPhase));
    gPhase = nullptr;
    const bool sanitizer = !timedOut && WIFEXITED(raw) && WEXITSTATUS(raw) == kGuardSanitizerStatus;
    // An ordinary failure passes through too, without a further message and with leftover
    // untouched.
    if (!timedOut && WIFEXITED(raw) && WEXITSTATUS(raw) != kOutOfMemory && !sanitizer) return WEXITSTATUS(raw);

    if (!leftover.empty()) {
        std::error_code ec;
        // The error_code form keeps a failed removal from throwing before the message is printed.
        std::filesystem::remove_all(leftover, ec);
    }
    const char* who = read ? "the importer" : "the model library";
    const char* doing = read ? "converting" : "reading";
    if (timedOut)
        std::fprintf(stderr, "keldorin-import: %s gave up after %.3g s %s %s\n", who, limits.seconds, doing,
                     file.c_str());
    else if (sanitizer)
        std::fprintf(stderr, "keldorin-import: %s crashed %s %s (the sanitizer stopped it)\n", who, doing, file.c_str());
    else if (WIFEXITED(raw))
        std::fprintf(stderr, "keldorin-import: %s ran out of memory (%.0f MB) %s %s\n", who, limits.memoryMb, doing,
                     file.c_str());
    else
        std::fprintf(stderr, "keldorin-import: %s crashed %s %s (signal %d)\n", who, doing, file.c_str(),
                     WIFSIGNALED(raw) ? WTERMSIG(raw) : 0);
    return 1;
}
