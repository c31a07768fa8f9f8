// One named animation of a drawable: a run of asset frames stepped at a
// fixed interval under a play mode, with the effect (GL program, animated
// shader variables, second texture, blend equation) and blend function it
// draws with. Depends on FX, the play modes and FIXED_SIZE_POOL.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core_zeq/fx.h"
#include "core_zeq/render-state.h"
#include "core_zeq/type-animation.h"

namespace zeq {

class RENDERIZABLE;

// Called with the animation's name when a one-shot animation ends, and with
// the stage's file name when a one-shot effect ends.
using ON_END_ANIMATION = void (*)(const char* nameAnimation, RENDERIZABLE* owner);
using ON_END_FX = void (*)(const char* stageName, RENDERIZABLE* owner);

class ANIMATION {
public:
    static constexpr unsigned kNameSize = 32;

    char nameAnimation[kNameSize] = {};
    float interval = 1.0f;
    std::int32_t initialFrame = 0;
    std::int32_t finalFrame = 0;
    std::int32_t indexFrame = 0;
    BLEND_OPENGLES blendState = BLEND_DISABLE;
    bool isEndedAnim = false;
    bool forward = true;
    TYPE_ANIMATION typeAnim = TYPE_ANIMATION_PAUSED;
    FX fx;
    float elapsed = 0;

    virtual ~ANIMATION() = default;
    // Animations made with new lie side by side in one pool (FIXED_SIZE_POOL),
    // so that a frame that steps the animations of many drawables made one
    // after another reads memory in order.
    static void* operator new(std::size_t size);
    static void operator delete(void* animation, std::size_t size);

    void updateAnimation(float delta, RENDERIZABLE* owner, ON_END_ANIMATION onEndAnimation, ON_END_FX onEndFx);
    void restartAnimation();
};

}  // namespace zeq
