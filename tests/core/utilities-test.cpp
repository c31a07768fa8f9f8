// Conversion constants bit for bit, the free-fall formulas, the extent of a
// rotated rectangle and the character-class wrappers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "core_zeq/utilities.h"

namespace {

constexpr float kPi = 3.14159265f;

float floatOfBits(unsigned bits) {
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

unsigned bitsOf(float value) { return util::FloatToDWORD(value); }

TEST(Conversions, FloatToDWORDCopiesTheBits) {
    struct CASE {
        float value;
        unsigned bits;
    };
    const CASE cases[] = {
        {1.0f, 0x3F800000u},
        {-0.0f, 0x80000000u},
        {-2.5f, 0xC0200000u},
        {std::numeric_limits<float>::infinity(), 0x7F800000u},
        {floatOfBits(0x7FC12345u), 0x7FC12345u},  // a NaN keeps its payload
    };
    for (const CASE& c : cases) EXPECT_EQ(bitsOf(c.value), c.bits) << std::hex << c.bits;
}

TEST(Conversions, ConstantsAreBitExact) {
    EXPECT_EQ(bitsOf(util::getByteProp()), bitsOf(1.0f / 255.0f));
    EXPECT_EQ(bitsOf(util::radianToDegree(1)), 0x42652EE0u) << "not the nearest float to 180/pi, 0x42652EE1";
    EXPECT_EQ(bitsOf(util::radianToDegree(-2)), 0xC2E52EE0u);
    EXPECT_EQ(bitsOf(util::degreeToRadian(1)), bitsOf(static_cast<float>(std::acos(-1.0) / 180)));
    EXPECT_NEAR(util::degreeToRadian(180), kPi, 1e-6f);
}

TEST(FreeFall, FormulasAgreeOnOneFall) {
    // A body falling 2 s under 9.8 drops 19.6 and reaches a speed of 19.6;
    // thrown up at 19.6 it rises to 19.6.
    constexpr float g = 9.8f;
    struct CASE {
        const char* name;
        float result, expected;
    };
    const CASE cases[] = {
        {"height with time", util::getHeightWithTime(g, 2), 19.6f},
        {"speed with height", util::getSpeedWithHeight(g, 19.6f), 19.6f},
        {"time with max height", util::getTimeWithMaxHeight(g, 19.6f), 2},
        {"speed with time", util::getSpeedWithTimeFall(g, 2), 19.6f},
        {"max height with speed", util::getHeightMaxWithInitialSpeed(g, 19.6f), 19.6f},
    };
    for (const CASE& c : cases) EXPECT_FLOAT_EQ(c.result, c.expected) << c.name;
}

TEST(FreeFall, ArgumentsAreNotCheckedIEEEDecides) {
    EXPECT_EQ(util::getHeightMaxWithInitialSpeed(0, 1), std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(util::getTimeWithMaxHeight(-9.8f, 1)));
    EXPECT_TRUE(std::isnan(util::getSpeedWithHeight(9.8f, -1)));
}

TEST(RotatedExtent, BoxAroundTheTurnedRectangle) {
    struct CASE {
        float angle;
        float width, height;
    };
    // Half size 4 x 1.5. Turned by t in the first quadrant the box is
    // 2(w cos t + h sin t) by 2(w sin t + h cos t).
    const CASE cases[] = {
        {kPi / 2, 3, 8},
        {-kPi / 2, 3, 8},
        {kPi, 8, 3},
        {kPi / 6, 2 * (4 * std::sqrt(3.0f) / 2 + 1.5f * 0.5f), 2 * (4 * 0.5f + 1.5f * std::sqrt(3.0f) / 2)},
        {-kPi / 6, 2 * (4 * std::sqrt(3.0f) / 2 + 1.5f * 0.5f), 2 * (4 * 0.5f + 1.5f * std::sqrt(3.0f) / 2)},
    };
    const float half[] = {4, 1.5f};
    for (const CASE& c : cases) {
        SCOPED_TRACE("angle " + std::to_string(c.angle));
        float width = -1, height = -1;
        util::getAABB(half, c.angle, &width, &height);
        EXPECT_NEAR(width, c.width, 1e-5f);
        EXPECT_NEAR(height, c.height, 1e-5f);
    }
    float width = -1, height = -1;
    util::getAABB(half, 0, &width, &height);
    EXPECT_EQ(width, 8) << "unturned: exactly twice the half sizes";
    EXPECT_EQ(height, 3);
}

TEST(CharacterClasses, WrapTheCLibrary) {
    struct CASE {
        char c;
        bool alpha, upper;
    };
    const CASE cases[] = {
        {'a', true, false}, {'Z', true, true}, {'5', false, false}, {' ', false, false},
        // Above 127 a plain char is negative; in the C locale it is no letter.
        {static_cast<char>(0xC9), false, false},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<unsigned char>(c.c)));
        EXPECT_EQ(my_isalpha(c.c), c.alpha);
        EXPECT_EQ(my_isupper(c.c), c.upper);
    }
}

}  // namespace
