// fuzz_support: what the readers' fuzz targets share.
//
// Each target is one LLVMFuzzerTestOneInput, linked either with libFuzzer (the clang fuzz
// build) or with replay.cpp, which feeds it the seed corpus and the kept findings under ctest.
// The libraries are built with KELDORIN_FATAL_THROWS there, so a refused file ends in a
// TLoadErrorEnd that the target catches: refusing is a defined outcome, not a finding.
//
// FuzzDir is a folder of the process's own (under /dev/shm when there is one), removed with
// everything in it when the process ends. WriteFuzzFile puts bytes into a file there and
// returns its name's path. Expect reports a broken promise and aborts, which is a finding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

const std::string& FuzzDir();
std::string WriteFuzzFile(const std::string& name, const uint8_t* data, size_t size);
void Expect(bool holds, const char* what);
