// Sprites drawn by the main loop on the real GL context: their texture at
// their place, frames stepped by the play mode frame after frame, effect
// stages shaping the pixels as their GLSL says, 2D-screen placement, and
// nothing drawn while unloaded.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "render-fixture.h"
#include "render/sprite.h"
#include "test-assets.h"

namespace {

using render_test::colourName;
using render_test::colourPixel;
using render_test::kFrameTime;
using render_test::kSpriteHalf;
using render_test::kTolerance;
using render_test::PIXEL;
using test_support::pixelNear;
using test_support::readPixel;
using test_support::RGBA8;

// Colours are written as 0xRRGGBB; colourName turns one into the texture of a frame and
// colourPixel into the pixel expected from it.
constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;
// Transparent black, which a pixel shows when nothing was drawn on it. The tests compare against
// it with zero tolerance, so even a faint trace of a sprite fails them.
constexpr RGBA8 kCleared{0, 0, 0, 0};

// Shared base of the plain tests and of the parameterised suites: it builds a loaded sprite from
// an asset description and reads back the pixel at a 2D-world position.
class SpriteRenderTest : public render_test::RENDER_TEST {
protected:
    // A 2D-world sprite of `asset` written as `name`, placed at (x, y).
    zeq::SPRITE* sprite(const std::string& name, const asset_writer::ASSET& asset, float x = 0, float y = 0) {
        zeq::SPRITE* s = make<zeq::SPRITE>(false, false);
        // EXPECT rather than ASSERT, because a fatal gtest assertion returns without a value and
        // cannot be used in a function that returns a pointer. After a failed load the caller
        // still receives the sprite.
        EXPECT_TRUE(s->load(write(name, asset).c_str()));
        s->position = zeq::VEC3(x, y, 1);
        return s;
    }
    RGBA8 pixelAt2d(float x, float y) {
        // Goes through the fixture's mapping from world to surface, so tests can name places in
        // the same units as sprite positions.
        const PIXEL p = pixelOf2d(x, y);
        return readPixel(p.x, p.y);
    }
};

TEST_F(SpriteRenderTest, DrawsItsTextureAtItsPositionAndSkipsWhatIsOffScreen) {
    asset_writer::ASSET asset = render_test::spriteAsset({colourName(kRed)});
    asset.animations.push_back(asset_writer::animation("still", 0, 0, 1, 0));
    zeq::SPRITE* left = sprite("red.spt", asset, -16, 8);
    zeq::SPRITE* right = make<zeq::SPRITE>(false, false);
    // Loads the file that the sprite() call above has just written, so that call must come first.
    ASSERT_TRUE(right->load(dir.file("red.spt").c_str()));
    right->position = zeq::VEC3(12, -10, 1);
    zeq::SPRITE* away = make<zeq::SPRITE>(false, false);
    ASSERT_TRUE(away->load(dir.file("red.spt").c_str()));
    // Far outside the view on x; it is loaded like the others, so only its position can keep it
    // from being drawn.
    away->position = zeq::VEC3(1000, 0, 1);
    EXPECT_EQ(left->getMesh(), right->getMesh()) << "sprites of one file share the asset";
    frame();

    EXPECT_TRUE(pixelNear(pixelAt2d(-16, 8), colourPixel(kRed), kTolerance));
    // One unit inside the right and lower edges of the left sprite (world y grows upwards).
    // Together with the check one unit past the right edge, this pins the size of the quad and not
    // just its centre.
    EXPECT_TRUE(pixelNear(pixelAt2d(-16 + kSpriteHalf - 1, 8 - kSpriteHalf + 1), colourPixel(kRed), kTolerance));
    EXPECT_TRUE(pixelNear(pixelAt2d(-16 + kSpriteHalf + 1, 8), kCleared, 0)) << "only the quad is drawn";
    EXPECT_TRUE(pixelNear(pixelAt2d(12, -10), colourPixel(kRed), kTolerance));
    EXPECT_TRUE(pixelNear(pixelAt2d(0, 0), kCleared, 0));
    EXPECT_FALSE(away->isRender) << "off screen";
    EXPECT_TRUE(left->isRender);
    // Three sprites are loaded but the count is two: the one off screen must not be counted as
    // rendered.
    EXPECT_EQ(2, game->device->count2dRendered);
}

struct PLAY_MODE_CASE {
    // Serves as animation name, file name and test name at once, so it must be unique in its suite
    // and made of characters gtest accepts in a test name.
    const char* name;
    std::int32_t playMode;
    std::int32_t firstFrame;  // the frame a restart puts the animation on
    // Frame drawn in each of the following frames: every frame steps once
    // before it draws.
    std::vector<int> drawn;
};

// gtest finds this by argument-dependent lookup and prints the case's name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const PLAY_MODE_CASE& c, std::ostream* out) { *out << c.name; }

class SpritePlayModeTest : public SpriteRenderTest, public ::testing::WithParamInterface<PLAY_MODE_CASE> {};

TEST_P(SpritePlayModeTest, FramesFollowThePlayModeFromFrameToFrame) {
    const PLAY_MODE_CASE& c = GetParam();
    // Indexed by animation frame, in the same order as the textures given to the asset, so the
    // colour read back tells which frame was drawn.
    const std::uint32_t frameColour[] = {kRed, kGreen, kBlue};
    asset_writer::ASSET asset = render_test::spriteAsset({colourName(kRed), colourName(kGreen), colourName(kBlue)});
    // One step per displayed frame: the interval is the frame time.
    asset.animations.push_back(asset_writer::animation(c.name, 0, 2, kFrameTime, c.playMode));
    zeq::SPRITE* s = sprite(std::string(c.name) + ".spt", asset);
    ASSERT_NE(s->getAnimation(), nullptr);
    // Checked before the first frame() call, since that call already steps the animation. The
    // backward modes start on 2, the last frame.
    EXPECT_EQ(c.firstFrame, s->getAnimation()->indexFrame);
    for (size_t i = 0; i < c.drawn.size(); ++i) {
        frame();
        EXPECT_TRUE(pixelNear(pixelAt2d(0, 0), colourPixel(frameColour[c.drawn[i]]), kTolerance))
            << "frame " << i << " should show animation frame " << c.drawn[i];
    }
}

// Each list starts one step after firstFrame. For backwardLoop the start is 2, so the frames drawn
// are 1, 0, then the wrap to 2, then 1, 0. pingPongOnce goes 1, 2, 1, 0 and rests on 0, while
// pingPongLoop turns round at 0 and climbs again. The repeated last values of the "once" modes
// prove that they stay put.
INSTANTIATE_TEST_SUITE_P(
    Modes, SpritePlayModeTest,
    ::testing::Values(PLAY_MODE_CASE{"paused", 0, 0, {0, 0, 0, 0}},
                      PLAY_MODE_CASE{"forwardOnce", 1, 0, {1, 2, 2, 2}},
                      PLAY_MODE_CASE{"forwardLoop", 2, 0, {1, 2, 0, 1, 2}},
                      PLAY_MODE_CASE{"backwardOnce", 3, 2, {1, 0, 0, 0}},
                      PLAY_MODE_CASE{"backwardLoop", 4, 2, {1, 0, 2, 1, 0}},
                      PLAY_MODE_CASE{"pingPongOnce", 5, 0, {1, 2, 1, 0, 0, 0}},
                      PLAY_MODE_CASE{"pingPongLoop", 6, 0, {1, 2, 1, 0, 1, 2, 1}}),
    [](const ::testing::TestParamInfo<PLAY_MODE_CASE>& info) { return std::string(info.param.name); });

struct EFFECT_CASE {
    const char* name;
    std::uint32_t frameColour;
    asset_writer::EFFECT effect;
    RGBA8 expected;  // worked out from the stage's GLSL
};

void PrintTo(const EFFECT_CASE& c, std::ostream* out) { *out << c.name; }

class SpriteEffectTest : public SpriteRenderTest, public ::testing::WithParamInterface<EFFECT_CASE> {};

TEST_P(SpriteEffectTest, TheStageShapesThePixels) {
    const EFFECT_CASE& c = GetParam();
    asset_writer::ASSET asset = render_test::spriteAsset({colourName(c.frameColour)});
    // A single frame with play mode 0, so the texture stays the same and the stage alone decides
    // the pixel.
    asset_writer::ANIMATION animation = asset_writer::animation(c.name, 0, 0, 1, 0);
    animation.effect = c.effect;
    asset.animations.push_back(animation);
    zeq::SPRITE* s = sprite(std::string(c.name) + ".spt", asset);
    ASSERT_NE(s->getFx(), nullptr);
    frame();
    EXPECT_TRUE(pixelNear(pixelAt2d(0, 0), c.expected, kTolerance));
}

// font.ps: texel.rgb - (1 - colorFont). blend.ps with junctionRemove
// (0, 0, 0, 0.5): c1' = c1 - junctionRemove, colour = mix(c0, c0 * (1 -
// c1'.a) + c1'.rgb * c0.a, c1'.a) + colorAdd; invertSample swaps the two
// textures first.
EFFECT_CASE fontTint() {
    // The texel is (128, 255, 64). Subtracting 1 - colorFont, which is (0, 0.5, 0.75), gives 128
    // for red, about 128 for green, and a negative blue that clamps to 0. Start and end values are
    // equal, so the effect does not change with time.
    return {"fontTint", 0x80FF40, render_test::pixelEffect("font.ps", 0, 1, {{1, 0.5f, 0.25f, 0}}, {{1, 0.5f, 0.25f, 0}}),
            {128, 128, 0, 255}};
}
EFFECT_CASE blendSecondTexture(bool invert) {
    const float swap = invert ? 1.0f : 0.0f;
    // Without the swap c0 is red and c1 is blue, and c1'.a is 1 - 0.5 = 0.5. The inner colour is
    // (0.5, 0, 1), mixing it half and half with red gives (0.75, 0, 0.5), and adding 0.25 green
    // gives (191, 64, 128). With the swap the red and blue results change places.
    const std::vector<asset_writer::SHADER_VALUE> values = {
        {0, 0, 0, 0}, {swap, 0, 0, 0}, {0, 0.25f, 0, 0}, {0, 0, 0, 0.5f}};
    return {invert ? "blendSwapped" : "blend", kRed,
            render_test::pixelEffect("blend.ps", 0, 1, values, values, colourName(kBlue).c_str()),
            invert ? RGBA8{128, 64, 191, 255} : RGBA8{191, 64, 128, 255}};
}

INSTANTIATE_TEST_SUITE_P(Stages, SpriteEffectTest,
                         ::testing::Values(fontTint(), blendSecondTexture(false), blendSecondTexture(true)),
                         [](const ::testing::TestParamInfo<EFFECT_CASE>& info) { return std::string(info.param.name); });

struct BLEND_CASE {
    const char* name;
    std::uint16_t blendState;
    std::int32_t blendOperation;
    RGBA8 expected;
};

void PrintTo(const BLEND_CASE& c, std::ostream* out) { *out << c.name; }

class SpriteBlendTest : public SpriteRenderTest, public ::testing::WithParamInterface<BLEND_CASE> {};

TEST_P(SpriteBlendTest, TheAnimationsBlendFunctionAndEquationMixItWithWhatIsBehind) {
    // Red drawn over an opaque grey clear. Blend state 2 is (destination
    // alpha, one): red * 1 + grey under addition, grey - red under reverse
    // subtraction (alpha 1 - 1 included). Blend state 0 is ordinary alpha
    // blending: opaque red.
    const BLEND_CASE& c = GetParam();
    // The clear must be opaque: blend state 2 multiplies the source by the destination alpha, so
    // over a transparent clear the red would contribute nothing.
    game->device->clearColor = zeq::COLOR(0.5f, 0.5f, 0.5f, 1);
    asset_writer::ASSET asset = render_test::spriteAsset({colourName(kRed)});
    asset_writer::ANIMATION animation = asset_writer::animation(c.name, 0, 0, 1, 0);
    animation.header.blendState = c.blendState;
    // colorFont white leaves the texels as they are.
    animation.effect = render_test::pixelEffect("font.ps", 0, 1, {{1, 1, 1, 0}}, {{1, 1, 1, 0}});
    // The equation is stored with the pixel stage while the blend function is in the animation
    // header, so even the plain alpha case needs an effect. The effect must be assigned before
    // this line writes into it.
    animation.effect->pixel.blendOperation = c.blendOperation;
    asset.animations.push_back(animation);
    sprite(std::string(c.name) + ".spt", asset);
    frame();
    EXPECT_TRUE(pixelNear(pixelAt2d(0, 0), c.expected, kTolerance));
}

// oneAdd: red 255 + 128 clamps to 255, while green and blue keep the grey's 128.
// oneReverseSubtract: red 128 - 255 clamps to 0, green and blue stay 128, and alpha 1 - 1 leaves
// 0.
INSTANTIATE_TEST_SUITE_P(Blending, SpriteBlendTest,
                         ::testing::Values(BLEND_CASE{"alpha", 0, 1, {255, 0, 0, 255}},
                                           BLEND_CASE{"oneAdd", 2, 1, {255, 128, 128, 255}},
                                           BLEND_CASE{"oneReverseSubtract", 2, 3, {0, 128, 128, 0}}),
                         [](const ::testing::TestParamInfo<BLEND_CASE>& info) { return std::string(info.param.name); });

TEST_F(SpriteRenderTest, AMovingEffectVariableChangesThePixelsFrameByFrame) {
    // colorFont from black to white over four frame times, once: white
    // texels show a quarter more of each channel every frame, then stay.
    asset_writer::ASSET asset = render_test::spriteAsset({colourName(kWhite)});
    asset_writer::ANIMATION animation = asset_writer::animation("fadeIn", 0, 0, 1, 0);
    animation.effect = render_test::pixelEffect("font.ps", 1, 4 * kFrameTime, {{0, 0, 0, 0}}, {{1, 1, 1, 0}});
    asset.animations.push_back(animation);
    sprite("fade.spt", asset);
    // After n frames the value is n/4 of 255, rounded: 64, 128, 191, 255. The first drawn frame
    // already shows a quarter because the effect advances before drawing; the fifth proves that it
    // holds its end value.
    for (std::uint8_t expected : {64, 128, 191, 255, 255}) {
        frame();
        EXPECT_TRUE(pixelNear(pixelAt2d(0, 0), {expected, expected, expected, 255}, kTolerance));
    }
}

TEST_F(SpriteRenderTest, AnEndCallbackThatSwitchesAnimationIsDrawnInTheSameFrame) {
    asset_writer::ASSET asset = render_test::spriteAsset({colourName(kRed), colourName(kGreen), colourName(kBlue)});
    // Two frames played forward once: the first update steps to frame 1, the second finds no
    // further frame and ends the animation.
    asset.animations.push_back(asset_writer::animation("once", 0, 1, kFrameTime, 1));
    asset.animations.push_back(asset_writer::animation("after", 2, 2, 1, 0));
    zeq::SPRITE* s = sprite("switch.spt", asset);
    // The callback changes the current animation while the sprite is still being updated, so the
    // update has to carry on with the new animation. Blue after the second frame shows that no
    // stale green frame is drawn in between.
    s->onEndAnimation = [](const char*, zeq::RENDERIZABLE* owner) { owner->getAnimationManager()->setAnimation("after"); };
    frame();  // frame 1 of "once"
    EXPECT_TRUE(pixelNear(pixelAt2d(0, 0), colourPixel(kGreen), kTolerance));
    frame();  // "once" ends in this update
    EXPECT_STREQ("after", s->getNameAnimation());
    EXPECT_TRUE(pixelNear(pixelAt2d(0, 0), colourPixel(kBlue), kTolerance));
}

TEST_F(SpriteRenderTest, ScreenSpriteAtTheScreenCornerIsDrawnWhereTheDeviceMapsThatCorner) {
    asset_writer::ASSET asset = render_test::spriteAsset({colourName(kGreen)});
    asset.animations.push_back(asset_writer::animation("still", 0, 0, 1, 0));
    const std::string path = write("corner.spt", asset);
    // A moved 2D camera moves the world, not the screen.
    game->device->camera.position2d = zeq::VEC2(10, -6);
    // Depths below, at and above zero must all give the same picture, as z must neither move nor
    // hide a screen sprite.
    for (float z : {-50.0f, 0.0f, 0.5f, 300.0f}) {
        SCOPED_TRACE(z);
        // Drops the sprite of the previous depth; if it stayed, its green in the same corner would
        // hide a failure at this depth.
        objects.clear();
        // The second flag is what makes this a screen sprite; the 2D-world sprites above pass
        // false for both.
        zeq::SPRITE* s = make<zeq::SPRITE>(false, true);
        ASSERT_TRUE(s->load(path.c_str()));
        s->position = zeq::VEC3(0, 0, z);
        frame();
        zeq::VEC2 corner;
        // Asks the device where the screen corner lies in the world under the moved camera, so the
        // points below follow the camera.
        game->device->transformeScreen2dToWorld2d_scaled(0, 0, corner);
        // The sprite is centred on the corner, so only its lower right quarter is visible. This
        // point is in the middle of that quarter, and the next one lies a full half-size beyond
        // it.
        const PIXEL inside = pixelOf2d(corner.x + kSpriteHalf / 2, corner.y - kSpriteHalf / 2);
        const PIXEL outside = pixelOf2d(corner.x + kSpriteHalf * 2, corner.y - kSpriteHalf * 2);
        EXPECT_TRUE(pixelNear(readPixel(inside.x, inside.y), colourPixel(kGreen), kTolerance));
        EXPECT_TRUE(pixelNear(readPixel(outside.x, outside.y), kCleared, 0));
        // The top-left pixel of the surface, whatever the camera.
        EXPECT_TRUE(pixelNear(readPixel(0, test_support::glSurfaceHeight() - 1), colourPixel(kGreen), kTolerance));
    }
}

TEST_F(SpriteRenderTest, UnloadedSpriteDrawsNothing) {
    asset_writer::ASSET asset = render_test::spriteAsset({colourName(kRed)});
    asset.animations.push_back(asset_writer::animation("still", 0, 0, 1, 0));
    zeq::SPRITE* released = sprite("red.spt", asset);
    released->release();
    zeq::SPRITE* never = make<zeq::SPRITE>(false, false);
    never->alwaysRenderize = true;  // drawn without the visibility test
    // Covers both ways of being unloaded: released after a load, and not loaded at all. The
    // getters must give null and a direct render() must report false rather than use an asset that
    // is not there.
    for (zeq::SPRITE* s : {released, never}) {
        EXPECT_FALSE(s->isLoaded());
        EXPECT_FALSE(s->isOnFrustum());
        EXPECT_EQ(nullptr, s->getFx());
        EXPECT_EQ(nullptr, s->getFileName());
        EXPECT_EQ(nullptr, s->getInfoPhysics());
        EXPECT_FALSE(s->render());
    }
    // The same two sprites now go through the main loop, and the whole surface is checked, not
    // just the places where they would have been.
    frame();
    EXPECT_EQ(0, game->device->count2dRendered);
    EXPECT_TRUE(test_support::regionNear(0, 0, test_support::glSurfaceWidth(), test_support::glSurfaceHeight(),
                                         kCleared, 0));
}

}  // namespace
