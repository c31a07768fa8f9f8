// The engine's half of a drawing benchmark: the asset it loads, the game
// started on its surface, the GL context and the ready scene it needs, or
// the benchmark skipped with the reason, and the timed frames of the main
// loop. Depends on Google Benchmark, the asset writer, the tests' GL
// fixture and their idle main loop.
#pragma once

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "asset-writer/asset-writer.h"
#include "render/sprite.h"
#include "support/idle-engine.h"

namespace bench_support {

// A sprite asset of one square frame of `halfSide` showing `texture`,
// with bounds of the same size and one still animation.
asset_writer::ASSET squareSprite(const char* texture, float halfSide);

// Writes `asset` as `name` into one temporary folder of the process, made
// the bridge's writable directory; its path, or "" when it could not be
// written.
std::string writeAsset(const asset_writer::ASSET& asset, const char* name);

// Starts `game` on a surface of width x height with a 2D design size of the
// same, `scene` current, and runs its first frame.
void startGame(test_support::IDLE_GAME& game, test_support::IDLE_SCENE& scene, int width, int height);

// Adds `count` sprites of the asset at `path` to `scene`, one a pixel across
// a width x height surface from its bottom-left corner, each a thousandth
// nearer than the one before so the drawing order is defined; false when one
// fails to load.
bool addSpriteGrid(test_support::IDLE_SCENE& scene, const std::string& path, int count, int width, int height,
                   float halfSide, std::vector<std::unique_ptr<zeq::SPRITE>>& sprites);

// True when the tests' GL fixture gives a context; otherwise the benchmark
// is skipped with an error.
bool haveGlContext(benchmark::State& state);

// The field built for `key`, its constructor's one argument, kept between
// calls: Google Benchmark calls each function more than once and a field is
// costly to build. Another key replaces it, the old one destroyed first, as
// only one engine can exist at a time (every engine shares the device).
template <typename FIELD, typename KEY>
FIELD& keptField(KEY key) {
    static std::unique_ptr<FIELD> field;
    static KEY builtFor{};
    if (!field || builtFor != key) {
        field.reset();
        field = std::make_unique<FIELD>(key);
        builtFor = key;
    }
    return *field;
}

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
