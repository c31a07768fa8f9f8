#include "level-scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "arrow-keys.h"
#include "asset-names.h"
#include "design-screen.h"
#include "sprite-looks.h"

namespace demo {

namespace {

// The map's 20 x 10 tiles of 32 pixels, drawn twice their size, fill the
// design screen's width; below its middle, to leave the top for the display.
constexpr float kMapScale = 2;
const zeq::VEC3 kMapAt{0, -40, 0};
// The map's layers lie at depths 0, -1 and -2: the hero in front of them all.
constexpr float kHeroZ = -10;
constexpr float kHeroScale = 0.65f;
// The hero's feet and body, as it meets an obstacle: a box around the
// lower part of its round body (the picture's middle is a little above).
const zeq::VEC2 kHeroHalf{18, 16};
constexpr float kBodyBelowCentre = 6;
// Where the map's "start" point is missing.
const zeq::VEC2 kFallbackStart{0, 0};
constexpr const char* kStartObject = "start";
constexpr const char* kMinimapFile = "minimap.png";

constexpr float kKeySpeed = 260;  // world units a second
constexpr float kWalkSpeed = 300;
constexpr float kArrived = 3;     // close enough to the target
constexpr float kWalking = 0.5f;  // world units a frame that count as moving

float length(const zeq::VEC2& v) { return std::hypot(v.x, v.y); }

}  // namespace

void LEVEL_SCENE::build() {
    map = std::make_unique<zeq::TILE>(this, false, false);
    map->position = kMapAt;
    map->scale = zeq::VEC3(kMapScale, kMapScale, 1);
    if (!map->load(asset::kLevel)) std::fprintf(stderr, "zeq-demo: cannot load %s\n", asset::kLevel);
    solids.build(*map);
    findStart();
    hero = makeSprite(this, asset::kHero, zeq::VEC3(start.x, start.y, kHeroZ));
    hero->scale = zeq::VEC3(kHeroScale, kHeroScale, 1);
    companion.build(this, *hero);
    hud.build(this);
    minimap.build(this, *map, *hero, kMapAt, kMapScale);
}

// The map's point named "start", in the 2D world.
void LEVEL_SCENE::findStart() {
    start = kFallbackStart;
    const util::BTILE_INFO* info = map->getTileInfo();
    if (info == nullptr) return;
    for (const auto& object : info->lsObj)
        if (object->name == kStartObject && !object->lsPoint.empty()) {
            const zeq::VEC2& point = *object->lsPoint.front();
            start = zeq::VEC2(kMapAt.x + point.x * kMapScale, kMapAt.y + point.y * kMapScale);
            return;
        }
}

void LEVEL_SCENE::reset() {
    arrows.clear();
    walkingToTarget = false;
    hero->position = zeq::VEC3(start.x, start.y, kHeroZ);
    hero->angle.z = 0;
    hero->setAnimation("idle");
    companion.reset(*hero);
    headset.turnOff();
    hud.showHint();
}

void LEVEL_SCENE::dress() {
    hud.dress();
    minimap.hold();
    headset.hold();
}

void LEVEL_SCENE::step(float delta) {
    stepHero(delta);
    companion.step(*hero, delta);
    const zeq::VEC2 half = visibleHalfSize(*device);
    hud.place(half);
    minimap.place(*hero, half);
}

void LEVEL_SCENE::stepHero(float delta) {
    const zeq::VEC2 at(hero->position.x, hero->position.y);
    zeq::VEC2 direction(0, 0);
    float speed = 0;
    if (arrows.anyDown()) {
        direction = arrows.direction();
        speed = kKeySpeed;
        walkingToTarget = false;
    } else if (walkingToTarget) {
        direction = zeq::VEC2(target.x - at.x, target.y - at.y);
        const float left = length(direction);
        // No further than the target in one frame.
        speed = delta > 0 ? std::min(kWalkSpeed, left / delta) : 0;
        if (left <= kArrived) walkingToTarget = false;
    }
    const float stretch = length(direction);
    const float distance = stretch > 0 ? speed * delta : 0;
    const zeq::VEC2 step(stretch > 0 ? direction.x / stretch * distance : 0,
                         stretch > 0 ? direction.y / stretch * distance : 0);
    const zeq::VEC2 body(at.x, at.y - kBodyBelowCentre);
    const zeq::VEC2 reached = solids.move(body, step, kHeroHalf);
    const zeq::VEC2 moved(reached.x - body.x, reached.y - body.y);
    hero->position.x += moved.x;
    hero->position.y += moved.y;
    const bool walking = length(moved) >= kWalking;
    // Held up by an obstacle all the way: the hero gives up the target.
    if (distance > 0 && !walking) walkingToTarget = false;
    play(*hero, walking ? "walk" : "idle");
}

void LEVEL_SCENE::aimAt(float x, float y) {
    target = touchToWorld(*device, x, y);
    // Where the finger is, the hero's body goes.
    target.y += kBodyBelowCentre;
    walkingToTarget = true;
}

void LEVEL_SCENE::onTouchDown(int, float x, float y) {
    touchSound();
    aimAt(x, y);
    hud.showTileUnder(*map, x, y);
}

void LEVEL_SCENE::onTouchMove(int, float x, float y) { aimAt(x, y); }

void LEVEL_SCENE::onKeyDown(int key) {
    if (key == key::kN) takeShortcut();
    if (key == key::kS) saveMinimap();
    if (key == key::kH) headset.toggle(this, {map.get(), hero.get(), companion.drawable()});
    arrows.press(key);
}

void LEVEL_SCENE::onKeyUp(int key) { arrows.release(key); }

void LEVEL_SCENE::saveMinimap() {
    const std::string path = minimap.save(kMinimapFile);
    if (path.empty()) {
        std::fprintf(stderr, "zeq-demo: cannot save the minimap as %s\n", kMinimapFile);
        return;
    }
    announce(("saved minimap to " + path).c_str());
}

}  // namespace demo
