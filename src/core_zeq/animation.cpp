#include "core_zeq/animation.h"

#include <cmath>
#include <cstdint>

#include "core_zeq/fixed-size-pool.h"

namespace zeq {

namespace {

using FRAME = std::int64_t;  // wide enough that no step of an int32 frame by an unsigned count overflows

// Steps of one update. The frames and the step count stay within 32 bits,
// so the frame arithmetic below, done in 64 bits, cannot overflow. The cap
// also keeps the float-to-integer conversion defined for a ratio the type
// cannot hold (a huge elapsed time, a tiny interval).
constexpr float kMaxSteps = 4294967040.0f;  // the largest float below 2^32

// Runs one stage's variables unless they already ended, then reports an end
// that is pending, whether this update brought it or forceEndFx() did, and
// marks it reported so that it is reported once.
void updateStage(EFFECT_SHADER& effect, float delta, RENDERIZABLE* owner, ON_END_FX onEndFx) {
    if (!effect.isEndedFx()) effect.updateEffect(delta);
    if (effect.endEffect() && onEndFx != nullptr && effect.shader != nullptr)
        onEndFx(effect.shader->fileName.c_str(), owner);
}

bool stopsAtTheEnd(TYPE_ANIMATION type) {
    return type == TYPE_ANIMATION_FORWARD || type == TYPE_ANIMATION_BACKWARD || type == TYPE_ANIMATION_PING_PONG;
}

}  // namespace

void* ANIMATION::operator new(std::size_t size) { return newPooled<ANIMATION>(size); }
void ANIMATION::operator delete(void* animation, std::size_t size) { deletePooled<ANIMATION>(animation, size); }

void ANIMATION::updateAnimation(float delta, RENDERIZABLE* owner, ON_END_ANIMATION onEndAnimation, ON_END_FX onEndFx) {
    // NaN or infinity from the host would poison the elapsed time and every
    // effect variable for good; they count as no time at all.
    if (!(delta > 0) || !std::isfinite(delta)) return;
    updateStage(*fx.fxPS, delta, owner, onEndFx);
    updateStage(*fx.fxVS, delta, owner, onEndFx);
    if (typeAnim == TYPE_ANIMATION_PAUSED || (stopsAtTheEnd(typeAnim) && isEndedAnim)) return;

    std::uint32_t steps = 0;
    elapsed += delta;
    // An interval of 0 or less (or NaN) gives no finite step count: such an
    // animation never changes frames. A NaN elapsed time fails the test too.
    if (interval > 0 && elapsed >= interval) {
        const float ratio = elapsed / interval;
        steps = ratio >= kMaxSteps ? static_cast<std::uint32_t>(kMaxSteps) : static_cast<std::uint32_t>(ratio);
        elapsed -= interval * static_cast<float>(steps);
    }

    FRAME x = indexFrame;
    const FRAME first = initialFrame, last = finalFrame, n = steps;
    bool ended = false;
    if (n != 0) {
        switch (typeAnim) {
            case TYPE_ANIMATION_FORWARD:
                x += n;
                if (x > last) {
                    x = last;
                    ended = true;
                    forward = true;
                }
                break;
            case TYPE_ANIMATION_FORWARD_LOOP:
                x += n;
                if (x > last) x = x - last - 1 + first;
                forward = true;
                break;
            case TYPE_ANIMATION_BACKWARD:
                x -= n;
                if (x < first) {
                    x = first;
                    ended = true;
                }
                forward = false;
                break;
            case TYPE_ANIMATION_BACKWARD_LOOP:
                x -= n;
                if (x < first) x = x - first + last + 1;
                forward = false;
                break;
            case TYPE_ANIMATION_PING_PONG:
            case TYPE_ANIMATION_PING_PONG_LOOP:
                if (forward) {
                    x += n;
                    if (x > last) {
                        // Turn on the frame before the last; a single frame has none.
                        forward = false;
                        x = last > first ? last - 1 : first;
                    }
                } else {
                    x -= n;
                    if (x < first) {
                        if (typeAnim == TYPE_ANIMATION_PING_PONG) {
                            x = first;
                            ended = true;
                        } else {
                            forward = true;
                            x = first < last ? first + 1 : last;
                        }
                    }
                }
                break;
            default: break;  // paused was handled above; unknown modes only clamp
        }
    }

    if (ended) {
        // The end frame is stored before the owner hears of it, so that a
        // callback restarting this animation (or moving its frames) is not
        // undone by the clamp that follows.
        indexFrame = static_cast<std::int32_t>(x);
        isEndedAnim = true;
        if (onEndAnimation != nullptr) onEndAnimation(nameAnimation, owner);
        x = indexFrame;
    }
    // A wrap moves by at most one cycle; a larger overshoot ends here. The
    // result is one of the ends or lies between them, so it fits 32 bits.
    if (x < initialFrame)
        x = initialFrame;
    else if (x > finalFrame)
        x = finalFrame;
    indexFrame = static_cast<std::int32_t>(x);
}

void ANIMATION::restartAnimation() {
    isEndedAnim = false;
    fx.fxPS->restart();
    fx.fxVS->restart();
    const bool backward = typeAnim == TYPE_ANIMATION_BACKWARD || typeAnim == TYPE_ANIMATION_BACKWARD_LOOP;
    forward = !backward;
    indexFrame = backward ? finalFrame : initialFrame;
}

}  // namespace zeq
