// The random helpers against the C library generator they share with the
// rest of the process: seeding once, the values each draw can give, and how
// many values of the generator each one uses up.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core_zeq/utilities.h"
#include "support/emulator.h"

namespace {

// Checks the util random helpers by comparing them with std::rand after a known seed. The
// generator is global to the process, so a test seeds it, records what std::rand gives, seeds it
// again with the same value and then runs the helper on the same numbers. Any extra draw between
// the seeding and the helper would shift the comparison. The one-time seeding by setRandomSeed is
// also process-wide, which is why its first call is tested in a separate process.
constexpr unsigned kSeed = 20240;
constexpr int kCompared = 8;
// Enough draws for the widest range tested for full coverage: with 101 even values, a given one is
// missed with a chance of about e^-20.
constexpr int kDraws = 2000;

std::vector<int> nextRandValues(int count) {
    std::vector<int> values;
    for (int i = 0; i < count; ++i) values.push_back(std::rand());
    return values;
}

// Leaves the generator count values past the seed, so callers seed again before they run the code
// under test.
std::vector<int> sequenceOfSeed(unsigned seed, int count) {
    std::srand(seed);
    return nextRandValues(count);
}

std::set<int> valuesDrawn(const std::function<int()>& draw, int count) {
    std::srand(kSeed);
    std::set<int> seen;
    for (int i = 0; i < count; ++i) seen.insert(draw());
    return seen;
}

std::set<int> allFrom(int low, int high) {
    std::set<int> values;
    for (int v = low; v <= high; ++v) values.insert(v);
    return values;
}

TEST(RandomSeed, FirstCallSeedsFromTheClock) {
    // A fresh process, so that no earlier test has used up the one seeding.
    CORE_ZEQ_SKIP_SECOND_PROGRAM_UNDER_EMULATOR("the death test re-runs this program");
    // This style starts the program anew for the child; a plain fork would inherit a seeding
    // already used up.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The known seed first makes a setRandomSeed that does nothing fail, as the numbers would then
    // follow kSeed. The clock may tick during the call, so each second from before to after is
    // tried. The numbers are drawn ahead of that loop because sequenceOfSeed reseeds.
    EXPECT_EXIT(
        {
            std::srand(kSeed);
            const std::time_t before = std::time(nullptr);
            util::setRandomSeed();
            const std::vector<int> drawn = nextRandValues(kCompared);
            const std::time_t after = std::time(nullptr);
            bool seededWithClock = false;
            for (std::time_t t = before; t <= after; ++t)
                seededWithClock |= drawn == sequenceOfSeed(static_cast<unsigned>(t), kCompared);
            std::exit(seededWithClock ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(RandomSeed, LaterCallsKeepTheSequence) {
    util::setRandomSeed();  // whatever ran before, the one seeding is used up now
    const std::vector<int> expected = sequenceOfSeed(kSeed, kCompared);
    std::srand(kSeed);
    util::setRandomSeed();
    EXPECT_EQ(nextRandValues(kCompared), expected);
}

TEST(RandomDraws, IntegersAndCharactersCoverTheirWholeRange) {
    struct CASE {
        const char* name;
        std::function<int()> draw;
        int low, high;
    };
    // Where char is signed, char(200) is -56; going through unsigned char brings back 200.
    auto code = [](char c) { return static_cast<int>(static_cast<unsigned char>(c)); };
    const CASE cases[] = {
        {"int 5..5", [] { return util::getRandomInt(5, 5); }, 5, 5},
        {"int -3..-1", [] { return util::getRandomInt(-3, -1); }, -3, -1},
        {"int 0..9", [] { return util::getRandomInt(0, 9); }, 0, 9},
        {"char q..q", [&] { return code(util::getRandomChar('q', 'q')); }, 'q', 'q'},
        {"char 200..200", [&] { return code(util::getRandomChar(char(200), char(200))); }, 200, 200},
        // Crosses 127: bounds taken as signed characters would run 100 down to -56.
        {"char 100..200", [&] { return code(util::getRandomChar(100, char(200))); }, 100, 200},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(valuesDrawn(c.draw, kDraws), allFrom(c.low, c.high));
    }
}

TEST(RandomDraws, IntegerBoundsComeOutAsOftenAsInnerValues) {
    constexpr int kValues = 4;
    constexpr int kPerValue = 1000;
    // About 5 standard deviations: a bound drawn half as often lands far outside.
    constexpr int kAllowed = 150;
    // 4000 draws over 0..3 should give about 1000 each. Rounding a scaled fraction to the nearest
    // integer would give 0 and 3 only a sixth each, about 667.
    std::srand(kSeed);
    int counts[kValues] = {};
    for (int i = 0; i < kValues * kPerValue; ++i) ++counts[util::getRandomInt(0, kValues - 1)];
    for (int v = 0; v < kValues; ++v) EXPECT_NEAR(counts[v], kPerValue, kAllowed) << "value " << v;
}

// The distance from INT_MIN to INT_MAX is 2^32 - 1, too large for a 32-bit int. Draws must reach
// both outer quarters of the range, which a wrapped or clamped distance could miss.
TEST(RandomDraws, TheFullIntRangeDoesNotOverflow) {
    std::srand(kSeed);
    int lowest = INT_MAX, highest = INT_MIN;
    for (int i = 0; i < kDraws; ++i) {
        const int v = util::getRandomInt(INT_MIN, INT_MAX);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    EXPECT_LT(lowest, INT_MIN / 2);
    EXPECT_GT(highest, INT_MAX / 2);
}

TEST(RandomDraws, FloatsKeepTheLastFourDigitsOfADraw) {
    constexpr float kSteps = 10000;
    const std::vector<int> draws = sequenceOfSeed(kSeed, kDraws);
    std::srand(kSeed);
    for (const int v : draws) {
        // Over 0..10000 the result is the step number itself, up to rounding.
        const float r = util::getRandomFloat(0, kSteps);
        ASSERT_NEAR(r, v % 10000, 0.01f) << "draw " << v;
    }
    // The largest step is 9999 of 10000, so over -2..2 the top result is about 1.9996 and the
    // upper bound stays out of reach.
    std::srand(kSeed);
    for (int i = 0; i < kDraws; ++i) {
        const float r = util::getRandomFloat(-2, 2);
        ASSERT_GE(r, -2);
        ASSERT_LT(r, 2);
    }
}

TEST(RandomDraws, EachDrawUsesUpOneValueAndEmptyFloatRangesNone) {
    struct CASE {
        const char* name;
        std::function<void()> draw;
        int valuesUsed;
    };
    const CASE cases[] = {
        {"int", [] { util::getRandomInt(0, 9); }, 1},
        {"int 5..5", [] { util::getRandomInt(5, 5); }, 1},
        {"char", [] { util::getRandomChar('a', 'z'); }, 1},
        {"float", [] { util::getRandomFloat(0, 1); }, 1},
        {"float 5..5", [] { EXPECT_EQ(util::getRandomFloat(5, 5), 5); }, 0},
        {"float 5..2", [] { EXPECT_EQ(util::getRandomFloat(5, 2), 5); }, 0},
    };
    // After n values are used, std::rand must return sequence[n]. Two entries are enough, since a
    // case uses none or one.
    const std::vector<int> sequence = sequenceOfSeed(kSeed, 2);
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        std::srand(kSeed);
        c.draw();
        EXPECT_EQ(std::rand(), sequence[c.valuesUsed]);
    }
}

}  // namespace
