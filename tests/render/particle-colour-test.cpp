// What colour a particle's pixels get: the operator that joins its colour
// with the texture (from the load or from a particle asset's first stage,
// kept across a real context loss), the inversion flags frame by frame,
// where the alpha comes from after a restore, and texture coordinates taken
// from each particle's corners or from its place inside the bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core_zeq/animation.h"
#include "core_zeq/fx.h"
#include "particle-fixture.h"
#include "support/gl-fixture.h"
#include "test-assets.h"

namespace render_test {
namespace {

constexpr std::uint32_t kGrey = 0x808080;
// Eight-bit rounding of a colour worked out in floats.
constexpr int kRounding = 3;

using test_support::RGBA8;

std::uint8_t toByte(float value) { return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255)); }

// A quad that grows from `minSize` to `maxSize` over `seconds`, recolouring
// itself from `low` to `high` as it grows, alpha rising from 0 to 1.
util::STAGE_PARTICLE growingStage(float minSize, float maxSize, float seconds, zeq::VEC3 low, zeq::VEC3 high) {
    util::STAGE_PARTICLE s = stillStage(1, minSize);
    s.growing = 1;
    s.maxSize = maxSize;
    // A quad's width grows by twice the rate: one rate on each side.
    s.minLifeTime = s.maxLifeTime = 2 * seconds;
    s.minColor = low;
    s.maxColor = high;
    return s;
}

class PARTICLE_COLOUR_TEST : public PARTICLE_PATHS_TEST {
protected:
    // The pixel in the middle of the object's first particle.
    RGBA8 centrePixel(const zeq::PARTICLE& p) const {
        const PIXEL_BOX box = boxOf(p, 0);
        return test_support::readPixel(static_cast<int>(box.centreX()), static_cast<int>(box.centreY()));
    }
    // The pixel a particle's colour makes over opaque black when the blend
    // weighs it by its own alpha, with white texels.
    static RGBA8 weighedByAlpha(const zeq::ATT_PARTICLE& a) {
        return {toByte(a.red * a.alpha), toByte(a.green * a.alpha), toByte(a.blue * a.alpha), 0};
    }
    static ::testing::AssertionResult rgbNear(RGBA8 got, RGBA8 expected) {
        got.a = expected.a = 0;
        return test_support::pixelNear(got, expected, kRounding);
    }
    // The middle of the first particle shows `expected` in the next frame,
    // and again after a real context loss and the restore.
    void expectCentreThroughContextLoss(zeq::PARTICLE& p, RGBA8 expected) {
        frame();
        EXPECT_TRUE(rgbNear(centrePixel(p), expected));
        game->onStop();
        loseContextAndRestore();
        ASSERT_TRUE(p.isLoaded());
        frame();
        EXPECT_TRUE(rgbNear(centrePixel(p), expected)) << "after a real context loss";
    }
};

struct OPERATOR_CASE {
    const char* text;
    std::function<float(float colour, float texel)> join;
};

TEST_F(PARTICLE_COLOUR_TEST, TheOperatorJoinsTheParticleColourWithTheTexture) {
    const zeq::VEC3 colour(0.4f, 0.2f, 0.6f);
    const float texel = 128 / 255.0f;
    const OPERATOR_CASE cases[] = {
        {"*", [](float c, float t) { return c * t; }},
        {"+", [](float c, float t) { return c + t; }},
        {"-", [](float c, float t) { return c - t; }},
    };
    for (const OPERATOR_CASE& c : cases) {
        SCOPED_TRACE(c.text);
        restartClock();
        zeq::PARTICLE* p = started(colourName(kGrey), growingStage(6, 12, 10, colour, colour), false, false, c.text);
        EXPECT_EQ(colourName(kGrey) + "@1@" + c.text + "@nullptr", p->getFileName());
        frame();
        const RGBA8 expected{toByte(c.join(colour.x, texel)), toByte(c.join(colour.y, texel)),
                             toByte(c.join(colour.z, texel)), 0};
        EXPECT_TRUE(rgbNear(centrePixel(*p), expected));
        objects.clear();
    }
}

TEST_F(PARTICLE_COLOUR_TEST, AParticleAssetsFirstStageGivesTheOperatorAndARestoreKeepsIt) {
    const zeq::VEC3 colour(0.4f, 0.2f, 0.6f);
    util::STAGE_PARTICLE first = growingStage(6, 12, 10, colour, colour), second = first;
    first.operatorShader = '+';
    second.operatorShader = '*';
    asset_writer::ASSET asset(util::TYPE_MESH_PARTICLE);
    asset.details.push_back(asset_writer::PARTICLES{first, second});
    asset.frames = spriteAsset({colourName(kGrey)}).frames;
    asset.animations.push_back(asset_writer::animation("spark", 0, 0, 1, 0));
    asset.animations.back().header.blendState = zeq::BLEND_ONE;
    const std::string path = write("joined.ptl", asset);
    zeq::PARTICLE* p = make<zeq::PARTICLE>(false, false);
    ASSERT_TRUE(p->load(path.c_str(), "*", nullptr, 1, true));
    EXPECT_EQ('+', p->operatorShader);
    EXPECT_EQ(path + "@1@*@nullptr", p->getFileName()) << "the argument is only kept in the identity";
    // 0.4 + 0.5, 0.2 + 0.5, 0.6 + 0.5 clipped.
    expectCentreThroughContextLoss(*p, RGBA8{230, 179, 255, 0});
}

struct BLEND_OPERATION_CASE {
    const char* what;
    std::int32_t blendOperation;
    std::uint8_t expected;
};

TEST_F(PARTICLE_COLOUR_TEST, AParticleAssetsAnimationGivesTheBlendEquationAndARestoreKeepsIt) {
    // Quarter grey over half grey, weighed by the destination's alpha (1):
    // added, or taken away from what is behind.
    const BLEND_OPERATION_CASE cases[] = {{"added", zeq::BLEND_OPERATION_ADD, 191},
                                          {"reverse subtracted", zeq::BLEND_OPERATION_REVERSE_SUBTRACT, 64}};
    game->device->clearColor = zeq::COLOR(0.5f, 0.5f, 0.5f, 1);
    for (const BLEND_OPERATION_CASE& c : cases) {
        SCOPED_TRACE(c.what);
        restartClock();
        asset_writer::ASSET asset(util::TYPE_MESH_PARTICLE);
        // The particle's colour stays black: '+' shows the texel as it is.
        util::STAGE_PARTICLE stage = stillStage(1, 6);
        stage.operatorShader = '+';
        asset.details.push_back(asset_writer::PARTICLES{stage});
        asset.frames = spriteAsset({colourName(0x404040)}).frames;
        asset_writer::ANIMATION animation = asset_writer::animation("spark", 0, 0, 1, 0);
        animation.header.blendState = zeq::BLEND_ONE;
        // The particle draws with its own shader: only the blend equation of the effect counts.
        animation.effect = pixelEffect("font.ps", 0, 1, {{1, 1, 1, 0}}, {{1, 1, 1, 0}});
        animation.effect->pixel.blendOperation = c.blendOperation;
        asset.animations.push_back(animation);
        zeq::PARTICLE* p = make<zeq::PARTICLE>(false, false);
        ASSERT_TRUE(p->load(write(std::string(c.what) + ".ptl", asset).c_str(), "+", nullptr, 1, true));
        expectCentreThroughContextLoss(*p, RGBA8{c.expected, c.expected, c.expected, 0});
        objects.clear();
    }
}

struct INVERSION_CASE {
    const char* what;
    std::uint8_t util::STAGE_PARTICLE::*flag;
    float zeq::ATT_PARTICLE::*channel;
};

TEST_F(PARTICLE_COLOUR_TEST, EachInversionFlagTurnsItsChannelOverEveryFrame) {
    const INVERSION_CASE cases[] = {
        {"red", &util::STAGE_PARTICLE::invertRed, &zeq::ATT_PARTICLE::red},
        {"green", &util::STAGE_PARTICLE::invertGreen, &zeq::ATT_PARTICLE::green},
        {"blue", &util::STAGE_PARTICLE::invertBlue, &zeq::ATT_PARTICLE::blue},
        {"alpha", &util::STAGE_PARTICLE::invertAlpha, &zeq::ATT_PARTICLE::alpha},
    };
    float zeq::ATT_PARTICLE::*const channels[] = {&zeq::ATT_PARTICLE::red, &zeq::ATT_PARTICLE::green,
                                                  &zeq::ATT_PARTICLE::blue, &zeq::ATT_PARTICLE::alpha};
    // Grows for 90 frames, then keeps its size and colour.
    constexpr int kGrowthFrames = 90, kFrames = 120;
    for (const INVERSION_CASE& c : cases) {
        SCOPED_TRACE(c.what);
        restartClock();
        const util::STAGE_PARTICLE plainStage =
            growingStage(4, 8, kGrowthFrames * kFrameTime, zeq::VEC3(0.1f, 0.2f, 0.3f), zeq::VEC3(0.9f, 0.8f, 0.7f));
        util::STAGE_PARTICLE flaggedStage = plainStage;
        flaggedStage.*c.flag = 1;
        zeq::PARTICLE* plain = started(kWhiteTexture, plainStage, false, false, "*");
        zeq::PARTICLE* flagged = started(kWhiteTexture, flaggedStage, false, false, "*");
        plain->position = zeq::VEC3(-16, 0, 1);
        flagged->position = zeq::VEC3(16, 0, 1);
        // Weighed by its own alpha, so that the alpha shows in the picture too.
        plain->getAnimation()->blendState = flagged->getAnimation()->blendState = zeq::BLEND_DISABLE;
        float lastFlagged = 0, storedSize = 0;
        int turnedOver = 0;
        for (int k = 1; k <= kFrames; ++k) {
            storedSize = plain->lsAttParticle[0].size;
            frame();
            const zeq::ATT_PARTICLE &a = plain->lsAttParticle[0], &b = flagged->lsAttParticle[0];
            if (storedSize < plainStage.maxSize) {
                for (float zeq::ATT_PARTICLE::*channel : channels) {
                    const float expected = channel == c.channel ? 1 - a.*channel : a.*channel;
                    ASSERT_NEAR(expected, b.*channel, 1e-5f) << "frame " << k;
                }
            } else {
                // Past its growth the colour is no longer worked out, yet the
                // flag still turns the channel over each frame.
                ASSERT_NEAR(1 - lastFlagged, b.*c.channel, 1e-5f) << "frame " << k;
                ++turnedOver;
            }
            ASSERT_TRUE(rgbNear(centrePixel(*plain), weighedByAlpha(a))) << "frame " << k;
            ASSERT_TRUE(rgbNear(centrePixel(*flagged), weighedByAlpha(b))) << "frame " << k;
            lastFlagged = b.*c.channel;
        }
        EXPECT_GT(turnedOver, 20) << "the growth did end";
        objects.clear();
    }
}

struct ALPHA_CASE {
    const char* what;
    bool enableAlphaFromColor;
};

TEST_F(PARTICLE_COLOUR_TEST, ARestoreTakesTheAlphaFromTheColourOnlyWhenAskedTo) {
    const ALPHA_CASE cases[] = {{"alpha from the texture after a restore", false},
                                {"alpha from the colour after a restore", true}};
    const zeq::VEC3 white(1, 1, 1);
    for (const ALPHA_CASE& c : cases) {
        SCOPED_TRACE(c.what);
        restartClock();
        // Slow growth: the alpha stays well below 1 through the test.
        zeq::PARTICLE* p = started(kWhiteTexture, growingStage(4, 40, 20, white, white), false, false, "*");
        p->enableAlphaFromColor = c.enableAlphaFromColor;
        p->getAnimation()->blendState = zeq::BLEND_DISABLE;
        for (int k = 0; k < 30; ++k) frame();
        const float alpha = p->lsAttParticle[0].alpha;
        ASSERT_GT(alpha, 0.02f);
        ASSERT_LT(alpha, 0.2f);
        EXPECT_TRUE(rgbNear(centrePixel(*p), weighedByAlpha(p->lsAttParticle[0])))
            << "a loaded object takes the alpha from the colour";
        game->onStop();
        loseContextAndRestore();
        ASSERT_TRUE(p->isLoaded());
        frame();
        const RGBA8 expected = c.enableAlphaFromColor ? weighedByAlpha(p->lsAttParticle[0]) : RGBA8{255, 255, 255, 0};
        EXPECT_TRUE(rgbNear(centrePixel(*p), expected));
        objects.clear();
    }
}

// The colours of the quadrants picture: red top left, green top right,
// blue bottom left, white bottom right, for row 0 at the top of the file
// and texture coordinate v = 0 on row 0.
RGBA8 quadrantAt(float u, float v) {
    const bool right = u >= 0.5f, lower = v >= 0.5f;
    if (lower) return right ? kWhite : kBlue;
    return right ? kGreen : kRed;
}

// Where in the texture a point of the object's space falls inside particle `i`.
using UV_OF = std::function<zeq::VEC2(const zeq::PARTICLE& p, unsigned i, float x, float y)>;

struct MAPPING_CASE {
    const char* what;
    bool textureByPosition;
    UV_OF uvOf;
};

TEST_F(PARTICLE_COLOUR_TEST, TextureCoordinatesComeFromTheCornersOrFromThePlaceInTheBounds) {
    const MAPPING_CASE cases[] = {
        {"each quad shows the whole picture", false,
         [](const zeq::PARTICLE& p, unsigned i, float x, float y) {
             // Corner (-,-) takes (0, 1) and corner (+,+) takes (1, 0).
             const auto& c = p.lsVertexParticle[i].corner;
             return zeq::VEC2((x - c[0].x) / (c[3].x - c[0].x), 1 - (y - c[0].y) / (c[3].y - c[0].y));
         }},
        {"each quad shows the part of the picture under it", true,
         [](const zeq::PARTICLE& p, unsigned, float x, float y) {
             // v grows upwards here but downwards across the corners above:
             // the particles together show the picture upside down.
             return zeq::VEC2((x - p.boundMin.x) / (p.boundMax.x - p.boundMin.x),
                              (y - p.boundMin.y) / (p.boundMax.y - p.boundMin.y));
         }},
    };
    // The 8 x 8 picture at 4 pixels a texel: bounds from -4 to 4, 32 pixels wide.
    constexpr float kScale = 4;
    constexpr int kFrames = 60;
    // Texels near a quadrant edge may round either way.
    constexpr float kEdge = 0.02f;
    for (const MAPPING_CASE& c : cases) {
        SCOPED_TRACE(c.what);
        restartClock();
        util::STAGE_PARTICLE s = stillStage(6, 2);
        s.textureByPosition = c.textureByPosition ? 1 : 0;
        // Drifting right at 1.5 a second, the quads stay inside the bounds.
        s.minOffsetPosition = zeq::VEC3(-3, -3, 0);
        s.maxOffsetPosition = zeq::VEC3(1.4f, 3, 0);
        s.minDirection = s.maxDirection = zeq::VEC3(1, 0, 0);
        s.minSpeed = s.maxSpeed = 1.5f;
        zeq::PARTICLE* p = started(imagePath("quadrants.png"), s, false, false);
        p->scale = zeq::VEC3(kScale, kScale, 1);
        unsigned checked = 0;
        for (int k = 1; k <= kFrames; ++k) {
            frame();
            if (k % 20 != 0) continue;
            ASSERT_EQ(-4, p->boundMin.x) << "the quads never leave the picture's bounds";
            ASSERT_EQ(4, p->boundMax.y);
            const std::vector<PIXEL_BOX> boxes = liveBoxes({p});
            const std::vector<RGBA8> pixels = picture();
            const int w = test_support::glSurfaceWidth(), h = test_support::glSurfaceHeight();
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // Pixels of exactly one quad, half a pixel in from its edges.
                    const float cx = x + 0.5f, cy = y + 0.5f;
                    unsigned touching = 0, owner = 0;
                    bool inside = false;
                    for (unsigned i = 0; i < boxes.size(); ++i) {
                        touching += boxes[i].contains(cx, cy, 0.5f) ? 1 : 0;
                        if (boxes[i].contains(cx, cy, -0.5f)) {
                            owner = i;
                            inside = true;
                        }
                    }
                    if (touching != 1 || !inside) continue;
                    // Surface pixels are 2D world units, the origin in the middle.
                    const float localX = (cx - w / 2.0f) / kScale, localY = (cy - h / 2.0f) / kScale;
                    const zeq::VEC2 uv = c.uvOf(*p, owner, localX, localY);
                    if (std::fabs(uv.x - 0.5f) < kEdge || std::fabs(uv.y - 0.5f) < kEdge) continue;
                    ASSERT_TRUE(test_support::pixelNear(pixels[y * w + x], quadrantAt(uv.x, uv.y), kTolerance))
                        << "frame " << k << " pixel " << x << "," << y << " texture " << uv.x << "," << uv.y;
                    ++checked;
                }
        }
        EXPECT_GT(checked, 200u);
        objects.clear();
    }
}

}  // namespace
}  // namespace render_test
