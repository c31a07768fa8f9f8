// Clones of render targets on the real GL context: the copy is a quad that
// shows its source's texture as the source draws into it frame by frame,
// holds nothing and has no frame buffer, so the target pass leaves the
// screen alone for it; once the source and the context are gone the copy is
// a target of its own, cleared to its source's colour. A head-mounted
// view's copy is one quad of the view's texture.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <vector>

#include "clone-fixture.h"
#include "core_zeq/device.h"
#include "render/clone.h"
#include "render/hmd.h"
#include "render/render-2-texture.h"
#include "render/sprite.h"
#include "test-assets.h"

namespace {

using render_test::litPixels;
using test_support::pixelNear;
using test_support::RGBA8;

// The quad is 24 world units a side and its texture 32 texels, so the picture is scaled when
// shown. The lit area checked after a context loss follows the quad's side, not the texture's.
constexpr unsigned kQuadSide = 24, kTextureSide = 32;
constexpr RGBA8 kTargetGreen{0, 255, 0, 255}, kScreenBlack{0, 0, 0, 255};

class CloneTargetTest : public render_test::CLONE_TEST {
protected:
    // A target cleared to green, its quad off the origin, drawing a blue
    // sprite at its centre.
    void SetUp() override {
        CLONE_TEST::SetUp();
        target = make<zeq::RENDER_2_TEXTURE>(false, false);
        ASSERT_TRUE(target->load(kQuadSide, kQuadSide, kTextureSide, kTextureSide, "clone-target", false, nullptr));
        target->clearColor = zeq::COLOR(0, 1, 0, 1);
        // The quad spans x -26 to -2 and y -2 to 22, leaving the origin uncovered. The held sprite
        // is at (0, 0) of the texture, so blue at (-14, 10) means it went through the texture;
        // drawn straight to the screen it would show at the origin.
        target->position = zeq::VEC3(-14, 10, 1);
        held = spriteOnThirdAnimation();
        held->position = zeq::VEC3(0, 0, 1);
        held->angle = zeq::VEC3(0, 0, 0);
        ASSERT_TRUE(target->addObject2Render(held));
    }

    // ASSERT needs a void function, so a copy of the wrong kind gives a failed EXPECT and null
    // here, and each test asserts on the result before using it.
    zeq::RENDER_2_TEXTURE* cloneTarget() {
        auto* copy = dynamic_cast<zeq::RENDER_2_TEXTURE*>(own(zeq::clone(&scene, target)));
        EXPECT_NE(nullptr, copy);
        return copy;
    }

    RGBA8 pixelAtWorld(float x, float y) const {
        const render_test::PIXEL p = pixelOf2d(x, y);
        return test_support::readPixel(p.x, p.y);
    }

    zeq::RENDER_2_TEXTURE* target = nullptr;
    zeq::RENDERIZABLE* held = nullptr;
};

TEST_F(CloneTargetTest, ShowsTheSourcesTextureFrameByFrameAndHoldsNothing) {
    const std::vector<RGBA8> drawn = framePicture();
    ASSERT_TRUE(pixelNear(pixelAtWorld(target->position.x, target->position.y), render_test::colourPixel(0x0000FF),
                          render_test::kTolerance))
        << "the held sprite shows in the quad's centre";

    zeq::RENDER_2_TEXTURE* copy = cloneTarget();
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(target->texture, copy->texture) << "one texture, under one name";
    EXPECT_EQ(0u, copy->frameBuffer);
    EXPECT_EQ(0u, copy->depthBuffer);
    EXPECT_EQ(0u, copy->RENDERIZABLE_TO_TARGET::texture);
    EXPECT_TRUE(copy->lsObject2d.empty());
    EXPECT_TRUE(copy->lsObject3d.empty());
    EXPECT_EQ(target->fileName, copy->fileName);
    EXPECT_FALSE(copy->addObject2Render(held)) << "nothing can be drawn into a texture it has no frame buffer for";

    target->hideQuad = true;
    EXPECT_EQ(0u, differing(drawn, framePicture())) << "the copy's quad alone shows the same";
    // The target's own quad is still hidden, so the move can reach the screen only through the
    // copy's quad.
    held->position.x += 6;
    const std::vector<RGBA8> moved = framePicture();
    EXPECT_NE(0u, differing(drawn, moved)) << "the source drew the moved sprite and the copy shows it";
    target->hideQuad = false;
    copy->enableRender = false;
    EXPECT_EQ(0u, differing(moved, framePicture())) << "what the source's own quad shows";
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

TEST_F(CloneTargetTest, TheTargetPassLeavesTheScreenAloneForTheCopy) {
    zeq::RENDER_2_TEXTURE* copy = cloneTarget();
    ASSERT_NE(nullptr, copy);
    copy->position = zeq::VEC3(14, -10, 1);
    target->clearColor = zeq::COLOR(1, 0, 0, 1);
    // Frame buffer 0 is the screen in GL, so a copy taking part in the target pass would clear the
    // screen itself. It is given red too, so that such a clear would show.
    copy->clearColor = zeq::COLOR(1, 0, 0, 1);
    // Only the pass could then paint the screen red.
    game->device->clearEachFrame = false;
    // The device no longer clears, so the test supplies the black start and the empty depth
    // buffer. Alpha is 1 because the corners must equal kScreenBlack with tolerance 0.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    frame();
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    // Both quads stay within 26 units of the origin on either axis, so these corners show the bare
    // screen.
    for (const zeq::VEC2& corner : {zeq::VEC2(-31, -31), zeq::VEC2(31, 31), zeq::VEC2(-31, 31), zeq::VEC2(31, -31)})
        EXPECT_TRUE(pixelNear(pixelAtWorld(corner.x, corner.y), kScreenBlack, 0)) << corner.x << ", " << corner.y;
    EXPECT_TRUE(pixelNear(pixelAtWorld(copy->position.x + 10, copy->position.y + 10), RGBA8{255, 0, 0, 255},
                          render_test::kTolerance))
        << "the copy's quad shows the red the source's texture was cleared to";
}

TEST_F(CloneTargetTest, OutlivesItsSourceAndTheContextAsATargetOfItsOwn) {
    zeq::RENDER_2_TEXTURE* copy = cloneTarget();
    ASSERT_NE(nullptr, copy);
    // Both go before the stop, so the restore finds no source to take the texture from. Neither
    // pointer may be used after this.
    destroy(target);
    destroy(held);
    game->onStop();
    loseContextAndRestore();
    const std::vector<RGBA8> after = framePicture();
    EXPECT_NE(0u, copy->frameBuffer) << "nothing else has the texture now";
    // The test never sets the copy's clearColor, so this green was taken over from the source by
    // the clone.
    EXPECT_TRUE(pixelNear(pixelAtWorld(copy->position.x, copy->position.y), kTargetGreen, render_test::kTolerance));
    // At one pixel to a world unit the quad lights 24 x 24 = 576 pixels; the slack of 4 x 24 = 96
    // allows one row of pixels along each edge.
    EXPECT_NEAR(static_cast<double>(kQuadSide * kQuadSide), static_cast<double>(litPixels(after)), 4.0 * kQuadSide)
        << "only its quad is lit";
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

TEST_F(CloneTargetTest, ThroughAContextLossWithBothAliveTheSourceStaysTheTarget) {
    zeq::RENDER_2_TEXTURE* copy = cloneTarget();
    ASSERT_NE(nullptr, copy);
    copy->position = zeq::VEC3(14, -10, 1);
    game->onStop();
    loseContextAndRestore();
    frame();
    EXPECT_NE(0u, target->frameBuffer) << "restored first, as it was registered first";
    EXPECT_EQ(0u, copy->frameBuffer);
    EXPECT_EQ(target->texture, copy->texture);
    // The points read are (-4, 20) and (24, 0), each 2 units inside its quad's corner, as half a
    // side is 12.
    for (const zeq::RENDER_2_TEXTURE* quad : {target, copy})
        EXPECT_TRUE(pixelNear(pixelAtWorld(quad->position.x + 10, quad->position.y + 10), kTargetGreen,
                              render_test::kTolerance));
}

TEST_F(CloneTargetTest, AHeadMountedViewsCopyIsOneQuadOfItsTexture) {
    // The target would add its own quad to the picture, and it still holds the sprite the view is
    // to take.
    destroy(target);
    auto* view = new zeq::HMD(&scene);
    objects.emplace_back(view);
    ASSERT_TRUE(view->load());
    ASSERT_TRUE(view->addObject2Render(held));
    const std::vector<RGBA8> both = framePicture();

    zeq::RENDERIZABLE* copy = own(zeq::clone(&scene, view));
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(nullptr, dynamic_cast<zeq::HMD*>(copy));
    auto* quad = dynamic_cast<zeq::RENDER_2_TEXTURE*>(copy);
    ASSERT_NE(nullptr, quad);
    EXPECT_EQ(view->texture, quad->texture);
    EXPECT_TRUE(copy->is2dScreen);

    view->enableRender = false;
    const std::vector<RGBA8> one = framePicture();
    const int width = static_cast<int>(game->device->backBufferWidth);
    const int height = static_cast<int>(game->device->backBufferHeight);
    size_t leftLit = 0, rightDiffering = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Pictures are stored row by row: on a screen 64 wide, pixel (40, 1) is entry 104 and
            // belongs to the right half, which starts at x = 32.
            const size_t i = static_cast<size_t>(y * width + x);
            if (x < width / 2)
                leftLit += litPixels({one[i]});
            else
                rightDiffering += pixelNear(one[i], both[i], 1) ? 0 : 1;
        }
    // Without this, two black pictures would pass both checks below.
    EXPECT_GT(litPixels(both), 0u);
    EXPECT_EQ(0u, leftLit) << "one quad, where the view left its place: the right eye's";
    EXPECT_EQ(0u, rightDiffering) << "showing what the view's right eye showed";
}

}  // namespace
