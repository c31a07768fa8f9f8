// Frame stepping of one animation under every play mode, the end callbacks
// and their order, and restarting. An ANIMATION and its effects touch no GL
// until a program is built, so none is needed here: effect stages are
// loaded as text and their variables made directly.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core_zeq/animation.h"

namespace {

using zeq::ANIMATION;
using zeq::EFFECT_SHADER;
using zeq::TYPE_ANIMATION;

// What the callbacks heard, in order: "anim:<name>" or "fx:<stage>", and
// whether each was handed the owner given to the update.
struct HEARD {
    // Grows in call order, so one comparison with a list checks both how often the callbacks ran
    // and in which order.
    std::vector<std::string> events;
    // Starts true and can only turn false. It also stays true when no callback runs, so it says
    // something only together with the events.
    bool ownerPassed = true;
    ANIMATION* restartOnEnd = nullptr;  // restarted from inside onEndAnimation when set
};
// The callbacks are free functions with no fixture to write to, so their record lives at namespace
// scope and outlives a test. SetUp and some of the case loops reset it.
HEARD heard;
int ownerTag;
// Only the address matters: the callbacks compare this pointer and never look behind it, because
// there is no RENDERIZABLE object at that place.
zeq::RENDERIZABLE* const kOwner = reinterpret_cast<zeq::RENDERIZABLE*>(&ownerTag);

void onEndAnimation(const char* name, zeq::RENDERIZABLE* owner) {
    heard.events.push_back(std::string("anim:") + name);
    heard.ownerPassed = heard.ownerPassed && owner == kOwner;
    // Runs after the event is stored and while updateAnimation is still on the stack, which is the
    // situation RestartFromTheEndCallbackIsNotUndone needs.
    if (heard.restartOnEnd) heard.restartOnEnd->restartAnimation();
}

void onEndFx(const char* stage, zeq::RENDERIZABLE* owner) {
    heard.events.push_back(std::string("fx:") + stage);
    heard.ownerPassed = heard.ownerPassed && owner == kOwner;
}

class AnimationStepTest : public ::testing::Test {
protected:
    // This also clears restartOnEnd, which would otherwise still point at the animation of an
    // earlier test, destroyed with its fixture.
    void SetUp() override { heard = HEARD(); }

    // The restart comes last because it takes the start frame and direction from the mode and
    // range set before it. It leaves elapsed alone, so a second configure on the same animation
    // would keep leftover time.
    void configure(TYPE_ANIMATION type, int first, int last, float interval) {
        std::snprintf(anim->nameAnimation, ANIMATION::kNameSize, "walk");
        anim->typeAnim = type;
        anim->initialFrame = first;
        anim->finalFrame = last;
        anim->interval = interval;
        anim->restartAnimation();
    }
    void update(float delta) { anim->updateAnimation(delta, kOwner, onEndAnimation, onEndFx); }
    // Entry i is the frame shown after i + 1 updates; the frame before the first update is not in
    // the list.
    std::vector<int> run(int updates, float delta) {
        std::vector<int> frames;
        for (int i = 0; i < updates; ++i) {
            update(delta);
            frames.push_back(anim->indexFrame);
        }
        return frames;
    }
    // One float variable from `min` to `max` in `seconds`, on a stage loaded as text.
    zeq::VAR_SHADER* loadStage(EFFECT_SHADER& effect, const char* name, TYPE_ANIMATION type, bool withVariable,
                               float min = 0, float max = 1, float seconds = 1) {
        // EXPECT and not ASSERT, because ASSERT leaves the function with a plain return and this
        // helper has to return a value.
        EXPECT_NE(nullptr, effect.loadEffect(name, "void main(){}", type));
        if (!withVariable) return nullptr;
        auto var = std::make_unique<zeq::VAR_SHADER>(zeq::TYPE_VAR_FLOAT);
        // The components not given become 0; the tests read a float variable through current[0]
        // alone.
        const float lo[4] = {min}, hi[4] = {max};
        var->set(lo, hi, seconds);
        effect.shader->lsVars.push_back(std::move(var));
        // lsVars keeps the ownership. The pointer handed out is for use while the current
        // animation lives, so it must not be used after fresh().
        return effect.shader->lsVars.back().get();
    }

    // Each case starts from a new animation: an ANIMATION owns its effect and is not copied.
    void fresh() { anim = std::make_unique<ANIMATION>(); }
    std::unique_ptr<ANIMATION> anim = std::make_unique<ANIMATION>();
};

// One animation set up by configure and updated with the same delta as many times as frames has
// entries. The flags and the call count are compared once, after the last update.
struct STEP_CASE {
    const char* name;
    TYPE_ANIMATION type;
    int first, last;
    int start;  // -1: where restartAnimation puts it
    float interval, delta;
    std::vector<int> frames;  // after each update
    bool ended;
    int endCalls;
    bool forward;
};

// With an interval of 1 this asks for 1e30 steps, far beyond what an int can hold, so the count
// has to be limited before it becomes a frame index.
const float kHuge = 1e30f;

// A loop over 2 to 5 has 4 frames: 3 steps from frame 4 reach 7, and 7 - 4 = 3. Only one cycle is
// taken off: in 0 to 3, 10 steps give 10 - 4 = 6, still past the end, so the result is the last
// frame 3 and not 10 mod 4 = 2. Backward, 3 - 10 + 4 = -3 becomes 0 in the same way.
const STEP_CASE kStepCases[] = {
    {"forward once stops on the last frame", zeq::TYPE_ANIMATION_FORWARD, 0, 3, -1, 0.125f, 0.25f, {2, 3, 3, 3}, true, 1, true},
    {"forward once overshoot", zeq::TYPE_ANIMATION_FORWARD, 0, 3, -1, 1, 100, {3, 3}, true, 1, true},
    {"forward loop wraps from the last", zeq::TYPE_ANIMATION_FORWARD_LOOP, 2, 5, 5, 1, 1, {2, 3}, false, 0, true},
    {"forward loop wraps by the overshoot", zeq::TYPE_ANIMATION_FORWARD_LOOP, 2, 5, 4, 1, 3, {3}, false, 0, true},
    {"forward loop overshoot past a cycle is clamped", zeq::TYPE_ANIMATION_FORWARD_LOOP, 0, 3, -1, 1, 10, {3}, false, 0, true},
    {"forward loop huge step count is clamped", zeq::TYPE_ANIMATION_FORWARD_LOOP, 0, 3, -1, 1e-30f, 1, {3}, false, 0, true},
    {"backward once stops on the first frame", zeq::TYPE_ANIMATION_BACKWARD, 0, 3, -1, 1, 1, {2, 1, 0, 0, 0}, true, 1, false},
    {"backward once huge overshoot", zeq::TYPE_ANIMATION_BACKWARD, 0, 3, -1, 1, kHuge, {0}, true, 1, false},
    {"backward loop wraps to the last", zeq::TYPE_ANIMATION_BACKWARD_LOOP, 0, 3, -1, 1, 1, {2, 1, 0, 3, 2}, false, 0, false},
    {"backward loop wraps by the overshoot", zeq::TYPE_ANIMATION_BACKWARD_LOOP, 0, 3, -1, 1, 2, {1, 3, 1}, false, 0, false},
    {"backward loop overshoot past a cycle is clamped", zeq::TYPE_ANIMATION_BACKWARD_LOOP, 0, 3, -1, 1, 10, {0}, false, 0, false},
    {"ping-pong once ends back on the first", zeq::TYPE_ANIMATION_PING_PONG, 0, 3, -1, 1, 1, {1, 2, 3, 2, 1, 0, 0, 0}, true, 1, false},
    {"ping-pong once of a single frame", zeq::TYPE_ANIMATION_PING_PONG, 0, 0, -1, 1, 1, {0, 0, 0}, true, 1, false},
    {"ping-pong forever", zeq::TYPE_ANIMATION_PING_PONG_LOOP, 0, 3, -1, 1, 1, {1, 2, 3, 2, 1, 0, 1, 2, 3}, false, 0, true},
    {"ping-pong forever of a single frame", zeq::TYPE_ANIMATION_PING_PONG_LOOP, 0, 0, -1, 1, 1, {0, 0, 0, 0}, false, 0, true},
    {"ping-pong forever of two frames", zeq::TYPE_ANIMATION_PING_PONG_LOOP, 4, 5, -1, 1, 1, {5, 4, 5, 4, 5}, false, 0, true},
    {"paused never moves", zeq::TYPE_ANIMATION_PAUSED, 0, 3, -1, 1, 1, {0, 0, 0}, false, 0, true},
    {"unknown mode only clamps", static_cast<TYPE_ANIMATION>(9), 2, 5, 7, 1, 1, {5, 5}, false, 0, true},
};

TEST_F(AnimationStepTest, EveryPlayModeStepsItsFrames) {
    for (const STEP_CASE& c : kStepCases) {
        SCOPED_TRACE(c.name);
        heard = HEARD();
        fresh();
        configure(c.type, c.first, c.last, c.interval);
        // Must follow configure, whose restart would overwrite the frame.
        if (c.start >= 0) anim->indexFrame = c.start;
        EXPECT_EQ(c.frames, run(static_cast<int>(c.frames.size()), c.delta));
        EXPECT_EQ(c.ended, anim->isEndedAnim);
        EXPECT_EQ(c.forward, anim->forward);
        // Builds endCalls copies of the event; with 0 the expected list is empty, so an unwanted
        // call fails too.
        EXPECT_EQ(std::vector<std::string>(c.endCalls, "anim:walk"), heard.events);
        EXPECT_TRUE(heard.ownerPassed);
    }
}

// Traces the time kept between updates with an interval of 0.125: 0.25 is two steps and leaves 0,
// 0.1 is too short for a step, and 0.1 + 0.05 = 0.15 is one step with 0.025 left.
TEST_F(AnimationStepTest, LeftoverTimeCarriesAndAnEndedAnimationStopsCounting) {
    configure(zeq::TYPE_ANIMATION_FORWARD, 0, 3, 0.125f);
    update(0.25f);
    EXPECT_EQ(2, anim->indexFrame);
    EXPECT_FLOAT_EQ(0, anim->elapsed);
    update(0.1f);
    EXPECT_EQ(2, anim->indexFrame) << "less than one interval";
    EXPECT_FLOAT_EQ(0.1f, anim->elapsed);
    update(0.05f);
    EXPECT_EQ(3, anim->indexFrame) << "the leftover counts toward the next frame";
    EXPECT_NEAR(0.025f, anim->elapsed, 1e-6f);
    // Frame 3 is already the last, yet arriving there did not end the animation. The end comes
    // with the next due step: 0.025 + 0.125 = 0.15 is over one interval.
    update(0.125f);
    ASSERT_TRUE(anim->isEndedAnim);
    const float atEnd = anim->elapsed;
    update(5);
    EXPECT_EQ(atEnd, anim->elapsed) << "an ended one-shot animation no longer counts time";
    EXPECT_EQ(std::vector<std::string>{"anim:walk"}, heard.events);
}

TEST_F(AnimationStepTest, NoPositiveFiniteDeltaChangesNothingNotEvenEffects) {
    // NaN fails every ordered comparison and infinity passes a plain "greater than 0", so the two
    // need more than a sign check to be refused.
    for (float delta : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(delta);
        heard = HEARD();
        fresh();
        configure(zeq::TYPE_ANIMATION_FORWARD_LOOP, 0, 3, 1);
        zeq::VAR_SHADER* var = loadStage(*anim->fx.fxPS, "fade.ps", zeq::TYPE_ANIMATION_FORWARD, true);
        // A one-shot stage without variables ends on its first effective update, which makes it
        // the most sensitive sign that an update got through to the effects.
        loadStage(*anim->fx.fxVS, "still.vs", zeq::TYPE_ANIMATION_FORWARD, false);
        anim->restartAnimation();
        // Set after the restart, which would put the frame back to 0. Values in the middle of
        // their range show a change in either direction.
        anim->indexFrame = 1;
        anim->elapsed = 0.5f;
        for (int i = 0; i < 3; ++i) update(delta);
        EXPECT_EQ(1, anim->indexFrame);
        EXPECT_EQ(0.5f, anim->elapsed);
        EXPECT_EQ(0, var->current[0]);
        EXPECT_EQ(EFFECT_SHADER::STATE_TO_MAX, anim->fx.fxVS->stateFx) << "a stage without variables would end";
        EXPECT_TRUE(heard.events.empty());
    }
}

TEST_F(AnimationStepTest, IntervalOfZeroOrLessNeverMovesFramesButEffectsRun) {
    for (float interval : {0.0f, -0.5f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(interval);
        fresh();
        configure(zeq::TYPE_ANIMATION_FORWARD_LOOP, 2, 5, interval);
        zeq::VAR_SHADER* var = loadStage(*anim->fx.fxPS, "fade.ps", zeq::TYPE_ANIMATION_FORWARD_LOOP, true);
        anim->restartAnimation();
        // The round brackets matter: this is four entries of frame 2, while braces would make a
        // list of 4 and 2.
        EXPECT_EQ(std::vector<int>(4, 2), run(4, 0.25f));
        EXPECT_FLOAT_EQ(0, var->current[0]) << "a looping variable from 0 to 1 in 1 s is back at 0 after 1 s";
        update(0.25f);
        EXPECT_FLOAT_EQ(0.25f, var->current[0]);
    }
}

// Checks what a restart derives from the mode: the backward modes begin on the last frame with
// effects at their maximum, the others on the first frame with effects at their minimum.
TEST_F(AnimationStepTest, RestartPutsEachModeOnItsStartFrameAndDirection) {
    struct RESTART_CASE {
        TYPE_ANIMATION type;
        int frame;
        bool forward;
        int stateFx;
        float value;
    };
    const RESTART_CASE cases[] = {
        {zeq::TYPE_ANIMATION_PAUSED, 2, true, EFFECT_SHADER::STATE_TO_MAX, 0},
        {zeq::TYPE_ANIMATION_FORWARD, 2, true, EFFECT_SHADER::STATE_TO_MAX, 0},
        {zeq::TYPE_ANIMATION_FORWARD_LOOP, 2, true, EFFECT_SHADER::STATE_TO_MAX, 0},
        {zeq::TYPE_ANIMATION_BACKWARD, 5, false, EFFECT_SHADER::STATE_TO_MIN, 1},
        {zeq::TYPE_ANIMATION_BACKWARD_LOOP, 5, false, EFFECT_SHADER::STATE_TO_MIN, 1},
        {zeq::TYPE_ANIMATION_PING_PONG, 2, true, EFFECT_SHADER::STATE_TO_MAX, 0},
        {zeq::TYPE_ANIMATION_PING_PONG_LOOP, 2, true, EFFECT_SHADER::STATE_TO_MAX, 0},
    };
    for (const RESTART_CASE& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        fresh();
        anim->typeAnim = c.type;
        anim->initialFrame = 2;
        anim->finalFrame = 5;
        // The frame animation's mode also drives both effects here.
        zeq::VAR_SHADER* var = loadStage(*anim->fx.fxPS, "fade.ps", c.type, true);
        loadStage(*anim->fx.fxVS, "wave.vs", c.type, false);
        // Every value from here to the restart differs from each expected result: frame 4 is
        // neither 2 nor 5, 0.5 is neither 0 nor 1, and the direction is the opposite one. A field
        // that the restart skips therefore fails the case.
        anim->indexFrame = 4;
        anim->isEndedAnim = true;
        anim->forward = !c.forward;
        anim->elapsed = 0.3f;
        var->current[0] = 0.5f;
        anim->fx.fxPS->stateFx = anim->fx.fxVS->stateFx = EFFECT_SHADER::STATE_REPORTED;
        anim->restartAnimation();
        EXPECT_EQ(c.frame, anim->indexFrame);
        EXPECT_EQ(c.forward, anim->forward);
        EXPECT_FALSE(anim->isEndedAnim);
        EXPECT_EQ(0.3f, anim->elapsed) << "the elapsed time is kept";
        EXPECT_EQ(c.stateFx, anim->fx.fxPS->stateFx);
        EXPECT_EQ(c.stateFx, anim->fx.fxVS->stateFx);
        EXPECT_EQ(c.value, var->current[0]);
    }
}

TEST_F(AnimationStepTest, OneShotEffectsReportOnceWithTheirStageBeforeTheFrameEnd) {
    // A single frame with an interval equal to the delta: the first update already steps past the
    // last frame and ends the animation, in the same call in which the pixel stage ends.
    configure(zeq::TYPE_ANIMATION_FORWARD, 0, 0, 0.5f);
    // A stage without variables ends on its first update; the vertex one
    // arrives at its maximum on the second and ends on the third.
    loadStage(*anim->fx.fxPS, "glow.ps", zeq::TYPE_ANIMATION_FORWARD, false);
    loadStage(*anim->fx.fxVS, "wave.vs", zeq::TYPE_ANIMATION_FORWARD, true, 0, 1, 1);
    anim->restartAnimation();

    update(0.5f);
    // The extra round brackets keep the commas of the list from being read as separate macro
    // arguments. The order shows that effects are updated and reported before the frames.
    EXPECT_EQ((std::vector<std::string>{"fx:glow.ps", "anim:walk"}), heard.events);
    update(0.5f);
    EXPECT_EQ(2u, heard.events.size());
    update(0.5f);
    EXPECT_EQ((std::vector<std::string>{"fx:glow.ps", "anim:walk", "fx:wave.vs"}), heard.events);
    for (int i = 0; i < 4; ++i) update(0.5f);
    EXPECT_EQ(3u, heard.events.size()) << "each end is reported once";
    EXPECT_EQ(EFFECT_SHADER::STATE_REPORTED, anim->fx.fxPS->stateFx);
    EXPECT_EQ(EFFECT_SHADER::STATE_REPORTED, anim->fx.fxVS->stateFx);
    EXPECT_TRUE(heard.ownerPassed);

    // Nothing is called without callbacks, and the ends are still marked.
    anim->restartAnimation();
    // The restart made both ends due again, so this one update passes through both reporting
    // places with null callbacks. The vertex stage needs three updates and is not checked.
    anim->updateAnimation(0.5f, kOwner, nullptr, nullptr);
    EXPECT_EQ(EFFECT_SHADER::STATE_REPORTED, anim->fx.fxPS->stateFx);
    EXPECT_TRUE(anim->isEndedAnim);
    EXPECT_EQ(3u, heard.events.size());
}

TEST_F(AnimationStepTest, ForcedEffectEndIsReportedOnceAndLoopingEffectsNeverReport) {
    configure(zeq::TYPE_ANIMATION_FORWARD_LOOP, 0, 3, 1);
    zeq::VAR_SHADER* var = loadStage(*anim->fx.fxPS, "pulse.ps", zeq::TYPE_ANIMATION_FORWARD_LOOP, true);
    anim->restartAnimation();
    // Ten updates of 0.5 s are five full cycles of the 1 s variable and more than one cycle of the
    // frames, so a report on wrapping would have shown up.
    for (int i = 0; i < 10; ++i) update(0.5f);
    EXPECT_TRUE(heard.events.empty());
    anim->fx.fxPS->forceEndFx();
    EXPECT_EQ(1, var->current[0]);
    // The forced end is not reported by forceEndFx itself but by the next update; the second
    // update shows that the report is not repeated.
    update(0.5f);
    update(0.5f);
    EXPECT_EQ(std::vector<std::string>{"fx:pulse.ps"}, heard.events);
    EXPECT_EQ(1, var->current[0]) << "an ended effect is not moved";
}

TEST_F(AnimationStepTest, RestartFromTheEndCallbackIsNotUndone) {
    configure(zeq::TYPE_ANIMATION_BACKWARD, 1, 3, 1);
    heard.restartOnEnd = anim.get();
    // Frames run 3, 2, 1; the third update steps past frame 1, ends and calls back, and the
    // restart puts frame 3 in place. Had updateAnimation written the frame or the ended flag after
    // the callback, the third entry would be 1 or the flag would stay set.
    EXPECT_EQ((std::vector<int>{2, 1, 3, 2}), run(4, 1));
    EXPECT_EQ(std::vector<std::string>{"anim:walk"}, heard.events);
    EXPECT_FALSE(anim->isEndedAnim);
}

}  // namespace
