// Program entry: floating-point exceptions masked for the whole run, then the shell.
#include <cfenv>
#include <cfloat>

#include "platform/winapi.h"
#include "shell/shell.h"

// Every float result is rounded to 32 bits at once, on Linux and in the 32-bit Windows build
// (SSE, not the x87 unit's 80-bit registers), so both programs compute the same walks,
// poses and heights from the same files.
static_assert(FLT_EVAL_METHOD == 0, "floats must be evaluated in float: build with SSE math");

int main() {
    // Masked is already the start-up state on x86-64 Linux and on Windows; feholdexcept makes
    // sure of it before any of our code runs, so a division by zero gives an infinity or a NaN.
    std::fenv_t startEnvironment;
    std::feholdexcept(&startEnvironment);
    return ShellMain(GetModuleHandleA(nullptr));
}
