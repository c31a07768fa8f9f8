// The engine's half of a drawing benchmark: the GL context and the ready
// scene it needs, or the benchmark skipped with the reason, and the timed
// frames of the main loop. Depends on Google Benchmark, the tests' GL
// fixture and their idle main loop.
#pragma once

#include <benchmark/benchmark.h>

#include "support/idle-engine.h"

namespace bench_support {

// True when the tests' GL fixture gives a context; otherwise the benchmark
// is skipped with an error.
bool haveGlContext(benchmark::State& state);

// `field` when its `ready` flag says it loaded and drew; otherwise null,
// after skipping the benchmark with `fault`: a scene that is not what the
// benchmark says measures nothing.
template <typename FIELD>
FIELD* readyOrSkip(benchmark::State& state, FIELD* field, const char* fault) {
    if (field->ready) return field;
    state.SkipWithError(fault);
    return nullptr;
}

// Times one frame of `game`'s main loop per iteration, ended by glFinish so
// the driver's deferred work is in the figure, and counts `itemsPerFrame`
// items each. The benchmark is skipped with an error when the last frame
// did not draw `drawnObjects` 2D objects.
void runEngineFrames(benchmark::State& state, test_support::IDLE_GAME& game, int drawnObjects, long itemsPerFrame);

}  // namespace bench_support
