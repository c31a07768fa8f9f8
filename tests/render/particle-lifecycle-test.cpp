// A particle's life and the object's, read from the pixels: a particle
// whose life is over starts again at its first size or is gone, the frame
// that ends a stage still moves the particles by it, a restart of the
// object's animation brings the first stage back, and user code
// longer than the identity string can hold still draws after a real
// context loss.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "particle-fixture.h"
#include "support/gl-fixture.h"

namespace render_test {
namespace {

std::vector<std::string> heard;
void recordEnd(const char* name, zeq::RENDERIZABLE*) { heard.emplace_back(name); }

class PARTICLE_LIFECYCLE_TEST : public PARTICLE_PATHS_TEST {
protected:
    void SetUp() override {
        PARTICLE_PATHS_TEST::SetUp();
        heard.clear();
    }
};

struct REVIVE_CASE {
    const char* what;
    bool revive;
};

TEST_F(PARTICLE_LIFECYCLE_TEST, AParticleWhoseLifeIsOverStartsAgainOrIsGone) {
    const REVIVE_CASE cases[] = {{"revived", true}, {"gone", false}};
    // Dies in its 60th frame: 59/60 of a second is within its life, 60/60 past it.
    constexpr float kLife = 0.99f;
    constexpr int kDeath = 60;
    // Grows from 4 to 20 wide, one rate on each side.
    const auto widthAt = [&](int frames) { return std::min(20.0f, 4 + 2 * (16 / kLife) * frames * kFrameTime); };
    for (const REVIVE_CASE& c : cases) {
        SCOPED_TRACE(c.what);
        restartClock();
        heard.clear();
        util::STAGE_PARTICLE s = stillStage(1, 4);
        s.growing = 1;
        s.maxSize = 20;
        s.minLifeTime = s.maxLifeTime = kLife;
        s.revive = c.revive ? 1 : 0;
        // '+' shows the white texels whatever the colour: a particle that
        // has just started again is drawn too.
        zeq::PARTICLE* p = started(kWhiteTexture, s, false, false, "+");
        p->onEndAnimation = recordEnd;
        for (int k = 1; k <= 90; ++k) {
            frame();
            if (k < kDeath) {
                ASSERT_NEAR(widthAt(k), litBox().width(), 1.5f) << "frame " << k;
            } else if (c.revive) {
                ASSERT_EQ(1u, p->getTotalParticleAlive()) << "frame " << k;
                ASSERT_NEAR(widthAt(k - kDeath), litBox().width(), 1.5f) << "frame " << k << ": from its first size again";
            } else {
                ASSERT_EQ(0u, p->getTotalParticleAlive()) << "frame " << k;
                ASSERT_EQ(0, litBox().width()) << "frame " << k;
            }
        }
        EXPECT_EQ(c.revive ? std::vector<std::string>{} : std::vector<std::string>{"particle:0"}, heard);
        objects.clear();
    }
}

TEST_F(PARTICLE_LIFECYCLE_TEST, ARestartBringsTheFirstStageBack) {
    util::STAGE_PARTICLE first = stillStage(3, 3), second = stillStage(6, 3);
    first.stageTime = 0.5f;
    first.minOffsetPosition = second.minOffsetPosition = zeq::VEC3(-25, -25, 0);
    first.maxOffsetPosition = second.maxOffsetPosition = zeq::VEC3(25, 25, 0);
    zeq::PARTICLE* p = started(kWhiteTexture, first, false, false);
    p->addStage();
    *p->getStageParticle(1) = second;
    p->onEndAnimation = recordEnd;
    for (int k = 0; k < 40; ++k) frame();
    ASSERT_EQ(1u, p->getIndexStageParticle());
    ASSERT_EQ(6u, p->getTotalParticleAlive());
    ASSERT_EQ(std::vector<std::string>{"stage:1"}, heard);

    p->restartAnimationParticle();
    frame();
    EXPECT_EQ(0u, p->getIndexStageParticle());
    EXPECT_STREQ("stage:1", p->getNameAnimation());
    EXPECT_EQ(3u, p->getTotalParticleAlive()) << "the first stage's particles emerge again";
    EXPECT_FALSE(anyLit()) << "started while none was alive: drawn from the next frame";
    for (int k = 0; k < 29; ++k) {
        frame();
        ASSERT_EQ(3u, p->getTotalParticleAlive()) << "frame " << k;
        ASSERT_TRUE(litExactlyIn(liveBoxes({p}))) << "frame " << k;
    }
    frame();
    frame();
    EXPECT_EQ(1u, p->getIndexStageParticle()) << "the first stage's time is up again";
    EXPECT_EQ((std::vector<std::string>{"stage:1", "stage:1"}), heard);
    frame();
    EXPECT_EQ(6u, p->getTotalParticleAlive());
    EXPECT_TRUE(litExactlyIn(liveBoxes({p})));
}

TEST_F(PARTICLE_LIFECYCLE_TEST, TheFrameThatEndsAStageStillMovesItsParticlesByThatStage) {
    // The first stage grows its quad, the second shrinks it.
    util::STAGE_PARTICLE grow = stillStage(1, 4);
    grow.growing = 1;
    grow.maxSize = 40;
    grow.minLifeTime = grow.maxLifeTime = 4;
    grow.stageTime = 0.5f;
    util::STAGE_PARTICLE shrink = grow;
    shrink.growing = 0;
    shrink.stageTime = kEndlessLife;
    zeq::PARTICLE* p = started(kWhiteTexture, grow, false, false, "+");
    p->addStage();
    *p->getStageParticle(1) = shrink;
    const auto width = [p] { return p->lsVertexParticle[0].corner[2].x - p->lsVertexParticle[0].corner[0].x; };
    float last = width();
    int changed = 0;
    for (int k = 1; k <= 60 && changed == 0; ++k) {
        frame();
        if (p->getIndexStageParticle() == 1) changed = k;
        ASSERT_GT(width(), last) << "frame " << k << " grows by the first stage";
        ASSERT_NEAR(width(), litBox().width(), 1.5f) << "frame " << k;
        last = width();
    }
    ASSERT_GT(changed, 25) << "the first stage lasts half a second";
    frame();
    EXPECT_LT(width(), last) << "the next frame shrinks by the second stage";
    EXPECT_NEAR(width(), litBox().width(), 1.5f);
}

TEST_F(PARTICLE_LIFECYCLE_TEST, UserCodeLongerThanTheIdentityHoldsStillDrawsAfterAContextLoss) {
    // Green, then a comment that runs past the identity's 254 characters:
    // cut there, the code would lose the shader's closing lines.
    const std::string code = "  outColor.rgb = vec3(0.0, 1.0, 0.0);\n  outColor.a = 1.0;\n  // " + std::string(250, 'x') + "\n";
    zeq::PARTICLE* p = make<zeq::PARTICLE>(false, false);
    ASSERT_TRUE(p->load("#000000", "+", code.c_str(), 2, true));
    const std::string identity = std::string("#000000@2@+@") + code;
    EXPECT_EQ(identity.substr(0, 254), p->getFileName());
    const test_support::RGBA8 green{0, 255, 0, 255};
    frame();
    frame();
    const PIXEL middle = pixelOf2d(0, 0);
    EXPECT_TRUE(test_support::pixelNear(test_support::readPixel(middle.x, middle.y), green, kTolerance));

    game->onStop();
    loseContextAndRestore();
    ASSERT_TRUE(p->isLoaded());
    EXPECT_EQ(code, p->codeShader);
    frame();
    EXPECT_TRUE(test_support::pixelNear(test_support::readPixel(middle.x, middle.y), green, kTolerance));
}

}  // namespace
}  // namespace render_test
