// Cloning 1,000 sprites from one loaded source, beside loading 1,000
// sprites of the same file, in the same program on the same GL context.
// The asset is in the mesh manager's cache for both (the source keeps it
// there), so both pay what each new sprite builds for itself: its
// animations, each compiling its own GL program. A clone adds rebuilding
// from the source's name and copying the placement; the ratio clone / load
// is the figure to report, and should be close to 1. Making the objects is
// timed; destroying them is not.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "asset-writer/asset-writer.h"
#include "core_zeq/core-manager.h"
#include "core_zeq/device.h"
#include "core_zeq/platform/common-jni.h"
#include "render/clone.h"
#include "render/sprite.h"
#include "support/engine-frames.h"
#include "support/gl-fixture.h"
#include "support/idle-engine.h"
#include "support/temp-dir.h"

namespace {

constexpr int kSprites = 1000;
constexpr float kHalfSide = 4;

// A running engine with one loaded sprite, the source of every clone.
class CLONE_FIELD {
public:
    bool ready = false;
    std::string path;
    test_support::IDLE_GAME game;
    test_support::IDLE_SCENE scene;
    std::unique_ptr<zeq::SPRITE> source;
    std::vector<std::unique_ptr<zeq::RENDERIZABLE>> made;

    CLONE_FIELD() {
        static const test_support::TEMP_DIR dir;
        util::COMMON_JNI::getInstance()->writableDirectory = dir.path();
        if (!test_support::ensureGlContext()) return;
        path = dir.file("small.spt");
        std::string error;
        if (!asset_writer::writeFile(bench_support::squareSprite("#FF8000", kHalfSide), path, {}, error)) return;
        game.initGl(test_support::glSurfaceWidth(), test_support::glSurfaceHeight());
        game.setScene(&scene);
        game.loop(nullptr, nullptr);
        source = std::make_unique<zeq::SPRITE>(&scene, false, false);
        ready = source->load(path.c_str());
        source->position = zeq::VEC3(3, -2, 1);
        made.reserve(kSprites);
    }
    ~CLONE_FIELD() { dropMade(); }

    void dropMade() {
        // Unregistering one by one is a linear search each; drop them all at once.
        game.device->removeObjectByIdSceneScene(scene.getIdScene());
        made.clear();
        game.device->addRenderizable(source.get());
    }
};

CLONE_FIELD& field() {
    static CLONE_FIELD instance;
    return instance;
}

void finishIteration(benchmark::State& state, CLONE_FIELD& f) {
    state.PauseTiming();
    f.dropMade();
    state.ResumeTiming();
}

void BM_LoadSprites(benchmark::State& state) {
    CLONE_FIELD& f = field();
    if (!f.ready) return state.SkipWithError("no engine or no sprite");
    for (auto _ : state) {
        for (int i = 0; i < kSprites; ++i) {
            auto sprite = std::make_unique<zeq::SPRITE>(&f.scene, false, false);
            if (!sprite->load(f.path.c_str())) return state.SkipWithError("a sprite did not load");
            sprite->position = f.source->position;
            f.made.push_back(std::move(sprite));
        }
        finishIteration(state, f);
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}

void BM_CloneSprites(benchmark::State& state) {
    CLONE_FIELD& f = field();
    if (!f.ready) return state.SkipWithError("no engine or no sprite");
    for (auto _ : state) {
        for (int i = 0; i < kSprites; ++i) {
            zeq::RENDERIZABLE* copy = zeq::clone(&f.scene, f.source.get());
            if (copy == nullptr) return state.SkipWithError("a clone failed");
            f.made.emplace_back(copy);
        }
        finishIteration(state, f);
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}

BENCHMARK(BM_LoadSprites)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CloneSprites)->Unit(benchmark::kMillisecond);

}  // namespace
