// The measured half of a benchmark that draws the engine's picture with bare
// GL calls: the floor the engine's frame is compared with. Depends on Google
// Benchmark and the tests' GL fixture.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "support/gl-fixture.h"

namespace bench_support {

// Puts GL in the state the engine's 2D world pass draws in, draws one bare
// frame and compares it with the engine's picture of the same scene: a bare
// loop that draws something else measures nothing, so the benchmark is then
// skipped with an error. Otherwise times drawFrame once per iteration and
// counts `itemsPerFrame` items each.
void runBareLoop(benchmark::State& state, const std::vector<test_support::RGBA8>& enginePicture,
                 const std::function<void()>& drawFrame, long itemsPerFrame);

}  // namespace bench_support
