/*
 * Turns a layout into live engine sprites, draws a trial frame to check that they all appear, and
 * then serves frames and pixel counts on request. Construction stops at the first failure and
 * leaves the reason in `error`, so why() has to be read before any figure is used. Drawing and
 * counting both make the tests' context current and bind the surface first, because other drawers
 * may have used GL in between.
 */
#include "engine-sprites.h"

#include <GLES2/gl2.h>

#include <chrono>

#include "core_zeq/device.h"
#include "core_zeq/program-cache.h"
#include "render/sprite.h"
#include "support/engine-frames.h"
#include "support/gl-fixture.h"

namespace peer_sprites {

namespace {

// Each sprite a z of its own, so the drawing order is defined.
constexpr float kFirstZ = 1;
// Sprite i lies at 1 + i * 0.001, so the last of 50,000 is at about 50.999.
constexpr float kZStep = 0.001f;

}  // namespace

ENGINE_SPRITES::ENGINE_SPRITES(const SPRITE_LAYOUT& layout)
    : size(layout.size), surface(layout.size.width, layout.size.height) {
    if (!surface.complete()) {
        error = "the off-screen surface is incomplete";
        return;
    }
    if (!load(layout)) return;
    drawFrame();
    if (drawnLastFrame() != static_cast<int>(sprites.size()))
        error = "the first frame drew " + std::to_string(drawnLastFrame()) + " sprites";
}

ENGINE_SPRITES::~ENGINE_SPRITES() {
    (void)test_support::ensureGlContext();
    surface.bind();
    // Unregistering one by one is a linear search each; drop them all at once.
    game.device->removeObjectByIdSceneScene(scene.getIdScene());
    sprites.clear();
}

bool ENGINE_SPRITES::load(const SPRITE_LAYOUT& layout) {
    // Divided as floats, so a side of 1 gives 0.5 and not 0.
    const float halfSide = static_cast<float>(size.side) / 2;
    const std::string name = "peer-" + std::to_string(size.side) + ".spt";
    const std::string path =
        bench_support::writeAsset(bench_support::squareSprite(kSpriteColourName, halfSide), name.c_str());
    if (path.empty()) {
        error = "the sprite asset could not be written";
        return false;
    }
    bench_support::startGame(game, scene, size.width, size.height);
    // The count is read before and after, and only the difference is kept. Writing the asset and
    // starting the game stay outside the clock.
    const auto linkedBefore = zeq::PROGRAM_CACHE::linkedCount();
    const auto start = std::chrono::steady_clock::now();
    sprites.reserve(layout.places.size());
    for (size_t i = 0; i < layout.places.size(); ++i) {
        auto sprite = std::make_unique<zeq::SPRITE>(&scene, false, false);
        if (!sprite->load(path.c_str())) {
            error = "sprite " + std::to_string(i) + " did not load";
            return false;
        }
        // The 2D world's origin is the surface's centre, y upwards, one unit
        // a pixel (the design size is the surface's).
        const PLACE& p = layout.places[i];
        // A place is a top left corner in rows counted downwards, while the position is the
        // sprite's centre. On 1280x720 with side 32, place (0, 0) becomes x = -640 + 16 = -624 and
        // y = 360 - 16 = 344.
        sprite->position = zeq::VEC3(static_cast<float>(p.x - size.width / 2) + halfSide,
                                     static_cast<float>(size.height / 2 - p.y) - halfSide,
                                     kFirstZ + static_cast<float>(i) * kZStep);
        sprites.push_back(std::move(sprite));
    }
    // Reached only when every sprite loaded; after a failure both figures stay 0.
    setup = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    linked = static_cast<unsigned long>(zeq::PROGRAM_CACHE::linkedCount() - linkedBefore);
    return true;
}

void ENGINE_SPRITES::drawFrame() {
    (void)test_support::ensureGlContext();
    surface.bind();
    game.loop(nullptr, nullptr);
    // Waits for the drawing to complete, so a caller's clock covers the rendering and not just the
    // queueing of commands.
    glFinish();
}

int ENGINE_SPRITES::drawnLastFrame() const { return game.device->count2dRendered; }

long ENGINE_SPRITES::litPixels() const {
    (void)test_support::ensureGlContext();
    surface.bind();
    return peer_sprites::litPixels(size.width, size.height);
}

}  // namespace peer_sprites
