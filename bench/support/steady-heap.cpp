// Every benchmark program here runs with a heap that glibc never hands back
// to the system between frames.
//
// llvmpipe allocates and frees megabytes of working memory in every frame.
// With glibc's default settings, whether that memory is returned to the
// system at the end of a frame (and page-faulted in again, hundreds of faults
// a frame) depends on whether the freed blocks happen to lie at the top of
// the heap, which depends on everything the process allocated before. The
// same build then measures 1.3x or 2.5x its floor from one run to the next,
// and the engine, SDL2 and the one-draw floor each win or lose by luck. With
// trimming off, every peer in a program pays only for its own work. The
// setting is the same for everything a program measures; a caller who sets
// MALLOC_TRIM_THRESHOLD_ gets glibc's behaviour with that value instead
// (131072 is glibc's default).
//
// Large blocks stay mapped and unmapped one by one, as glibc does by
// default: taking them from the heap too made the engine's direct draws of
// 10,000 sprites 15 % slower and the bare loop beside them no faster.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

#if defined(__GLIBC__)
constexpr int kNeverTrim = 1 << 30;
#endif

struct STEADY_HEAP {
    STEADY_HEAP() {
#if defined(__GLIBC__)
        if (std::getenv("MALLOC_TRIM_THRESHOLD_") == nullptr) mallopt(M_TRIM_THRESHOLD, kNeverTrim);
#endif
    }
};

const STEADY_HEAP steadyHeap;

}  // namespace
