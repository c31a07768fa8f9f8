// How particles move, shrink and join a running stage, read back from the
// pixels they light: a quad travels along the direction its stage's ranges
// give at its speed, a shrinking quad narrows from its largest size and
// takes on its colour as it goes, and particles asked for without force
// appear at the stage's own rate over the rest of its arise time, in
// arrays grown to fit that a restore keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "particle-fixture.h"
#include "support/gl-fixture.h"

namespace render_test {
namespace {

struct DIRECTION_CASE {
    const char* what;
    zeq::VEC3 range;  // the stage's minDirection and maxDirection both
    zeq::VEC2 unitXY; // the screen direction it gives
};

class PARTICLE_MOTION_TEST : public PARTICLE_PATHS_TEST {
protected:
    // Framebuffer x and y of a 2D world point, fractional.
    zeq::VEC2 at2d(float x, float y) const { return projected(zeq::VEC3(x, y, 0), game->device->camera.matrixVP2d); }
};

TEST_F(PARTICLE_MOTION_TEST, AQuadTravelsAlongItsDirectionAtItsSpeed) {
    const float diagonal = std::sqrt(0.5f);
    // The azimuth of (x, y) gives the x and y of the direction; the azimuth
    // of (x, z) its z; the three are then made one long.
    const DIRECTION_CASE cases[] = {
        {"right", {1, 0, 0}, {1, 0}},
        {"left", {-1, 0, 0}, {-1, 0}},
        {"up and away: half of it goes into z", {0, 1, 1}, {0, diagonal}},
        {"down and away", {0, -1, 1}, {0, -diagonal}},
        {"up and to the right", {1, 1, 0}, {diagonal, diagonal}},
    };
    constexpr float kSpeed = 30;
    for (const DIRECTION_CASE& c : cases) {
        SCOPED_TRACE(c.what);
        restartClock();
        util::STAGE_PARTICLE s = stillStage(1, 4);
        s.minDirection = s.maxDirection = c.range;
        s.minSpeed = s.maxSpeed = kSpeed;
        const zeq::PARTICLE* p = started(kWhiteTexture, s, false, false);
        const zeq::VEC3 d = p->lsAttParticle[0].direction;
        EXPECT_NEAR(1, std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 1e-5f);
        for (int k = 1; k <= 60; ++k) {
            frame();
            if (k % 15 != 0) continue;
            const float travelled = kSpeed * k * kFrameTime;
            const zeq::VEC2 expected = at2d(c.unitXY.x * travelled, c.unitXY.y * travelled);
            const PIXEL_BOX ink = litBox();
            ASSERT_NEAR(4, ink.width(), 1) << "frame " << k;
            ASSERT_NEAR(expected.x, ink.centreX(), 1) << "frame " << k;
            ASSERT_NEAR(expected.y, ink.centreY(), 1) << "frame " << k;
        }
        objects.clear();
    }
}

TEST_F(PARTICLE_MOTION_TEST, AShrinkingQuadStartsAtItsLargestAndNarrowsIntoItsColour) {
    util::STAGE_PARTICLE s = stillStage(1, 20);
    s.growing = 0;
    s.minSize = 4;
    // A range of 16 over a life of 2 seconds: 8 a second on each side, so
    // the quad reaches its smallest after one second.
    s.minLifeTime = s.maxLifeTime = 2;
    s.minColor = zeq::VEC3(0.2f, 1, 0);
    s.maxColor = zeq::VEC3(1, 0.2f, 0.6f);
    zeq::PARTICLE* p = started(kWhiteTexture, s, false, false, "*");
    EXPECT_EQ(20, p->lsVertexParticle[0].corner[2].x - p->lsVertexParticle[0].corner[0].x);
    for (int k = 1; k <= 90; ++k) {
        frame();
        const float width = std::max(4.0f, 20 - 16 * k * kFrameTime);
        const PIXEL_BOX ink = litBox();
        ASSERT_NEAR(width, ink.width(), 1.5f) << "frame " << k;
        ASSERT_NEAR(width, ink.top - ink.bottom, 1.5f) << "frame " << k;
        // The colour moves from the start colour to the end colour as the
        // size falls from the largest to the smallest, a frame behind.
        const float t = std::min(1.0f, (k - 1) * kFrameTime);
        const test_support::RGBA8 expected{
            static_cast<std::uint8_t>(std::lround(255 * (s.minColor.x + (s.maxColor.x - s.minColor.x) * t))),
            static_cast<std::uint8_t>(std::lround(255 * (s.minColor.y + (s.maxColor.y - s.minColor.y) * t))),
            static_cast<std::uint8_t>(std::lround(255 * (s.minColor.z + (s.maxColor.z - s.minColor.z) * t))), 255};
        test_support::RGBA8 got = test_support::readPixel(static_cast<int>(ink.centreX()), static_cast<int>(ink.centreY()));
        got.a = 255;
        // Near the smallest size the stored size runs up to a frame behind.
        ASSERT_TRUE(test_support::pixelNear(got, expected, 6)) << "frame " << k;
    }
    EXPECT_NEAR(1, p->lsAttParticle[0].alpha, 0.02f) << "the alpha rose with the shrinking";
}

struct JOIN_CASE {
    const char* what;
    std::function<void(zeq::PARTICLE&)> askForFourMore;
};

TEST_F(PARTICLE_MOTION_TEST, ParticlesAskedForWithoutForceAppearAtTheStagesRate) {
    const JOIN_CASE cases[] = {
        {"addParticle without force", [](zeq::PARTICLE& p) { EXPECT_TRUE(p.addParticle(4, false)); }},
        {"a stage total past the capacity", [](zeq::PARTICLE& p) { p.setTotalParticleByStage(0, 14); }},
    };
    for (const JOIN_CASE& c : cases) {
        SCOPED_TRACE(c.what);
        restartClock();
        // Ten over an arise time of two seconds: five a second.
        util::STAGE_PARTICLE s = stillStage(10, 3);
        s.ariseTime = 2;
        s.minOffsetPosition = zeq::VEC3(-25, -25, 0);
        s.maxOffsetPosition = zeq::VEC3(25, 25, 0);
        zeq::PARTICLE* p = started(kWhiteTexture, s, false, false);
        for (int k = 0; k < 3; ++k) frame();
        ASSERT_EQ(10u, p->getTotalParticleAlive());
        c.askForFourMore(*p);
        EXPECT_EQ(14u, p->getTotalParticleByStage(0));
        EXPECT_EQ(10u, p->getTotalParticleAlive()) << "none started at once";
        for (int k = 1; k <= 45; ++k) {
            frame();
            // Fourteen over two seconds is seven a second: the clock is set
            // back so that the last four come in the last 4/7 of a second.
            const unsigned expected = 10 + std::min(4u, static_cast<unsigned>(std::ceil(7 * k * kFrameTime)));
            ASSERT_EQ(expected, p->getTotalParticleAlive()) << "frame " << k;
            ASSERT_TRUE(litExactlyIn(liveBoxes({p}))) << "frame " << k;
        }
        EXPECT_EQ(14u, p->getTotalParticle()) << "the arrays grow to exactly what is needed";
        EXPECT_STREQ("#FFFFFF@14@+@nullptr", p->getFileName()) << "the identity holds the new capacity";
        // A restore checks the capacity against the identity.
        game->onStop();
        loseContextAndRestore();
        ASSERT_TRUE(p->isLoaded());
        frame();
        EXPECT_EQ(14u, p->getTotalParticleAlive());
        EXPECT_TRUE(litExactlyIn(liveBoxes({p}))) << "after a real context loss";
        objects.clear();
    }
}

}  // namespace
}  // namespace render_test
