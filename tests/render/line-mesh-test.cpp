// Line meshes drawn by the main loop on the real GL context: a polyline on
// the 2D screen passes through its screen points, outlines of a sprite and
// of a text trace their bounds, the same pixels come back after a real loss
// of the context, and refused input draws nothing.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "render-fixture.h"
#include "render/font.h"
#include "render/line-mesh.h"
#include "render/sprite.h"
#include "support/gl-fixture.h"
#include "test-assets.h"
#include "text-fixture.h"

namespace {

using render_test::colourName;
using render_test::colourPixel;
using render_test::kSpriteHalf;
using render_test::kTolerance;
using render_test::PIXEL;
using test_support::readRegion;
using test_support::readSurface;
using test_support::RGBA8;
using zeq::LINE_MESH;
using zeq::VEC3;

constexpr std::uint32_t kGreen = 0x00FF00;
const RGBA8 kLineRed{255, 0, 0, 255};
// A one-pixel line on a pixel boundary may light either neighbour.
constexpr int kReach = 1;

class LineMeshTest : public render_test::TEXT_TEST {
protected:
    // Whether a pixel within kReach of `p` is the lines' red.
    bool redNear(PIXEL p) {
        const int side = 2 * kReach + 1;
        for (const RGBA8& pixel : readRegion(p.x - kReach, p.y - kReach, side, side))
            if (test_support::pixelNear(pixel, kLineRed, kTolerance)) return true;
        return false;
    }
    bool redNear2d(float x, float y) { return redNear(pixelOf2d(x, y)); }
    // Framebuffer pixel of a 2D-screen point: screen y grows downwards.
    PIXEL screenPixel(float x, float y) {
        zeq::VEC2 world;
        game->device->transformeScreen2dToWorld2d_scaled(x, y, world);
        return pixelOf2d(world.x, world.y);
    }
    int redPixels() {
        int count = 0;
        for (const RGBA8& pixel : readSurface())
            count += test_support::pixelNear(pixel, kLineRed, kTolerance) ? 1 : 0;
        return count;
    }
    zeq::SPRITE* greenSprite(float x, float y) {
        asset_writer::ASSET asset = render_test::spriteAsset({colourName(kGreen)});
        asset.animations.push_back(asset_writer::animation("still", 0, 0, 1, 0));
        zeq::SPRITE* s = make<zeq::SPRITE>(false, false);
        EXPECT_TRUE(s->load(write("green.spt", asset).c_str()));
        s->position = VEC3(x, y, 1);
        return s;
    }
    // The corners and edge middles of the box of half size (hw, hh) at (x, y) are red.
    void expectOutline(float x, float y, float hw, float hh) {
        EXPECT_TRUE(redNear2d(x - hw, y - hh));
        EXPECT_TRUE(redNear2d(x + hw, y + hh));
        EXPECT_TRUE(redNear2d(x - hw, y));
        EXPECT_TRUE(redNear2d(x + hw, y));
        EXPECT_TRUE(redNear2d(x, y - hh));
        EXPECT_TRUE(redNear2d(x, y + hh));
        EXPECT_FALSE(redNear2d(x, y)) << "only the edges are drawn";
    }
    // A screen polyline of three points: along the top, then down the right.
    LINE_MESH* screenPolyline() {
        LINE_MESH* lines = make<LINE_MESH>(false, true);
        EXPECT_EQ(0u, lines->add({VEC3(8, 8, 0), VEC3(56, 8, 0), VEC3(56, 40, 0)}));
        return lines;
    }
    void expectScreenPolyline() {
        EXPECT_TRUE(redNear(screenPixel(8, 8)));
        EXPECT_TRUE(redNear(screenPixel(32, 8)));
        EXPECT_TRUE(redNear(screenPixel(56, 24)));
        EXPECT_TRUE(redNear(screenPixel(56, 40)));
        EXPECT_FALSE(redNear(screenPixel(32, 32)));
        EXPECT_FALSE(redNear(screenPixel(32, 56))) << "screen y is not mirrored";
    }
};

TEST_F(LineMeshTest, ScreenPolylinePassesThroughItsScreenPointsWithYStoredFlipped) {
    LINE_MESH* lines = screenPolyline();
    ASSERT_EQ(3u, lines->getTotalPoints(0));
    EXPECT_FLOAT_EQ(-8, lines->lsLines[0]->getArray()[0].y);
    EXPECT_FLOAT_EQ(-40, lines->lsLines[0]->getArray()[2].y);
    EXPECT_EQ(0u, lines->getTotalPoints(lines->getTotalLines())) << "one past the last polyline";
    frame();
    expectScreenPolyline();
}

TEST_F(LineMeshTest, OutlinesASpriteAndReplacesTheOutlineWhenDrawnAgain) {
    zeq::SPRITE* sprite = greenSprite(-10, 6);
    LINE_MESH* outline = make<LINE_MESH>(false, false);
    outline->drawBounding(sprite, true);
    sprite->position = VEC3(8, -12, 1);
    outline->drawBounding(sprite, true);
    EXPECT_EQ(1u, outline->getTotalLines());
    ASSERT_EQ(5u, outline->getTotalPoints(0));
    EXPECT_FLOAT_EQ(8, outline->position.x);
    EXPECT_FLOAT_EQ(-12, outline->position.y);
    frame();
    expectOutline(8, -12, kSpriteHalf, kSpriteHalf);
    EXPECT_FALSE(redNear2d(-10, 6 + kSpriteHalf)) << "the first outline is gone";
}

TEST_F(LineMeshTest, OutlinesATextAroundItsCentre) {
    // Quad letters A (10) and B (6) one line high, the top-left corner at (-20, 20).
    VEC3 corner(-20, 20, 1);
    zeq::TEXT_DRAW* text = quadFont()->addText("AB", corner, true, false);
    ASSERT_NE(nullptr, text);
    LINE_MESH* outline = make<LINE_MESH>(false, false);
    outline->drawBounding(text, false);
    float w = 0, h = 0;
    ASSERT_TRUE(text->getWidthHeight(&w, &h));
    EXPECT_GE(w, 16) << "A and B side by side";
    EXPECT_FLOAT_EQ(render_test::kQuadHeight, h);
    EXPECT_FLOAT_EQ(-20 + w / 2, outline->position.x);
    EXPECT_FLOAT_EQ(20 - h / 2, outline->position.y);
    frame();
    expectOutline(-20 + w / 2, 20 - h / 2, w / 2, h / 2);
}

TEST_F(LineMeshTest, OutlinesAFlat3dObjectAsABoxTwoUnitsDeep) {
    asset_writer::ASSET asset = render_test::spriteAsset({colourName(kGreen)});
    asset.animations.push_back(asset_writer::animation("still", 0, 0, 1, 0));
    zeq::SPRITE* flat = make<zeq::SPRITE>(true, false);
    ASSERT_TRUE(flat->load(write("flat.spt", asset).c_str()));
    flat->position = VEC3(1, 2, 3);
    LINE_MESH* box = make<LINE_MESH>(true, false);
    box->drawBounding(flat, true);
    float w = 0, h = 0, d = 0;
    flat->getAABB(&w, &h, &d);
    const float halfDepth = d > 0 ? d / 2 : 1;
    ASSERT_EQ(16u, box->getTotalPoints(0));
    const VEC3* points = box->lsLines[0]->getArray();
    EXPECT_FLOAT_EQ(-halfDepth, points[0].z);
    EXPECT_FLOAT_EQ(halfDepth, points[5].z);
    EXPECT_FLOAT_EQ(w / 2, points[2].x);
    EXPECT_FLOAT_EQ(h / 2, points[2].y);
    EXPECT_FLOAT_EQ(3, box->position.z) << "a 3D line mesh takes the object's z too";
}

TEST_F(LineMeshTest, DrawsTheSamePixelsAfterTheContextIsLost) {
    screenPolyline();
    zeq::SPRITE* sprite = greenSprite(-12, -12);
    LINE_MESH* outline = make<LINE_MESH>(false, false);
    outline->drawBounding(sprite, true);
    // What a host does when its context goes: every drawable stops first.
    game->onStop();
    EXPECT_EQ(0u, outline->lsLines[0]->idBuffer);
    EXPECT_EQ(5u, outline->getTotalPoints(0)) << "the points are kept";
    loseContextAndRestore();
    frame();
    expectScreenPolyline();
    expectOutline(-12, -12, kSpriteHalf, kSpriteHalf);
}

TEST_F(LineMeshTest, RefusedInputDrawsNothing) {
    LINE_MESH* lines = make<LINE_MESH>(false, false);
    EXPECT_EQ(LINE_MESH::kBadIndex, lines->add({}));
    EXPECT_FALSE(lines->isLoaded());
    EXPECT_FALSE(lines->isOnFrustum());
    lines->drawBounding(nullptr, true);
    EXPECT_EQ(0u, lines->getTotalLines());
    EXPECT_EQ(LINE_MESH::kBadIndex, lines->set({VEC3(0, 0, 0), VEC3(10, 0, 0)}, 0)) << "no polyline 0";
    ASSERT_EQ(0u, lines->add({VEC3(-20, 0, 0), VEC3(20, 0, 0)}));
    EXPECT_EQ(LINE_MESH::kBadIndex, lines->set({}, 0));
    EXPECT_EQ(2u, lines->getTotalPoints(0)) << "a refused set keeps the old points";
    lines->release();
    frame();
    EXPECT_EQ(0, redPixels());
}

TEST_F(LineMeshTest, IsOnFrustumWithEveryPointOffScreen) {
    LINE_MESH* lines = make<LINE_MESH>(false, false);
    ASSERT_EQ(0u, lines->add({VEC3(1000, 1000, 0), VEC3(2000, 1000, 0)}));
    EXPECT_TRUE(lines->isOnFrustum());
    frame();
    EXPECT_TRUE(lines->isRender);
    EXPECT_EQ(0, redPixels());
}

}  // namespace
