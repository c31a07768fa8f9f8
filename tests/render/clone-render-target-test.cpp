// Cloning onto a render target that is already loaded (RENDERIZABLE::clone),
// on the real GL context: the frame buffer and depth buffer the rebuild
// replaces are deleted while their context lives. A target rebuilt under its
// own texture (a copy that outlived its original included) keeps the objects
// it holds and goes on drawing them into it; one given another target's look
// becomes a copy of it and gives its objects back; one given an identity no
// target has is left released, its objects given back too. A real context
// loss afterwards still restores the target as before, holding nothing
// until the game adds its objects again, and the head-mounted view keeps
// its texture and both eyes.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <string>
#include <vector>

#include "core_zeq/texture-manager.h"
#include "core_zeq/texture.h"
#include "render-target-fixture.h"
#include "render/clone.h"
#include "render/hmd.h"
#include "test-assets.h"

namespace {

using render_test::colourPixel;
using test_support::pixelNear;
using test_support::RGBA8;

constexpr std::uint32_t kRed = 0xFF0000, kYellow = 0xFFFF00;
constexpr RGBA8 kBlue{0, 0, 255, 255};
constexpr unsigned kSide = 32;
// The quads are as large as the textures, so texel (x, y) shows at the
// quad's lower left corner plus (x, y).
constexpr float kQuadHalf = kSide / 2.0f;
constexpr int kTolerance = 2;
// GL names are probed from 1 to this; a test makes a few dozen.
constexpr GLuint kProbedNames = 1024;
// The held sprite sits at (-8, -8) of the texture's centred pixels, which
// are texels 4 to 11 on both axes; texel 20 lies outside it.
constexpr int kSpriteTexel = 8, kClearedTexel = 20;

struct TARGET_NAMES {
    int frameBuffers = 0, renderBuffers = 0;
};

TARGET_NAMES liveTargetNames() {
    TARGET_NAMES n;
    for (GLuint name = 1; name <= kProbedNames; ++name) {
        n.frameBuffers += glIsFramebuffer(name) ? 1 : 0;
        n.renderBuffers += glIsRenderbuffer(name) ? 1 : 0;
    }
    return n;
}

class CloneRenderTargetTest : public render_test::RENDER_TARGET_TEST {
protected:
    // A target cleared to blue, its quad over the world's [0, 32] square,
    // holding a red sprite.
    zeq::RENDER_2_TEXTURE* blueTargetHoldingRed() {
        zeq::RENDER_2_TEXTURE* t = target(kSide, kQuadHalf, kQuadHalf);
        t->clearColor = zeq::COLOR(0, 0, 1, 1);
        held = colourSprite(kRed, zeq::VEC3(-8, -8, 1));
        EXPECT_TRUE(t->addObject2Render(held));
        return t;
    }
    RGBA8 screenAt2d(float x, float y) const {
        const render_test::PIXEL p = pixelOf2d(x, y);
        return test_support::readPixel(p.x, p.y);
    }
    // The screen pixel showing texel (at, at) of the quad.
    RGBA8 shownAt(const zeq::RENDER_2_TEXTURE& quad, int at) const {
        return screenAt2d(quad.position.x - kQuadHalf + at, quad.position.y - kQuadHalf + at);
    }
    // The held sprite in the texture, and the texture on the screen.
    void expectHeldSpriteDrawn(const zeq::RENDER_2_TEXTURE& t) {
        frame();
        EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
        ASSERT_NE(nullptr, t.texture);
        EXPECT_EQ(t.texture->idTexture, t.RENDERIZABLE_TO_TARGET::texture) << "drawn into the texture it shows";
        EXPECT_TRUE(pixelNear(texel(t, kSpriteTexel, kSpriteTexel), colourPixel(kRed), kTolerance));
        EXPECT_TRUE(pixelNear(texel(t, kClearedTexel, kClearedTexel), kBlue, 0));
        EXPECT_TRUE(pixelNear(shownAt(t, kSpriteTexel), colourPixel(kRed), kTolerance)) << "the quad shows it";
    }
    // After the rebuild the context holds as many frame and depth buffers
    // as before it, whether or not GL hands the freed names out again.
    static void expectNoBufferLeft(const TARGET_NAMES& before) {
        const TARGET_NAMES after = liveTargetNames();
        EXPECT_EQ(before.frameBuffers, after.frameBuffers);
        EXPECT_EQ(before.renderBuffers, after.renderBuffers);
    }

    zeq::SPRITE* held = nullptr;
};

// Either source gives the target its own identity back: the target itself,
// or a copy showing its texture.
TEST_F(CloneRenderTargetTest, TheReplacedBuffersGoAndTheHeldObjectsStillDrawIntoTheTexture) {
    for (const bool fromCopy : {false, true}) {
        SCOPED_TRACE(fromCopy ? "cloned from a copy" : "cloned from itself");
        zeq::RENDER_2_TEXTURE* t = blueTargetHoldingRed();
        frame();
        zeq::RENDERIZABLE* source = fromCopy ? zeq::clone(&scene, t) : t;
        ASSERT_NE(nullptr, source);
        if (fromCopy) objects.emplace_back(source);
        const zeq::TEXTURE* shown = t->texture;
        const TARGET_NAMES before = liveTargetNames();

        ASSERT_TRUE(source->clone(t));
        expectNoBufferLeft(before);
        EXPECT_EQ(shown, t->texture) << "the texture cached under its name";
        EXPECT_NE(0u, t->frameBuffer);
        EXPECT_TRUE(held->isRender2Texture);
        expectHeldSpriteDrawn(*t);
        t->enableRender = false;
        held->enableRender = false;
        if (fromCopy) source->enableRender = false;
    }
}

// After a loss without its original, a copy made a frame buffer of its own
// and draws into the texture: rebuilt, it keeps doing so.
TEST_F(CloneRenderTargetTest, ACopyThatOutlivedItsOriginalGoesOnDrawingWhatItHolds) {
    zeq::RENDER_2_TEXTURE* original = blueTargetHoldingRed();
    auto* copy = dynamic_cast<zeq::RENDER_2_TEXTURE*>(zeq::clone(&scene, original));
    ASSERT_NE(nullptr, copy);
    objects.emplace_back(copy);
    for (auto it = objects.begin(); it != objects.end(); ++it)
        if (it->get() == original) {
            objects.erase(it);
            break;
        }
    game->onStop();
    loseContextAndRestore();
    ASSERT_NE(0u, copy->frameBuffer);
    copy->clearColor = zeq::COLOR(0, 0, 1, 1);
    ASSERT_TRUE(copy->addObject2Render(held));
    frame();
    const TARGET_NAMES before = liveTargetNames();

    ASSERT_TRUE(copy->clone(copy));
    expectNoBufferLeft(before);
    EXPECT_NE(0u, copy->frameBuffer);
    EXPECT_TRUE(held->isRender2Texture);
    expectHeldSpriteDrawn(*copy);
}

// The target now shows the source's texture, which the source draws into:
// it becomes a copy, so it neither clears that picture nor keeps objects it
// could no longer draw anywhere.
TEST_F(CloneRenderTargetTest, AnotherTargetsLookMakesItACopyThatGivesItsObjectsBack) {
    zeq::RENDER_2_TEXTURE* source = blueTargetHoldingRed();
    zeq::RENDER_2_TEXTURE* t = target(kSide, -kQuadHalf, -kQuadHalf);
    t->clearColor = zeq::COLOR(0, 1, 0, 1);
    const zeq::VEC3 yellowAt(-16, 16, 1);
    zeq::SPRITE* yellow = colourSprite(kYellow, yellowAt);
    ASSERT_TRUE(t->addObject2Render(yellow));
    frame();
    const TARGET_NAMES before = liveTargetNames();

    ASSERT_TRUE(source->clone(t));
    const TARGET_NAMES after = liveTargetNames();
    EXPECT_EQ(before.frameBuffers - 1, after.frameBuffers) << "its own went, and no other was made";
    EXPECT_EQ(before.renderBuffers - 1, after.renderBuffers);
    EXPECT_EQ(0u, t->frameBuffer);
    EXPECT_EQ(source->texture, t->texture);
    EXPECT_FALSE(yellow->isRender2Texture);
    EXPECT_TRUE(t->lsObject2d.empty());
    t->position = zeq::VEC3(-kQuadHalf, -kQuadHalf, 1);
    frame();
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    EXPECT_TRUE(pixelNear(texel(*source, kSpriteTexel, kSpriteTexel), colourPixel(kRed), kTolerance));
    EXPECT_TRUE(pixelNear(texel(*source, kClearedTexel, kClearedTexel), kBlue, 0)) << "not cleared by the copy";
    EXPECT_TRUE(pixelNear(shownAt(*t, kSpriteTexel), colourPixel(kRed), kTolerance))
        << "the copy's quad shows the source's picture";
    EXPECT_TRUE(pixelNear(screenAt2d(yellowAt.x, yellowAt.y), colourPixel(kYellow), kTolerance))
        << "drawn on screen again";
}

// A sprite's file name is no target's identity: the rebuild fails, and the
// target is left released rather than half built.
TEST_F(CloneRenderTargetTest, AnotherKindsIdentityLeavesItReleasedWithItsObjectsGivenBack) {
    zeq::RENDER_2_TEXTURE* t = blueTargetHoldingRed();
    frame();
    const TARGET_NAMES before = liveTargetNames();

    EXPECT_FALSE(held->clone(t));
    const TARGET_NAMES after = liveTargetNames();
    EXPECT_EQ(before.frameBuffers - 1, after.frameBuffers);
    EXPECT_EQ(before.renderBuffers - 1, after.renderBuffers);
    EXPECT_FALSE(t->isLoaded());
    EXPECT_FALSE(held->isRender2Texture);
    frame();
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    EXPECT_TRUE(pixelNear(screenAt2d(held->position.x, held->position.y), colourPixel(kRed), kTolerance));
}

TEST_F(CloneRenderTargetTest, ARealContextLossAfterwardsRestoresItHoldingNothing) {
    zeq::RENDER_2_TEXTURE* t = blueTargetHoldingRed();
    ASSERT_TRUE(t->clone(t));
    game->onStop();
    EXPECT_FALSE(held->isRender2Texture) << "given back by the stop";
    loseContextAndRestore();
    EXPECT_NE(0u, t->frameBuffer);
    EXPECT_TRUE(t->lsObject2d.empty()) << "the caller adds them again";
    EXPECT_FALSE(held->isRender2Texture);
    ASSERT_TRUE(t->addObject2Render(held));
    expectHeldSpriteDrawn(*t);
}

TEST_F(CloneRenderTargetTest, AHeadMountedViewKeepsItsTextureAndBothEyes) {
    auto* view = new zeq::HMD(&scene);
    objects.emplace_back(view);
    ASSERT_TRUE(view->load());
    held = colourSprite(kRed, zeq::VEC3(0, 0, 1));
    ASSERT_TRUE(view->addObject2Render(held));
    frame();
    const zeq::TEXTURE* shown = view->texture;
    const std::string identity = view->fileName;
    const size_t textures = zeq::TEXTURE_MANAGER::getInstance()->lsTexture.size();
    const TARGET_NAMES before = liveTargetNames();

    ASSERT_TRUE(view->clone(view));
    expectNoBufferLeft(before);
    EXPECT_EQ(shown, view->texture) << "no new texture beside the old one";
    EXPECT_EQ(textures, zeq::TEXTURE_MANAGER::getInstance()->lsTexture.size());
    EXPECT_EQ(identity, view->fileName);
    EXPECT_TRUE(view->bufferQuadRight.isLoadedBuffer());
    frame();
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    EXPECT_TRUE(pixelNear(texel(*view, view->width / 2, view->height / 2), colourPixel(kRed), kTolerance));
    const int width = test_support::glSurfaceWidth(), height = test_support::glSurfaceHeight();
    for (const int eye : {width / 4, width * 3 / 4})
        EXPECT_TRUE(pixelNear(test_support::readPixel(eye, height / 2), colourPixel(kRed), kTolerance)) << eye;
}

}  // namespace
