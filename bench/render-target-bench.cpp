// What a render target costs beyond the objects it draws: one frame of
// 1,000 one-pixel sprites drawn straight to the screen, beside the same
// frame with a target of the surface's size holding them all and showing
// its texture on one quad. The target's own share, its frame buffer bind,
// clear and quad, is measured apart (the same target holding nothing, beside
// an empty frame), so that
//     overhead = (through target - straight) - (target alone - empty frame)
// is what holding the sprites costs beyond that share: the per-frame sort
// of the held list and the target's camera set-up. Every frame ends with
// glFinish so the driver's deferred work is in every figure.
//
// It runs on the driver the caller chose: Mesa's llvmpipe unless
// GALLIUM_DRIVER names another.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <memory>
#include <string>
#include <vector>

#include "core_zeq/core-manager.h"
#include "core_zeq/device.h"
#include "core_zeq/scene.h"
#include "render/render-2-texture.h"
#include "render/sprite.h"
#include "support/engine-frames.h"
#include "support/gl-fixture.h"
#include "support/idle-engine.h"

namespace {

constexpr int kSprites = 1000;
constexpr float kHalfSide = 0.5f;  // one pixel at the 2D scale of 1

// The sprites over the surface and a target of the surface's size; each
// benchmark switches on what its frame draws.
class TARGET_FIELD {
public:
    bool ready = false;
    test_support::IDLE_GAME game;
    test_support::IDLE_SCENE scene;
    std::vector<std::unique_ptr<zeq::SPRITE>> sprites;
    std::unique_ptr<zeq::RENDER_2_TEXTURE> target;

    TARGET_FIELD() {
        const std::string path = bench_support::writeAsset(bench_support::squareSprite("#FF8000", kHalfSide), "tiny.spt");
        if (path.empty()) return;
        const int width = test_support::glSurfaceWidth(), height = test_support::glSurfaceHeight();
        bench_support::startGame(game, scene, width, height);
        if (!bench_support::addSpriteGrid(scene, path, kSprites, width, height, kHalfSide, sprites)) return;
        target = std::make_unique<zeq::RENDER_2_TEXTURE>(&scene, false, false);
        const unsigned w = static_cast<unsigned>(width), h = static_cast<unsigned>(height);
        ready = target->load(w, h, w, h, "bench-target", false, nullptr);
    }
    ~TARGET_FIELD() {
        target.reset();
        game.device->removeObjectByIdSceneScene(scene.getIdScene());
        sprites.clear();
    }

    // What the next frames draw; false when a frame does not draw it.
    bool use(bool targetOn, bool held, bool spritesOn) {
        target->clear();
        target->enableRender = targetOn;
        for (auto& sprite : sprites) {
            sprite->enableRender = spritesOn;
            if (held && !target->addObject2Render(sprite.get())) return false;
        }
        game.loop(nullptr, nullptr);
        const int onScreen = (spritesOn && !held ? kSprites : 0) + (targetOn ? 1 : 0);
        return game.device->count2dRendered == onScreen;
    }
};

TARGET_FIELD* readyField(benchmark::State& state) {
    if (!test_support::ensureGlContext()) {
        state.SkipWithError("no GL context");
        return nullptr;
    }
    static std::unique_ptr<TARGET_FIELD> field = std::make_unique<TARGET_FIELD>();
    if (!field->ready) {
        state.SkipWithError("the sprites or the target did not load");
        return nullptr;
    }
    return field.get();
}

void runFrames(benchmark::State& state, bool targetOn, bool held, bool spritesOn) {
    TARGET_FIELD* field = readyField(state);
    if (field == nullptr) return;
    if (!field->use(targetOn, held, spritesOn)) {
        state.SkipWithError("the frame did not draw what it should");
        return;
    }
    for (auto _ : state) {
        field->game.loop(nullptr, nullptr);
        glFinish();
    }
}

void BM_SpritesStraightToScreen(benchmark::State& state) { runFrames(state, false, false, true); }
void BM_SpritesThroughTarget(benchmark::State& state) { runFrames(state, true, true, true); }
void BM_TargetClearAndQuadAlone(benchmark::State& state) { runFrames(state, true, false, false); }
void BM_EmptyFrame(benchmark::State& state) { runFrames(state, false, false, false); }

BENCHMARK(BM_SpritesStraightToScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpritesThroughTarget)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TargetClearAndQuadAlone)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
