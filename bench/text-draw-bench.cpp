// One frame of 1,000 on-screen texts of 20 letters each through the main
// loop, beside a bare GL loop that draws the same letters with the same
// draw calls: each text's own program (the one its animation built), its
// colour uniform, each letter's matrix product, buffers and texture, one
// glDrawArrays per letter, in the engine's drawing order. A third figure is
// the engine's frame when every text is given a new string first, the case
// of a counter that changes every frame. The letters are one pixel on the
// small test surface, so the CPU cost of issuing the frame dominates; every
// figure ends with glFinish. The report to make is the ratio of the engine
// frame to the bare one.
//
// It runs on the driver the caller chose: Mesa's llvmpipe unless
// GALLIUM_DRIVER names another.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "asset-writer/asset-writer.h"
#include "core_zeq/animation.h"
#include "core_zeq/base-shader.h"
#include "core_zeq/core-manager.h"
#include "core_zeq/device.h"
#include "core_zeq/mesh-zeq.h"
#include "core_zeq/shader.h"
#include "render/font.h"
#include "support/bare-loop.h"
#include "support/engine-frames.h"
#include "support/gl-fixture.h"
#include "support/idle-engine.h"

namespace {

constexpr int kTexts = 1000;
constexpr int kLetters = 20;
constexpr char kFirstLetter = 'a';
constexpr float kHalfSide = 0.5f;  // letters of one pixel at the 2D scale of 1
constexpr int kQuadVertices = 6;
constexpr int kPositionComponents = 3;
constexpr int kTextCoordComponents = 2;
// The font's one animation colours its letters as TrueType fonts' does.
const asset_writer::SHADER_VALUE kColour = {1, 0.5f, 0, 0};

using test_support::IDLE_GAME;
using test_support::IDLE_SCENE;

// Letters a to t, each a one-pixel quad of its own frame.
asset_writer::ASSET tinyFont() {
    asset_writer::ASSET asset(util::TYPE_MESH_FONT);
    asset_writer::FONT font;
    font.name = "tiny";
    font.heightLetter = 1;
    for (int i = 0; i < kLetters; ++i) {
        asset.frames.push_back(asset_writer::squareFrame("#FFFFFF", kHalfSide));
        font.letters.push_back({static_cast<std::uint8_t>(kFirstLetter + i), static_cast<std::uint8_t>(i), 1, 1});
    }
    asset.details.push_back(font);
    asset_writer::ANIMATION animation = asset_writer::animation("colour", 0, 0, 1, 0);
    animation.effect.emplace();
    animation.effect->pixel.shaderName = "font.ps";
    animation.effect->pixel.typeVars = {4};
    animation.effect->pixel.minVars = {kColour};
    animation.effect->pixel.maxVars = {kColour};
    asset.animations.push_back(animation);
    return asset;
}

std::string letters() {
    std::string text;
    for (int i = 0; i < kLetters; ++i) text.push_back(static_cast<char>(kFirstLetter + i));
    return text;
}

// A running scene of the texts spread over the surface, each with a z of
// its own so the drawing order is defined.
class TEXT_FIELD {
public:
    bool ready = false;
    IDLE_GAME game;
    IDLE_SCENE scene;
    std::unique_ptr<zeq::FONT_DRAW> font;

    TEXT_FIELD() {
        const std::string path = bench_support::writeAsset(tinyFont(), "tiny.fnt");
        if (path.empty()) return;
        const int width = test_support::glSurfaceWidth(), height = test_support::glSurfaceHeight();
        bench_support::startGame(game, scene, width, height);
        font = std::make_unique<zeq::FONT_DRAW>(&scene);
        if (!font->loadFont(path.c_str(), 1, 0, 0, false)) return;
        const std::string text = letters();
        for (int i = 0; i < kTexts; ++i) {
            zeq::VEC3 at(static_cast<float>(i % 3 * kLetters - width / 2), static_cast<float>(height / 2 - i / 3 % height),
                         1 + static_cast<float>(i) * 0.001f);
            if (font->addText(text.c_str(), at, true, false) == nullptr) return;
        }
        game.loop(nullptr, nullptr);
        ready = game.device->count2dRendered == kTexts;
    }
    ~TEXT_FIELD() {
        // Unregistering one by one is a linear search each; drop them all at once.
        game.device->removeObjectByIdSceneScene(scene.getIdScene());
        font.reset();
    }
};

// Built once: 1,000 programs take a while to compile.
TEXT_FIELD* readyField(benchmark::State& state) {
    if (!bench_support::haveGlContext(state)) return nullptr;
    static TEXT_FIELD field;
    return bench_support::readyOrSkip(state, &field, "the texts did not load or draw");
}

void BM_EngineTextFrame(benchmark::State& state) {
    TEXT_FIELD* field = readyField(state);
    if (field != nullptr) bench_support::runEngineFrames(state, field->game, kTexts, kTexts);
}

void BM_EngineTextRelayoutFrame(benchmark::State& state) {
    TEXT_FIELD* field = readyField(state);
    if (field == nullptr) return;
    unsigned frame = 0;
    for (auto _ : state) {
        ++frame;
        // Twenty letters the font has, different every frame.
        for (unsigned i = 0; i < field->font->getTotalText(); ++i) {
            const char shifted = static_cast<char>(kFirstLetter + (frame + i) % kLetters);
            field->font->lsText[i]->setText("%c%s", shifted, "bcdefghijklmnopqrs");
        }
        field->game.loop(nullptr, nullptr);
        glFinish();
    }
    const std::string text = letters();
    for (const auto& t : field->font->lsText) t->setText("%s", text.c_str());
    state.SetItemsProcessed(state.iterations() * kTexts);
}

// What the frame needs from each text, gathered once.
struct BARE_TEXT {
    unsigned program;
    int locMvp, locMv, locPosition, locTextCoord, locSample0, locColour;
    float colour[3];
    zeq::VEC3 position;
};

struct BARE_LETTER {
    unsigned vboVertex, vboUv, texture;
};

void BM_BareGlTextFrame(benchmark::State& state) {
    TEXT_FIELD* field = readyField(state);
    if (field == nullptr) return;
    field->game.loop(nullptr, nullptr);
    const std::vector<test_support::RGBA8> enginePicture = test_support::readSurface();
    std::vector<BARE_TEXT> bare;
    for (const auto& text : field->font->lsText) {
        const zeq::SHADER& shader = text->getAnimation()->fx.shader;
        BARE_TEXT t{shader.idProgram, shader.locMvpMatrix, shader.locMvMatrix, shader.locPosition,
                    shader.locTextCoord, shader.locSample0, glGetUniformLocation(shader.idProgram, "colorFont"),
                    {0, 0, 0}, text->position};
        if (shader.pixelStage != nullptr && shader.pixelStage->getVar(0) != nullptr)
            std::copy(shader.pixelStage->getVar(0)->current, shader.pixelStage->getVar(0)->current + 3, t.colour);
        bare.push_back(t);
    }
    std::vector<BARE_LETTER> glyphs;
    const zeq::MESH_ZEQ* mesh = field->font->getMesh();
    for (int i = 0; i < kLetters; ++i) {
        const zeq::BUFFER_GL& buffer = *mesh->getBuffer(static_cast<unsigned>(i))->bufferGL;
        glyphs.push_back({buffer.vboVertex[0], buffer.vboUv[0], buffer.idTexture0[0]});
    }
    // The engine's order: larger z first.
    std::sort(bare.begin(), bare.end(), [](const BARE_TEXT& a, const BARE_TEXT& b) { return a.position.z > b.position.z; });
    const zeq::MATRIX viewProjection = field->game.device->camera.matrixVP2d;
    const zeq::COLOR clear = field->game.device->clearColor;
    auto drawFrame = [&] {
        glClearColor(clear.r, clear.g, clear.b, clear.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glActiveTexture(GL_TEXTURE0);
        for (const BARE_TEXT& t : bare) {
            glUseProgram(t.program);
            glUniform3f(t.locColour, t.colour[0], t.colour[1], t.colour[2]);
            glUniform1i(t.locSample0, 0);
            // The pen as the layout moves it: half a letter in, the letter, half a letter on.
            zeq::MATRIX model{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, t.position.x, t.position.y - kHalfSide, t.position.z, 1};
            for (const BARE_LETTER& g : glyphs) {
                model._41 += kHalfSide;
                zeq::MATRIX mvp;
                zeq::MatrixMultiply(&mvp, &model, &viewProjection);
                glUniformMatrix4fv(t.locMvp, 1, GL_FALSE, mvp.data());
                if (t.locMv >= 0) glUniformMatrix4fv(t.locMv, 1, GL_FALSE, model.data());
                glBindBuffer(GL_ARRAY_BUFFER, g.vboVertex);
                glEnableVertexAttribArray(static_cast<GLuint>(t.locPosition));
                glVertexAttribPointer(static_cast<GLuint>(t.locPosition), kPositionComponents, GL_FLOAT, GL_FALSE, 0,
                                      nullptr);
                glBindBuffer(GL_ARRAY_BUFFER, g.vboUv);
                glEnableVertexAttribArray(static_cast<GLuint>(t.locTextCoord));
                glVertexAttribPointer(static_cast<GLuint>(t.locTextCoord), kTextCoordComponents, GL_FLOAT, GL_FALSE,
                                      0, nullptr);
                glBindTexture(GL_TEXTURE_2D, g.texture);
                glDrawArrays(GL_TRIANGLES, 0, kQuadVertices);
                model._41 += kHalfSide;
            }
        }
        glFinish();
    };
    bench_support::runBareLoop(state, enginePicture, drawFrame, kTexts);
}

}  // namespace

BENCHMARK(BM_EngineTextFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareGlTextFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineTextRelayoutFrame)->Unit(benchmark::kMillisecond);
