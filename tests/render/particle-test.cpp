// Particles drawn through the main loop at the forced 60 frames a second
// with a fixed random seed: the emission schedule against the lit quads,
// the colour range, the stage changes and their callbacks, a real context
// loss in the middle of a stage, and particle assets that must be refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core_zeq/animation.h"
#include "core_zeq/texture.h"
#include "render-fixture.h"
#include "render/particle.h"
#include "support/log-capture.h"
#include "test-assets.h"

namespace render_test {
namespace {

// The tests start from a quiet stage, change the few fields they are about, load it through a
// written .ptl asset or a plain colour name, and step the main loop by hand. After each step they
// hold the object's own arrays and counters against the pixels read back, so the geometry and the
// drawing check each other. Expected counts come from the number of frames stepped, at kFrameTime
// each. The restore tests stop the game first, then lose the context, then look at the same object
// again.
constexpr unsigned kSeed = 1234;
// Particles start inside this square around the object, well inside the surface.
constexpr float kSpread = 22;
// Seconds. The longest run here is 120 frames, or 2 seconds, so a particle dies only where a test
// shortens its life.
constexpr float kLongLife = 100;
// In steps of a 0 to 255 channel: room for rounding in the shader and the framebuffer.
constexpr int kColourTolerance = 3;
// A channel below this counts as dark. The lowest green still() gives is 0.4, about 102 of 255, so
// a drawn quad clears it easily.
constexpr unsigned char kLit = 8;

// A stage whose quads neither move nor die during a test, so that what changes is only what the
// test changes. Growing from 4 to 6 over a life of 100 seconds is 0.02 a second, too slow to see.
// A test takes the result and overwrites single fields.
util::STAGE_PARTICLE still(unsigned total, float ariseTime, float stageTime) {
    util::STAGE_PARTICLE s;
    s.minOffsetPosition = zeq::VEC3(-kSpread, -kSpread, 0);
    s.maxOffsetPosition = zeq::VEC3(kSpread, kSpread, 0);
    s.minSpeed = s.maxSpeed = 0;
    s.minLifeTime = s.maxLifeTime = kLongLife;
    s.minSize = 4;
    s.maxSize = 6;
    s.growing = 1;
    s.minColor = zeq::VEC3(0.2f, 0.4f, 0.1f);
    s.maxColor = zeq::VEC3(0.6f, 0.9f, 0.5f);
    s.ariseTime = ariseTime;
    s.stageTime = stageTime;
    s.totalParticle = total;
    return s;
}

// The frame every particle asset here takes its texture from, and the one
// animation the format asks for.
asset_writer::ASSET& withSpark(asset_writer::ASSET& asset) {
    // Replaces whatever frames the asset had. The asset is changed in place and returned by
    // reference, so a caller can go on editing the same object in one expression.
    asset.frames = spriteAsset({"#FFFFFF"}).frames;
    asset.animations.push_back(asset_writer::animation("spark", 0, 0, 1, 0));
    // Additive through the destination's alpha: a particle asset's usual blend.
    asset.animations.back().header.blendState = zeq::BLEND_ONE;
    return asset;
}

// The callback is a plain function and gets no test fixture, so the names it hears are kept at
// file scope. SetUp empties the list, or names from an earlier test would show up in the next.
std::vector<std::string> heard;
void recordEnd(const char* name, zeq::RENDERIZABLE*) { heard.emplace_back(name); }

// Adds to the common fixture a fixed seed, a black background and the helpers that write, load and
// check a particle object.
class PARTICLE_TEST : public RENDER_TEST {
protected:
    void SetUp() override {
        RENDER_TEST::SetUp();
        // Seeded again for each test, so the positions drawn do not depend on which tests ran
        // before.
        std::srand(kSeed);
        // Opaque black: the particles' blend takes the destination's alpha.
        game->device->clearColor = zeq::COLOR(0, 0, 0, 1);
        heard.clear();
    }

    // Stages go into the asset in the order given, which is the order of their indices in the
    // loaded object. The default name matters: the tests that delete the file or forge the
    // identity refer to fx.ptl.
    std::string writeStages(const std::vector<util::STAGE_PARTICLE>& stages, const char* name = "fx.ptl") {
        asset_writer::ASSET asset(util::TYPE_MESH_PARTICLE);
        asset.details.push_back(asset_writer::PARTICLES(stages));
        return write(name, withSpark(asset));
    }

    // Loads into a 2D world object. The count is the room asked for at the start, and alive tells
    // whether those particles live at once or are left to the stage's schedule. It returns a
    // pointer, so a failed load is reported with EXPECT and the test goes on with an object that
    // may be empty.
    zeq::PARTICLE* loaded(const std::vector<util::STAGE_PARTICLE>& stages, unsigned total, bool alive) {
        zeq::PARTICLE* p = make<zeq::PARTICLE>(false, false);
        EXPECT_TRUE(p->load(writeStages(stages).c_str(), "*", nullptr, total, alive));
        return p;
    }

    // Every live quad lights its centre, and nothing is lit outside the
    // quads (one pixel of rounding allowed at their edges).
    ::testing::AssertionResult litMatchesParticles(const zeq::PARTICLE& p) const {
        // The corners are projected as world points, so this holds for a 2D world object at the
        // origin with no scale or rotation. With nothing alive no pixel is covered, and the whole
        // surface must then be dark.
        const int w = test_support::glSurfaceWidth(), h = test_support::glSurfaceHeight();
        const std::vector<test_support::RGBA8> frame = test_support::readRegion(0, 0, w, h);
        // One flag for each pixel, row by row, indexed y * w + x like the pixels read back.
        std::vector<bool> covered(frame.size(), false);
        for (unsigned i = 0; i < p.totalParticleAlive; ++i) {
            // Corner 0 is the low x and low y corner and corner 3 the one opposite, so these two
            // give the whole quad.
            const auto& c = p.lsVertexParticle[i].corner;
            const PIXEL low = pixelOf2d(c[0].x, c[0].y), high = pixelOf2d(c[3].x, c[3].y);
            // Only the box is clamped to the surface. The centre below is used as it is, so each
            // live quad must have its centre on the surface; the small kSpread and zero speed see
            // to that.
            for (int y = std::max(0, low.y - 1); y <= std::min(h - 1, high.y + 1); ++y)
                for (int x = std::max(0, low.x - 1); x <= std::min(w - 1, high.x + 1); ++x) covered[y * w + x] = true;
            const PIXEL centre = pixelOf2d((c[0].x + c[3].x) / 2, (c[0].y + c[3].y) / 2);
            if (frame[centre.y * w + centre.x].g < kLit)
                return ::testing::AssertionFailure() << "particle " << i << " is not drawn at " << centre.x << ","
                                                     << centre.y;
        }
        for (std::size_t i = 0; i < frame.size(); ++i)
            if (!covered[i] && (frame[i].r >= kLit || frame[i].g >= kLit || frame[i].b >= kLit))
                return ::testing::AssertionFailure() << "lit outside every particle at " << i % w << "," << i / w;
        return ::testing::AssertionSuccess();
    }
};

TEST_F(PARTICLE_TEST, EmissionFillsTheStageInProportionToTimeAndDrawsEachLiveQuad) {
    constexpr unsigned kTotal = 10;
    constexpr float kArise = 2;
    // A count of 0 leaves room for one particle, so reaching ten shows that the arrays grew.
    zeq::PARTICLE* p = loaded({still(kTotal, kArise, 5)}, 0, false);
    ASSERT_EQ(1u, p->getTotalParticle());
    EXPECT_EQ(0u, p->getTotalParticleAlive());
    for (int k = 1; k <= 120; ++k) {
        frame();
        // Ten over 2 seconds is 5 a second, or 1/12 of a particle a frame. Rounding up makes the
        // first appear at frame 1 and the second at frame 13; frame 12, where the product is
        // exactly 1, is passed over.
        const float perFrame = kTotal / kArise * kFrameTime;
        // Frames where the schedule lands on a whole number depend on float rounding.
        if (std::fabs(std::round(k * perFrame) - k * perFrame) < 1e-3f) continue;
        const unsigned expected = std::min(kTotal, static_cast<unsigned>(std::ceil(k * perFrame)));
        ASSERT_EQ(expected, p->getTotalParticleAlive()) << "frame " << k;
        // A particle started while none was alive is drawn from the next frame on.
        if (k > 1) {
            ASSERT_TRUE(litMatchesParticles(*p)) << "frame " << k;
        }
    }
    EXPECT_EQ(kTotal, p->getTotalParticle()) << "the arrays grow to exactly what the stage needs";
}

TEST_F(PARTICLE_TEST, DrawnColoursStayWithinTheStageRange) {
    util::STAGE_PARTICLE s = still(12, 0, 5);
    s.minSize = 2;
    s.maxSize = 10;
    s.minLifeTime = s.maxLifeTime = 1;
    zeq::PARTICLE* p = loaded({s}, 12, true);
    // The tolerance is added on both sides and never subtracted, so nothing goes below zero. For
    // red from 0.2 to 0.6, which is 51 to 153, values from 48 to 156 pass.
    const auto within = [](unsigned char value, float low, float high) {
        return value + kColourTolerance >= low * 255 && value <= high * 255 + kColourTolerance;
    };
    unsigned checked = 0;
    // A life of 1 second is 60 frames, so 90 frames also take in particles that have died and been
    // started again.
    for (int k = 0; k < 90; ++k) {
        frame();
        for (unsigned i = 0; i < p->totalParticleAlive; ++i) {
            const auto& c = p->lsVertexParticle[i].corner;
            // Where quads overlap the blend adds them up: look only at lone ones.
            bool alone = true;
            for (unsigned j = 0; j < p->totalParticleAlive && alone; ++j) {
                const auto& o = p->lsVertexParticle[j].corner;
                // Two quads are apart if one lies wholly beyond the other on either axis, with one
                // unit to spare for edge rounding. A quad does not count as overlapping itself.
                alone = j == i || o[0].x > c[3].x + 1 || o[3].x < c[0].x - 1 || o[0].y > c[3].y + 1 ||
                        o[3].y < c[0].y - 1;
            }
            // One restarted in this frame keeps its start colour, black and
            // clear, until its first step: it adds nothing to the picture.
            if (!alone || p->lsAttParticle[i].timeAlive == 0) continue;
            const PIXEL centre = pixelOf2d((c[0].x + c[3].x) / 2, (c[0].y + c[3].y) / 2);
            const test_support::RGBA8 got = test_support::readPixel(centre.x, centre.y);
            ASSERT_TRUE(within(got.r, s.minColor.x, s.maxColor.x) && within(got.g, s.minColor.y, s.maxColor.y) &&
                        within(got.b, s.minColor.z, s.maxColor.z))
                << got << " at frame " << k;
            ++checked;
        }
    }
    // Overlapping and just restarted quads are skipped, so without this the test could pass having
    // compared next to nothing.
    EXPECT_GT(checked, 100u);
}

TEST_F(PARTICLE_TEST, StagesRunInTurnAndEachEndIsHeardOnce) {
    util::STAGE_PARTICLE first = still(4, 0, 0.51f), second = still(4, 0, 0.51f);
    // Without revive a dead particle stays dead. A life of 0.3 seconds ends well inside the
    // stage's 0.51, so the particles' end is heard before the stage's.
    first.revive = second.revive = 0;
    first.minLifeTime = first.maxLifeTime = second.minLifeTime = second.maxLifeTime = 0.3f;
    zeq::PARTICLE* p = loaded({first, second}, 4, false);
    p->onEndAnimation = recordEnd;
    // Thirty frames are 0.5 seconds, just short of 0.51; the thirty-first brings 0.517 and the
    // change of stage.
    for (int k = 1; k <= 30; ++k) frame();
    EXPECT_EQ(0u, p->getIndexStageParticle());
    EXPECT_STREQ("stage:1", p->getNameAnimation());
    frame();
    EXPECT_EQ(1u, p->getIndexStageParticle()) << "the next stage starts once the first one's time is up";
    EXPECT_STREQ("stage:2", p->getNameAnimation());
    // The second stage is over soon after frame 62. The rest of the frames show that nothing is
    // heard twice and that the first stage does not start again.
    for (int k = 32; k <= 120; ++k) frame();
    EXPECT_EQ((std::vector<std::string>{"particle:0", "stage:1", "particle:0", "stage:2"}), heard);
    EXPECT_TRUE(p->isEndedAnimation());
    EXPECT_EQ(0u, p->getTotalParticleAlive());
}

TEST_F(PARTICLE_TEST, ContextLossMidStageKeepsLiveParticlesCapacityAndStages) {
    zeq::PARTICLE* p = loaded({still(20, 2, 5), still(3, 0, 5)}, 0, false);
    // One second into a 2-second arise at ten a second: about half of the stage is alive, so the
    // restore has a schedule to carry on.
    for (int k = 0; k < 60; ++k) frame();
    const unsigned alive = p->getTotalParticleAlive(), capacity = p->getTotalParticle();
    ASSERT_GT(alive, 1u);
    // Copies, not pointers: the object's arrays may be replaced by the restore, and the comparison
    // needs the values from before it.
    const std::vector<zeq::VERTEX_PARTICLE> quads(p->lsVertexParticle, p->lsVertexParticle + alive);
    const std::string identity = p->getFileName();
    const float clock = p->timeStage;

    game->onStop();
    loseContextAndRestore();
    ASSERT_TRUE(p->isLoaded());
    EXPECT_EQ(alive, p->getTotalParticleAlive());
    EXPECT_EQ(capacity, p->getTotalParticle());
    EXPECT_EQ(2u, p->getTotalStage());
    EXPECT_EQ(20u, p->getTotalParticleByStage(0));
    EXPECT_EQ(clock, p->timeStage);
    EXPECT_EQ(identity, p->getFileName());
    // Byte for byte: a restore that started the particles afresh would draw new random positions
    // and differ here.
    EXPECT_EQ(0, std::memcmp(quads.data(), p->lsVertexParticle, alive * sizeof(zeq::VERTEX_PARTICLE)));

    for (int k = 0; k < 33; ++k) {
        frame();
        ASSERT_TRUE(litMatchesParticles(*p)) << "frame " << k << " after the restore";
    }
    // 93 frames of a 2-second arise: ceil(1.55 x 10).
    EXPECT_EQ(16u, p->getTotalParticleAlive()) << "the schedule goes on where it was";
}

TEST_F(PARTICLE_TEST, TheAssetsFirstAnimationGivesTheBlendAndARestoreKeepsIt) {
    asset_writer::ASSET asset(util::TYPE_MESH_PARTICLE);
    asset.details.push_back(asset_writer::PARTICLES{still(3, 0, 5)});
    // The edit lands in the same asset, over the BLEND_ONE that withSpark sets, so the value read
    // back can only have come from this file.
    withSpark(asset).animations.back().header.blendState = zeq::BLEND_INV_SRC_COLOR;
    zeq::PARTICLE* p = make<zeq::PARTICLE>(false, false);
    ASSERT_TRUE(p->load(write("blend.ptl", asset).c_str(), "*", nullptr, 3, true));
    EXPECT_EQ(zeq::BLEND_INV_SRC_COLOR, p->getAnimation()->blendState);
    frame();
    game->onStop();
    loseContextAndRestore();
    ASSERT_TRUE(p->isLoaded());
    EXPECT_EQ(zeq::BLEND_INV_SRC_COLOR, p->getAnimation()->blendState);
}

TEST_F(PARTICLE_TEST, ARestoreWhoseFileIsGoneLeavesTheObjectEmpty) {
    zeq::PARTICLE* p = loaded({still(5, 0, 5)}, 5, true);
    frame();
    // The restore reads the asset again by name, so taking the file away makes it fail.
    ASSERT_TRUE(std::remove(dir.file("fx.ptl").c_str()) == 0);
    game->onStop();
    loseContextAndRestore();
    EXPECT_FALSE(p->isLoaded());
    EXPECT_EQ(0u, p->getTotalParticleAlive());
    EXPECT_EQ(nullptr, p->lsAttParticle);
    EXPECT_EQ(nullptr, p->lsVertexParticle);
    frame();
    EXPECT_TRUE(litMatchesParticles(*p)) << "an empty object draws nothing";
}

TEST_F(PARTICLE_TEST, AnyOtherImageGetsOneDefaultStageAndAnIdentity) {
    zeq::PARTICLE* p = make<zeq::PARTICLE>(false, false);
    ASSERT_TRUE(p->load("#FF0000", "+", nullptr, 5, true));
    EXPECT_EQ(5u, p->getTotalParticleAlive());
    ASSERT_EQ(1u, p->getTotalStage());
    EXPECT_EQ(5u, p->getTotalParticleByStage(0));
    // The identity joins the file name, the capacity, the operator and the shader code with @; no
    // code is written as nullptr.
    EXPECT_STREQ("#FF0000@5@+@nullptr", p->getFileName());
    EXPECT_EQ(-p->widthTexture / 2, p->boundMin.x);
    EXPECT_EQ(p->heightTexture / 2, p->boundMax.y);
    EXPECT_TRUE(p->render());

    zeq::PARTICLE* none = make<zeq::PARTICLE>(false, false);
    ASSERT_TRUE(none->load("#FF0000", "+", nullptr, 0, true));
    EXPECT_EQ(1u, none->getTotalParticle()) << "a count of 0 makes room for one";
    EXPECT_EQ(0u, none->getTotalParticleAlive());
}

TEST_F(PARTICLE_TEST, ADeadParticleWithoutReviveGivesItsEntryToTheLastLiveOne) {
    util::STAGE_PARTICLE s = still(3, 0, 5);
    s.revive = 0;
    zeq::PARTICLE* p = loaded({s}, 3, true);
    // Less than one frame of 1/60 second, about 0.017. Entry 0 is chosen so that the last live
    // one, entry 2, has to move to fill the gap.
    p->lsAttParticle[0].lifeTime = 0.01f;  // dies in the first frame
    // Taken before the frame, since entry 2 is no longer among the live ones afterwards.
    const zeq::VERTEX_PARTICLE last = p->lsVertexParticle[2];
    frame();
    EXPECT_EQ(2u, p->getTotalParticleAlive());
    EXPECT_EQ(0, std::memcmp(&last, &p->lsVertexParticle[0], sizeof(last))) << "moved, not yet stepped";
    frame();
    EXPECT_TRUE(litMatchesParticles(*p));
}

TEST_F(PARTICLE_TEST, StageEditsChangeTheScheduleAndABadIndexChangesNothing) {
    zeq::PARTICLE* p = loaded({still(10, 0, 5), still(2, 0, 5)}, 10, true);
    frame();
    ASSERT_EQ(10u, p->getTotalParticleAlive());
    // Lowering the total of the running stage cuts the live particles to it at once, not as they
    // die.
    p->setTotalParticleByStage(0, 3);
    EXPECT_EQ(3u, p->getTotalParticleAlive());
    EXPECT_EQ(3u, p->getTotalParticleByStage(0));
    // Stages count from 0, so the total is the first index past the end.
    p->setIndexStageParticle(p->getTotalStage());
    EXPECT_EQ(0u, p->getIndexStageParticle());
    p->setTotalParticleByStage(7, 1);
    EXPECT_EQ(0u, p->getTotalParticleByStage(7));
    EXPECT_EQ(nullptr, p->getStageParticle(7));
    // With force the five start at once: 3 + 5 = 8, still within the room for ten.
    ASSERT_TRUE(p->addParticle(5, true));
    EXPECT_EQ(8u, p->getTotalParticleAlive());
    EXPECT_EQ(10u, p->getTotalParticle()) << "room enough: the arrays do not grow";
    frame();
    EXPECT_TRUE(litMatchesParticles(*p));
    p->restartAnimationParticle();
    EXPECT_EQ(0u, p->getTotalParticleAlive());
    EXPECT_STREQ("stage:1", p->getNameAnimation());
    EXPECT_FALSE(p->isOnFrustum()) << "nothing alive, nothing to see";
}

TEST_F(PARTICLE_TEST, ARestoreOfAnIdentityThatNoLongerMatchesReleases) {
    zeq::PARTICLE* p = loaded({still(4, 0, 5)}, 4, true);
    // The identity now claims room for nine while the object has four, so the restore must give up
    // and release.
    p->fileName = "fx.ptl@9@*@nullptr";
    game->onStop();
    loseContextAndRestore();
    EXPECT_FALSE(p->isLoaded());
    EXPECT_EQ(nullptr, p->lsVertexParticle);
}

TEST_F(PARTICLE_TEST, ANameEndingInPtlInAnyCaseIsAParticleAsset) {
    util::STAGE_PARTICLE s = still(2, 0, 5);
    asset_writer::ASSET asset(util::TYPE_MESH_PARTICLE);
    // Three stages tell the two ways of loading apart, as any other image gets a single default
    // stage.
    asset.details.push_back(asset_writer::PARTICLES{s, s, s});
    const std::string upper = write("FX.PTL", withSpark(asset));
    zeq::PARTICLE* p = make<zeq::PARTICLE>(false, false);
    ASSERT_TRUE(p->load(upper.c_str(), "*", nullptr, 2, false));
    EXPECT_EQ(3u, p->getTotalStage()) << "read as a particle asset in any case";
}

TEST_F(PARTICLE_TEST, TheUsersCodeRunsInTheGeneratedShaderAndBadCodeFailsTheLoad) {
    zeq::PARTICLE* p = make<zeq::PARTICLE>(false, false);
    // The texture is black, so magenta on the surface can only come from the code passed in.
    ASSERT_TRUE(p->load("#000000", "+", "  outColor.rgb = vec3(1.0, 0.0, 1.0);\n  outColor.a = 1.0;\n", 4, true));
    EXPECT_STREQ("#000000@4@+@  outColor.rgb = vec3(1.0, 0.0, 1.0);\n  outColor.a = 1.0;\n", p->getFileName());
    frame();
    frame();
    const PIXEL centre = pixelOf2d(0, 0);
    EXPECT_TRUE(test_support::pixelNear(test_support::readPixel(centre.x, centre.y), {255, 0, 255, 255}, kTolerance));

    // Set up just before the bad load, so that it hears that load's messages.
    test_support::LOG_CAPTURE log;
    zeq::PARTICLE* bad = make<zeq::PARTICLE>(false, false);
    EXPECT_FALSE(bad->load("#000000", "+", "  this is not GLSL;\n", 4, true));
    EXPECT_TRUE(log.contains("error on add animation!!"));
    EXPECT_FALSE(bad->isLoaded());
}

TEST_F(PARTICLE_TEST, AGrowingParticleWidensAtItsRateAndBrightensWithItsSize) {
    util::STAGE_PARTICLE s = still(1, 0, 5);
    s.minSize = 5;
    s.maxSize = 50;
    s.minLifeTime = s.maxLifeTime = 3;
    zeq::PARTICLE* p = loaded({s}, 1, true);
    // A growing particle starts at its smallest size, so the first width is compared with 5. The
    // alpha starts below any real one, so the first frame passes that check.
    float lastWidth = 5, lastAlpha = -1;
    for (int k = 1; k <= 60; ++k) {
        frame();
        const auto& c = p->lsVertexParticle[0].corner;
        const float width = c[2].x - c[0].x;
        // A range of 45 over 3 seconds: 15 a second on each side.
        ASSERT_NEAR(2 * 15 * kFrameTime, width - lastWidth, 1e-3f) << "frame " << k;
        ASSERT_GT(p->lsAttParticle[0].alpha, lastAlpha) << "frame " << k;
        lastWidth = width;
        lastAlpha = p->lsAttParticle[0].alpha;
    }
    // Width grows by 0.5 a frame, to 35 after 60 frames. The largest size of 50 would take 90, so
    // the alpha must not be full yet.
    EXPECT_LT(lastAlpha, 1.0f);
}

TEST_F(PARTICLE_TEST, SetTextureReplacesTheParticleOrTheEffectTexture) {
    zeq::PARTICLE* p = make<zeq::PARTICLE>(false, false);
    EXPECT_FALSE(p->setTexture(nullptr, "#00FF00", 1, true)) << "no animation yet";
    ASSERT_TRUE(p->load("#FF0000", "*", nullptr, 2, true));
    // Stage 0 is the particle's own texture, stage 1 the second texture of the animation's effect.
    ASSERT_TRUE(p->setTexture(nullptr, "#00FF00", 0, true));
    EXPECT_STREQ("#00FF00", p->getTextureFileName());
    ASSERT_TRUE(p->setTexture(nullptr, "#0000FF", 1, true));
    ASSERT_NE(nullptr, p->getAnimation()->fx.textureStage2);
    EXPECT_EQ("#0000FF", p->getAnimation()->fx.textureStage2->fileName);
    EXPECT_FALSE(p->setTexture(nullptr, dir.file("missing.png").c_str(), 0, true));
    EXPECT_STREQ("#00FF00", p->getTextureFileName()) << "a failed load keeps the texture";
}

TEST_F(PARTICLE_TEST, OnTheTwoDScreenTheObjectSitsAtItsScreenPoint) {
    util::STAGE_PARTICLE s = still(1, 0, 5);
    s.minOffsetPosition = s.maxOffsetPosition = zeq::VEC3(0, 0, 0);
    // The second flag puts the object on the 2D screen, where positions are pixels from the top
    // left.
    zeq::PARTICLE* p = make<zeq::PARTICLE>(false, true);
    ASSERT_TRUE(p->load(writeStages({s}).c_str(), "*", nullptr, 1, true));
    p->position = zeq::VEC3(16, 16, 0);  // a quarter of the surface from the top left
    frame();
    const int h = test_support::glSurfaceHeight();
    // Pixels are read from the bottom up, so row 16 from the top is h - 1 - 16; on a surface 64
    // high that is 47.
    EXPECT_GE(test_support::readPixel(16, h - 1 - 16).g, kLit);
    EXPECT_LT(test_support::readPixel(h / 2, h / 2).g, kLit) << "not at the world origin";
}

// One way to spoil a good stage, and a part of the message the load must then log.
struct BAD_STAGE {
    const char* what;
    void (*spoil)(util::STAGE_PARTICLE&);
    const char* message;
};

TEST_F(PARTICLE_TEST, AbsurdStagesAreRefusedWithoutAGiantAllocation) {
    const BAD_STAGE cases[] = {
        {"2^31 particles", [](util::STAGE_PARTICLE& s) { s.totalParticle = 1u << 31; }, "more particles than"},
        {"negative life", [](util::STAGE_PARTICLE& s) { s.minLifeTime = -1; }, "negative life"},
        {"NaN speed", [](util::STAGE_PARTICLE& s) { s.maxSpeed = std::numeric_limits<float>::quiet_NaN(); },
         "not a finite number"},
        {"infinite size", [](util::STAGE_PARTICLE& s) { s.maxSize = std::numeric_limits<float>::infinity(); },
         "not a finite number"},
    };
    unsigned index = 0;
    for (const BAD_STAGE& c : cases) {
        // A good stage with one thing wrong, so the refusal can have no other cause.
        util::STAGE_PARTICLE s = still(4, 0, 5);
        c.spoil(s);
        asset_writer::ASSET asset(util::TYPE_MESH_PARTICLE);
        // The spoilt stage comes second, behind a good one. The message counts stages from 1,
        // hence stage 2 below.
        asset.details.push_back(asset_writer::PARTICLES{still(2, 0, 5), s});
        const std::string path = write("bad" + std::to_string(index++) + ".ptl", withSpark(asset));
        // A new capture for each case, so a message from an earlier one cannot satisfy this one.
        test_support::LOG_CAPTURE log;
        zeq::PARTICLE* p = make<zeq::PARTICLE>(false, false);
        EXPECT_FALSE(p->load(path.c_str(), "*", nullptr, 0, true)) << c.what;
        EXPECT_TRUE(log.contains(c.message)) << c.what;
        EXPECT_TRUE(log.contains("stage 2")) << c.what;
        EXPECT_FALSE(p->isLoaded()) << c.what;
        EXPECT_EQ(nullptr, p->lsAttParticle) << c.what;
    }
    test_support::LOG_CAPTURE log;
    zeq::PARTICLE* p = make<zeq::PARTICLE>(false, false);
    EXPECT_FALSE(p->load("#FF0000", "+", nullptr, 1u << 31, true));
    EXPECT_TRUE(log.contains("at most"));
    // The same object loads after the refusal, so a refused count leaves it usable.
    ASSERT_TRUE(p->load("#FF0000", "+", nullptr, 1, true));
    // One is already there, so the sum is one past the limit; the call is refused and the capacity
    // stays as it was.
    EXPECT_FALSE(p->addParticle(zeq::PARTICLE::kMaxParticles, true));
    EXPECT_EQ(1u, p->getTotalParticle());
}

TEST_F(PARTICLE_TEST, AnAssetOfAnotherKindIsNotAParticleAsset) {
    asset_writer::ASSET sprite = spriteAsset({"#FFFFFF"});
    // The name ends in .ptl, so it is read as a particle asset, and the type stored inside the
    // file is what refuses it.
    const std::string path = write("sprite.ptl", withSpark(sprite));
    test_support::LOG_CAPTURE log;
    zeq::PARTICLE* p = make<zeq::PARTICLE>(false, false);
    EXPECT_FALSE(p->load(path.c_str(), "*", nullptr, 3, true));
    EXPECT_TRUE(log.contains("type of file is not particle!\ntype: "));
    EXPECT_FALSE(p->isLoaded());
}

}  // namespace
}  // namespace render_test
