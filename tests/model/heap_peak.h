// heap_peak: the most memory a program held at once through operator new.
//
// A test program that includes heap_peak.cpp replaces the global operator new and delete
// with counting ones. HeapPeakReset starts a new measurement from what is held now;
// HeapPeak gives the most bytes held at once since then, beyond what was held at the reset.
// HeapHeld is what is held now.
#pragma once

#include <cstddef>

void HeapPeakReset();
size_t HeapPeak();
size_t HeapHeld();
