// guard: the reading and converting of a file done in a child process, so that whatever the
// model library does with a file (crash, endless loop, runaway allocation) the importer
// itself ends with a message and status 1.
//
// RunGuarded forks; the child lowers its address-space limit to what it has mapped plus
// limits.memoryMb, ends at once with a status of its own when an allocation fails, runs
// work() and ends with work's return value (standard output flushed). The parent kills the
// child after limits.seconds of wall time. When the child ended normally its status is
// returned; otherwise the parent removes `leftover` (the unfinished output, may be empty),
// prints one of
//   keldorin-import: the model library crashed reading FILE (signal N)
//   keldorin-import: the model library ran out of memory (M MB) reading FILE
//   keldorin-import: the model library gave up after N s reading FILE
// ("the importer ... converting FILE" once the child called GuardReadDone: the library has
// finished and the fault is ours) and returns 1. GuardReading names another file the library
// reads from then on (--anim), so that a fault there names that file.
#pragma once

#include <functional>
#include <string>

struct TGuardLimits {
    double seconds = 120;
    double memoryMb = 4096;
};

// A sanitizer build ends a child it stopped with this status (set in main.cpp's sanitizer
// options), which the parent reports as a crash.
constexpr int kGuardSanitizerStatus = 87;

int RunGuarded(const std::string& input, const TGuardLimits& limits, const std::function<int()>& work,
               const std::string& leftover);

// Called in the child once the library has handed over the scene, and before it reads another.
void GuardReadDone();
void GuardReading(const std::string& file);
