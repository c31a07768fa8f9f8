/*
 * Prepares and times the engine's side of a drawing benchmark. An asset built in memory goes
 * through a file, because sprites load by path; the scene has to be started before sprites are
 * added to it, and the timed loop then expects a known number of drawn objects.
 */
#include "support/engine-frames.h"

#include <GLES2/gl2.h>

#include <string>

#include "core_zeq/device.h"
#include "core_zeq/platform/common-jni.h"
#include "support/gl-fixture.h"
#include "support/temp-dir.h"

namespace bench_support {

asset_writer::ASSET squareSprite(const char* texture, float halfSide) {
    asset_writer::ASSET asset(util::TYPE_MESH_SPRITE);
    zeq::CUBE bounds;
    bounds.halfDim = zeq::VEC3(halfSide, halfSide, 0);
    asset.details.push_back(std::vector<zeq::CUBE>{bounds});
    asset.animations.push_back(asset_writer::animation("still", 0, 0, 1, 0));
    asset.frames.push_back(asset_writer::squareFrame(texture, halfSide));
    return asset;
}

std::string writeAsset(const asset_writer::ASSET& asset, const char* name) {
    // The engine inflates assets into one temporary file in the first
    // writable directory of the process; the bridge is new with each engine.
    static const test_support::TEMP_DIR dir;
    util::COMMON_JNI::getInstance()->writableDirectory = dir.path();
    const std::string path = dir.file(name);
    std::string error;
    return asset_writer::writeFile(asset, path, {}, error) ? path : std::string();
}

void startGame(test_support::IDLE_GAME& game, test_support::IDLE_SCENE& scene, int width, int height) {
    game.initGl(width, height);
    // With the design size equal to the surface, one 2D unit covers one pixel, which the one-unit
    // steps of addSpriteGrid rely on.
    game.device->camera.expectedScreen = zeq::VEC2(static_cast<float>(width), static_cast<float>(height));
    game.setScene(&scene);
    game.loop(nullptr, nullptr);
}

bool addSpriteGrid(test_support::IDLE_SCENE& scene, const std::string& path, int count, int width, int height,
                   float halfSide, std::vector<std::unique_ptr<zeq::SPRITE>>& sprites) {
    sprites.reserve(sprites.size() + static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto sprite = std::make_unique<zeq::SPRITE>(&scene, false, false);
        // On failure the sprites added so far stay in the caller's vector; only the current one is
        // destroyed.
        if (!sprite->load(path.c_str())) return false;
        // Columns advance first, then rows, and after width * height sprites the grid starts over
        // at the same corner with z still growing. On a 4 x 4 surface with halfSide 0.5, i = 5
        // gives x = 1 - 2 + 0.5 = -0.5, y = -0.5 and z = 1.005.
        sprite->position = zeq::VEC3(static_cast<float>(i % width - width / 2) + halfSide,
                                     static_cast<float>(i / width % height - height / 2) + halfSide,
                                     1 + static_cast<float>(i) * 0.001f);
        sprites.push_back(std::move(sprite));
    }
    return true;
}

bool haveGlContext(benchmark::State& state) {
    if (test_support::ensureGlContext()) return true;
    state.SkipWithError("no GL context");
    return false;
}

void runEngineFrames(benchmark::State& state, test_support::IDLE_GAME& game, int drawnObjects, long itemsPerFrame) {
    for (auto _ : state) {
        game.loop(nullptr, nullptr);
        glFinish();
    }
    // Read once after the loop, so the check costs the timed frames nothing.
    const int drawn = game.device->count2dRendered;
    if (drawn != drawnObjects) {
        const std::string fault =
            "the engine drew " + std::to_string(drawn) + " of " + std::to_string(drawnObjects) + " objects";
        state.SkipWithError(fault.c_str());
    }
    state.SetItemsProcessed(state.iterations() * itemsPerFrame);
}

}  // namespace bench_support
