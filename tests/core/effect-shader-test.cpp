// Animated shader variables through their observable values over a run of
// updates, for every play mode.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core_zeq/effect-shader.h"

namespace {

using zeq::EFFECT_SHADER;
using zeq::TYPE_ANIMATION;
using zeq::VAR_SHADER;

// A stage whose variables are made directly, as addVar would after a link.
class EffectShaderTest : public ::testing::Test {
protected:
    // Needs load() first, since it goes through effect.shader. The list owns the variable by
    // unique_ptr, so the returned reference survives growth of the list but not erasure of its
    // element. Slots past the first are zero in both ends.
    VAR_SHADER& addFloat(float min, float max, float seconds) {
        auto var = std::make_unique<VAR_SHADER>(zeq::TYPE_VAR_FLOAT);
        const float lo[4] = {min}, hi[4] = {max};
        var->set(lo, hi, seconds);
        effect.shader->lsVars.push_back(std::move(var));
        return *effect.shader->lsVars.back();
    }
    // An ASSERT in a helper returns from the helper alone: after a failed load the test itself
    // would carry on with a null effect.shader.
    void load(TYPE_ANIMATION type) { ASSERT_NE(nullptr, effect.loadEffect("test.ps", "void main(){}", type)); }
    // Records component 0 after each update, so the starting value is not in the result. Callers
    // compare floats exactly, which works because their deltas and steps are exactly representable
    // in binary.
    std::vector<float> run(VAR_SHADER& var, int updates, float delta) {
        std::vector<float> values;
        for (int i = 0; i < updates; ++i) {
            effect.updateEffect(delta);
            values.push_back(var.current[0]);
        }
        return values;
    }

    // GoogleTest builds a new fixture for each test, so no stage or play state carries over from
    // one to the next.
    EFFECT_SHADER effect;
};

TEST_F(EffectShaderTest, ForwardOnceEndsOneUpdateAfterArrivingAndReportsOnce) {
    load(zeq::TYPE_ANIMATION_FORWARD);
    VAR_SHADER& v = addFloat(0, 1, 1);
    effect.restart();
    // The step is (1 - 0) / 1 = 1 per second, so each update of 0.25 s adds 0.25 and the fourth
    // lands on the maximum.
    EXPECT_EQ((std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}), run(v, 4, 0.25f));
    EXPECT_FALSE(effect.isEndedFx()) << "the arrival counts from the next update on";
    effect.updateEffect(0.25f);
    EXPECT_TRUE(effect.isEndedFx());
    EXPECT_EQ(1.0f, v.current[0]) << "clamped at the maximum";
    // The first call takes the state on to STATE_REPORTED. That is why the second returns false
    // while isEndedFx() stays true, and why the later update must leave the state alone.
    EXPECT_TRUE(effect.endEffect());
    EXPECT_FALSE(effect.endEffect()) << "an end is reported once";
    EXPECT_TRUE(effect.isEndedFx());
    effect.updateEffect(0.25f);
    EXPECT_EQ(EFFECT_SHADER::STATE_REPORTED, effect.stateFx);
}

TEST_F(EffectShaderTest, TimeZeroNeverMovesUnlessTheEndsAreEqual) {
    load(zeq::TYPE_ANIMATION_FORWARD);
    VAR_SHADER& moving = addFloat(0, 1, 0);
    effect.restart();
    // Ten updates add up to 5 s, yet a time of 0 gives no movement and therefore no arrival, so
    // the effect does not end either.
    run(moving, 10, 0.5f);
    EXPECT_EQ(0, moving.current[0]);
    EXPECT_FALSE(effect.isEndedFx());

    EFFECT_SHADER flat;
    ASSERT_NE(nullptr, flat.loadEffect("flat.ps", "void main(){}", zeq::TYPE_ANIMATION_FORWARD));
    auto var = std::make_unique<VAR_SHADER>(zeq::TYPE_VAR_FLOAT);
    // Minimum and maximum are both 2, so the variable is at its end without needing a step, and
    // the zero time does not hold it back.
    const float ends[4] = {2};
    var->set(ends, ends, 0);
    flat.shader->lsVars.push_back(std::move(var));
    flat.restart();
    flat.updateEffect(0.5f);
    EXPECT_FALSE(flat.isEndedFx()) << "arrived on the first update";
    flat.updateEffect(0.5f);
    EXPECT_TRUE(flat.isEndedFx()) << "ended on the second";
}

TEST_F(EffectShaderTest, PlayModesMoveBetweenTheEnds) {
    struct CASE {
        TYPE_ANIMATION type;
        float min, max;
        std::vector<float> values;  // after each update of 0.5 s, one pass taking 1 s
        // What isEndedFx() must return after one update more than the values list.
        bool ends;
    };
    // A loop jumps in the same update that reaches the end: from 2 the next step gets to 4 and is
    // seen as 0. Ping-pong instead shows the end twice, as in 2, 4, 4, 2, because the update after
    // an arrival is spent on turning round. Falling ends work alike: 5 to 1 steps by -4 per
    // second, giving 3, then 1.
    const CASE cases[] = {
        {zeq::TYPE_ANIMATION_PAUSED, 0, 4, {0, 0, 0}, false},
        {zeq::TYPE_ANIMATION_FORWARD, 5, 1, {3, 1, 1, 1}, true},
        {zeq::TYPE_ANIMATION_FORWARD_LOOP, 0, 4, {2, 0, 2, 0}, false},
        {zeq::TYPE_ANIMATION_BACKWARD, 0, 4, {2, 0, 0, 0}, true},
        {zeq::TYPE_ANIMATION_BACKWARD_LOOP, 0, 4, {2, 4, 2, 4}, false},
        {zeq::TYPE_ANIMATION_PING_PONG, 0, 4, {2, 4, 4, 2, 0, 0, 0}, true},
        {zeq::TYPE_ANIMATION_PING_PONG_LOOP, 0, 4, {2, 4, 4, 2, 0, 0, 2, 4}, false},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        EFFECT_SHADER fresh;
        ASSERT_NE(nullptr, fresh.loadEffect("mode.ps", "void main(){}", c.type));
        auto var = std::make_unique<VAR_SHADER>(zeq::TYPE_VAR_FLOAT);
        const float lo[4] = {c.min}, hi[4] = {c.max};
        var->set(lo, hi, 1);
        // Taken before the move: the move hands over ownership, the object keeps its address.
        VAR_SHADER& v = *var;
        fresh.shader->lsVars.push_back(std::move(var));
        // Puts the variable at the start of its mode, which for the backward modes is the maximum;
        // their first expected value of 2 is 4 - 2.
        fresh.restart();
        std::vector<float> values;
        for (size_t i = 0; i < c.values.size(); ++i) {
            fresh.updateEffect(0.5f);
            values.push_back(v.current[0]);
        }
        EXPECT_EQ(c.values, values);
        // For the modes that end, this checks that the end lasts; for the others, that no end
        // turns up late.
        fresh.updateEffect(0.5f);
        EXPECT_EQ(c.ends, fresh.isEndedFx());
    }
}

// A vec3 whose components rise, fall and stay flat: each arrives, stops or
// jumps on its own, and the slot past the size keeps what it holds.
TEST_F(EffectShaderTest, ComponentsMoveOnTheirOwnAndSlotsPastTheSizeStayPut) {
    using VALUES = std::vector<std::vector<float>>;
    struct CASE {
        TYPE_ANIMATION type;
        VALUES values;  // the four slots after each update of 0.5 s, one pass taking 1 s
        bool ends;
    };
    // The ends are 0 to 4, 4 to 0 and 2 to 2, so all three components read 2 after half a pass and
    // differ from then on. In a forward loop the second update takes the first to 4 and back to 0,
    // the second to 0 and back to 4, while the flat one stays at 2.
    const CASE cases[] = {
        {zeq::TYPE_ANIMATION_FORWARD, {{2, 2, 2, 9}, {4, 0, 2, 9}, {4, 0, 2, 9}}, true},
        {zeq::TYPE_ANIMATION_BACKWARD, {{2, 2, 2, 9}, {0, 4, 2, 9}, {0, 4, 2, 9}}, true},
        {zeq::TYPE_ANIMATION_FORWARD_LOOP, {{2, 2, 2, 9}, {0, 4, 2, 9}, {2, 2, 2, 9}}, false},
        {zeq::TYPE_ANIMATION_BACKWARD_LOOP, {{2, 2, 2, 9}, {4, 0, 2, 9}, {2, 2, 2, 9}}, false},
        {zeq::TYPE_ANIMATION_PING_PONG_LOOP,
         {{2, 2, 2, 9}, {4, 0, 2, 9}, {4, 0, 2, 9}, {2, 2, 2, 9}, {0, 4, 2, 9}, {0, 4, 2, 9}, {2, 2, 2, 9}},
         false},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        EFFECT_SHADER fresh;
        ASSERT_NE(nullptr, fresh.loadEffect("vec3.ps", "void main(){}", c.type));
        auto var = std::make_unique<VAR_SHADER>(zeq::TYPE_VAR_VEC3);
        const float min[4] = {0, 4, 2}, max[4] = {4, 0, 2};
        var->set(min, max, 1);
        VAR_SHADER& v = *var;
        fresh.shader->lsVars.push_back(std::move(var));
        fresh.restart();
        // Written after restart(), so the 9 shows what the updates alone do to the fourth slot.
        v.current[3] = 9;
        VALUES values;
        for (size_t i = 0; i < c.values.size(); ++i) {
            fresh.updateEffect(0.5f);
            values.push_back({v.current[0], v.current[1], v.current[2], v.current[3]});
        }
        EXPECT_EQ(c.values, values);
        fresh.updateEffect(0.5f);
        EXPECT_EQ(c.ends, fresh.isEndedFx());
    }
}

// sizeVar is public: a size past four moves the four slots there are and
// writes nothing beyond them (the step that follows the values, here).
TEST_F(EffectShaderTest, ASizePastFourMovesFourSlots) {
    load(zeq::TYPE_ANIMATION_FORWARD_LOOP);
    auto var = std::make_unique<VAR_SHADER>(zeq::TYPE_VAR_RGBA);
    const float min[4] = {0, 0, 0, 0}, max[4] = {4, 8, 12, 16};
    var->set(min, max, 1);
    VAR_SHADER& v = *var;
    effect.shader->lsVars.push_back(std::move(var));
    effect.restart();
    // Set after restart(), so the update is the one call here that meets the oversized count.
    v.sizeVar = 7;
    effect.updateEffect(0.5f);
    EXPECT_EQ((std::vector<float>{2, 4, 6, 8}), std::vector<float>(v.current, v.current + 4));
    // The steps equal the maxima because the minima are 0 and the time is 1 s. Finding them
    // unchanged shows that the write of current stopped at its fourth slot.
    EXPECT_EQ((std::vector<float>{4, 8, 12, 16}), std::vector<float>(v.step, v.step + 4));
}

TEST_F(EffectShaderTest, ForcedEndsGoToTheEndOfTheMode) {
    load(zeq::TYPE_ANIMATION_PING_PONG);
    VAR_SHADER& v = addFloat(1, 3, 1);
    effect.restart();
    effect.updateEffect(0.5f);
    // Forced in mid-run, with the value at 1 + 2 * 0.5 = 2, so a jump to 1 can be told from
    // staying put.
    effect.forceEndFx();
    EXPECT_EQ(1, v.current[0]) << "ping-pong ends back at the minimum";
    EXPECT_TRUE(effect.isEndedFx());

    // The mode is changed directly, without a reload or restart; forceEndFx() goes by the mode it
    // finds at the call.
    effect.typeAnim = zeq::TYPE_ANIMATION_FORWARD;
    effect.forceEndFx();
    EXPECT_EQ(3, v.current[0]) << "forward ends at the maximum";

    // An endless ping-pong that was forced to end starts cycling again from
    // where its values are.
    effect.typeAnim = zeq::TYPE_ANIMATION_PING_PONG_LOOP;
    effect.forceEndFx();
    EXPECT_EQ(1, v.current[0]);
    effect.updateEffect(0.5f);
    EXPECT_EQ(EFFECT_SHADER::STATE_TO_MAX, effect.stateFx);
    for (bool& running : v.running) running = true;
    effect.updateEffect(0.5f);
    // The step is (3 - 1) / 1 = 2 per second, so 1 + 2 * 0.5 = 2. The update before this one
    // changed the state and left the value at 1; otherwise this would read 3.
    EXPECT_FLOAT_EQ(2, v.current[0]);
}

TEST_F(EffectShaderTest, StageWithoutVariablesEndsOnItsFirstUpdate) {
    load(zeq::TYPE_ANIMATION_FORWARD);
    effect.restart();
    // With no variable to wait for, the end comes at once, not one update after an arrival as it
    // does with variables.
    effect.updateEffect(0.1f);
    EXPECT_TRUE(effect.isEndedFx());
}

TEST_F(EffectShaderTest, NewTimesAndEndsChangeStepsButNotPositions) {
    load(zeq::TYPE_ANIMATION_FORWARD);
    VAR_SHADER& v = addFloat(0, 10, 1);
    effect.restart();
    effect.updateEffect(0.5f);
    ASSERT_EQ(5, v.current[0]);
    // Spreads the full range over the new time: (10 - 0) / 5 = 2 per second, from the current 5
    // onwards.
    ASSERT_TRUE(effect.setNewTimeAnim(5));
    EXPECT_EQ(5, v.current[0]);
    EXPECT_EQ(2, v.step[0]);
    EXPECT_EQ(5, effect.timeAnim);

    const float lo[4] = {10}, hi[4] = {0};
    // Swapped ends give (0 - 10) / 2 = -5 per second and turn the direction flag.
    EXPECT_TRUE(effect.adjustMinMax(0, lo, hi, 2));
    EXPECT_EQ(-5, v.step[0]);
    EXPECT_FALSE(v.increasing[0]);
    EXPECT_FALSE(effect.adjustMinMax(1, lo, hi, 2)) << "past the last variable";
    EXPECT_FALSE(effect.adjustMinMax(0, nullptr, hi, 2));

    // Without a stage both setters return false, though the new time is still stored. The last two
    // calls have no expectation: they must simply cope with a null shader.
    EFFECT_SHADER none;
    EXPECT_FALSE(none.setNewTimeAnim(3));
    EXPECT_EQ(3, none.timeAnim);
    EXPECT_FALSE(none.adjustMinMax(0, lo, hi, 1));
    none.updateEffect(1);
    none.restart();
}

TEST_F(EffectShaderTest, StagesAreCachedByNameAndReusedWithARestart) {
    load(zeq::TYPE_ANIMATION_FORWARD);
    zeq::BASE_SHADER* first = effect.shader;
    VAR_SHADER& v = addFloat(0, 1, 1);
    effect.updateEffect(0.5f);
    ASSERT_EQ(0.5f, v.current[0]) << "a new stage starts at its values, not restarted";
    ASSERT_NE(nullptr, effect.loadEffect("other.ps", "void main(){}", zeq::TYPE_ANIMATION_FORWARD_LOOP));
    EXPECT_NE(first, effect.shader);
    // The name alone finds the stage: the same pointer comes back, the new code text goes unused
    // and the list stays at two. The reference v is still good because the stage was kept while
    // the other was current.
    EXPECT_EQ(first, effect.loadEffect("test.ps", "ignored", zeq::TYPE_ANIMATION_BACKWARD));
    EXPECT_EQ(1, v.current[0]) << "switching back restarts, here from the maximum";
    EXPECT_EQ(2u, effect.lsShader.size());
    // A null name leaves the effect with no current stage and in the paused mode, whatever was
    // playing before.
    EXPECT_EQ(nullptr, effect.loadEffect(nullptr, "code", zeq::TYPE_ANIMATION_FORWARD));
    EXPECT_EQ(nullptr, effect.shader);
    EXPECT_EQ(zeq::TYPE_ANIMATION_PAUSED, effect.typeAnim);
}

}  // namespace

// Games and script bindings write the variables and the list directly; the
// next update must step from what they wrote, whatever the engine keeps.
TEST_F(EffectShaderTest, WritesStraightIntoVariablesAndTheListAreFollowedByTheNextUpdate) {
    load(zeq::TYPE_ANIMATION_FORWARD);
    VAR_SHADER& v = addFloat(0, 10, 10);  // one per second
    effect.restart();
    EXPECT_EQ((std::vector<float>{1}), run(v, 1, 1));
    v.current[0] = 5;
    EXPECT_EQ((std::vector<float>{6}), run(v, 1, 1));
    v.step[0] = 2;
    EXPECT_EQ((std::vector<float>{8}), run(v, 1, 1));
    // The step of 2 would take 8 to 10, past the new end, so the value stops at 8.5 and the
    // component stops running.
    v.maxValue[0] = 8.5f;
    EXPECT_EQ((std::vector<float>{8.5f}), run(v, 1, 1)) << "clamped at the end written";
    EXPECT_FALSE(v.running[0]);
    v.running[0] = true;
    v.maxValue[0] = 20;
    // The step gives 8.5 + 2 = 10.5, which is under 20. With the flag off that counts as arrived,
    // so the value snaps to 20 instead of staying at 10.5.
    v.increasing[0] = false;  // now "arrived" means at or under the end
    EXPECT_EQ((std::vector<float>{20}), run(v, 1, 1));

    auto added = std::make_unique<VAR_SHADER>(zeq::TYPE_VAR_VEC2);
    const float lo[4] = {0, 0}, hi[4] = {4, -4};
    added->set(lo, hi, 4);
    VAR_SHADER& second = *added;
    effect.shader->lsVars.push_back(std::move(added));
    // The new variable joins without a restart, although the first has already arrived. Its steps
    // are 4 / 4 = 1 and -4 / 4 = -1 per second.
    effect.updateEffect(1);
    EXPECT_EQ(1, second.current[0]);
    EXPECT_EQ(-1, second.current[1]);
    // This destroys the variable behind v, which must not be used from here on; second stays valid
    // and moves from index 1 to 0.
    effect.shader->lsVars.erase(effect.shader->lsVars.begin());
    second.sizeVar = 1;  // only the first component moves from now on
    effect.updateEffect(1);
    EXPECT_EQ(2, second.current[0]);
    EXPECT_EQ(-1, second.current[1]);
}
