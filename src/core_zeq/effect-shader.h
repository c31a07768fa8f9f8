// One animated shader stage: moves the stage's uniform variables between
// their minimum and maximum over time by a play mode, and reports the end of
// the one-shot modes once. Every stage it ever loaded stays cached by name,
// so switching back to a stage re-parses nothing.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "core_zeq/base-shader.h"
#include "core_zeq/type-animation.h"

namespace zeq {

class EFFECT_SHADER {
public:
    // Moving toward the maximum, toward the minimum, ended and not yet
    // reported, ended and reported.
    enum STATE_FX : int { STATE_TO_MAX = 0, STATE_TO_MIN = 1, STATE_ENDED = 2, STATE_REPORTED = 3 };

    int stateFx = STATE_TO_MAX;
    TYPE_ANIMATION typeAnim = TYPE_ANIMATION_PAUSED;
    BASE_SHADER* shader = nullptr;  // current stage, owned by lsShader; null = the default stage
    float timeAnim = 1.0f;
    std::map<std::string, std::unique_ptr<BASE_SHADER>> lsShader;

    virtual ~EFFECT_SHADER() = default;
    // Effects made with new lie side by side in one pool (FIXED_SIZE_POOL),
    // so that updating many of them in the order they were made reads
    // memory in order.
    static void* operator new(std::size_t size);
    static void operator delete(void* effect, std::size_t size);

    BASE_SHADER* loadEffect(const char* fileName, const char* code, TYPE_ANIMATION type);
    // Inline, as endEffect(): the main loop runs both for the two effects of
    // every drawable in every frame, and most effects have nothing to move.
    void updateEffect(float delta) {
        if (shader != nullptr && typeAnim != TYPE_ANIMATION_PAUSED) moveVariables(delta);
    }
    void restart();
    bool isEndedFx() const { return stateFx == STATE_ENDED || stateFx == STATE_REPORTED; }
    bool endEffect() {
        if (stateFx != STATE_ENDED) return false;
        stateFx = STATE_REPORTED;
        return true;
    }
    void forceEndFx();
    void disableEffect();
    bool setNewTimeAnim(float seconds);
    bool adjustMinMax(unsigned index, const float* min, const float* max, float seconds);

private:
    // updateEffect's step of a stage that plays.
    void moveVariables(float delta);
    template <bool ADVANCE, bool STOPPING>
    bool moveAll(float delta);
    void rearm();
};

}  // namespace zeq
