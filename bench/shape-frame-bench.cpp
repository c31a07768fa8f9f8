// One frame of 1,000 on-screen shapes (circles, rectangles and triangles in
// turn) through the main loop, beside a bare GL loop that draws the same
// shapes with the same draw calls: each shape's own program (the one its
// animation built), the same matrix uploads, the shared vertex and index
// buffers of its kind, its colour texture, one glDrawElements per shape, in
// the engine's drawing order. The shapes are static (argument 0) or dynamic
// (argument 1): then each has arrays of its own, drawn from client memory,
// and a change callback that leaves them as they are, so the engine's
// figure holds the callback and the check of every array and index after
// it. A third loop draws the same with one program for every shape, which
// is what a renderer without a program per animation would issue: the gap
// between the two bare loops is the price of that design, the gap between
// the engine and the first bare loop the engine's own. The shapes cover a
// few pixels of the small test surface, so the CPU cost of issuing the
// frame dominates; every loop ends with glFinish so that the driver's
// deferred work is in each figure.
//
// It runs on the driver the caller chose: Mesa's llvmpipe unless
// GALLIUM_DRIVER names another. Depends on the tests' GL fixture and the
// benchmarks' bare-loop helper.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core_zeq/animation.h"
#include "core_zeq/buffer-gl.h"
#include "core_zeq/core-manager.h"
#include "core_zeq/device.h"
#include "core_zeq/mesh-zeq.h"
#include "core_zeq/scene.h"
#include "core_zeq/shader.h"
#include "render/shape.h"
#include "support/bare-loop.h"
#include "support/engine-frames.h"
#include "support/gl-fixture.h"
#include "support/idle-engine.h"

namespace {

constexpr int kShapes = 1000;
constexpr float kShapeSide = 3;  // pixels at the 2D scale of 1
constexpr int kCircleTriangles = 16;
constexpr int kRectangleTriangles = 2;
constexpr int kTriangleTriangles = 1;
constexpr int kKinds = 3;
constexpr float kDepthStep = 0.001f;
constexpr int kPositionComponents = 3;
constexpr int kTextCoordComponents = 2;
constexpr int kNormalComponents = 3;

using test_support::IDLE_GAME;
using test_support::IDLE_SCENE;

void leaveAsTheyAre(zeq::SHAPE_MESH*, std::vector<float>*, std::vector<float>*, std::vector<float>*,
                    std::vector<unsigned short>*) {}

// A running scene of 1,000 shapes spread over the surface, each with a z
// of its own so the drawing order is defined. Static shapes of one kind
// share one named asset, as a game's many health bars would; a dynamic
// shape needs an asset of its own, since its arrays are its own.
class SHAPE_FIELD {
public:
    const bool dynamic;
    bool ready = false;
    IDLE_GAME game;
    IDLE_SCENE scene;
    std::vector<std::unique_ptr<zeq::SHAPE_MESH>> shapes;

    explicit SHAPE_FIELD(bool dynamic_) : dynamic(dynamic_) {
        const int width = test_support::glSurfaceWidth(), height = test_support::glSurfaceHeight();
        bench_support::startGame(game, scene, width, height);
        shapes.reserve(kShapes);
        for (int i = 0; i < kShapes; ++i) {
            auto shape = std::make_unique<zeq::SHAPE_MESH>(&scene, false, false);
            if (!loadKind(*shape, i)) return;
            if (dynamic) shape->onUpdateDynamic = leaveAsTheyAre;
            shape->position = zeq::VEC3(static_cast<float>(i % width - width / 2),
                                        static_cast<float>(i / width % height - height / 2),
                                        1 + static_cast<float>(i) * kDepthStep);
            shapes.push_back(std::move(shape));
        }
        game.loop(nullptr, nullptr);
        ready = game.device->count2dRendered == kShapes;
    }
    ~SHAPE_FIELD() {
        // Unregistering one by one is a linear search each; drop them all at once.
        game.device->removeObjectByIdSceneScene(scene.getIdScene());
        shapes.clear();
    }

private:
    bool loadKind(zeq::SHAPE_MESH& shape, int i) const {
        const int kind = i % kKinds;
        const std::string name = std::string(dynamic ? "bench-dynamic-" : "bench-") + std::to_string(kind) +
                                 (dynamic ? "-" + std::to_string(i) : "");
        switch (kind) {
            case 0:
                return shape.loadCircle(name.c_str(), kShapeSide, kShapeSide, dynamic, kCircleTriangles);
            case 1:
                return shape.loadRectangle(name.c_str(), kShapeSide, kShapeSide, dynamic, kRectangleTriangles);
            default:
                return shape.loadTriangle(name.c_str(), kShapeSide, kShapeSide, dynamic, kTriangleTriangles);
        }
    }
};

// 1,000 shapes compile 1,000 programs: the field of the last kind asked
// for is kept.
SHAPE_FIELD* readyField(benchmark::State& state) {
    if (!bench_support::haveGlContext(state)) return nullptr;
    SHAPE_FIELD& field = bench_support::keptField<SHAPE_FIELD>(state.range(0) != 0);
    return bench_support::readyOrSkip(state, &field, "the shapes did not load or draw");
}

void BM_EngineShapeFrame(benchmark::State& state) {
    SHAPE_FIELD* field = readyField(state);
    if (field != nullptr) bench_support::runEngineFrames(state, field->game, kShapes, kShapes);
}

// What the frame needs from each shape, gathered once.
struct BARE_SHAPE {
    unsigned program;
    int locMvp, locMv, locPosition, locNormal, locTextCoord, locSample0;
    unsigned vboPosition, vboNormal, vboUv, vboIndex, texture;
    // A dynamic shape's own arrays, null for a static one.
    const float *clientPosition, *clientNormal, *clientUv;
    int indexCount;
    unsigned primitive;
    zeq::VEC3 position;
};

// Each shape as the engine drew it, in the engine's order (larger z
// first). With `oneProgram` every shape takes the first shape's program,
// built from the same code as all the others.
std::vector<BARE_SHAPE> bareShapes(const SHAPE_FIELD& field, bool oneProgram) {
    std::vector<BARE_SHAPE> bare;
    const zeq::SHADER& first = field.shapes.front()->getAnimation()->fx.shader;
    for (const auto& shape : field.shapes) {
        const zeq::SHADER& shader = oneProgram ? first : shape->getAnimation()->fx.shader;
        const zeq::BUFFER_GL& buffer = *shape->getMesh()->getBuffer(0)->bufferGL;
        const bool client = !shape->vertexDynamic.empty();
        bare.push_back({shader.idProgram, shader.locMvpMatrix, shader.locMvMatrix, shader.locPosition,
                        shader.locNormal, shader.locTextCoord, shader.locSample0, buffer.vboShared[0],
                        buffer.vboShared[1], buffer.vboShared[2], buffer.vboIndex[0], buffer.idTexture0[0],
                        client ? shape->vertexDynamic.data() : nullptr, client ? shape->normalDynamic.data() : nullptr,
                        client ? shape->uvDynamic.data() : nullptr, buffer.indexCount[0], buffer.drawMode.modeDraw,
                        shape->position});
    }
    std::sort(bare.begin(), bare.end(),
              [](const BARE_SHAPE& a, const BARE_SHAPE& b) { return a.position.z > b.position.z; });
    return bare;
}

// From GL buffer `buffer`, or from `client` memory when it is not null.
void bindStream(int location, unsigned buffer, const float* client, int components) {
    if (location < 0) return;
    glBindBuffer(GL_ARRAY_BUFFER, client != nullptr ? 0 : buffer);
    glEnableVertexAttribArray(static_cast<GLuint>(location));
    glVertexAttribPointer(static_cast<GLuint>(location), components, GL_FLOAT, GL_FALSE, 0, client);
}

void runBareShapes(benchmark::State& state, bool oneProgram) {
    SHAPE_FIELD* field = readyField(state);
    if (field == nullptr) return;
    field->game.loop(nullptr, nullptr);
    const std::vector<test_support::RGBA8> enginePicture = test_support::readSurface();
    const std::vector<BARE_SHAPE> bare = bareShapes(*field, oneProgram);
    const zeq::MATRIX viewProjection = field->game.device->camera.matrixVP2d;
    const zeq::COLOR clear = field->game.device->clearColor;
    auto drawFrame = [&] {
        glClearColor(clear.r, clear.g, clear.b, clear.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glActiveTexture(GL_TEXTURE0);
        unsigned current = 0;
        for (const BARE_SHAPE& s : bare) {
            zeq::MATRIX model{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, s.position.x, s.position.y, s.position.z, 1};
            zeq::MATRIX mvp;
            zeq::MatrixMultiply(&mvp, &model, &viewProjection);
            if (s.program != current) {
                glUseProgram(s.program);
                glUniform1i(s.locSample0, 0);
                current = s.program;
            }
            glUniformMatrix4fv(s.locMvp, 1, GL_FALSE, mvp.data());
            if (s.locMv >= 0) glUniformMatrix4fv(s.locMv, 1, GL_FALSE, model.data());
            bindStream(s.locPosition, s.vboPosition, s.clientPosition, kPositionComponents);
            bindStream(s.locNormal, s.vboNormal, s.clientNormal, kNormalComponents);
            bindStream(s.locTextCoord, s.vboUv, s.clientUv, kTextCoordComponents);
            glBindTexture(GL_TEXTURE_2D, s.texture);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.vboIndex);
            glDrawElements(s.primitive, s.indexCount, GL_UNSIGNED_SHORT, nullptr);
        }
        glFinish();
    };
    bench_support::runBareLoop(state, enginePicture, drawFrame, kShapes);
}

void BM_BareGlShapeFrame(benchmark::State& state) { runBareShapes(state, false); }
void BM_BareGlShapeFrameOneProgram(benchmark::State& state) { runBareShapes(state, true); }

}  // namespace

// Argument: 1 for dynamic shapes. Each kind's three side by side, so each
// field is built once.
BENCHMARK(BM_EngineShapeFrame)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareGlShapeFrame)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareGlShapeFrameOneProgram)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineShapeFrame)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareGlShapeFrame)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareGlShapeFrameOneProgram)->Arg(1)->Unit(benchmark::kMillisecond);
