// Render targets given what they cannot use: sizes of 0, sizes past the
// back buffer (clamped) and past what GL allows (refused), a frame buffer
// the driver reports incomplete during the target pass, and a copy built
// from another target's identity string, which shows that target's texture
// but has no frame buffer of its own. Each is logged, leaves no GL error
// pending and lets the frame go on.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <string>

#include "render-target-fixture.h"
#include "core_zeq/texture.h"
#include "support/log-capture.h"
#include "test-assets.h"

namespace {

using render_test::colourPixel;
using render_test::PIXEL;
using test_support::pixelNear;
using test_support::readPixel;
using test_support::RGBA8;

constexpr std::uint32_t kRed = 0xFF0000;
constexpr RGBA8 kCleared{0, 0, 0, 0};
constexpr int kTolerance = 2;
constexpr unsigned kSide = 32;

class RenderTargetInputTest : public render_test::RENDER_TARGET_TEST {
protected:
    RGBA8 screenAt2d(float x, float y) {
        const PIXEL p = pixelOf2d(x, y);
        return readPixel(p.x, p.y);
    }
    static GLint boundFrameBuffer() {
        GLint bound = -1;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        return bound;
    }
};

struct BAD_LOAD {
    const char* label;
    unsigned widthTexture, heightTexture;
    const char* name;
    const char* message;
};

void PrintTo(const BAD_LOAD& c, std::ostream* out) { *out << c.label; }

class RenderTargetBadLoadTest : public RenderTargetInputTest, public ::testing::WithParamInterface<BAD_LOAD> {};

TEST_P(RenderTargetBadLoadTest, FailsWithAMessageAndTheFrameGoesOn) {
    const BAD_LOAD& c = GetParam();
    zeq::SPRITE* red = colourSprite(kRed, zeq::VEC3(-8, -8, 1));
    zeq::RENDER_2_TEXTURE* t = make<zeq::RENDER_2_TEXTURE>(false, false);
    test_support::LOG_CAPTURE log;
    EXPECT_FALSE(t->load(kSide, kSide, c.widthTexture, c.heightTexture, c.name, false, nullptr));
    EXPECT_TRUE(log.contains(c.message)) << "logged: " << (log.lines().empty() ? "nothing" : log.lines().back().text);
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    EXPECT_FALSE(t->isLoaded());
    EXPECT_EQ(0u, t->frameBuffer);
    EXPECT_TRUE(t->fileName.empty());
    EXPECT_FALSE(t->addObject2Render(red)) << "nothing to draw into";
    EXPECT_FALSE(red->isRender2Texture);
    frame();
    EXPECT_FALSE(t->isRender);
    EXPECT_TRUE(pixelNear(screenAt2d(-8, -8), colourPixel(kRed), kTolerance));
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

INSTANTIATE_TEST_SUITE_P(Cases, RenderTargetBadLoadTest,
                         ::testing::Values(BAD_LOAD{"NoWidth", 0, kSide, "zero-wide", "got 0x32 [zero-wide]"},
                                           BAD_LOAD{"NoHeight", kSide, 0, "flat", "got 32x0 [flat]"},
                                           BAD_LOAD{"NoName", kSide, kSide, nullptr, "got 32x32 [null]"},
                                           BAD_LOAD{"EmptyName", 8, 8, "", "got 8x8 []"}),
                         [](const ::testing::TestParamInfo<BAD_LOAD>& info) { return std::string(info.param.label); });

TEST_F(RenderTargetInputTest, ASizePastTheBackBufferIsClampedAndOnePastGlIsRefused) {
    test_support::LOG_CAPTURE log;
    zeq::RENDER_2_TEXTURE* clamped = make<zeq::RENDER_2_TEXTURE>(false, false);
    int glName = 0;
    ASSERT_TRUE(clamped->load(kSide, kSide, 4096, 4096, "clamped", false, &glName));
    EXPECT_TRUE(log.contains("Dynamic texture textue requested size major then backbuffer."));
    EXPECT_EQ(test_support::glSurfaceWidth(), clamped->width);
    EXPECT_EQ(test_support::glSurfaceHeight(), clamped->height);
    EXPECT_EQ(static_cast<int>(clamped->RENDERIZABLE_TO_TARGET::texture), glName);
    EXPECT_EQ("rende2texture|clamped|32|32|64|64|false", clamped->fileName);
    EXPECT_TRUE(clamped->load(8, 8, 8, 8, "other", true, nullptr)) << "loaded already";
    EXPECT_EQ("rende2texture|clamped|32|32|64|64|false", clamped->fileName);

    // A back buffer larger than GL's limit would let the clamp pass it.
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    const float savedWidth = game->device->backBufferWidth;
    game->device->backBufferWidth = static_cast<float>(largest) * 2;
    zeq::RENDER_2_TEXTURE* huge = make<zeq::RENDER_2_TEXTURE>(false, false);
    EXPECT_FALSE(huge->load(kSide, kSide, static_cast<unsigned>(largest) + 1, 8, "huge", false, nullptr));
    game->device->backBufferWidth = savedWidth;
    EXPECT_TRUE(log.contains("render target [huge] of " + std::to_string(largest + 1) + "x8 is larger than GL allows"));
    EXPECT_FALSE(huge->isLoaded());
    EXPECT_EQ(0u, huge->frameBuffer);
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

// The pass binds the target's frame buffer with the texture it names; a
// texture with no storage makes the frame buffer incomplete.
TEST_F(RenderTargetInputTest, AnIncompleteFrameBufferStopsTheFrameWithAMessage) {
    zeq::RENDER_2_TEXTURE* t = target(kSide, 16, 16);
    zeq::SPRITE* onScreen = colourSprite(kRed, zeq::VEC3(-8, -8, 1));
    const unsigned own = t->RENDERIZABLE_TO_TARGET::texture;
    GLuint empty = 0;
    glGenTextures(1, &empty);
    glBindTexture(GL_TEXTURE_2D, empty);
    glBindTexture(GL_TEXTURE_2D, 0);
    t->RENDERIZABLE_TO_TARGET::texture = empty;
    test_support::LOG_CAPTURE log;
    frame();
    EXPECT_TRUE(log.contains("frame buffer incomplete"));
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    EXPECT_EQ(0, boundFrameBuffer());
    EXPECT_TRUE(pixelNear(screenAt2d(-8, -8), kCleared, 0)) << "nothing more drawn in that frame";
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(test_support::glSurfaceWidth(), viewport[2]);
    EXPECT_EQ(test_support::glSurfaceHeight(), viewport[3]);

    t->RENDERIZABLE_TO_TARGET::texture = own;
    glDeleteTextures(1, &empty);
    frame();
    EXPECT_TRUE(onScreen->isRender);
    EXPECT_TRUE(pixelNear(screenAt2d(-8, -8), colourPixel(kRed), kTolerance)) << "the next frame draws again";
}

// A copy as cloning makes one: constructed, given the identity string,
// restored. It shows the source's texture, frame by frame, but never binds
// a frame buffer of its own (0 would be the screen's).
TEST_F(RenderTargetInputTest, ACopyFromTheIdentityStringShowsTheSourcesTextureAndIsSkippedByThePass) {
    zeq::RENDER_2_TEXTURE* source = target(kSide, 16, 16);
    zeq::SPRITE* red = colourSprite(kRed, zeq::VEC3(-8, -8, 1));
    ASSERT_TRUE(source->addObject2Render(red));
    zeq::RENDER_2_TEXTURE* copy = make<zeq::RENDER_2_TEXTURE>(false, false);
    copy->fileName = source->fileName;
    ASSERT_TRUE(copy->onRestoreDevice());
    EXPECT_EQ(source->texture, copy->texture) << "the texture cached under the name";
    EXPECT_EQ(0u, copy->frameBuffer);
    EXPECT_EQ(0u, copy->depthBuffer);
    EXPECT_EQ(0u, copy->RENDERIZABLE_TO_TARGET::texture);
    EXPECT_EQ(source->fileName, copy->fileName);
    copy->position = zeq::VEC3(-16, -16, 1);
    copy->clearColor = zeq::COLOR(0, 1, 0, 1);

    test_support::LOG_CAPTURE log;
    zeq::SPRITE* other = colourSprite(0x0000FF, zeq::VEC3(0, 0, 1));
    EXPECT_FALSE(copy->addObject2Render(other));
    EXPECT_TRUE(log.contains("has no frame buffer to draw into"));
    EXPECT_FALSE(other->isRender2Texture);
    EXPECT_TRUE(copy->lsObject2d.empty());

    frame();
    EXPECT_TRUE(copy->isRender);
    // Texel (8, 8) shows at world (8, 8) on the source's quad and at
    // (-24, -24) on the copy's.
    EXPECT_TRUE(pixelNear(screenAt2d(8.5f, 8.5f), colourPixel(kRed), kTolerance));
    EXPECT_TRUE(pixelNear(screenAt2d(-23.5f, -23.5f), colourPixel(kRed), kTolerance));
    EXPECT_TRUE(pixelNear(screenAt2d(-20, 20), kCleared, 0)) << "the screen was not cleared to the copy's colour";
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());

    // The source's next picture shows on the copy too.
    red->position = zeq::VEC3(8, 8, 1);
    frame();
    EXPECT_TRUE(pixelNear(screenAt2d(-7.5f, -7.5f), colourPixel(kRed), kTolerance));
    EXPECT_FALSE(pixelNear(screenAt2d(-23.5f, -23.5f), colourPixel(kRed), kTolerance));
}

// A target released and loaded again under its name finds its texture still
// cached (a copy may show it) and gets a frame buffer of its own around it
// again, so it draws what it holds, and the copy shows that too.
TEST_F(RenderTargetInputTest, ATargetLoadedAgainUnderItsNameDrawsIntoItsTextureAgain) {
    zeq::RENDER_2_TEXTURE* source = target(kSide, 16, 16);
    const std::string textureName = source->texture->fileName;
    zeq::RENDER_2_TEXTURE* copy = make<zeq::RENDER_2_TEXTURE>(false, false);
    copy->fileName = source->fileName;
    ASSERT_TRUE(copy->onRestoreDevice());
    copy->position = zeq::VEC3(-16, -16, 1);
    const unsigned shared = source->RENDERIZABLE_TO_TARGET::texture;

    source->release();
    EXPECT_EQ(0u, source->frameBuffer);
    ASSERT_TRUE(source->load(kSide, kSide, kSide, kSide, textureName.c_str(), false, nullptr));
    EXPECT_NE(0u, source->frameBuffer);
    EXPECT_EQ(shared, source->RENDERIZABLE_TO_TARGET::texture) << "the cached texture, not a new one";
    EXPECT_EQ(0u, copy->frameBuffer);
    source->position = zeq::VEC3(16, 16, 1);
    ASSERT_TRUE(source->addObject2Render(colourSprite(kRed, zeq::VEC3(-8, -8, 1))));
    frame();
    EXPECT_TRUE(pixelNear(texel(*source, 8, 8), colourPixel(kRed), kTolerance));
    EXPECT_TRUE(pixelNear(screenAt2d(8.5f, 8.5f), colourPixel(kRed), kTolerance));
    EXPECT_TRUE(pixelNear(screenAt2d(-23.5f, -23.5f), colourPixel(kRed), kTolerance)) << "the copy shows it";
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

// A held object that cannot draw (its asset gone) fails the target's pass,
// and the frame stops there, leaving the screen's frame buffer and viewport.
TEST_F(RenderTargetInputTest, AHeldObjectThatFailsToDrawStopsTheFrame) {
    zeq::RENDER_2_TEXTURE* t = target(kSide, 16, 16);
    zeq::SPRITE* held = colourSprite(kRed, zeq::VEC3(0, 0, 1));
    zeq::SPRITE* onScreen = colourSprite(kRed, zeq::VEC3(-8, -8, 1));
    ASSERT_TRUE(t->addObject2Render(held));
    held->onStop();
    glClear(GL_COLOR_BUFFER_BIT);
    frame();
    EXPECT_TRUE(pixelNear(screenAt2d(-8, -8), kCleared, 0)) << "nothing drawn after the failed pass";
    EXPECT_EQ(0, boundFrameBuffer());
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(test_support::glSurfaceWidth(), viewport[2]);
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());

    ASSERT_TRUE(t->removeObject2Render(held));
    frame();
    EXPECT_TRUE(onScreen->isRender);
    EXPECT_TRUE(pixelNear(screenAt2d(-8, -8), colourPixel(kRed), kTolerance));
}

// The restore walks the 2D world before the 2D screen: the copy below is
// rebuilt first and makes the texture, but its original takes the frame
// buffer over and stays the target its objects are drawn into.
TEST_F(RenderTargetInputTest, AfterAContextLossTheOriginalKeepsTheFrameBufferWhicheverIsRestoredFirst) {
    zeq::RENDER_2_TEXTURE* source = make<zeq::RENDER_2_TEXTURE>(false, true);
    ASSERT_TRUE(source->load(kSide, kSide, kSide, kSide, "screen-target", false, nullptr));
    zeq::RENDER_2_TEXTURE* copy = make<zeq::RENDER_2_TEXTURE>(false, false);
    copy->fileName = source->fileName;
    ASSERT_TRUE(copy->onRestoreDevice());
    copy->position = zeq::VEC3(-16, -16, 1);
    ASSERT_EQ(0u, copy->frameBuffer);

    game->onStop();
    loseContextAndRestore();
    EXPECT_NE(0u, source->frameBuffer);
    EXPECT_EQ(0u, copy->frameBuffer);
    EXPECT_EQ(source->texture, copy->texture);
    zeq::SPRITE* red = colourSprite(kRed, zeq::VEC3(-8, -8, 1));
    EXPECT_TRUE(source->addObject2Render(red));
    EXPECT_FALSE(copy->addObject2Render(colourSprite(0x0000FF, zeq::VEC3(0, 0, 1))));
    frame();
    EXPECT_TRUE(pixelNear(texel(*source, 8, 8), colourPixel(kRed), kTolerance));
    EXPECT_TRUE(pixelNear(screenAt2d(-23.5f, -23.5f), colourPixel(kRed), kTolerance)) << "the copy shows it";
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

// Without its original the copy made the texture itself and is a target
// of its own from then on.
TEST_F(RenderTargetInputTest, ACopyWhoseOriginalIsGoneBecomesATargetOfItsOwnAfterALoss) {
    zeq::RENDER_2_TEXTURE* source = target(kSide, 16, 16);
    zeq::RENDER_2_TEXTURE* copy = make<zeq::RENDER_2_TEXTURE>(false, false);
    copy->fileName = source->fileName;
    ASSERT_TRUE(copy->onRestoreDevice());
    copy->position = zeq::VEC3(-16, -16, 1);
    objects.erase(objects.begin());
    game->onStop();
    loseContextAndRestore();
    EXPECT_NE(0u, copy->frameBuffer);
    ASSERT_TRUE(copy->addObject2Render(colourSprite(kRed, zeq::VEC3(-8, -8, 1))));
    frame();
    EXPECT_TRUE(pixelNear(screenAt2d(-23.5f, -23.5f), colourPixel(kRed), kTolerance));
}

}  // namespace
