// One frame of the demo game's play scene, headless at 1280 x 720, as the
// desktop host times a frame: the engine's loop (the scene's logic, the 3D
// sky, crystal and its two moons, every sprite) and glFinish, at a fixed
// 60 fps of game time so every run plays the same frames. The round is made
// endless so the scene never hands over to the title. Beside it, the floor
// on the same surface: a frame that only clears colour and depth and
// finishes. Each reports the median and 95th percentile of its frames in ms
// as counters; the ratio of the two medians is the figure to compare.
//
// Runs on the GL driver Mesa picks (llvmpipe without a GPU); set
// GALLIUM_DRIVER to choose another.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>
#include <core_zeq/desktop/headless-gl.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "demo-game.h"
#include "support/temp-dir.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr unsigned kFixedFps = 60;
constexpr int kFramesMeasured = 600;
// The first frames load the assets and build every animation's program.
constexpr int kWarmUpFrames = 60;
constexpr float kEndless = 1e9f;
constexpr double kMedian = 0.5;
constexpr double kNinetyFifth = 0.95;
constexpr double kMillisecondsPerSecond = 1000;

double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[index];
}

// Times each iteration of `frame` and reports the frames' median and 95th
// percentile, labelled with the GL renderer that drew them.
template <typename FRAME>
void measureFrames(benchmark::State& state, FRAME frame) {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    state.SetLabel(renderer != nullptr ? renderer : "unknown renderer");
    std::vector<double> milliseconds;
    milliseconds.reserve(kFramesMeasured);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        milliseconds.push_back(took.count() * kMillisecondsPerSecond);
    }
    state.counters["median_ms"] = percentile(milliseconds, kMedian);
    state.counters["p95_ms"] = percentile(milliseconds, kNinetyFifth);
}

// The demo on its own headless context, started at the play scene.
class DEMO_RUN {
public:
    zeq_desktop::HEADLESS_GL gl;
    test_support::TEMP_DIR writable;
    std::unique_ptr<demo::DEMO_GAME> game;

    bool start(std::string& error) {
        if (!gl.create(kWidth, kHeight)) {
            error = gl.error();
            return false;
        }
        util::COMMON_JNI* bridge = util::COMMON_JNI::getInstance();
        bridge->env = nullptr;
        bridge->writableDirectory = writable.path();
        // addPath keeps the folder of the file name it is given.
        util::addPath((std::string(demo::builtAssetDirectory()) + "/any.file").c_str());
        game = std::make_unique<demo::DEMO_GAME>(nullptr, demo::DEMO_GAME::FIRST_SCENE::PLAY);
        game->play.roundSeconds = kEndless;
        game->initGl(kWidth, kHeight);
        for (int i = 0; i < kWarmUpFrames; ++i) frame();
        return true;
    }

    void frame() {
        game->device->setFakeFps(1, kFixedFps);
        game->loop(nullptr, nullptr);
        glFinish();
    }

    ~DEMO_RUN() {
        // The engine goes while its context is still current.
        game.reset();
    }
};

void BM_DemoPlayFrame(benchmark::State& state) {
    DEMO_RUN run;
    std::string error;
    if (!run.start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    measureFrames(state, [&run] { run.frame(); });
}
BENCHMARK(BM_DemoPlayFrame)->UseManualTime()->Iterations(kFramesMeasured)->Unit(benchmark::kMillisecond);

void BM_ClearOnlyFrame(benchmark::State& state) {
    zeq_desktop::HEADLESS_GL gl;
    if (!gl.create(kWidth, kHeight)) {
        state.SkipWithError(gl.error().c_str());
        return;
    }
    glClearColor(0, 0, 0, 1);
    measureFrames(state, [] {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFinish();
    });
}
BENCHMARK(BM_ClearOnlyFrame)->UseManualTime()->Iterations(kFramesMeasured)->Unit(benchmark::kMillisecond);

}  // namespace
