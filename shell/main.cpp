// Program entry: floating-point exceptions masked for the whole run, then the shell.
#include <cfenv>

#include "platform/winapi.h"
#include "shell/shell.h"

int main() {
    // Masked is already the start-up state on x86-64 Linux and on Windows; feholdexcept makes
    // sure of it before any of our code runs, so a division by zero gives an infinity or a NaN.
    std::fenv_t startEnvironment;
    std::feholdexcept(&startEnvironment);
    ShellMain(GetModuleHandleA(nullptr));
    return 0;
}
