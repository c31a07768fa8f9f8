// The device's 2D scale, its conversions between screen, 2D world and 3D,
// and its visibility and overlap tests. Expected values are worked out by
// hand for the camera of DEVICE_TEST::useTestCamera2d: 800 x 600 surface,
// 2D position (40, -20), 2D scale (2, 4), 2D screen scale (8, 0.125) and
// inverse 2D scale (0.5, 0.25). With those,
//   screen -> world:  wx = 4·sx − 180,        wy = 70 − sy / 32
//   world -> screen:  sx = (2·wx + 360) / 8,  sy = (280 − 4·wy) · 8
// and the scaled screen is 400 x 150 (800 / 2, 600 / 4).
#include <gtest/gtest.h>

#include <cstring>

#include "spine-doubles.h"

namespace spine_test {
namespace {

using zeq::VEC2;
using zeq::VEC3;

class DeviceScale : public DEVICE_TEST {};

// Without a mode the smaller of the two factors is used for both axes, so the whole expected area
// fits, and its axis is stored as the mode; a tie stores "y". "x" and "y" force one axis, and only
// "xy" scales the axes separately.
TEST_F(DeviceScale, ScaleToScreenPicksFactorAndModeByMode) {
    struct CASE {
        float expectedWidth, expectedHeight;
        const char* mode;
        float scaleX, scaleY;
        const char* storedMode;
    };
    // On 1600 x 900: 800 x 600 gives sx = 2, sy = 1.5; 800 x 450 ties at 2;
    // 1000 x 300 gives sx = 1.6 < sy = 3.
    const CASE cases[] = {
        {800, 600, nullptr, 1.5f, 1.5f, "y"},  {800, 600, "x", 2, 2, "x"},
        {800, 600, "y", 1.5f, 1.5f, "y"},      {800, 600, "xy", 2, 1.5f, "xy"},
        {800, 600, "yx", 1.5f, 1.5f, "y"},     {800, 450, nullptr, 2, 2, "y"},
        {1000, 300, nullptr, 1.6f, 1.6f, "x"}, {1000, 300, "", 1.6f, 1.6f, "x"},
        {1000, 300, "y", 3, 3, "y"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(std::string(c.mode ? c.mode : "null") + " " + std::to_string(c.expectedWidth));
        zeq::DEVICE::quit();
        // quit ends the old device, so the fixture's pointer has to be fetched again before it is
        // used.
        device = zeq::DEVICE::getInstance();
        device->backBufferWidth = 1600;
        device->backBufferHeight = 900;
        // A marker value: scaling concerns x and y only and must leave z as it is.
        device->camera.scale2d.z = 7;
        device->scaleToScreen(c.expectedWidth, c.expectedHeight, c.mode);
        EXPECT_FLOAT_EQ(device->camera.scale2d.x, c.scaleX);
        EXPECT_FLOAT_EQ(device->camera.scale2d.y, c.scaleY);
        EXPECT_EQ(device->camera.scale2d.z, 7);
        EXPECT_STREQ(device->camera.scaleMode, c.storedMode);
        EXPECT_EQ(device->camera.expectedScreen.x, c.expectedWidth);
        EXPECT_EQ(device->camera.expectedScreen.y, c.expectedHeight);
        // The scaled size is the surface divided by the factor: with factor 1.5 a width of 1600
        // becomes about 1066.7 and a height of 900 becomes 600.
        EXPECT_FLOAT_EQ(device->getScaleBackBufferWidth(), 1600 / c.scaleX);
        EXPECT_FLOAT_EQ(device->getScaleBackBufferHeight(), 900 / c.scaleY);
    }
}

TEST_F(DeviceScale, ScaleToScreenIgnoresZeroSizesAndZeroFactors) {
    struct CASE {
        float backWidth, backHeight, expectedWidth, expectedHeight;
    };
    // A zero expected size would divide by zero, and a zero surface would give a factor of 0, by
    // which the scaled size could not be divided later. Each of the four inputs is zero once
    // alone, then all together.
    const CASE cases[] = {
        {1600, 900, 0, 600}, {1600, 900, 800, 0}, {0, 900, 800, 600}, {1600, 0, 800, 600}, {0, 0, 0, 0},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(std::to_string(c.backWidth) + "x" + std::to_string(c.backHeight) + " expecting " +
                     std::to_string(c.expectedWidth) + "x" + std::to_string(c.expectedHeight));
        device->backBufferWidth = c.backWidth;
        device->backBufferHeight = c.backHeight;
        // Values that no case could produce, and a stored mode other than the "x" asked for, so
        // even a partial write before the refusal is noticed.
        device->camera.scale2d = VEC3(3, 5, 1);
        device->camera.expectedScreen = VEC2(11, 13);
        std::strcpy(device->camera.scaleMode, "xy");
        device->scaleToScreen(c.expectedWidth, c.expectedHeight, "x");
        EXPECT_TRUE(device->camera.scale2d == VEC3(3, 5, 1));
        EXPECT_EQ(device->camera.expectedScreen.x, 11);
        EXPECT_EQ(device->camera.expectedScreen.y, 13);
        EXPECT_STREQ(device->camera.scaleMode, "xy");
    }
}

class DeviceCoordinates : public DEVICE_TEST {
protected:
    void SetUp() override {
        // The base set-up comes first, so that the numbers of the test camera are the ones left in
        // place.
        DEVICE_TEST::SetUp();
        useTestCamera2d();
    }
};

TEST_F(DeviceCoordinates, ScreenToWorldAndBackRoundTrip) {
    struct CASE {
        VEC2 screen, world;
    };
    // For (100, 160): wx = 4 · 100 - 180 = 220 and wy = 70 - 160 / 32 = 65. Back again: (2 · 220 +
    // 360) / 8 = 100 and (280 - 4 · 65) · 8 = 160. The last case lies off the screen, because
    // conversion does not clamp.
    const CASE cases[] = {
        {{100, 160}, {220, 65}},
        {{0, 0}, {-180, 70}},
        {{45, 320}, {0, 60}},
        {{-10, 6400}, {-220, -130}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.x) + ", " + std::to_string(c.screen.y));
        VEC2 world(-1, -1);
        device->transformeScreen2dToWorld2d_scaled(c.screen.x, c.screen.y, world);
        EXPECT_FLOAT_EQ(world.x, c.world.x);
        EXPECT_FLOAT_EQ(world.y, c.world.y);

        // z starts at 33 so that a write to it would show.
        VEC3 world3(-1, -1, 33);
        device->transformeScreen2dToWorld2d_scaled(c.screen.x, c.screen.y, world3);
        EXPECT_FLOAT_EQ(world3.x, c.world.x);
        EXPECT_FLOAT_EQ(world3.y, c.world.y);
        EXPECT_EQ(world3.z, 33) << "only x and y are written";

        VEC2 screen(-1, -1);
        device->transformeWorld2dToScreen2d_scaled(c.world.x, c.world.y, screen);
        EXPECT_FLOAT_EQ(screen.x, c.screen.x);
        EXPECT_FLOAT_EQ(screen.y, c.screen.y);
    }
}

// The visible world is x in [-180, 1420] and y in [65.3125, 70].
TEST_F(DeviceCoordinates, WorldPointOnScreenIncludesEdges) {
    struct CASE {
        float x, y;
        bool visible;
    };
    // The limits are the converted corners of the scaled screen: 4 · 400 - 180 = 1420 and 70 - 150
    // / 32 = 65.3125. World y grows upwards, so the lower limit belongs to the bottom edge. Points
    // exactly on an edge are visible.
    const CASE cases[] = {
        {0, 68, true},         {-180, 70, true},     {1420, 65.3125f, true}, {-180.5f, 68, false},
        {1420.5f, 68, false},  {0, 70.25f, false},   {0, 65.25f, false},     {200, 66, true},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        EXPECT_EQ(device->isPointWorld2dOnScreen2D(c.x, c.y), c.visible);
    }
}

// World x = -181 lands at screen x -0.25; world y = 65 at screen y 160
// (10 below the scaled screen); world (0, 68) at screen (45, 64); world
// x = 1425 at screen x 401.25; world y = 71 at screen y -32.
TEST_F(DeviceCoordinates, WorldCircleOnScreenIncludesTouchingCircles) {
    struct CASE {
        float x, y, r;
        bool visible;
    };
    // The position is converted to the screen, but the radius is used as it is, in screen units.
    // World x = 1425 lands 1.25 beyond the right edge at 400, so a radius of 1.25 touches and 1
    // does not. A radius of 0 acts as a point.
    const CASE cases[] = {
        {0, 68, 0, true},     {-181, 68, 0.25f, true}, {-181, 68, 0.125f, false},
        {0, 65, 10, true},    {0, 65, 9.5f, false},    {1425, 68, 1.25f, true},
        {1425, 68, 1, false}, {0, 71, 32, true},    {0, 71, 31.5f, false},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y) + " r " + std::to_string(c.r));
        EXPECT_EQ(device->isCircleWorld2dOnScreen2D_scaled(c.x, c.y, c.r), c.visible);
    }
}

TEST_F(DeviceCoordinates, ScreenPointAndCircleTests) {
    struct POINT_CASE {
        float x, y;
        bool onScreen, onScaledScreen;
    };
    // The same point is held against two sizes: the full 800 x 600 surface and the scaled 400 x
    // 150 screen. (800, 600) is the far corner of the first and well outside the second.
    const POINT_CASE points[] = {
        {0, 0, true, true},         {400, 150, true, true},      {800, 600, true, false},
        {400.5f, 10, true, false},  {10, 150.5f, true, false},   {-0.5f, 0, false, false},
        {0, -0.5f, false, false},   {800.5f, 600, false, false},
    };
    for (const POINT_CASE& c : points) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        EXPECT_EQ(device->isPointScreen2dOnScreen2D(c.x, c.y), c.onScreen);
        EXPECT_EQ(device->isPointScreen2dOnScreen2D_scaled(c.x, c.y), c.onScaledScreen);
    }

    struct CIRCLE_CASE {
        float x, y, r;
        bool unscaled, scaled;
    };
    // The scaled test multiplies x by 8 and y by 0.125 and compares with 800 x 600.
    const CIRCLE_CASE circles[] = {
        {-10, 300, 10, true, false},    {-10, 300, 9.5f, false, false},  {-1, 300, 8, true, true},
        {-1, 300, 7.5f, true, false},  {810, 300, 10, true, false},     {101, 0, 8, true, true},
        {101, 0, 7.5f, true, false},   {0, 4864, 8, false, true},       {0, 4864, 7.5f, false, false},
        {50, 610, 10, true, true},     {50, 610, 9, false, true},      {0, -8, 8, true, true},
        {0, -8, 7.5f, false, true},
    };
    // The radius is not multiplied along with the position. At (0, 4864) the scaled y is 4864 ·
    // 0.125 = 608, so a radius of 8 just touches 600, while unscaled the circle is far below the
    // surface. At (-10, 300) the scaled x is -80, out of reach for a radius of 10 that touches
    // unscaled.
    for (const CIRCLE_CASE& c : circles) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y) + " r " + std::to_string(c.r));
        EXPECT_EQ(device->isCircleScreen2dOnScreen2D(c.x, c.y, c.r), c.unscaled);
        EXPECT_EQ(device->isCircleScreen2dOnScreen2D_scaled(c.x, c.y, c.r), c.scaled);
    }
}

// Screen rectangles against the 400 x 150 scaled screen; world rectangles
// against the visible world rectangle, half size (200, 75) centred at
// ((40 + (200·8 − 400))·0.5, (−20 − (75·0.125 − 300))·0.25) = (620, 67.65625).
TEST_F(DeviceCoordinates, RectanglesOverlapIncludingTheirEdges) {
    // x and y are the centre and w and h the full size, so half of each counts towards an overlap.
    struct CASE {
        float x, y, w, h;
        bool visible;
    };
    // A width of 20 reaches 10 to each side: a centre at -10 touches the left edge 0 and one at
    // 410 the right edge 400. A height of 10 reaches 5, so 155 touches 150.
    const CASE screenCases[] = {
        {-10, 50, 20, 10, true},   {-10.5f, 50, 20, 10, false}, {410, 50, 20, 10, true},
        {410.5f, 50, 20, 10, false}, {100, 155, 20, 10, true},  {100, 155.5f, 20, 10, false},
        {100, -5, 20, 10, true},   {100, -5.5f, 20, 10, false}, {200, 75, 1, 1, true},
    };
    for (const CASE& c : screenCases) {
        SCOPED_TRACE("screen " + std::to_string(c.x) + ", " + std::to_string(c.y));
        EXPECT_EQ(device->isRectangleScreen2dOnScreen2D_scaled(c.x, c.y, c.w, c.h), c.visible);
    }
    // Two boxes touch when their centres are as far apart as their half sizes together: 200 + 5 =
    // 205 gives x = 825 and 415, and 75 + 1 = 76 gives y = 143.65625 and -8.34375. The last box
    // has its centre outside but is large enough to overlap: 620 is less than 200 + 500.
    const CASE worldCases[] = {
        {620, 67.65625f, 1, 1, true},      {825, 67.65625f, 10, 2, true},   {825.5f, 67.65625f, 10, 2, false},
        {415, 67.65625f, 10, 2, true},     {414.5f, 67.65625f, 10, 2, false}, {620, 143.65625f, 2, 2, true},
        {620, 144, 2, 2, false},           {620, -8.34375f, 2, 2, true},   {620, -8.5f, 2, 2, false},
        {0, 0, 1000, 200, true},
    };
    for (const CASE& c : worldCases) {
        SCOPED_TRACE("world " + std::to_string(c.x) + ", " + std::to_string(c.y));
        EXPECT_EQ(device->isRectangleWorld2dOnScreen2D_scaled(c.x, c.y, c.w, c.h), c.visible);
    }
}

TEST_F(DeviceCoordinates, PointOnRectangleInScreenAndWorld) {
    struct CASE {
        VEC2 point, halfSize;
        VEC3 centre;
        bool inside;
    };
    // Here the size is already a half size: 10 - 3 = 7 and 20 - 4 = 16 are still inside. The
    // centre's z plays no part.
    const CASE screenCases[] = {
        {{7, 16}, {3, 4}, {10, 20, 5}, true},     {{13, 24}, {3, 4}, {10, 20, 5}, true},
        {{6.5f, 20}, {3, 4}, {10, 20, 5}, false}, {{10, 24.5f}, {3, 4}, {10, 20, 5}, false},
        {{13.5f, 20}, {3, 4}, {10, 20, 5}, false}, {{10, 15.5f}, {3, 4}, {10, 20, 5}, false},
    };
    for (const CASE& c : screenCases) {
        SCOPED_TRACE("screen " + std::to_string(c.point.x) + ", " + std::to_string(c.point.y));
        EXPECT_EQ(device->isPointScreen2DOnRectangleScreen2d(c.point, c.halfSize, c.centre), c.inside);
    }
    // Screen (100, 160) is world (220, 65).
    const CASE worldCases[] = {
        {{100, 160}, {2, 2}, {218, 67, 9}, true},      {{100, 160}, {1.5f, 2}, {218, 67, 9}, false},
        {{100, 160}, {2, 1.5f}, {218, 67, 9}, false},  {{100, 160}, {2, 2}, {222, 63, 0}, true},
        {{100, 160}, {1, 1}, {100, 160, 0}, false},
    };
    // With the point at world (220, 65) and the centre at (218, 67) both distances are 2, so 2 is
    // enough and 1.5 on either axis is not. The last case repeats the screen numbers as a world
    // centre and would pass if the point were not converted.
    for (const CASE& c : worldCases) {
        SCOPED_TRACE("world centre " + std::to_string(c.centre.x) + ", " + std::to_string(c.centre.y));
        EXPECT_EQ(device->isPointScreen2DOnRectangleWorld2d(c.point, c.halfSize, c.centre), c.inside);
        // The VEC2 overload has to agree with the one taking a VEC3.
        EXPECT_EQ(device->isPointScreen2DOnRectangleWorld2d(c.point, c.halfSize, VEC2(c.centre.x, c.centre.y)),
                  c.inside);
    }
}

TEST_F(DeviceCoordinates, BoundCollisionIncludesTouchingBoxes) {
    struct CASE {
        VEC3 b;
        float wb, hb, db;
        bool overlap2d, overlap3d;
    };
    // a = (0, 0, 0) with size 4 x 2 x 2.
    const CASE cases[] = {
        {{3, 1.5f, 0}, 2, 1, 2, true, true},     {{-3, -1.5f, 2}, 2, 1, 2, true, true},
        {{3.5f, 0, 0}, 2, 1, 2, false, false},   {{0, 1.75f, 0}, 2, 1, 2, false, false},
        {{0, 0, 2.5f}, 2, 1, 2, true, false},    {{0, 0, -2.5f}, 2, 1, 3, true, true},
        {{1, 1, 1}, 0, 0, 0, true, true},
    };
    // Half sizes add up per axis: 2 + 1 = 3 in x, 1 + 0.5 = 1.5 in y and 1 + 1 = 2 in z, and a
    // distance equal to the sum still overlaps. With a depth of 3 the z limit grows to 1 + 1.5 =
    // 2.5. A box of size 0 counts as a point.
    const VEC3 a(0, 0, 0);
    for (const CASE& c : cases) {
        SCOPED_TRACE(std::to_string(c.b.x) + ", " + std::to_string(c.b.y) + ", " + std::to_string(c.b.z));
        EXPECT_EQ(device->checkBoundCollision(a, 4, 2, c.b, c.wb, c.hb), c.overlap2d);
        EXPECT_EQ(device->checkBoundCollision(a, 4, 2, 2, c.b, c.wb, c.hb, c.db), c.overlap3d);
        // Overlap does not depend on which box comes first.
        EXPECT_EQ(device->checkBoundCollision(c.b, c.wb, c.hb, a, 4, 2), c.overlap2d);
    }
}

// See DEVICE_TEST::useTestCamera3d for the camera.
class DeviceRay : public DEVICE_TEST {
protected:
    void SetUp() override {
        DEVICE_TEST::SetUp();
        // The ray tests need both cameras: the 3D one gives the ray, and the 2D screen scale is
        // applied to the touch position in the scaled conversion.
        useTestCamera2d();
        useTestCamera3d();
    }
};

TEST_F(DeviceRay, RayCastThroughAKnownCamera) {
    struct CASE {
        float x, y;
        VEC3 direction;
    };
    // vx = 2·(x/800 − 0.5)/2, vy = −2·(y/600 − 0.5)/4;
    // direction = vx·right + vy·up + forward = (1, vx, vy).
    const CASE cases[] = {
        {400, 300, {1, 0, 0}},
        {600, 150, {1, 0.25f, 0.125f}},
        {0, 600, {1, -0.5f, -0.25f}},
        {800, 0, {1, 0.5f, 0.25f}},
    };
    // For (600, 150): vx = 2 · (0.75 - 0.5) / 2 = 0.25 and vy = -2 · (0.25 - 0.5) / 4 = 0.125. The
    // direction is not normalized: its part along the view axis is 1 throughout, and the origin is
    // the same camera position for each point.
    for (const CASE& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        VEC3 origin(-1, -1, -1), direction(-1, -1, -1);
        ASSERT_TRUE(device->rayCast(c.x, c.y, &origin, &direction));
        EXPECT_NEAR(origin.x, 5, 1e-5);
        EXPECT_NEAR(origin.y, 2, 1e-5);
        EXPECT_NEAR(origin.z, -3, 1e-5);
        EXPECT_NEAR(direction.x, c.direction.x, 1e-5);
        EXPECT_NEAR(direction.y, c.direction.y, 1e-5);
        EXPECT_NEAR(direction.z, c.direction.z, 1e-5);
    }
}

TEST_F(DeviceRay, ScreenToWorld3dScalesTouchFirstAndWalksTheRay) {
    // (75, 1200) scaled by (8, 0.125) is (600, 150): direction (1, 0.25, 0.125).
    VEC3 out(-1, -1, -1);
    // The result is origin + 10 · direction: 5 + 10 = 15, 2 + 2.5 = 4.5 and -3 + 1.25 = -1.75. As
    // the direction is not of unit length, 10 is the depth along the view axis and not the length
    // of the ray.
    ASSERT_TRUE(device->transformeScreen2dToWorld3d_scaled(75, 1200, &out, 10));
    EXPECT_NEAR(out.x, 15, 1e-4);
    EXPECT_NEAR(out.y, 4.5, 1e-4);
    EXPECT_NEAR(out.z, -1.75, 1e-4);
}

TEST_F(DeviceRay, SingularViewFailsAndLeavesOutputsAlone) {
    // A ray needs the inverse of the view matrix, and neither of these has one: their determinant
    // is 0.
    const zeq::MATRIX singular[] = {
        zeq::MATRIX{},
        // Two equal rows.
        zeq::MATRIX{1, 2, 3, 0, 1, 2, 3, 0, 0, 0, 1, 0, 4, 5, 6, 1},
    };
    for (const zeq::MATRIX& view : singular) {
        device->camera.matrixView = view;
        // Different numbers in each output show that a failed call writes none of them, so callers
        // keep their former values.
        VEC3 origin(7, 8, 9), direction(10, 11, 12), out(13, 14, 15);
        EXPECT_FALSE(device->rayCast(400, 300, &origin, &direction));
        EXPECT_FALSE(device->transformeScreen2dToWorld3d_scaled(50, 2400, &out, 100));
        EXPECT_TRUE(origin == VEC3(7, 8, 9));
        EXPECT_TRUE(direction == VEC3(10, 11, 12));
        EXPECT_TRUE(out == VEC3(13, 14, 15));
    }
}

TEST_F(DeviceCoordinates, BillboardStartsFromTheInverseView) {
    device->camera.matrixInverseView = zeq::MATRIX{1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 1};
    VEC3 position(-7, -8, -9), scale(2, 3, 4);
    struct CASE {
        // Null position or scale means that this part of the inverse view is kept.
        const char* name;
        VEC3* position;
        VEC3* scale;
        zeq::MATRIX expected;
    };
    // scaling(2, 3, 4) × M multiplies the first three rows by 2, 3 and 4.
    const CASE cases[] = {
        {"plain", nullptr, nullptr, {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 1}},
        {"scaled", nullptr, &scale, {2, 4, 6, 0, 12, 15, 18, 0, 28, 32, 36, 0, 10, 11, 12, 1}},
        {"placed", &position, nullptr, {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, -7, -8, -9, 1}},
        {"both", &position, &scale, {2, 4, 6, 0, 12, 15, 18, 0, 28, 32, 36, 0, -7, -8, -9, 1}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        zeq::MATRIX m{};
        // A position replaces the translation in the last row and is not added to it, and the
        // scale leaves that row alone: with both given, the row is exactly (-7, -8, -9, 1).
        device->setBillboard(&m, c.position, c.scale);
        for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m.data()[i], c.expected.data()[i]) << "element " << i;
    }
}

}  // namespace
}  // namespace spine_test
