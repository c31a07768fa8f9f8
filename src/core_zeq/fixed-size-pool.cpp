/*
 * Hands out slots without searching, by threading two linked lists through the slab headers: one
 * of all slabs, used for teardown, and one of slabs with a free slot, whose head serves the next
 * request. A slab leaves the second list when its last slot is taken and rejoins it at the head
 * when a slot comes back. The slab of a returned slot is found from the address alone. One mutex
 * guards lists and counters; the private helpers take no lock themselves and rely on their caller
 * holding it, except in the destructor, which runs without it.
 */
#include "core_zeq/fixed-size-pool.h"

#include <cstdint>
#include <new>

#if defined(__has_include)
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

namespace zeq {

// A slab starts with this header; its slots follow. Slabs are aligned to
// their own size, so a slot finds its slab by clearing the low bits.
struct FIXED_SIZE_POOL::SLAB {
    SLAB* previousWithRoom = nullptr;
    SLAB* nextWithRoom = nullptr;
    SLAB* previous = nullptr;  // every slab of the pool, for the destructor
    SLAB* next = nullptr;
    FREE_SLOT* freeList = nullptr;  // given back, reused before untouched ones
    std::size_t untouched = 0;      // slots from here on were never handed out
    std::size_t live = 0;
    bool hasRoom = false;  // in the pool's list of slabs with room
};

namespace {

constexpr std::size_t roundUp(std::size_t value, std::size_t multiple) {
    // The division drops the remainder: roundUp(20, 8) is 27 / 8 * 8 = 24, and 24 stays 24.
    return (value + multiple - 1) / multiple * multiple;
}

constexpr bool isPowerOfTwo(std::size_t value) { return value != 0 && (value & (value - 1)) == 0; }

constexpr std::align_val_t kSlabAlignment{FIXED_SIZE_POOL::kSlabBytes};

// Many CPUs fetch cache lines in aligned pairs; slots start on such a pair,
// so an object of two lines costs one fetch, not two.
constexpr std::size_t kLinePairBytes = 128;

}  // namespace

FIXED_SIZE_POOL::FIXED_SIZE_POOL(std::size_t objectSize, std::size_t alignment)
    : slotSize(0), firstSlotOffset(0), slotCount(0) {
    // Leaves slotCount at zero, the value allocate() tests before it touches any slab.
    if (!isPowerOfTwo(alignment) || alignment > kSlabBytes) return;
    if (alignment < alignof(FREE_SLOT)) alignment = alignof(FREE_SLOT);
    // A free slot stores its list link in its own bytes, so it is at least a pointer wide. Objects
    // of 20 bytes aligned to 8 take 24-byte slots; with the first slot at 128, (65536 - 128) / 24
    // gives 2725 slots.
    slotSize = roundUp(objectSize < sizeof(FREE_SLOT) ? sizeof(FREE_SLOT) : objectSize, alignment);
    firstSlotOffset = roundUp(sizeof(SLAB), alignment > kLinePairBytes ? alignment : kLinePairBytes);
    // The comparison comes first because the unsigned subtraction would wrap for an offset beyond
    // the slab's end.
    if (firstSlotOffset + slotSize <= kSlabBytes) slotCount = (kSlabBytes - firstSlotOffset) / slotSize;
}

FIXED_SIZE_POOL::~FIXED_SIZE_POOL() {
    while (everySlab != nullptr) releaseSlab(everySlab);
}

void* FIXED_SIZE_POOL::allocate() {
    if (slotCount == 0) return nullptr;
    std::lock_guard<std::mutex> guard(lock);
    // newSlab() links the slab it makes, so either way the slab is on the list, as unlinkWithRoom
    // below requires. If it throws, no counter has changed yet.
    SLAB* slab = withRoom != nullptr ? withRoom : newSlab();
    char* slot;
    if (slab->freeList != nullptr) {
        slot = reinterpret_cast<char*>(slab->freeList);
        // Must precede the next line, which reads the link stored inside the slot.
        ASAN_UNPOISON_MEMORY_REGION(slot, slotSize);
        slab->freeList = slab->freeList->next;
    } else {
        slot = slotAt(slab, slab->untouched++);
        ASAN_UNPOISON_MEMORY_REGION(slot, slotSize);
    }
    ++slab->live;
    ++live;
    if (slab->freeList == nullptr && slab->untouched == slotCount) unlinkWithRoom(slab);
    return slot;
}

void FIXED_SIZE_POOL::deallocate(void* slot) {
    if (slot == nullptr) return;
    std::lock_guard<std::mutex> guard(lock);
    SLAB* slab = slabOf(slot);
    auto* freed = static_cast<FREE_SLOT*>(slot);
    // The link is written before the slot is poisoned; afterwards the write itself would be
    // reported.
    freed->next = slab->freeList;
    slab->freeList = freed;
    ASAN_POISON_MEMORY_REGION(slot, slotSize);
    --slab->live;
    --live;
    if (!slab->hasRoom) linkWithRoom(slab);
    if (slab->live > 0) return;
    // The slab was linked above if it had been full, so being the head with no successor means no
    // other slab has room.
    const bool onlySlabWithRoom = withRoom == slab && slab->nextWithRoom == nullptr;
    if (!onlySlabWithRoom) {
        releaseSlab(slab);
        return;
    }
    // Kept empty: filled again from its start, in order.
    slab->freeList = nullptr;
    // The dropped free slots stay poisoned until allocate() hands them out again.
    slab->untouched = 0;
}

std::size_t FIXED_SIZE_POOL::slabCount() const {
    std::lock_guard<std::mutex> guard(lock);
    return slabs;
}

std::size_t FIXED_SIZE_POOL::liveCount() const {
    std::lock_guard<std::mutex> guard(lock);
    return live;
}

FIXED_SIZE_POOL::SLAB* FIXED_SIZE_POOL::newSlab() {
    void* memory = ::operator new(kSlabBytes, kSlabAlignment);
    auto* slab = new (memory) SLAB();
    ASAN_POISON_MEMORY_REGION(slotAt(slab, 0), slotCount * slotSize);
    slab->next = everySlab;
    if (everySlab != nullptr) everySlab->previous = slab;
    everySlab = slab;
    ++slabs;
    linkWithRoom(slab);
    return slab;
}

void FIXED_SIZE_POOL::releaseSlab(SLAB* slab) {
    if (slab->hasRoom) unlinkWithRoom(slab);
    if (slab->previous != nullptr) slab->previous->next = slab->next;
    else everySlab = slab->next;
    if (slab->next != nullptr) slab->next->previous = slab->previous;
    --slabs;
    // The whole slab is unpoisoned before it goes back to the heap, which may give the memory to
    // another owner.
    ASAN_UNPOISON_MEMORY_REGION(slab, kSlabBytes);
    slab->~SLAB();
    ::operator delete(slab, kSlabAlignment);
}

void FIXED_SIZE_POOL::linkWithRoom(SLAB* slab) {
    slab->previousWithRoom = nullptr;
    slab->nextWithRoom = withRoom;
    if (withRoom != nullptr) withRoom->previousWithRoom = slab;
    withRoom = slab;
    slab->hasRoom = true;
}

void FIXED_SIZE_POOL::unlinkWithRoom(SLAB* slab) {
    if (slab->previousWithRoom != nullptr) slab->previousWithRoom->nextWithRoom = slab->nextWithRoom;
    else withRoom = slab->nextWithRoom;
    if (slab->nextWithRoom != nullptr) slab->nextWithRoom->previousWithRoom = slab->previousWithRoom;
    slab->previousWithRoom = slab->nextWithRoom = nullptr;
    slab->hasRoom = false;
}

FIXED_SIZE_POOL::SLAB* FIXED_SIZE_POOL::slabOf(void* slot) {
    // With 64 KiB slabs this clears the low 16 bits: 0x52345 becomes 0x50000.
    return reinterpret_cast<SLAB*>(reinterpret_cast<std::uintptr_t>(slot) & ~std::uintptr_t{kSlabBytes - 1});
}

char* FIXED_SIZE_POOL::slotAt(SLAB* slab, std::size_t index) const {
    return reinterpret_cast<char*>(slab) + firstSlotOffset + index * slotSize;
}

}  // namespace zeq
