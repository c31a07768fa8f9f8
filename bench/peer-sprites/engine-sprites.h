// The engine's half of the peer benchmark: a running game whose scene
// holds one sprite of one asset for each place of the layout, drawn by the
// main loop into an off-screen surface of the layout's size in the tests' GL
// context. Depends on the engine, the asset writer, the bench support and
// the tests' GL fixture.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sprite-layout.h"
#include "support/idle-engine.h"
#include "support/surface-fbo.h"

namespace zeq {
class SPRITE;
}

namespace peer_sprites {

class ENGINE_SPRITES {
public:
    // Needs the tests' context current.
    explicit ENGINE_SPRITES(const SPRITE_LAYOUT& layout);
    ~ENGINE_SPRITES();
    ENGINE_SPRITES(const ENGINE_SPRITES&) = delete;
    ENGINE_SPRITES& operator=(const ENGINE_SPRITES&) = delete;

    // Empty when every sprite loaded and the first frame drew them all.
    const std::string& why() const { return error; }
    // Seconds it took to make and load the sprites, and the GL programs
    // linked meanwhile.
    double setupSeconds() const { return setup; }
    unsigned long programsLinked() const { return linked; }
    // One frame of the main loop, ended with glFinish; makes the tests'
    // context current first.
    void drawFrame();
    int drawnLastFrame() const;
    long litPixels() const;

    test_support::IDLE_GAME game;

private:
    SCENE_SIZE size;
    test_support::IDLE_SCENE scene;
    test_support::SURFACE_FBO surface;
    std::vector<std::unique_ptr<zeq::SPRITE>> sprites;
    double setup = 0;
    unsigned long linked = 0;
    std::string error;

    bool load(const SPRITE_LAYOUT& layout);
};

}  // namespace peer_sprites
