// The same N sprites of one texture with alpha blending drawn by the
// engine's main loop, by SDL2's GLES2 renderer, and as one draw call from
// one vertex buffer (the floor), in one process, one after the other for
// each count and size, on the same Mesa driver and surface size, every
// frame ended with glFinish. Each drawer's picture is held against the
// pixels the layout covers; one that covers something else measures
// nothing and is skipped with an error. The figures to report are the
// engine's ms per frame, with its merging of draws on and off, beside
// SDL2's and the floor's at the same count.
//
// The driver is Mesa's llvmpipe unless GALLIUM_DRIVER names another. The
// tests' GL fixture runs llvmpipe on the calling thread (LP_NUM_THREADS=0)
// unless LP_NUM_THREADS is set; set it to the number of cores to measure
// llvmpipe's default. Both contexts read it when they are made.
#include <benchmark/benchmark.h>

#include <chrono>
#include <iterator>
#include <string>

#include "core_zeq/device.h"
#include "engine-sprites.h"
#include "one-draw-floor.h"
#include "sdl-peer.h"
#include "sprite-layout.h"
#include "support/engine-frames.h"

namespace {

using peer_sprites::ENGINE_SPRITES;
using peer_sprites::ONE_DRAW_FLOOR;
using peer_sprites::SCENE_SIZE;
using peer_sprites::SDL_PEER;
using peer_sprites::SPRITE_LAYOUT;

const SCENE_SIZE kScenes[] = {{256, 256, 1}, {1280, 720, 32}};
constexpr int kCounts[] = {1000, 10000, 50000};
constexpr int kSetupCount = 10000;

// What a field is built for: the number of sprites and the scene's index.
struct KEY {
    int count = 0;
    int scene = 0;
    bool operator!=(const KEY& o) const { return count != o.count || scene != o.scene; }
};

KEY keyOf(const benchmark::State& state) {
    return {static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
}

SPRITE_LAYOUT layoutOf(KEY key) { return SPRITE_LAYOUT(kScenes[key.scene], key.count); }

// Each drawer with the layout it draws, kept between the benchmark's calls.
struct ENGINE_FIELD {
    SPRITE_LAYOUT layout;
    ENGINE_SPRITES engine;
    explicit ENGINE_FIELD(KEY key) : layout(layoutOf(key)), engine(layout) {}
};
struct SDL_FIELD {
    SPRITE_LAYOUT layout;
    SDL_PEER peer;
    explicit SDL_FIELD(KEY key) : layout(layoutOf(key)), peer(layout.size) {}
};
struct FLOOR_FIELD {
    SPRITE_LAYOUT layout;
    ONE_DRAW_FLOOR floor;
    explicit FLOOR_FIELD(KEY key) : layout(layoutOf(key)), floor(layout) {}
};

// False, after skipping the benchmark, when `drawer`'s picture lit other
// pixels than the layout covers.
bool coverageHolds(benchmark::State& state, const char* drawer, long lit, const SPRITE_LAYOUT& layout) {
    if (peer_sprites::sameCoverage(lit, layout)) return true;
    const std::string fault = std::string(drawer) + " lit " + std::to_string(lit) +
                              " pixels where the sprites cover " + std::to_string(layout.coveredPixels);
    state.SkipWithError(fault.c_str());
    return false;
}

// Times `drawFrame` once per iteration and then holds the last picture
// against the layout.
template <typename DRAW, typename LIT>
void runFrames(benchmark::State& state, const SPRITE_LAYOUT& layout, DRAW drawFrame, LIT litPixels) {
    for (auto _ : state) drawFrame();
    if (!coverageHolds(state, "the drawer", litPixels(), layout)) return;
    state.SetItemsProcessed(state.iterations() * static_cast<long>(layout.places.size()));
}

ENGINE_FIELD* engineField(benchmark::State& state) {
    if (!bench_support::haveGlContext(state)) return nullptr;
    ENGINE_FIELD& field = bench_support::keptField<ENGINE_FIELD>(keyOf(state));
    if (field.engine.why().empty()) return &field;
    state.SkipWithError(field.engine.why().c_str());
    return nullptr;
}

// The third argument turns the device's merging of draws on (1) or off.
void BM_Engine(benchmark::State& state) {
    ENGINE_FIELD* field = engineField(state);
    if (field == nullptr) return;
    ENGINE_SPRITES& engine = field->engine;
    engine.game.device->batchDraws = state.range(2) != 0;
    runFrames(
        state, field->layout, [&] { engine.drawFrame(); }, [&] { return engine.litPixels(); });
}

// SDL2's field, or null after skipping the benchmark. The tests' context
// first: it settles llvmpipe's thread count, which SDL's context then reads
// as well.
SDL_FIELD* sdlField(benchmark::State& state) {
    if (!bench_support::haveGlContext(state)) return nullptr;
    SDL_FIELD& field = bench_support::keptField<SDL_FIELD>(keyOf(state));
    if (field.peer.ready()) return &field;
    state.SkipWithError(field.peer.why().c_str());
    return nullptr;
}

// The floor's field, or null after skipping the benchmark. Its GL objects
// are made in the tests' context, current again after SDL's field.
FLOOR_FIELD* floorField(benchmark::State& state) {
    if (!bench_support::haveGlContext(state)) return nullptr;
    FLOOR_FIELD& field = bench_support::keptField<FLOOR_FIELD>(keyOf(state));
    if (field.floor.ready()) return &field;
    state.SkipWithError("the floor's program did not link");
    return nullptr;
}

void BM_Sdl2(benchmark::State& state) {
    SDL_FIELD* field = sdlField(state);
    if (field == nullptr) return;
    runFrames(
        state, field->layout, [&] { field->peer.drawFrame(field->layout); }, [&] { return field->peer.litPixels(); });
}

void BM_OneDrawFloor(benchmark::State& state) {
    FLOOR_FIELD* field = floorField(state);
    if (field == nullptr) return;
    runFrames(
        state, field->layout, [&] { field->floor.drawFrame(); }, [&] { return field->floor.litPixels(); });
}

// The engine with merging on, SDL2 and the floor, one frame each in turn in
// every iteration, each timed on its own. On a shared machine the slow and
// fast spells then fall on the three alike, where the separate benchmarks
// above may each meet a different one: the ratios to read are these. The
// iteration's time is the three frames together.
void BM_InTurn(benchmark::State& state) {
    using CLOCK = std::chrono::steady_clock;
    // SDL's field first, as in BM_Sdl2.
    SDL_FIELD* sdl = sdlField(state);
    if (sdl == nullptr) return;
    ENGINE_FIELD* engineField_ = engineField(state);
    if (engineField_ == nullptr) return;
    FLOOR_FIELD* floor = floorField(state);
    if (floor == nullptr) return;
    ENGINE_SPRITES& engine = engineField_->engine;
    engine.game.device->batchDraws = true;
    CLOCK::duration engineTime{}, sdlTime{}, floorTime{};
    const auto timed = [](CLOCK::duration& total, auto&& drawFrame) {
        const CLOCK::time_point start = CLOCK::now();
        drawFrame();
        total += CLOCK::now() - start;
    };
    for (auto _ : state) {
        timed(engineTime, [&] { engine.drawFrame(); });
        timed(sdlTime, [&] { sdl->peer.drawFrame(sdl->layout); });
        timed(floorTime, [&] { floor->floor.drawFrame(); });
    }
    const SPRITE_LAYOUT& layout = engineField_->layout;
    if (!coverageHolds(state, "the engine", engine.litPixels(), layout) ||
        !coverageHolds(state, "SDL2", sdl->peer.litPixels(), layout) ||
        !coverageHolds(state, "the floor", floor->floor.litPixels(), layout))
        return;
    const double frames = static_cast<double>(state.iterations());
    const auto ms = [frames](CLOCK::duration total) {
        return std::chrono::duration<double, std::milli>(total).count() / frames;
    };
    state.counters["engine_ms"] = ms(engineTime);
    state.counters["sdl2_ms"] = ms(sdlTime);
    state.counters["floor_ms"] = ms(floorTime);
    state.counters["over_sdl2"] = ms(engineTime) / ms(sdlTime);
    state.counters["over_floor"] = ms(engineTime) / ms(floorTime);
}

// Making and loading the sprites of one asset, measured once when the
// field is built; the iteration's time is that figure, beside the GL
// programs linked meanwhile.
void BM_EngineSetup(benchmark::State& state) {
    ENGINE_FIELD* field = engineField(state);
    if (field == nullptr) return;
    const double seconds = field->engine.setupSeconds();
    for (auto _ : state) state.SetIterationTime(seconds);
    state.counters["ms_per_sprite"] = seconds * 1000 / static_cast<double>(state.range(0));
    state.counters["programs_linked"] = static_cast<double>(field->engine.programsLinked());
}

// For each size and count the drawers one after the other, so that each
// field is built once and the figures of one count are taken together.
void registerAll() {
    for (int scene = 0; scene < static_cast<int>(std::size(kScenes)); ++scene) {
        for (const int count : kCounts) {
            const std::string size = std::to_string(kScenes[scene].side) + "px_on_" +
                                     std::to_string(kScenes[scene].width) + "x" +
                                     std::to_string(kScenes[scene].height);
            for (const int batching : {1, 0})
                benchmark::RegisterBenchmark(("Engine/" + size).c_str(), BM_Engine)
                    ->Args({count, scene, batching})
                    ->ArgNames({"sprites", "size", "batching"})
                    ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("Sdl2/" + size).c_str(), BM_Sdl2)
                ->Args({count, scene})
                ->ArgNames({"sprites", "size"})
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("OneDrawFloor/" + size).c_str(), BM_OneDrawFloor)
                ->Args({count, scene})
                ->ArgNames({"sprites", "size"})
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("InTurn/" + size).c_str(), BM_InTurn)
                ->Args({count, scene})
                ->ArgNames({"sprites", "size"})
                ->Unit(benchmark::kMillisecond);
            if (scene == 0 && count == kSetupCount)
                benchmark::RegisterBenchmark("EngineSetup", BM_EngineSetup)
                    ->Args({count, scene})
                    ->ArgNames({"sprites", "size"})
                    ->Iterations(1)
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
        }
    }
}

const bool kRegistered = (registerAll(), true);

}  // namespace
