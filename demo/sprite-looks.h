// How the demo dresses its drawables after they load (and again after a
// lost GL context, when every animation is rebuilt from its asset): which
// frame a one-frame animation shows, and how its shader effect moves — the
// play mode, the time of one pass and the range of each variable. The
// assets name the stages; the game picks their ranges per object, so one
// gem asset gives gems of every colour. Depends on the engine's animations
// and effects.
#pragma once

#include <core_zeq/core_zeq.h>

#include <array>
#include <memory>
#include <vector>

namespace demo {

using VALUE = std::array<float, 4>;  // a shader variable's components, unused ones 0

// A sprite of `scene` in the 2D world at `position`, loaded from `file`. A
// file that does not load is reported once on stderr and leaves a sprite
// that draws nothing.
std::unique_ptr<zeq::SPRITE> makeSprite(const zeq::SCENE* scene, const char* file, const zeq::VEC3& position);

// The animation called `name`, or null.
zeq::ANIMATION* findAnimation(zeq::ANIMATION_MANAGER& drawable, const char* name);

// Makes `name` the current animation, restarted (nothing when it is current already).
void play(zeq::ANIMATION_MANAGER& drawable, const char* name);

// The current animation shows `frame` and nothing else.
void showFrame(zeq::ANIMATION_MANAGER& drawable, int frame);

enum class STAGE { PIXEL, VERTEX };

struct EFFECT_RANGE {
    const char* variable;
    VALUE from, to;
};

struct EFFECT_LOOK {
    STAGE stage;
    zeq::TYPE_ANIMATION mode;
    float seconds;  // one pass from `from` to `to`
    std::vector<EFFECT_RANGE> ranges;
};

// Sets the effect of the animation (or the one called `name`) and restarts
// it from `from`. Variables the stage does not have are left out.
void applyEffect(zeq::ANIMATION& animation, const EFFECT_LOOK& look);
void applyEffect(zeq::ANIMATION_MANAGER& drawable, const char* name, const EFFECT_LOOK& look);

// Holds a pixel-stage variable of the animation (or the one called `name`) still at `value`.
void holdPixelVariable(zeq::ANIMATION& animation, const char* variable, const VALUE& value);
void holdPixelVariable(zeq::ANIMATION_MANAGER& drawable, const char* name, const char* variable, const VALUE& value);

}  // namespace demo
