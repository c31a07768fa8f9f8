// A pool of equal-sized objects carved out of 64 KiB slabs, so that objects
// made one after another lie one after another in memory: a loop that walks
// them in that order streams through a few slabs instead of chasing pointers
// all over the heap. A slab whose last object goes is handed back, except the
// last slab with room (kept, so that one object made and deleted over and over
// does not take and give back a slab each time). Safe to use from several
// threads. Under AddressSanitizer a slot is poisoned while free, so a use
// after delete is still reported.
// Depends only on the standard library.
#pragma once

#include <cstddef>
#include <mutex>
#include <new>

namespace zeq {

class FIXED_SIZE_POOL {
public:
    static constexpr std::size_t kSlabBytes = 64 * 1024;

    // Slots of `objectSize` bytes, each aligned to `alignment`. With an
    // alignment that is not a power of two, or an object too large for a
    // slab, nothing is pooled: allocate() gives null and the caller uses the
    // global heap.
    FIXED_SIZE_POOL(std::size_t objectSize, std::size_t alignment);
    ~FIXED_SIZE_POOL();
    FIXED_SIZE_POOL(const FIXED_SIZE_POOL&) = delete;
    FIXED_SIZE_POOL& operator=(const FIXED_SIZE_POOL&) = delete;

    // One slot, not initialised; null only when the object does not fit a
    // slab. Throws std::bad_alloc like operator new when memory runs out.
    void* allocate();
    // Gives back a slot from allocate() of this pool; null is ignored.
    // Slots still handed out when the pool is destroyed go with their slabs.
    void deallocate(void* slot);

    std::size_t slotBytes() const { return slotSize; }
    std::size_t slotsPerSlab() const { return slotCount; }
    std::size_t slabCount() const;  // slabs held now
    std::size_t liveCount() const;  // slots handed out and not given back

private:
    struct SLAB;
    struct FREE_SLOT {
        FREE_SLOT* next;
    };

    SLAB* newSlab();
    void releaseSlab(SLAB* slab);
    void linkWithRoom(SLAB* slab);
    void unlinkWithRoom(SLAB* slab);
    static SLAB* slabOf(void* slot);
    char* slotAt(SLAB* slab, std::size_t index) const;

    std::size_t slotSize;
    std::size_t firstSlotOffset;
    std::size_t slotCount;
    mutable std::mutex lock;
    SLAB* withRoom = nullptr;   // slabs with a free slot, the one to fill first at the head
    SLAB* everySlab = nullptr;  // every slab held
    std::size_t slabs = 0;
    std::size_t live = 0;
};

// The pool of one class, for its class-level operator new and delete. Never
// destroyed: objects held by others of static storage may be deleted after
// it would have been, at exit.
template <typename T>
FIXED_SIZE_POOL& poolOf() {
    static FIXED_SIZE_POOL* const pool = new FIXED_SIZE_POOL(sizeof(T), alignof(T));
    return *pool;
}

// Bodies of T's operator new(size) and operator delete(p, size): objects of
// exactly T's size come from T's pool; a derived class of another size, or
// a T the pool cannot hold, takes the global heap.
template <typename T>
bool isPooledSize(std::size_t size) {
    return size == sizeof(T) && poolOf<T>().slotsPerSlab() > 0;
}

template <typename T>
void* newPooled(std::size_t size) {
    return isPooledSize<T>(size) ? poolOf<T>().allocate() : ::operator new(size, std::align_val_t{alignof(T)});
}

template <typename T>
void deletePooled(void* object, std::size_t size) {
    if (isPooledSize<T>(size)) poolOf<T>().deallocate(object);
    else ::operator delete(object, std::align_val_t{alignof(T)});
}

}  // namespace zeq
