// One frame of many on-screen sprites through the main loop, beside a bare
// GL loop that draws the same sprites with the same draw calls: each
// sprite's own program (the one its animation built), the same uniforms,
// buffers and texture, one glDrawArrays per sprite, in the engine's drawing
// order. The quads are one pixel on the small test surface, so the CPU
// cost of issuing the frame dominates; both end with glFinish so that the
// driver's deferred work is in both figures. The report to make is the
// ratio of the two times at the same count.
//
// It runs on the driver the caller chose: Mesa's llvmpipe unless
// GALLIUM_DRIVER names another.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core_zeq/animation.h"
#include "core_zeq/core-manager.h"
#include "core_zeq/device.h"
#include "core_zeq/mesh-zeq.h"
#include "core_zeq/scene.h"
#include "core_zeq/shader.h"
#include "render/sprite.h"
#include "support/bare-loop.h"
#include "support/engine-frames.h"
#include "support/gl-fixture.h"
#include "support/idle-engine.h"

namespace {

constexpr float kHalfSide = 0.5f;  // one pixel at the 2D scale of 1
constexpr int kQuadVertices = 6;
constexpr int kPositionComponents = 3;
constexpr int kTextCoordComponents = 2;

using test_support::IDLE_GAME;
using test_support::IDLE_SCENE;

// A running scene of `count` sprites of one asset spread over the
// surface, each with a z of its own so the drawing order is defined.
class SPRITE_FIELD {
public:
    const int count;
    bool ready = false;
    IDLE_GAME game;
    IDLE_SCENE scene;
    std::vector<std::unique_ptr<zeq::SPRITE>> sprites;

    explicit SPRITE_FIELD(int count_) : count(count_) {
        const std::string path = bench_support::writeAsset(bench_support::squareSprite("#FF8000", kHalfSide), "tiny.spt");
        if (path.empty()) return;
        const int width = test_support::glSurfaceWidth(), height = test_support::glSurfaceHeight();
        bench_support::startGame(game, scene, width, height);
        // The same draw calls as the bare loop: one per sprite. Merged, the
        // engine would make one draw of them all (peer-sprites measures that).
        game.device->batchDraws = false;
        if (!bench_support::addSpriteGrid(scene, path, count, width, height, kHalfSide, sprites)) return;
        game.loop(nullptr, nullptr);
        ready = game.device->count2dRendered == count;
    }
    ~SPRITE_FIELD() {
        // Unregistering one by one is a linear search each; drop them all at once.
        game.device->removeObjectByIdSceneScene(scene.getIdScene());
        sprites.clear();
    }
};

// The field of `count` sprites, or null after telling the benchmark why not.
SPRITE_FIELD* readyField(benchmark::State& state, int count) {
    if (!bench_support::haveGlContext(state)) return nullptr;
    return bench_support::readyOrSkip(state, &bench_support::keptField<SPRITE_FIELD>(count), "the sprites did not load or draw");
}

void BM_EngineSpriteFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    SPRITE_FIELD* field = readyField(state, count);
    if (field != nullptr) bench_support::runEngineFrames(state, field->game, count, count);
}

// What the frame needs from each sprite, gathered once.
struct BARE_SPRITE {
    unsigned program;
    int locMvp, locMv, locPosition, locTextCoord, locSample0;
    unsigned vboVertex, vboUv, texture;
    zeq::VEC3 position;
};

void BM_BareGlSpriteFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    SPRITE_FIELD* ready = readyField(state, count);
    if (ready == nullptr) return;
    SPRITE_FIELD& field = *ready;
    const std::vector<test_support::RGBA8> enginePicture = test_support::readSurface();
    std::vector<BARE_SPRITE> bare;
    for (const auto& sprite : field.sprites) {
        const zeq::SHADER& shader = sprite->getAnimation()->fx.shader;
        const zeq::BUFFER_GL& buffer = *sprite->getMesh()->getBuffer(0)->bufferGL;
        bare.push_back({shader.idProgram, shader.locMvpMatrix, shader.locMvMatrix, shader.locPosition,
                        shader.locTextCoord, shader.locSample0, buffer.vboVertex[0], buffer.vboUv[0],
                        buffer.idTexture0[0], sprite->position});
    }
    // The engine's order: larger z first.
    std::sort(bare.begin(), bare.end(),
              [](const BARE_SPRITE& a, const BARE_SPRITE& b) { return a.position.z > b.position.z; });
    const zeq::MATRIX viewProjection = field.game.device->camera.matrixVP2d;
    const zeq::COLOR clear = field.game.device->clearColor;
    auto drawFrame = [&] {
        glClearColor(clear.r, clear.g, clear.b, clear.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glActiveTexture(GL_TEXTURE0);
        for (const BARE_SPRITE& s : bare) {
            zeq::MATRIX model{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, s.position.x, s.position.y, s.position.z, 1};
            zeq::MATRIX mvp;
            zeq::MatrixMultiply(&mvp, &model, &viewProjection);
            glUseProgram(s.program);
            glUniformMatrix4fv(s.locMvp, 1, GL_FALSE, mvp.data());
            if (s.locMv >= 0) glUniformMatrix4fv(s.locMv, 1, GL_FALSE, model.data());
            glBindBuffer(GL_ARRAY_BUFFER, s.vboVertex);
            glEnableVertexAttribArray(static_cast<GLuint>(s.locPosition));
            glVertexAttribPointer(static_cast<GLuint>(s.locPosition), kPositionComponents, GL_FLOAT, GL_FALSE, 0,
                                  nullptr);
            glBindBuffer(GL_ARRAY_BUFFER, s.vboUv);
            glEnableVertexAttribArray(static_cast<GLuint>(s.locTextCoord));
            glVertexAttribPointer(static_cast<GLuint>(s.locTextCoord), kTextCoordComponents, GL_FLOAT, GL_FALSE, 0,
                                  nullptr);
            glBindTexture(GL_TEXTURE_2D, s.texture);
            glUniform1i(s.locSample0, 0);
            glDrawArrays(GL_TRIANGLES, 0, kQuadVertices);
        }
        glFinish();
    };
    bench_support::runBareLoop(state, enginePicture, drawFrame, count);
}

}  // namespace

// Each count's pair side by side, so each field is built once.
BENCHMARK(BM_EngineSpriteFrame)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareGlSpriteFrame)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineSpriteFrame)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareGlSpriteFrame)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineSpriteFrame)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareGlSpriteFrame)->Arg(10000)->Unit(benchmark::kMillisecond);
