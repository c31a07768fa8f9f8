// The touch tests of a text: its box hangs right of and below its position
// in the 2D world, on the 2D screen and in 3D through the default camera.
#include <gtest/gtest.h>

#include "support/gl-fixture.h"
#include "text-fixture.h"

namespace {

using render_test::PIXEL;

class TextTouchTest : public render_test::TEXT_TEST {
protected:
    // The screen point (y growing downwards) that shows the 2D world point.
    zeq::VEC2 screenOf2d(float x, float y) {
        const PIXEL p = pixelOf2d(x, y);
        return zeq::VEC2(static_cast<float>(p.x), static_cast<float>(test_support::glSurfaceHeight() - p.y));
    }
};

// "WW" measures 27 by 8.
constexpr float kWidth = 27;
constexpr float kQuadHeight = render_test::kQuadHeight;

TEST_F(TextTouchTest, TheWorldBoxHangsBelowAndRightOfThePosition) {
    zeq::VEC3 at(-10, 10, 1);
    zeq::TEXT_DRAW* text = quadFont()->addText("WW", at, true, false);
    ASSERT_NE(nullptr, text);
    ASSERT_FLOAT_EQ(kWidth, text->aabb.x);
    struct POINT_CASE {
        float x, y;
        bool over;
    };
    const POINT_CASE cases[] = {
        {-10 + kWidth / 2, 10 - kQuadHeight / 2, true}, {-8, 8, true},  {-10 + kWidth - 2, 10 - kQuadHeight + 2, true},
        {-10 + kWidth / 2, 10 + 3, false},              {-13, 6, false}, {-10 + kWidth + 3, 6, false},
        {-10 + kWidth / 2, 10 - kQuadHeight - 3, false},
    };
    for (const POINT_CASE& c : cases) {
        const zeq::VEC2 screen = screenOf2d(c.x, c.y);
        EXPECT_EQ(c.over, text->isOver2dw(game->device, screen.x, screen.y)) << c.x << ", " << c.y;
    }
}

TEST_F(TextTouchTest, TheScreenBoxHangsDownTheScreen) {
    zeq::VEC3 at(10, 20, 1);
    zeq::TEXT_DRAW* text = quadFont()->addText("WW", at, false, true);
    ASSERT_NE(nullptr, text);
    EXPECT_TRUE(text->is2dScreen);
    EXPECT_TRUE(text->isOver2ds(game->device, 10 + kWidth / 2, 20 + kQuadHeight / 2));
    EXPECT_TRUE(text->isOver2ds(game->device, 12, 20 + kQuadHeight - 1));
    EXPECT_FALSE(text->isOver2ds(game->device, 12, 20 - 2)) << "above the position";
    EXPECT_FALSE(text->isOver2ds(game->device, 10 + kWidth + 2, 22));
    EXPECT_FALSE(text->isOver2ds(game->device, 8, 22));
}

TEST_F(TextTouchTest, TheRayThroughTheScreenMeetsThe3dBox) {
    zeq::FONT_DRAW* font = quadFont();
    zeq::VEC3 around(-5, 5, 0), aside(10, 5, 0);
    zeq::TEXT_DRAW* hit = font->addText("WW", around, false, false);
    zeq::TEXT_DRAW* miss = font->addText("WW", aside, false, false);
    ASSERT_NE(nullptr, hit);
    ASSERT_NE(nullptr, miss);
    ASSERT_TRUE(hit->is3d);
    // The default camera looks along z at the origin, which the middle of the screen shows.
    const float middleX = test_support::glSurfaceWidth() / 2.0f, middleY = test_support::glSurfaceHeight() / 2.0f;
    EXPECT_TRUE(hit->isOver3d(game->device, middleX, middleY));
    EXPECT_FALSE(miss->isOver3d(game->device, middleX, middleY));
    EXPECT_FALSE(hit->isOver3d(nullptr, middleX, middleY));
}

}  // namespace
