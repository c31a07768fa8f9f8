// Replaces the global allocation functions of this test program; the
// engine's calls resolve to them too, since the program defines them.
#include "support/allocation-watch.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Atomic because several threads may allocate at once, and constant-initialised, so allocations
// made before main find it ready.
std::atomic<std::size_t> largestRequest{0};

void* allocate(std::size_t size) noexcept {
    std::size_t seen = largestRequest.load(std::memory_order_relaxed);
    // A failed exchange reloads the current maximum into seen, and the loop ends once size no
    // longer exceeds it: a request of 300 stops trying when another thread has stored 500.
    // Recording comes before malloc, so a request that fails counts too.
    while (size > seen && !largestRequest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
    }
    // malloc(0) may return null, which allocateOrThrow would take for exhausted memory.
    return std::malloc(size == 0 ? 1 : size);
}

void* allocateOrThrow(std::size_t size) {
    void* memory = allocate(size);
    if (memory == nullptr) throw std::bad_alloc();
    return memory;
}

}  // namespace

namespace allocation_watch {

void reset() { largestRequest.store(0); }
std::size_t largest() { return largestRequest.load(); }

}  // namespace allocation_watch

void* operator new(std::size_t size) { return allocateOrThrow(size); }
void* operator new[](std::size_t size) { return allocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
// Memory from each replaced new comes from malloc, so each delete must pair it with free, which
// ignores null.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
