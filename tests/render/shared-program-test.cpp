// Sprites of one asset drawn by the main loop with one GL program per
// source pair of their animations: linked once however many sprites there
// are, each sprite still drawing its own effect values frame after frame,
// and after a real loss of the context each pair linked once more and the
// same pixels drawn.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "core_zeq/program-cache.h"
#include "render-fixture.h"
#include "render/sprite.h"
#include "test-assets.h"

namespace {

using render_test::colourName;
using render_test::kTolerance;
using render_test::PIXEL;
using test_support::pixelNear;
using test_support::readPixel;
using test_support::RGBA8;

constexpr std::uint32_t kWhite = 0xFFFFFF, kRed = 0xFF0000;
constexpr int kSprites = 4;
constexpr float kSpacing = 12;  // between sprite centres, wider than a sprite
constexpr unsigned kTinted = 0, kPlain = 1;  // animation indices

using TINT = std::array<float, 4>;

RGBA8 tintPixel(const TINT& t) {
    const auto byte = [](float c) { return static_cast<std::uint8_t>(c * 255); };
    return {byte(t[0]), byte(t[1]), byte(t[2]), 255};
}

class SharedProgramTest : public render_test::RENDER_TEST {
protected:
    // kSprites sprites of one white asset in a row. Animation kTinted draws
    // through font.ps, whose colorFont is then the pixel; kPlain draws the
    // frame's texture with the default stages.
    void SetUp() override {
        RENDER_TEST::SetUp();
        if (HasFatalFailure()) return;
        asset_writer::ASSET asset = render_test::spriteAsset({colourName(kWhite), colourName(kRed)});
        asset_writer::ANIMATION tinted = asset_writer::animation("tinted", 0, 0, 1, 0);
        tinted.effect = render_test::pixelEffect("font.ps", 0, 1, {{1, 1, 1, 0}}, {{1, 1, 1, 0}});
        asset.animations.push_back(tinted);
        asset.animations.push_back(asset_writer::animation("plain", 1, 1, 1, 0));
        const std::string path = write("row.spt", asset);
        linkedBefore = zeq::PROGRAM_CACHE::linkedCount();
        for (int i = 0; i < kSprites; ++i) {
            zeq::SPRITE* s = make<zeq::SPRITE>(false, false);
            ASSERT_TRUE(s->load(path.c_str()));
            s->position = zeq::VEC3(xOf(i), 0, 1);
            sprites.push_back(s);
        }
    }
    static float xOf(int i) { return (i - kSprites / 2) * kSpacing; }
    RGBA8 pixelOfSprite(int i) {
        const PIXEL p = pixelOf2d(xOf(i), 0);
        return readPixel(p.x, p.y);
    }
    unsigned programOf(int i, unsigned animation) const {
        return sprites[static_cast<size_t>(i)]->getAnimationManager()->getAnimation(animation)->fx.shader.idProgram;
    }
    void setTint(int i, const TINT& t) {
        zeq::ANIMATION* tinted = sprites[static_cast<size_t>(i)]->getAnimationManager()->getAnimation(kTinted);
        ASSERT_TRUE(tinted->fx.setVarPShader("colorFont", t.data()));
    }
    // Every sprite's animation `index` holds one program, not that of the other animation.
    void expectOneProgramPerAnimation() {
        std::set<unsigned> tinted, plain;
        for (int i = 0; i < kSprites; ++i) {
            tinted.insert(programOf(i, kTinted));
            plain.insert(programOf(i, kPlain));
        }
        EXPECT_EQ(1u, tinted.size());
        EXPECT_EQ(1u, plain.size());
        EXPECT_NE(*tinted.begin(), *plain.begin());
        EXPECT_NE(0u, *tinted.begin());
    }

    std::uint64_t linkedBefore = 0;
    std::vector<zeq::SPRITE*> sprites;
};

TEST_F(SharedProgramTest, SpritesOfOneAssetLinkOneProgramPerSourcePair) {
    expectOneProgramPerAnimation();
    EXPECT_EQ(linkedBefore + 2, zeq::PROGRAM_CACHE::linkedCount()) << kSprites << " sprites, two pairs";
}

TEST_F(SharedProgramTest, EachSpriteDrawsItsOwnEffectValuesFrameAfterFrame) {
    const TINT kYellow{1, 1, 0, 0}, kCyan{0, 1, 1, 0}, kMagenta{1, 0, 1, 0}, kGrey{0.5f, 0.5f, 0.5f, 0};
    // One row per frame, one tint per sprite: neighbours differ, a sprite
    // keeps its tint while its neighbours change, and two sprites share one.
    const std::vector<std::array<TINT, kSprites>> frames = {
        {kYellow, kCyan, kMagenta, kGrey}, {kYellow, kCyan, kMagenta, kGrey}, {kCyan, kCyan, kMagenta, kYellow},
        {kYellow, kMagenta, kMagenta, kYellow}, {kGrey, kCyan, kYellow, kMagenta},
    };
    for (size_t f = 0; f < frames.size(); ++f) {
        for (int i = 0; i < kSprites; ++i) setTint(i, frames[f][static_cast<size_t>(i)]);
        frame();
        for (int i = 0; i < kSprites; ++i)
            EXPECT_TRUE(pixelNear(pixelOfSprite(i), tintPixel(frames[f][static_cast<size_t>(i)]), kTolerance))
                << "frame " << f << ", sprite " << i;
    }
}

TEST_F(SharedProgramTest, AfterARealLossEachPairLinksOnceAndTheSpritesDrawAsBefore) {
    const TINT kTints[kSprites] = {{1, 1, 0, 0}, {0, 1, 1, 0}, {1, 0, 1, 0}, {0.5f, 0.5f, 0.5f, 0}};
    for (int i = 0; i < kSprites; ++i) setTint(i, kTints[i]);
    // One sprite shows the other animation, so both programs draw.
    ASSERT_TRUE(sprites.back()->getAnimationManager()->setAnimationByIndex(kPlain));
    frame();
    const std::vector<RGBA8> before = test_support::readSurface();

    game->onStop();
    EXPECT_EQ(0u, zeq::PROGRAM_CACHE::size());
    const std::uint64_t linkedBeforeRestore = zeq::PROGRAM_CACHE::linkedCount();
    loseContextAndRestore();
    EXPECT_EQ(linkedBeforeRestore + 2, zeq::PROGRAM_CACHE::linkedCount()) << "once per pair, not per sprite";
    expectOneProgramPerAnimation();

    // A restore reloads the asset: the effect starts again from the asset's values.
    for (int i = 0; i < kSprites; ++i) setTint(i, kTints[i]);
    frame();
    const std::vector<RGBA8> after = test_support::readSurface();
    ASSERT_EQ(before.size(), after.size());
    size_t differing = 0;
    for (size_t p = 0; p < before.size(); ++p) differing += pixelNear(before[p], after[p], 0) ? 0 : 1;
    EXPECT_EQ(0u, differing);
    for (int i = 0; i + 1 < kSprites; ++i) EXPECT_TRUE(pixelNear(pixelOfSprite(i), tintPixel(kTints[i]), kTolerance));
    EXPECT_TRUE(pixelNear(pixelOfSprite(kSprites - 1), render_test::colourPixel(kRed), kTolerance));
}

}  // namespace
