// Render targets on the real GL context: held 2D objects drawn in texture
// pixels and held 3D objects through the target's own camera, the quad
// showing the texture on screen, objects leaving and rejoining the normal
// draw lists, the order of the 2D pass, what a target does with objects when
// it stops or goes away, and a real context loss.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <memory>
#include <optional>

#include "core_zeq/texture.h"
#include "render-target-fixture.h"
#include "support/log-capture.h"
#include "support/surface-fbo.h"
#include "test-assets.h"

namespace {

using render_test::colourPixel;
using render_test::kSpriteHalf;
using render_test::PIXEL;
using test_support::pixelNear;
using test_support::readPixel;
using test_support::RGBA8;

constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00;
constexpr RGBA8 kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255}, kCleared{0, 0, 0, 0};
constexpr unsigned kSide = 32;
constexpr int kTolerance = 2;

class RenderTargetTest : public render_test::RENDER_TARGET_TEST {
protected:
    RGBA8 screenAt2d(float x, float y) {
        const PIXEL p = pixelOf2d(x, y);
        return readPixel(p.x, p.y);
    }
    // The texel a point of the target's 3D pass lands on.
    static PIXEL texelOf3d(const zeq::RENDER_2_TEXTURE& target, const zeq::VEC3& point) {
        zeq::MATRIX view = target.camera3d.matrixView, perspective = target.camera3d.matrixPerspective, vp;
        zeq::MatrixMultiply(&vp, &view, &perspective);
        zeq::VEC3 ndc;
        zeq::vec3TransformCoord(&ndc, &point, &vp);
        return {static_cast<int>((ndc.x + 1) / 2 * target.width), static_cast<int>((ndc.y + 1) / 2 * target.height)};
    }
    void destroy(zeq::RENDERIZABLE* object) {
        for (auto it = objects.begin(); it != objects.end(); ++it)
            if (it->get() == object) {
                objects.erase(it);
                return;
            }
        FAIL() << "not owned by the test";
    }
};

// The quad of the target covers the world's upper right quarter, [0, 32]
// on both axes, so texel (x, y) shows at world (x, y); the held sprite's
// own place, (-8, -8), is outside it.
TEST_F(RenderTargetTest, HeldSpriteAndTextDrawInTexturePixelsAndTheQuadShowsThemOnScreen) {
    zeq::RENDER_2_TEXTURE* t = target(kSide, 16, 16);
    t->clearColor = zeq::COLOR(0, 0, 1, 1);
    zeq::SPRITE* red = colourSprite(kRed, zeq::VEC3(-8, -8, 1));
    zeq::VEC3 at(0, 12, 1);
    zeq::TEXT_DRAW* text = quadFont()->addText("W", at, true, false);
    ASSERT_NE(nullptr, text);
    ASSERT_TRUE(t->addObject2Render(red));
    ASSERT_TRUE(t->addObject2Render(text));
    EXPECT_TRUE(red->isRender2Texture);
    frame();

    // Texture origin in its centre: the sprite's [-12, -4] is texels 4 to 11.
    EXPECT_TRUE(pixelNear(texel(*t, 4, 4), colourPixel(kRed), kTolerance));
    EXPECT_TRUE(pixelNear(texel(*t, 11, 11), colourPixel(kRed), kTolerance));
    EXPECT_TRUE(pixelNear(texel(*t, 12, 8), kBlue, 0));
    EXPECT_TRUE(pixelNear(texel(*t, 3, 8), kBlue, 0));
    // The 12 x 8 letter hangs from the line top at y = 12: texels x 16-27, y 20-27.
    EXPECT_TRUE(pixelNear(texel(*t, 21, 24), kWhite, kTolerance));
    EXPECT_TRUE(pixelNear(texel(*t, 21, 18), kBlue, 0));
    EXPECT_TRUE(pixelNear(texel(*t, 29, 24), kBlue, 0));

    EXPECT_TRUE(pixelNear(screenAt2d(8.5f, 8.5f), colourPixel(kRed), kTolerance)) << "bottom rows at the bottom";
    EXPECT_TRUE(pixelNear(screenAt2d(21.5f, 24.5f), kWhite, kTolerance));
    EXPECT_TRUE(pixelNear(screenAt2d(2.5f, 28.5f), kBlue, 0));
    EXPECT_TRUE(pixelNear(screenAt2d(-8, -8), kCleared, 0)) << "a held object is not drawn on screen";

    ASSERT_TRUE(t->removeObject2Render(red));
    EXPECT_FALSE(red->isRender2Texture);
    frame();
    EXPECT_TRUE(pixelNear(screenAt2d(-8, -8), colourPixel(kRed), kTolerance)) << "given back";
    EXPECT_TRUE(pixelNear(texel(*t, 8, 8), kBlue, 0));
    EXPECT_TRUE(pixelNear(texel(*t, 21, 24), kWhite, kTolerance));
}

TEST_F(RenderTargetTest, HeldThreeDObjectsAreSeenThroughTheTargetsOwnCamera) {
    zeq::RENDER_2_TEXTURE* t = target(kSide, 16, 16);
    zeq::SPRITE* green = colourSprite(kGreen, zeq::VEC3(-8, -8, 0), true);
    ASSERT_TRUE(t->addObject2Render(green));
    ASSERT_EQ(1u, t->lsObject3d.size());
    EXPECT_TRUE(t->lsObject2d.empty());
    t->camera3d.position = zeq::VEC3(-8, -8, -20);
    t->camera3d.focus = zeq::VEC3(-8, -8, 0);
    frame();
    const PIXEL centre = texelOf3d(*t, green->position);
    EXPECT_NEAR(kSide / 2, centre.x, 1);
    EXPECT_TRUE(pixelNear(texel(*t, centre.x, centre.y), colourPixel(kGreen), kTolerance));
    const zeq::MATRIX deviceView = game->device->camera.matrixVP;

    // The eye moves right: the sprite moves left in the texture, by what
    // the target's own projection says.
    t->camera3d.position = zeq::VEC3(-4, -8, -20);
    t->camera3d.focus = zeq::VEC3(-4, -8, 0);
    frame();
    const PIXEL moved = texelOf3d(*t, green->position);
    EXPECT_LT(moved.x, centre.x - 2);
    EXPECT_TRUE(pixelNear(texel(*t, moved.x, moved.y), colourPixel(kGreen), kTolerance));
    const PIXEL inside = texelOf3d(*t, green->position + zeq::VEC3(kSpriteHalf - 0.5f, 0, 0));
    const PIXEL outside = texelOf3d(*t, green->position + zeq::VEC3(kSpriteHalf + 0.5f, 0, 0));
    EXPECT_TRUE(pixelNear(texel(*t, inside.x, inside.y), colourPixel(kGreen), kTolerance));
    EXPECT_TRUE(pixelNear(texel(*t, outside.x, outside.y), kWhite, 0));
    EXPECT_TRUE(pixelNear(texel(*t, kSide - 1 - moved.x, moved.y), kWhite, 0));

    // The device camera is recomputed after the pass: the screen's 3D view
    // is its own, and the sprite is not on it.
    for (unsigned i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(deviceView.data()[i], game->device->camera.matrixVP.data()[i]) << "element " << i;
    const PIXEL onScreen = pixelOf3d(green->position);
    EXPECT_TRUE(pixelNear(readPixel(onScreen.x, onScreen.y), kCleared, 0));
}

TEST_F(RenderTargetTest, TheTwoDPassDrawsTheLargestZFirst) {
    zeq::RENDER_2_TEXTURE* t = target(kSide, 16, 16);
    zeq::SPRITE* red = colourSprite(kRed, zeq::VEC3(0, 0, 5));
    zeq::SPRITE* green = colourSprite(kGreen, zeq::VEC3(0, 0, 1));
    ASSERT_TRUE(t->addObject2Render(green));
    ASSERT_TRUE(t->addObject2Render(red));
    frame();
    EXPECT_TRUE(pixelNear(texel(*t, 16, 16), colourPixel(kGreen), kTolerance)) << "z 1 drawn last";
    red->position.z = 0.5f;
    frame();
    EXPECT_TRUE(pixelNear(texel(*t, 16, 16), colourPixel(kRed), kTolerance));
    EXPECT_EQ(green, t->lsObject2d.front());
}

TEST_F(RenderTargetTest, AnObjectIsHeldOnceByOneTargetAndOnlyItsTargetGivesItBack) {
    test_support::LOG_CAPTURE log;
    zeq::RENDER_2_TEXTURE* first = target(kSide, 16, 16);
    zeq::RENDER_2_TEXTURE* second = target(kSide, -16, -16);
    zeq::SPRITE* red = colourSprite(kRed, zeq::VEC3(0, 0, 1));
    zeq::SPRITE* green = colourSprite(kGreen, zeq::VEC3(0, 0, 1));

    EXPECT_FALSE(first->addObject2Render(nullptr));
    EXPECT_FALSE(first->addObject2Render(first));
    EXPECT_TRUE(log.contains("cannot draw into its own texture"));
    EXPECT_FALSE(first->isRender2Texture);
    EXPECT_TRUE(first->addObject2Render(red));
    EXPECT_TRUE(first->addObject2Render(red));
    EXPECT_EQ(1u, first->lsObject2d.size());
    EXPECT_TRUE(second->addObject2Render(red)) << "held elsewhere: left where it is";
    EXPECT_TRUE(second->lsObject2d.empty());
    EXPECT_FALSE(second->removeObject2Render(red));
    EXPECT_TRUE(red->isRender2Texture);
    EXPECT_FALSE(first->removeObject2Render(green)) << "never added";
    EXPECT_FALSE(green->isRender2Texture);
    EXPECT_FALSE(first->removeObject2Render(nullptr));

    // An object destroyed while held leaves its target's list.
    ASSERT_TRUE(first->addObject2Render(green));
    destroy(green);
    EXPECT_EQ(std::vector<zeq::RENDERIZABLE*>{red}, first->lsObject2d);
    frame();
    EXPECT_TRUE(pixelNear(texel(*first, 16, 16), colourPixel(kRed), kTolerance));
}

TEST_F(RenderTargetTest, StoppingOrDestroyingATargetGivesItsObjectsBack) {
    zeq::RENDER_2_TEXTURE* t = target(kSide, 16, 16);
    zeq::SPRITE* red = colourSprite(kRed, zeq::VEC3(-8, -8, 1));
    ASSERT_TRUE(t->addObject2Render(red));
    const std::string identity = t->fileName;
    t->onStop();
    EXPECT_FALSE(red->isRender2Texture);
    EXPECT_TRUE(t->lsObject2d.empty());
    EXPECT_FALSE(t->isLoaded());
    EXPECT_EQ(0u, t->frameBuffer);
    EXPECT_EQ(identity, t->fileName) << "kept for the restore";
    // The whole engine stops and restores, its texture cache emptied.
    game->forceRestore();
    ASSERT_TRUE(t->isLoaded());
    EXPECT_NE(0u, t->frameBuffer);
    EXPECT_TRUE(t->lsObject2d.empty()) << "the caller adds its objects again";

    ASSERT_TRUE(t->addObject2Render(red));
    destroy(t);
    EXPECT_FALSE(red->isRender2Texture);
    frame();
    EXPECT_TRUE(pixelNear(screenAt2d(-8, -8), colourPixel(kRed), kTolerance));
}

TEST_F(RenderTargetTest, AfterARealContextLossTheTargetDrawsTheSameTexels) {
    zeq::RENDER_2_TEXTURE* t = target(kSide, 16, 16);
    t->clearColor = zeq::COLOR(0, 0, 1, 1);
    zeq::SPRITE* red = colourSprite(kRed, zeq::VEC3(-8, -8, 1));
    zeq::SPRITE* green = colourSprite(kGreen, zeq::VEC3(6, 2, 0), true);
    t->camera3d.position = zeq::VEC3(0, 0, -30);
    ASSERT_TRUE(t->addObject2Render(red));
    ASSERT_TRUE(t->addObject2Render(green));
    frame();
    const std::vector<RGBA8> before = texels(*t);
    const std::string identity = t->fileName;

    game->onStop();
    EXPECT_FALSE(red->isRender2Texture);
    EXPECT_FALSE(green->isRender2Texture);
    loseContextAndRestore();
    ASSERT_TRUE(t->isLoaded());
    EXPECT_NE(0u, t->frameBuffer);
    EXPECT_EQ(identity, t->fileName);
    ASSERT_TRUE(t->addObject2Render(red));
    ASSERT_TRUE(t->addObject2Render(green));
    frame();
    const std::vector<RGBA8> after = texels(*t);
    ASSERT_EQ(before.size(), after.size());
    size_t differing = 0;
    for (size_t i = 0; i < before.size(); ++i)
        if (!pixelNear(before[i], after[i], 1)) ++differing;
    EXPECT_EQ(0u, differing);
    EXPECT_TRUE(pixelNear(screenAt2d(8.5f, 8.5f), colourPixel(kRed), kTolerance));
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

// A host that draws its frames into a frame buffer of its own finds it
// bound again after the target pass, with the frame drawn into it.
TEST_F(RenderTargetTest, TheHostsOwnFrameBufferIsBoundAgainAfterTheTargetPass) {
    std::optional<test_support::SURFACE_FBO> surface(std::in_place, test_support::glSurfaceWidth(),
                                                     test_support::glSurfaceHeight());
    ASSERT_TRUE(surface->complete());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // Making a target binds frame buffers of its own; the host binds its
    // frame buffer before each frame.
    zeq::RENDER_2_TEXTURE* t = target(kSide, 16, 16);
    ASSERT_TRUE(t->addObject2Render(colourSprite(kRed, zeq::VEC3(-8, -8, 1))));
    surface->bind();
    frame();
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<GLint>(surface->name()), bound);
    EXPECT_TRUE(pixelNear(screenAt2d(8.5f, 8.5f), colourPixel(kRed), kTolerance));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_TRUE(pixelNear(screenAt2d(8.5f, 8.5f), kCleared, 0)) << "nothing drawn into framebuffer 0";

    surface.reset();
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

}  // namespace
