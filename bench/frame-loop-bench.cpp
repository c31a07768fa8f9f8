// CPU cost of one frame of the main loop with many registered 2D-world
// drawables that are enabled and visible but draw nothing, beside the floor
// every frame pays anyway: copying and sorting the same number of float keys.
// Still objects keep last frame's order unsorted; moving ones (every depth
// new in every frame) measure their bounds and sort as the floor does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "core_zeq/core-manager.h"
#include "core_zeq/device.h"
#include "core_zeq/physics.h"
#include "core_zeq/renderizable.h"
#include "core_zeq/scene.h"
#include "support/gl-fixture.h"
#include "support/idle-engine.h"
#include "support/stub-drawable.h"

namespace {

using test_support::IDLE_GAME;
using test_support::IDLE_SCENE;

// A sprite-sized box that is always on screen and draws nothing.
class IDLE_DRAWABLE : public test_support::STUB_DRAWABLE<zeq::RENDERIZABLE> {
public:
    zeq::INFO_PHYSICS shapes;
    IDLE_DRAWABLE(int idScene, float z) : STUB_DRAWABLE(idScene, zeq::TYPE_CLASS_SPRITE, false, false) {
        position = zeq::VEC3(0, 0, z);
        auto box = std::make_unique<zeq::CUBE>();
        box->halfDim = zeq::VEC3(8, 8, 0);
        shapes.lsCube.push_back(std::move(box));
        zeq::DEVICE::getInstance()->addRenderizable(this);
    }
    ~IDLE_DRAWABLE() override { zeq::DEVICE::getInstance()->removeRenderizable(this); }
    zeq::INFO_PHYSICS* getInfoPhysics() const override { return const_cast<zeq::INFO_PHYSICS*>(&shapes); }
    bool isOnFrustum() override { return zeq::IS_ON_FRUSTUM(this).isOnFrustum(is3d, is2dScreen); }
    bool render() override { return false; }
};

std::vector<float> shuffledKeys(size_t n, unsigned seed) {
    std::vector<float> keys(n);
    for (size_t i = 0; i < n; ++i) keys[i] = 1.0f + static_cast<float>(i) * 0.001f;
    std::shuffle(keys.begin(), keys.end(), std::mt19937(seed));
    return keys;
}

constexpr unsigned kKeySeed = 42;
constexpr unsigned kOtherKeySeed = 7;

// Frames of n still drawables; with `moving`, every object takes another
// depth before each frame (the game's writes are timed with the frame), so
// that every bounds is measured again and the order sorted afresh, as the
// bare loop sorts every time.
void runEngineFrames(benchmark::State& state, bool moving) {
    if (!test_support::ensureGlContext()) {
        state.SkipWithError("no GL context");
        return;
    }
    const size_t n = static_cast<size_t>(state.range(0));
    {
        IDLE_GAME game;
        IDLE_SCENE scene;
        game.initGl(test_support::glSurfaceWidth(), test_support::glSurfaceHeight());
        // Only the process's first frame sets the design size; every run
        // after it starts from the same one.
        game.device->camera.expectedScreen = zeq::VEC2(game.device->backBufferWidth, game.device->backBufferHeight);
        game.setScene(&scene);
        game.loop(nullptr, nullptr);
        const std::vector<float> depths[] = {shuffledKeys(n, kKeySeed), shuffledKeys(n, kOtherKeySeed)};
        std::vector<std::unique_ptr<IDLE_DRAWABLE>> drawables;
        drawables.reserve(n);
        for (float z : depths[0]) drawables.push_back(std::make_unique<IDLE_DRAWABLE>(scene.getIdScene(), z));
        size_t frame = 0;
        for (auto _ : state) {
            if (moving) {
                const std::vector<float>& next = depths[++frame % 2];
                for (size_t i = 0; i < n; ++i) drawables[i]->position.z = next[i];
            }
            game.loop(nullptr, nullptr);
        }
        if (game.device->count2dVisible != static_cast<int>(n)) state.SkipWithError("drawables were culled");
        // Unregistering one by one is a linear search each; drop them all at once.
        game.device->removeObjectByIdSceneScene(scene.getIdScene());
        drawables.clear();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}

void BM_EngineFrame(benchmark::State& state) { runEngineFrames(state, false); }
void BM_EngineFrameAllMoving(benchmark::State& state) { runEngineFrames(state, true); }

void BM_BareCopyAndSort(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    const std::vector<float> keys = shuffledKeys(n, kKeySeed);
    std::vector<float> frame;
    for (auto _ : state) {
        frame = keys;
        std::sort(frame.begin(), frame.end(), [](float a, float b) { return a > b; });
        benchmark::DoNotOptimize(frame.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}

}  // namespace

BENCHMARK(BM_EngineFrame)->Arg(0)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineFrameAllMoving)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareCopyAndSort)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
