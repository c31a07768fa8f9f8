#include "core_zeq/draw-ahead.h"

#include <algorithm>
#include <cstddef>

#include "core_zeq/animation-manager.h"
#include "core_zeq/base-shader.h"
#include "core_zeq/renderizable.h"

namespace zeq {

namespace {

// Why: a drawable's draw reads a chain of objects allocated apart (the
// drawable, its list of animations, the current animation, its two effects,
// their stages and variable lists), each pointer known only once the object
// holding it is in cache. With thousands of drawables, and the driver's
// own work between two draws evicting them, every link was a wait for
// memory (about 300 ns a sprite on the direct path at 10,000). So the pass
// runs the chain as a pipeline: each step asks for one link of an object a
// few places ahead, reading only what the step before it brought in, and
// by the object's turn its whole chain is in cache.
//
// Each step derives its pointers afresh from the object instead of keeping
// them from the step before: a draw's end callback may switch or remove
// the animations of the objects after it.

constexpr std::size_t kCacheLineBytes = 64;
// How many objects apart two steps of the pipeline run: a draw that goes
// to the driver on its own takes longer than a fetch from memory.
constexpr std::size_t kStepDistance = 2;
// What is asked for of the drawable itself: the lines of a sprite (280
// bytes), which hold the fields of RENDERIZABLE and ANIMATION_MANAGER the
// draw reads.
constexpr std::size_t kDrawableBytes = 5 * kCacheLineBytes;

// The list's pointers are asked for a line at a time, well past the
// farthest step.
constexpr std::size_t kPointersPerLineMask = kCacheLineBytes / sizeof(void*) - 1;
constexpr std::size_t kListAhead = 32;

enum STEP : std::size_t {
    STEP_DRAWABLE = 5,    // the drawable's lines
    STEP_ENTRY = 4,       // the current animation's entry in the list
    STEP_ANIMATION = 3,   // the animation, with its FX and SHADER
    STEP_EFFECTS = 2,     // its two effects and its pixel stage
    STEP_STAGES = 1,      // the effects' stages and their variable lists
};

// Inlined by force: a function that only prefetches has no effect the
// optimiser counts, and GCC may drop the call.
__attribute__((always_inline)) inline void fetch(const void* at) { __builtin_prefetch(at); }

// Every line [at, at + BYTES) touches: objects from the pools lie across
// line boundaries, so a 176-byte animation may span four. A fetch a line
// apart from the start and one at the last byte reach each of them, with
// no loop to run: the pass makes these fetches for every object it draws.
template <std::size_t BYTES>
__attribute__((always_inline)) inline void fetchLines(const void* at) {
    const char* start = static_cast<const char*>(at);
    for (std::size_t offset = 0; offset < BYTES; offset += kCacheLineBytes) fetch(start + offset);
    fetch(start + BYTES - 1);
}

template <typename T>
__attribute__((always_inline)) inline void fetchObject(const T* object) {
    if (object != nullptr) fetchLines<sizeof(T)>(object);
}

// Inlined by force, as the fetches: three steps run it for every object.
__attribute__((always_inline)) inline ANIMATION* currentAnimation(RENDERIZABLE& object) {
    ANIMATION_MANAGER* animations = object.getAnimationManager();
    return animations != nullptr ? animations->getAnimation() : nullptr;
}

void fetchEntry(RENDERIZABLE& object) {
    const ANIMATION_MANAGER* animations = object.getAnimationManager();
    if (animations != nullptr && animations->indexCurrentAnimation < animations->lsAnimation.size())
        fetch(animations->lsAnimation.data() + animations->indexCurrentAnimation);
}

void fetchAnimation(RENDERIZABLE& object) { fetchObject(currentAnimation(object)); }

void fetchEffects(RENDERIZABLE& object) {
    const ANIMATION* animation = currentAnimation(object);
    if (animation == nullptr) return;
    fetchObject(animation->fx.fxPS.get());
    fetchObject(animation->fx.fxVS.get());
    fetchObject(animation->fx.shader.pixelStage);
}

void fetchStage(const EFFECT_SHADER* effect) {
    if (effect == nullptr || effect->shader == nullptr) return;
    fetchObject(effect->shader);
    fetch(effect->shader->lsVars.data());
}

void fetchStages(RENDERIZABLE& object) {
    const ANIMATION* animation = currentAnimation(object);
    if (animation == nullptr) return;
    fetchStage(animation->fx.fxPS.get());
    fetchStage(animation->fx.fxVS.get());
}

}  // namespace

int drawInOrder(const std::vector<RENDERIZABLE*>& objects, bool fetchAhead) {
    int drawn = 0;
    if (!fetchAhead) {
        for (RENDERIZABLE* object : objects)
            if (object->render()) ++drawn;
        return drawn;
    }
    const std::size_t count = objects.size();
    // The object `step` steps ahead of `index`, or null past the end.
    const auto ahead = [&](std::size_t index, STEP step) -> RENDERIZABLE* {
        const std::size_t at = index + step * kStepDistance;
        return at < count ? objects[at] : nullptr;
    };
    for (std::size_t i = 0; i < count; ++i) {
        // The list itself: the driver's work between two draws leaves the
        // hardware nothing to follow.
        if ((i & kPointersPerLineMask) == 0) fetch(objects.data() + std::min(i + kListAhead, count - 1));
        if (const RENDERIZABLE* object = ahead(i, STEP_DRAWABLE)) fetchLines<kDrawableBytes>(object);
        if (RENDERIZABLE* object = ahead(i, STEP_ENTRY)) fetchEntry(*object);
        if (RENDERIZABLE* object = ahead(i, STEP_ANIMATION)) fetchAnimation(*object);
        if (RENDERIZABLE* object = ahead(i, STEP_EFFECTS)) fetchEffects(*object);
        if (RENDERIZABLE* object = ahead(i, STEP_STAGES)) fetchStages(*object);
        if (objects[i]->render()) ++drawn;
    }
    return drawn;
}

}  // namespace zeq
