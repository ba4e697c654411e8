// Shows one message box and prints the answer: used by the end-to-end box test.
// Usage: platform_msgbox_probe <caption> yesno|ok|fatal  (fatal: the fatal report, whose
// caption is always "Application Error", then exit status 1)
#include <cstdio>
#include <cstring>

#include "platform/fatal.h"
#include "platform/winapi.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    if (std::strcmp(argv[2], "fatal") == 0) RaiseFatal("EInOutError", "File not found");
    UINT type = std::strcmp(argv[2], "yesno") == 0 ? MB_YESNO | MB_ICONQUESTION : MB_OK | MB_ICONERROR;
    int answer = MessageBoxA(nullptr, "Probe text", argv[1], type);
    std::printf("%d\n", answer);
    return 0;
}
