/*
 * Finds animations by name and writes frames, play modes and shader variable ranges straight into
 * them. Those settings live in the animation objects, so callers repeat them after a reload
 * rebuilds these. The overloads that take a name look the animation up and hand it to the overload
 * that does the work. showFrame acts on whichever animation is current, so play must come before
 * it.
 */
#include "sprite-looks.h"

#include <cstdio>
#include <cstring>

namespace demo {

std::unique_ptr<zeq::SPRITE> makeSprite(const zeq::SCENE* scene, const char* file, const zeq::VEC3& position) {
    auto sprite = std::make_unique<zeq::SPRITE>(scene, false, false);
    sprite->position = position;
    // The sprite is returned even when loading fails, so callers can dereference it without a null
    // check.
    if (!sprite->load(file)) std::fprintf(stderr, "zeq-demo: cannot load %s\n", file);
    return sprite;
}

zeq::ANIMATION* findAnimation(zeq::ANIMATION_MANAGER& drawable, const char* name) {
    // With duplicate names the lowest index wins.
    for (unsigned i = 0; i < drawable.getTotalAnimation(); ++i)
        if (std::strcmp(drawable.getNameAnimation(i), name) == 0) return drawable.getAnimation(i);
    return nullptr;
}

void play(zeq::ANIMATION_MANAGER& drawable, const char* name) {
    const char* current = drawable.getNameAnimation();
    // The null test comes first because strcmp must not be given a null pointer.
    if (current == nullptr || std::strcmp(current, name) != 0) drawable.setAnimation(name);
}

void showFrame(zeq::ANIMATION_MANAGER& drawable, int frame) {
    zeq::ANIMATION* animation = drawable.getAnimation();
    if (animation == nullptr) return;
    // Equal ends leave the animation nowhere to advance: frame 3 gives the range 3..3.
    animation->initialFrame = animation->finalFrame = animation->indexFrame = frame;
}

void applyEffect(zeq::ANIMATION_MANAGER& drawable, const char* name, const EFFECT_LOOK& look) {
    // An unknown name changes nothing and is not reported.
    if (zeq::ANIMATION* animation = findAnimation(drawable, name)) applyEffect(*animation, look);
}

void applyEffect(zeq::ANIMATION& animation, const EFFECT_LOOK& look) {
    zeq::FX& fx = animation.fx;
    const bool pixel = look.stage == STAGE::PIXEL;
    for (const EFFECT_RANGE& range : look.ranges) {
        if (pixel) {
            fx.setMinVarPShader(range.variable, range.from.data());
            fx.setMaxVarPShader(range.variable, range.to.data());
        } else {
            fx.setMinVarVShader(range.variable, range.from.data());
            fx.setMaxVarVShader(range.variable, range.to.data());
        }
    }
    // The ranges are already set here, so the restart begins from the new minimum.
    if (pixel) {
        fx.setTypePS(look.mode);
        fx.setTimePS(look.seconds);
        fx.fxPS->restart();
    } else {
        fx.setTypeVS(look.mode);
        fx.setTimeVS(look.seconds);
        fx.fxVS->restart();
    }
}

void holdPixelVariable(zeq::ANIMATION_MANAGER& drawable, const char* name, const char* variable, const VALUE& value) {
    if (zeq::ANIMATION* animation = findAnimation(drawable, name)) holdPixelVariable(*animation, variable, value);
}

void holdPixelVariable(zeq::ANIMATION& animation, const char* variable, const VALUE& value) {
    // Both ends at the value, so that neither a restart nor an update moves it.
    animation.fx.setMinVarPShader(variable, value.data());
    animation.fx.setMaxVarPShader(variable, value.data());
    animation.fx.setVarPShader(variable, value.data());
}

}  // namespace demo
