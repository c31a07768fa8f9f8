// The game: a crystal turns in 3D under the night sky, with two small ones
// circling it; the hero, moved with the arrow keys or by dragging, collects
// the gems scattered over the screen, and a tap on a gem collects it too.
// Every gem flashes and bursts into sparks when taken, then comes back
// somewhere else. The hero leaves a trail of glowing particles, and every
// touch fires a burst of them. Health drains all the time and every gem
// gives some back; when it runs out the round starts again. A round lasts
// a fixed time of game time, then the title returns. Left alone, the hero
// goes for the nearest gem by itself. Key B shows every drawable's bounds;
// key N goes to the level.
// Depends on the demo's scene base, its sprites, meshes, background,
// particles, display and bounds overlay.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "arrow-keys.h"
#include "bounds-overlay.h"
#include "demo-scene.h"
#include "health.h"
#include "particle-effects.h"
#include "play-hud.h"
#include "seeded-random.h"
#include "sprite-looks.h"

namespace demo {

class PLAY_SCENE : public DEMO_SCENE {
public:
    // Game time a round lasts.
    float roundSeconds = 20;

    PLAY_SCENE() : DEMO_SCENE("play") {}

    void onTouchDown(int key, float x, float y) override;
    void onTouchMove(int key, float x, float y) override;
    void onTouchUp(int key, float x, float y) override;
    void onKeyDown(int key) override;
    void onKeyUp(int key) override;

protected:
    void build() override;
    void reset() override;
    void dress() override;
    void step(float delta) override;

private:
    struct GEM {
        std::unique_ptr<zeq::SPRITE> sprite;
        zeq::VEC2 home{0, 0};
        VALUE colour{1, 1, 1, 0};
        bool taken = false;
    };

    std::unique_ptr<zeq::BACKGROUND> sky;
    std::unique_ptr<zeq::MESH> crystal;
    std::array<std::unique_ptr<zeq::MESH>, 2> moons;
    std::unique_ptr<zeq::SPRITE> hero, hint;
    std::vector<GEM> gems;
    std::vector<std::unique_ptr<zeq::SPRITE>> sparks;
    PLAY_HUD hud;
    PARTICLE_BURSTS bursts;
    PARTICLE_TRAIL trail;
    BOUNDS_OVERLAY bounds;
    HEALTH health;
    SEEDED_RANDOM random{1};
    ARROW_KEYS arrows;
    bool dragging = false;
    zeq::VEC2 dragTarget{0, 0};
    float idleSeconds = 0;  // since the player last moved the hero
    int score = 0;

    void stepScenery();
    void stepHero(float delta);
    void stepGems();
    zeq::VEC2 autopilotDirection() const;
    zeq::VEC2 heroFeet() const;
    void take(GEM& gem);
    void placeGem(GEM& gem);
    void dressGem(GEM& gem);
};

}  // namespace demo
