// fatal: the one report through which loading errors end the program.
//
// RaiseFatal(kind, message) shows a task-modal error box captioned "Application Error"
// with the text "Exception <kind> in module <program file name> at <code address>." a
// line break and the message, with a final "." added when the message lacks one, then
// ends the process with status 1. The code address is the return address of the
// RaiseFatal call, in upper-case hex of at least 8 digits. Kinds: "EInOutError" for
// files, "EConvertError" for numbers. InOutErrorText maps an operating-system error code
// to its message (2 "File not found", 3 "Invalid filename", 4 "Too many open files",
// 5 "File access denied", 100 "Read beyond end of file", 101 "Disk full", 106 "Invalid
// numeric input", otherwise "I/O error <code>"). ProgramFileName is the file name of the
// running program, without its folder.
//
// EndAfterLoadError() is how every loading error ends the process (status 1), the fatal
// report's and the texture loader's alike. A build with KELDORIN_FATAL_THROWS (the fuzz
// targets) throws TLoadErrorEnd from it instead, so a refused file is an outcome the
// caller sees rather than the end of the process.
//
// Floating-point exceptions stay masked for the whole run (the shell sees to it at entry);
// nothing in this layer unmasks them.
#pragma once

#include <string>

std::string InOutErrorText(int code);
std::string ProgramFileName();
std::string FatalReportText(const std::string& kind, const std::string& module, const void* address,
                            const std::string& message);
struct TLoadErrorEnd {};

[[noreturn]] void EndAfterLoadError();
[[noreturn]] void RaiseFatal(const std::string& kind, const std::string& message);
