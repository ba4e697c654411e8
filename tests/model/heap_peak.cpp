/*
 * Replaces the global new and delete with versions that count bytes. The forms of new shown here
 * end in Allocate and those of delete in Release, so either side can rely on the size stored
 * before the block. The three counters are shared by these two functions and the reporting ones.
 */
#include "tests/model/heap_peak.h"

#include <cstdlib>
#include <new>

namespace {

// Each block carries its size in front, so that delete knows what it gives back.
const size_t kHeader = alignof(std::max_align_t);

size_t held = 0;
size_t peak = 0;
size_t base = 0;

void* Allocate(size_t size) {
    void* block = std::malloc(size + kHeader);
    if (block == nullptr) throw std::bad_alloc();
    *static_cast<size_t*>(block) = size;
    held += size;
    if (held > peak) peak = held;
    // Stepping by the strictest fundamental alignment keeps the alignment malloc gave.
    return static_cast<char*>(block) + kHeader;
}

void Release(void* p) {
    if (p == nullptr) return;
    void* block = static_cast<char*>(p) - kHeader;
    held -= *static_cast<size_t*>(block);
    std::free(block);
}

}  // namespace

// With 100 bytes held at the reset, new 50 and delete 50 leave HeapPeak at 50 and HeapHeld at 100.
void HeapPeakReset() { peak = base = held; }
size_t HeapPeak() { return peak - base; }
size_t HeapHeld() { return held; }

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, size_t) noexcept { Release(p); }
void operator delete[](void* p, size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
