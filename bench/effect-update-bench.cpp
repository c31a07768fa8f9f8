// Per-frame CPU cost of animated effects: 1,000 or 10,000 effects of four
// variables each advance both stages and upload their values, beside a bare
// loop that issues the same glUseProgram and glUniform calls with
// precomputed values; separately, and in turn frame by frame for the ratio.
//
// Every effect's stage has the library's "blend.ps" source, so all of them
// hold the one program the cache links for it, as animations of one asset do;
// each still advances and uploads values of its own.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <chrono>
#include <memory>
#include <vector>

#include "core_zeq/fx.h"
#include "core_zeq/shader-cfg-loader.h"
#include "core_zeq/shader-cfg.h"
#include "support/gl-fixture.h"

namespace {

constexpr float kFrameDelta = 1.0f / 60;

struct SHARED_PROGRAM_EFFECTS {
    zeq::SHADER_CFG_LOADER library;
    zeq::FX source;  // the first holder of the shared program
    std::vector<std::unique_ptr<zeq::EFFECT_SHADER>> pixel, vertex;
    std::vector<std::unique_ptr<zeq::SHADER>> programs;

    bool build(int count) {
        if (!library.parserCFGFromResource()) return false;
        zeq::SHADER_CFG* blend = library.getShader("blend.ps");
        if (blend == nullptr ||
            !source.loadNewShader(blend, nullptr, zeq::TYPE_ANIMATION_PING_PONG_LOOP, 2, zeq::TYPE_ANIMATION_PAUSED, 1))
            return false;
        for (int i = 0; i < count; ++i) {
            auto ps = std::make_unique<zeq::EFFECT_SHADER>();
            zeq::BASE_SHADER* stage =
                ps->loadEffect(blend->fileName.c_str(), blend->code.c_str(), zeq::TYPE_ANIMATION_PING_PONG_LOOP);
            for (const auto& var : blend->lsVar) {
                stage->addVar(var->name.c_str(), var->varType, var->defaultValue, source.shader.idProgram);
                stage->getVarByName(var->name.c_str())->set(var->minValue, var->maxValue, 2 + i % 7);
            }
            ps->restart();
            auto program = std::make_unique<zeq::SHADER>();
            if (!program->compileShader(stage, nullptr) || program->idProgram != source.shader.idProgram) return false;
            pixel.push_back(std::move(ps));
            vertex.push_back(std::make_unique<zeq::EFFECT_SHADER>());
            programs.push_back(std::move(program));
        }
        return variableCount() == 4;
    }
    unsigned variableCount() const { return pixel.front()->shader->getTotalVar(); }
};

bool prepare(benchmark::State& state, SHARED_PROGRAM_EFFECTS& effects) {
    const int count = static_cast<int>(state.range(0));
    if (!test_support::ensureGlContext()) {
        state.SkipWithError("no GL context");
        return false;
    }
    if (!effects.build(count)) {
        state.SkipWithError("could not build the effects");
        return false;
    }
    return true;
}

// One frame of the engine: every effect advances both stages and uploads.
void engineFrame(SHARED_PROGRAM_EFFECTS& effects) {
    const size_t count = effects.pixel.size();
    for (size_t i = 0; i < count; ++i) {
        effects.pixel[i]->updateEffect(kFrameDelta);
        effects.vertex[i]->updateEffect(kFrameDelta);
        effects.programs[i]->update();
    }
}

// The same GL calls with values computed beforehand.
class BARE_UNIFORMS {
public:
    explicit BARE_UNIFORMS(const SHARED_PROGRAM_EFFECTS& effects)
        : program(effects.source.shader.idProgram), count(effects.pixel.size()), values(count * kFloatsPerEffect) {
        const zeq::BASE_SHADER& stage = *effects.pixel.front()->shader;
        for (unsigned v = 0; v < kVariables; ++v) locations[v] = stage.getVar(v)->location;
        for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(i % 97) / 97;
    }
    void frame() const {
        for (size_t i = 0; i < count; ++i) {
            const float* v = &values[i * kFloatsPerEffect];
            glUseProgram(program);
            glUniform1f(locations[0], v[0]);
            glUniform1f(locations[1], v[1]);
            glUniform3f(locations[2], v[2], v[3], v[4]);
            glUniform4f(locations[3], v[5], v[6], v[7], v[8]);
        }
    }

private:
    static constexpr unsigned kVariables = 4;
    static constexpr size_t kFloatsPerEffect = 12;
    GLuint program;
    size_t count;
    GLint locations[kVariables];
    std::vector<float> values;
};

void BM_EngineEffects(benchmark::State& state) {
    SHARED_PROGRAM_EFFECTS effects;
    if (!prepare(state, effects)) return;
    for (auto _ : state) engineFrame(effects);
    glFinish();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(effects.pixel.size()));
}

void BM_BareUniformLoop(benchmark::State& state) {
    SHARED_PROGRAM_EFFECTS effects;
    if (!prepare(state, effects)) return;
    const BARE_UNIFORMS bare(effects);
    for (auto _ : state) bare.frame();
    glFinish();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(effects.pixel.size()));
}

// Both in turn, one frame each, timed apart: a slow spell of the machine
// falls on both sides alike, so the ratio holds still where the two figures
// of separate runs swing. The counters are each side's time per frame and
// the engine's over the bare loop's.
void BM_EngineOverBare(benchmark::State& state) {
    using CLOCK = std::chrono::steady_clock;
    SHARED_PROGRAM_EFFECTS effects;
    if (!prepare(state, effects)) return;
    const BARE_UNIFORMS bare(effects);
    CLOCK::duration engineTime{}, bareTime{};
    for (auto _ : state) {
        const CLOCK::time_point start = CLOCK::now();
        engineFrame(effects);
        const CLOCK::time_point middle = CLOCK::now();
        bare.frame();
        bareTime += CLOCK::now() - middle;
        engineTime += middle - start;
    }
    glFinish();
    const double frames = static_cast<double>(state.iterations());
    const double engineMicroseconds = std::chrono::duration<double, std::micro>(engineTime).count() / frames;
    const double bareMicroseconds = std::chrono::duration<double, std::micro>(bareTime).count() / frames;
    state.counters["engine_us"] = engineMicroseconds;
    state.counters["bare_us"] = bareMicroseconds;
    state.counters["ratio"] = engineMicroseconds / bareMicroseconds;
}

}  // namespace

BENCHMARK(BM_EngineEffects)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareUniformLoop)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineOverBare)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
