// The head-mounted view on the real GL context: a texture of half the back
// buffer's width and its full height shown on both halves of the screen,
// the two halves holding the same picture of the scene seen from the device
// camera with the proportions a direct draw gives it, and both eyes back
// after a real context loss.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cstdio>
#include <string>
#include <vector>

#include "render-target-fixture.h"
#include "render/hmd.h"
#include "test-assets.h"

namespace {

using test_support::RGBA8;

constexpr std::uint32_t kGreen = 0x00FF00;

// The lit box of a region of framebuffer 0, in surface pixels, inclusive.
struct BOX {
    // The box starts inverted so that the first lit pixel sets all four sides. If nothing is lit,
    // width() gives -1 - 1048576 + 1 = -1048576, so a check for a minimum width fails instead of
    // passing on an empty picture.
    int left = 1 << 20, right = -1, bottom = 1 << 20, top = -1;
    int width() const { return right - left + 1; }
    int height() const { return top - bottom + 1; }
};

class HmdTest : public render_test::RENDER_TARGET_TEST {
protected:
    // The fixture's object list owns the view, so the returned pointer is good only while that
    // list keeps its entry.
    zeq::HMD* view() {
        auto owned = std::make_unique<zeq::HMD>(&scene);
        zeq::HMD* raw = owned.get();
        objects.push_back(std::move(owned));
        return raw;
    }
    zeq::SPRITE* greenSprite() { return colourSprite(kGreen, zeq::VEC3(0, 0, 0), true); }
    // Scans `width` columns from surface column `x` over the full height. The result is in surface
    // columns, not region columns, so boxes from the two halves can be compared directly.
    static BOX greenBox(int x, int width) {
        BOX box;
        const int height = test_support::glSurfaceHeight();
        const std::vector<RGBA8> region = test_support::readRegion(x, 0, width, height);
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column) {
                const RGBA8& p = region[static_cast<size_t>(row * width + column)];
                // Green must be at least 128 and red at most 64, so dimmed edge pixels still count
                // while white or yellow ones do not.
                if (p.g < 128 || p.r > 64) continue;
                box.left = std::min(box.left, x + column);
                box.right = std::max(box.right, x + column);
                box.bottom = std::min(box.bottom, row);
                box.top = std::max(box.top, row);
            }
        return box;
    }
    // Reads the number out of the view's identity string. A string of another form records a
    // failure and gives 0, and the test goes on.
    static unsigned nameNumber(const zeq::HMD& hmd) {
        unsigned n = 0;
        EXPECT_EQ(1, std::sscanf(hmd.fileName.c_str(), "rende2texture|texture_dynamic_%u|", &n)) << hmd.fileName;
        return n;
    }
    // The left and right halves of the surface, pixel by pixel.
    static size_t halvesDiffering() {
        // With an odd surface width the division rounds down and the last column is not compared.
        const int half = test_support::glSurfaceWidth() / 2, height = test_support::glSurfaceHeight();
        const std::vector<RGBA8> left = test_support::readRegion(0, 0, half, height);
        const std::vector<RGBA8> right = test_support::readRegion(half, 0, half, height);
        size_t differing = 0;
        for (size_t i = 0; i < left.size() && i < right.size(); ++i)
            if (!test_support::pixelNear(left[i], right[i], 0)) ++differing;
        // Regions of unequal size add both sizes to the count, so a short read can't come out as 0
        // differences.
        return differing + (left.size() == right.size() ? 0 : left.size() + right.size());
    }
};

TEST_F(HmdTest, IsSizedByTheBackBufferAndLoadsOnce) {
    const int width = test_support::glSurfaceWidth(), height = test_support::glSurfaceHeight();
    zeq::HMD* hmd = view();
    EXPECT_TRUE(hmd->is2dScreen);
    EXPECT_FALSE(hmd->is3d);
    EXPECT_EQ(zeq::TYPE_CLASS_RENDER_TO_TEXTURE, hmd->typeClass);
    ASSERT_TRUE(hmd->load());
    EXPECT_EQ(width / 2, hmd->width);
    EXPECT_EQ(height, hmd->height);
    EXPECT_TRUE(hmd->bufferQuad.isLoadedBuffer());
    EXPECT_TRUE(hmd->bufferQuadRight.isLoadedBuffer());
    EXPECT_TRUE(hmd->alwaysRenderize);
    EXPECT_EQ(nullptr, hmd->getInfoPhysics());
    const unsigned first = nameNumber(*hmd);
    char expected[128];
    std::snprintf(expected, sizeof expected, "rende2texture|texture_dynamic_%u|%d|%d|%d|%d|false", first, width / 2,
                  height, width / 2, height);
    EXPECT_EQ(expected, hmd->fileName);

    // The framebuffer's GL name is kept to show that a repeated load() leaves the same one in
    // place.
    const unsigned frameBuffer = hmd->frameBuffer;
    EXPECT_TRUE(hmd->load());
    EXPECT_EQ(frameBuffer, hmd->frameBuffer) << "nothing made again";
    EXPECT_EQ(expected, hmd->fileName);
    zeq::HMD* second = view();
    ASSERT_TRUE(second->load());
    // The repeated load() on the first view used up a number although it made nothing: if the
    // first load took 5, the repeat took 6 and this view gets 7.
    EXPECT_EQ(first + 2, nameNumber(*second)) << "every load numbers a name";
}

TEST_F(HmdTest, BothHalvesHoldTheScenesPictureWithTheProportionsOfADirectDraw) {
    game->device->camera.position = zeq::VEC3(0, 0, -30);
    zeq::SPRITE* green = greenSprite();
    // The reference picture has to be drawn before the view exists, while the sprite still goes
    // straight to the screen.
    frame();
    const BOX direct = greenBox(0, test_support::glSurfaceWidth());
    ASSERT_GT(direct.width(), 4);

    zeq::HMD* hmd = view();
    ASSERT_TRUE(hmd->load());
    ASSERT_TRUE(hmd->addObject2Render(green));
    frame();
    const int half = test_support::glSurfaceWidth() / 2;
    EXPECT_EQ(0u, halvesDiffering());
    const BOX left = greenBox(0, half), right = greenBox(half, half);
    // Half the width at the same vertical field of view: the same pixels
    // wide and high, had the pass taken the texture's aspect.
    EXPECT_NEAR(direct.width(), left.width(), 1);
    EXPECT_NEAR(direct.height(), left.height(), 1);
    // The bounds are inclusive, hence the + 1: columns 12 to 19 have their centre at (12 + 19 + 1)
    // / 2 = 16, the middle of a half 32 wide.
    EXPECT_NEAR(half / 2.0, (left.left + left.right + 1) / 2.0, 1);
    EXPECT_EQ(left.left + half, right.left);
    EXPECT_EQ(left.bottom, right.bottom);
    // Three quarters of the width is the middle of the right half: 48 on a surface 64 wide.
    EXPECT_FLOAT_EQ(game->device->getScaleBackBufferWidth() * 0.75f, hmd->position.x) << "left at the right eye";
    EXPECT_FLOAT_EQ(game->device->getScaleBackBufferHeight() * 0.5f, hmd->position.y);

    // The view follows the device camera in the same frame.
    game->device->camera.position = zeq::VEC3(-4, 0, -30);
    // Position and focus move by the same -4, so the viewing direction stays the same and the
    // sprite only shifts to the right in the picture.
    game->device->camera.focus = zeq::VEC3(-4, 0, 0);
    frame();
    const BOX moved = greenBox(0, half);
    EXPECT_GT(moved.left, left.left);
    EXPECT_EQ(0u, halvesDiffering());
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

TEST_F(HmdTest, ARealContextLossBringsBothEyesBack) {
    game->device->camera.position = zeq::VEC3(0, 0, -30);
    zeq::SPRITE* green = greenSprite();
    zeq::HMD* hmd = view();
    ASSERT_TRUE(hmd->load());
    ASSERT_TRUE(hmd->addObject2Render(green));
    frame();
    const std::vector<RGBA8> before =
        test_support::readRegion(0, 0, test_support::glSurfaceWidth(), test_support::glSurfaceHeight());

    game->onStop();
    EXPECT_FALSE(hmd->bufferQuad.isLoadedBuffer());
    EXPECT_FALSE(hmd->bufferQuadRight.isLoadedBuffer());
    // Stopping also takes the sprite out of the view's pass, which is why it is added again after
    // the restore.
    EXPECT_FALSE(green->isRender2Texture);
    loseContextAndRestore();
    EXPECT_TRUE(hmd->bufferQuad.isLoadedBuffer());
    EXPECT_TRUE(hmd->bufferQuadRight.isLoadedBuffer());
    EXPECT_NE(0u, hmd->frameBuffer);
    EXPECT_EQ(test_support::glSurfaceWidth() / 2, hmd->width);
    ASSERT_TRUE(hmd->addObject2Render(green));
    frame();
    EXPECT_EQ(0u, halvesDiffering());
    const std::vector<RGBA8> after =
        test_support::readRegion(0, 0, test_support::glSurfaceWidth(), test_support::glSurfaceHeight());
    // Equal sizes are asserted first because the loop below indexes `after` by the length of
    // `before`.
    ASSERT_EQ(before.size(), after.size());
    size_t differing = 0;
    // Pictures from before and after the loss may differ by 1, whereas the two halves of one frame
    // must match exactly.
    for (size_t i = 0; i < before.size(); ++i)
        if (!test_support::pixelNear(before[i], after[i], 1)) ++differing;
    EXPECT_EQ(0u, differing);
}

}  // namespace
