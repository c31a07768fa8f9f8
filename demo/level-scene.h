// The level: a walled yard made in the Tiled editor (assets-src/level.tmx),
// drawn layer by layer as a tile map. The hero walks on it with the arrow
// keys, or towards the finger while it is down and on to where it was
// lifted, and stops at the walls, crates, boulders and water, whose tiles
// the map gives collision shapes, with its shadow companion trailing behind.
// A touch also says which tile lies under the finger, and a torch, an
// animated GIF, flickers in the corner. A minimap in the bottom-right
// corner shows the whole map and where the hero is; key S saves it as a
// PNG. Key H turns the headset mode on and off, key N goes back to the
// title. Depends on the demo's scene base, the engine's tile maps and
// sprites, the level's obstacles, its display, minimap, companion and
// headset view.
#pragma once

#include <memory>

#include "arrow-keys.h"
#include "demo-scene.h"
#include "follower.h"
#include "headset-view.h"
#include "level-hud.h"
#include "level-solids.h"
#include "minimap.h"

namespace demo {

class LEVEL_SCENE : public DEMO_SCENE {
public:
    LEVEL_SCENE() : DEMO_SCENE("level") {}

    void onTouchDown(int key, float x, float y) override;
    void onTouchMove(int key, float x, float y) override;
    void onKeyDown(int key) override;
    void onKeyUp(int key) override;

protected:
    void build() override;
    void reset() override;
    void dress() override;
    void step(float delta) override;

private:
    std::unique_ptr<zeq::TILE> map;
    std::unique_ptr<zeq::SPRITE> hero;
    LEVEL_SOLIDS solids;
    LEVEL_HUD hud;
    FOLLOWER companion;
    MINIMAP minimap;
    HEADSET_VIEW headset;
    zeq::VEC2 start{0, 0};
    ARROW_KEYS arrows;
    bool walkingToTarget = false;
    zeq::VEC2 target{0, 0};

    void findStart();
    void stepHero(float delta);
    void aimAt(float x, float y);
    void saveMinimap();
};

}  // namespace demo
