// fatal: the one report through which loading errors end the program. Floating-point
// exceptions stay masked for the whole run (the shell sees to it at entry); nothing in this
// layer unmasks them.
#pragma once

#include <string>

#include "platform/winapi.h"

// The message of an operating-system error code: 2 "File not found", 3 "Invalid filename",
// 4 "Too many open files", 5 "File access denied", 100 "Read beyond end of file", 101 "Disk
// full", 106 "Invalid numeric input", otherwise "I/O error <code>".
std::string InOutErrorText(int code);

// The file name of the running program, without its folder.
std::string ProgramFileName();

// "Exception <kind> in module <module> at <address>." (the address in upper-case hex of at
// least 8 digits), a line break and the message, with a final "." added when it lacks one.
std::string FatalReportText(const std::string& kind, const std::string& module, const void* address,
                            const std::string& message);

// What EndAfterLoadError throws in a build with KELDORIN_FATAL_THROWS.
struct TLoadErrorEnd {};

// How every loading error ends the process (status 1), the fatal report's and the texture
// loader's alike. A build with KELDORIN_FATAL_THROWS (the fuzz targets) throws TLoadErrorEnd
// instead, so that a refused file is an outcome the caller sees rather than the end of the
// process.
[[noreturn]] void EndAfterLoadError();

// Shows a box after which the program ends. First, when the program has windows, they are
// hidden, the display's own mode comes back (when the program's is in force) and the cursor
// is shown: a topmost fullscreen window would hide the box, and the user would answer it
// blind on a display left in the program's mode.
int ShowFatalBox(const char* text, const char* caption, UINT type);

// Shows the report (kind "EInOutError" for files, "EConvertError" for numbers) in a
// task-modal error box captioned "Application Error" (ShowFatalBox), then EndAfterLoadError. The address
// reported is RaiseFatal's return address, in the function that called it.
[[noreturn]] void RaiseFatal(const std::string& kind, const std::string& message);
