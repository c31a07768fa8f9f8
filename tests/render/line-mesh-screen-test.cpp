// Outlines on the 2D screen, drawn by the main loop: a 2D-screen text
// stands at its top-left corner with screen y growing downwards, so its
// outline is centred below and to the right of that corner, on the rows
// of the letters the text draws.
#include <gtest/gtest.h>

#include <vector>

#include "render-fixture.h"
#include "render/font.h"
#include "render/line-mesh.h"
#include "support/gl-fixture.h"
#include "text-fixture.h"

namespace render_test {
namespace {

using test_support::RGBA8;

const RGBA8 kLineRed{255, 0, 0, 255};

class LINE_MESH_SCREEN_TEST : public TEXT_TEST {
protected:
    // Framebuffer pixel of a 2D-screen point.
    PIXEL screenPixel(float x, float y) const {
        zeq::VEC2 world;
        game->device->transformeScreen2dToWorld2d_scaled(x, y, world);
        return pixelOf2d(world.x, world.y);
    }
    // Whether the pixel of a screen point, or one next to it, is the lines' red.
    bool redNear(float x, float y) const {
        const PIXEL p = screenPixel(x, y);
        for (const RGBA8& pixel : test_support::readRegion(p.x - 1, p.y - 1, 3, 3))
            if (test_support::pixelNear(pixel, kLineRed, kTolerance)) return true;
        return false;
    }
};

TEST_F(LINE_MESH_SCREEN_TEST, AScreenTextIsOutlinedOnTheRowsOfItsLettersBelowItsCorner) {
    // Quad letters A (10) and B (6) one line high, the top-left corner 10
    // from the left and 14 from the top of the screen.
    zeq::VEC3 corner(10, 14, 1);
    zeq::TEXT_DRAW* text = quadFont()->addText("AB", corner, true, true);
    ASSERT_NE(nullptr, text);
    frame();
    const INK letters = ink();
    ASSERT_FALSE(letters.empty());
    float w = 0, h = 0;
    ASSERT_TRUE(text->getWidthHeight(&w, &h));
    ASSERT_FLOAT_EQ(kQuadHeight, h);

    zeq::LINE_MESH* outline = make<zeq::LINE_MESH>(false, true);
    outline->drawBounding(text, false);
    EXPECT_FLOAT_EQ(corner.x + w / 2, outline->position.x);
    EXPECT_FLOAT_EQ(corner.y + h / 2, outline->position.y) << "screen y grows downwards";
    frame();
    const float left = corner.x, right = corner.x + w, top = corner.y, bottom = corner.y + h;
    for (const float x : {left, (left + right) / 2, right}) {
        EXPECT_TRUE(redNear(x, top)) << "top edge at " << x;
        EXPECT_TRUE(redNear(x, bottom)) << "bottom edge at " << x;
    }
    EXPECT_TRUE(redNear(left, (top + bottom) / 2));
    EXPECT_TRUE(redNear(right, (top + bottom) / 2));
    EXPECT_FALSE(redNear((left + right) / 2, top - h)) << "not a line height higher";

    // The letters fill the outline's rows. Across, the outline starts at
    // the corner, while a screen text's letters hang a quarter of their
    // first letter to the left of it; they end inside the outline.
    const PIXEL topLeft = screenPixel(left, top), bottomRight = screenPixel(right, bottom);
    EXPECT_NEAR(topLeft.y, letters.top + 1, 1);
    EXPECT_NEAR(bottomRight.y, letters.bottom, 1);
    EXPECT_FLOAT_EQ(10 / 4.0f, text->firstLetterShift) << "A is 10 wide";
    EXPECT_NEAR(topLeft.x - text->firstLetterShift, letters.left, 1);
    EXPECT_GE(bottomRight.x, letters.right + 1);
}

}  // namespace
}  // namespace render_test
