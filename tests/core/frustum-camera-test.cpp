// Frustum planes and culling tests, and the device camera's matrices and
// directions, against values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "core_zeq/camera.h"
#include "core_zeq/frustum.h"
#include "expect-math.h"

using namespace zeq;
using test_math::expectMatrix;
using test_math::expectPlane;
using test_math::expectVec3;
using test_math::matrixOf;
using test_math::transformed;

namespace {

constexpr float pi = 3.14159265f;
const float rootHalf = std::sqrt(0.5f);

// Identity view and a projection with x and y scales of 1, near 1 and far 2:
// z' = 2z - 2, w' = z. Its planes are exact in floats: near z >= 2/3,
// far z <= 2, left x >= -z, right x <= z, top y <= z, bottom y >= -z.
FRUSTUM exactFrustum() {
    MATRIX view;
    MatrixIdentity(&view);
    const MATRIX projection = matrixOf({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 1, 0, 0, -2, 0});
    FRUSTUM f;
    f.updateFrustum(&view, &projection);
    return f;
}

}  // namespace

TEST(Frustum, PlanesOfAKnownCameraFromViewTimesProjection) {
    // Eye at (0, 0, -10) looking at the origin; fovy pi/2, aspect 1, near 1, far 100.
    const VEC3 eye(0, 0, -10), at(0, 0, 0), up(0, 1, 0);
    MATRIX view, projection;
    MatrixLookAtLH(&view, &eye, &at, &up);
    MatrixPerspectiveFovLH(&projection, pi / 2, 1, 1, 100);

    FRUSTUM f;
    EXPECT_TRUE(f.updateFrustum(&view, &projection));
    // With q = 100/99 the product has columns C1 = (1,0,0,0), C2 = (0,1,0,0),
    // C3 = (0,0,q,9q), C4 = (0,0,1,10). near = C4 + C3 normalised has
    // d = (10 + 9q) / (1 + q) = 1890/199; far = C4 - C3 gives d = 90.
    constexpr float tol = 1e-3f;
    expectPlane(f.nearPlane, {0, 0, 1, 1890 / 199.f}, tol);
    expectPlane(f.farPlane, {0, 0, -1, 90}, tol);
    expectPlane(f.leftPlane, {rootHalf, 0, rootHalf, 10 * rootHalf}, tol);
    expectPlane(f.rightPlane, {-rootHalf, 0, rootHalf, 10 * rootHalf}, tol);
    expectPlane(f.topPlane, {0, -rootHalf, rootHalf, 10 * rootHalf}, tol);
    expectPlane(f.bottomPlane, {0, rootHalf, rootHalf, 10 * rootHalf}, tol);
}

TEST(Frustum, PointsOnAPlaneAreInside) {
    const FRUSTUM f = exactFrustum();
    struct CASE {
        VEC3 point;
        bool inside;
    };
    const CASE cases[] = {
        {{0, 0, 1}, true},        {{0, 0, 2}, true},         {{0, 0, 2.001f}, false},
        {{-1, 0, 1}, true},       {{-1.001f, 0, 1}, false},  {{1, 0, 1}, true},
        {{0, 1.5f, 1.5f}, true},  {{0, -1.5f, 1.5f}, true},  {{0, 1.6f, 1.5f}, false},
        {{0, 0, 0.5f}, false},    {{0, 0, 0.7f}, true},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.point.x << ", " << c.point.y << ", " << c.point.z << ")");
        EXPECT_EQ(f.isPointAtTheFrustum(c.point), c.inside);
        EXPECT_EQ(f.isPointAtTheFrustum(c.point.x, c.point.y, c.point.z), c.inside);
    }
}

TEST(Frustum, SpheresCountWhenTheyReachIntoEveryPlane) {
    const FRUSTUM f = exactFrustum();
    const VEC3 beyondFar(0, 0, 2.5f);
    EXPECT_TRUE(f.isSphereAtFrustum(beyondFar, 0.5f));  // touches the far plane
    EXPECT_FALSE(f.isSphereAtFrustum(beyondFar, 0.49f));
    SPHERE s;
    s.absCenter = beyondFar;
    s.ray = 0.5f;
    EXPECT_TRUE(f.isSphereAtFrustum(s));
    s.ray = 0.49f;
    EXPECT_FALSE(f.isSphereAtFrustum(s));
    EXPECT_TRUE(f.isSphereAtFrustum(VEC3(0, 0, 1.5f), 0));
}

TEST(Frustum, CubeScaleWidensTheExtentsButNotTheCentreOffset) {
    const FRUSTUM f = exactFrustum();
    CUBE cube;
    cube.halfDim = VEC3(0.25f, 0.25f, 0.25f);
    cube.absCenter = VEC3(0, 0, 0.5f);
    const VEC3 position(0, 0, 2);
    // Centre z = 2.5: z from 2.25 to 2.75, all beyond the far plane.
    EXPECT_FALSE(f.isCubeAtFrustum(position, VEC3(1, 1, 1), cube));
    // Doubled extents reach back to z = 2, on the far plane. Scaling the
    // offset too would move the centre to 3 and keep the box out.
    EXPECT_TRUE(f.isCubeAtFrustum(position, VEC3(2, 2, 2), cube));

    // Outside, but every plane has a corner on its inner side: the
    // conservative test keeps it.
    CUBE nearTheEdge;
    nearTheEdge.halfDim = VEC3(0.5f, 0.1f, 0.3f);
    EXPECT_TRUE(f.isCubeAtFrustum(VEC3(-2.6f, 0, 2), VEC3(1, 1, 1), nearTheEdge));
    EXPECT_FALSE(f.isCubeAtFrustum(VEC3(-2.6f, 0, 1), VEC3(1, 1, 1), nearTheEdge));
}

TEST(Camera, Default3DProjectionUsesTheReciprocalTangentAsFovy) {
    CAMERA cam;
    cam.updateCam(true, 800, 600);
    // fovy = 1 / tan(55 deg) = 0.70020754; yScale = cot(fovy / 2) = 2.7386299,
    // xScale = yScale / (4/3) = 2.0539724; q = 1000 / 999.9 = 1.00010001,
    // _43 = -0.1 q = -0.100010001.
    const float xScale = 2.0539724f, yScale = 2.7386299f, q = 1.00010001f, q43 = -0.100010001f;
    expectMatrix(cam.matrixPerspective, {xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, q, 1, 0, 0, q43, 0});
    // Eye (0, 0, -100) looking along +z: the view only moves z by 100.
    expectMatrix(cam.matrixView, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 100, 1});
    // Row 4 of view x projection: (0, 0, 100 q + _43, 100).
    expectMatrix(cam.matrixVP, {xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, q, 1, 0, 0, 99.90999f, 100}, 1e-4f);
}

TEST(Camera, RoundPositionRoundsHalvesAwayFromZero) {
    CAMERA cam;
    cam.roundPosition = true;
    cam.position = VEC3(0.5f, -1.5f, -99.6f);
    cam.focus = VEC3(0.5f, -1.5f, 0.2f);
    cam.updateCam(true, 800, 600);
    // Eye (1, -2, -100), focus (1, -2, 0).
    expectMatrix(cam.matrixView, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, 2, 100, 1});

    cam.position2d = VEC2(10.5f, -2.5f);
    cam.updateCam(false, 800, 600);
    // Treated as (11, -3): the view moves by (-11, 3) and puts z = 0 at depth 100.
    expectMatrix(cam.matrixView2d, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -11, 3, 100, 1});
    // zNear 0.1, zFar 1000: _33 = 1 / 999.9, _43 = 0.1 / -999.9.
    expectMatrix(cam.matrixOrtho, {0.0025f, 0, 0, 0, 0, 1 / 300.f, 0, 0, 0, 0, 1.00010001e-3f, 0, 0, 0,
                                   -1.00010001e-4f, 1});
    expectMatrix(cam.matrixVP2d, {0.0025f, 0, 0, 0, 0, 1 / 300.f, 0, 0, 0, 0, 1.00010001e-3f, 0, -0.0275f, 0.01f,
                                  0.0999099910f, 1});
}

TEST(Camera, TwoDViewScalesThenMoves) {
    CAMERA cam;
    cam.position2d = VEC2(10.5f, -2.5f);
    cam.scale2d = VEC3(2, 3, 1);
    cam.updateCam(false, 800, 600);
    expectMatrix(cam.matrixView2d, {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, -10.5f, 2.5f, 100, 1});
}

TEST(Camera, NormalsRelativeToTheCamera) {
    struct CASE {
        const char* name;
        VEC3 position, focus;
        float azimuth;
        VEC3 direction, right, left, up;
    };
    const CASE cases[] = {
        {"default camera", {0, 0, -100}, {0, 0, 0}, 0, {0, 0, 1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}},
        // right and left take the direction's y; up = direction x right.
        {"looking up and ahead", {0, 0, 0}, {0, 3, 4}, 0, {0, 0.6f, 0.8f}, {1, 0.6f, 0}, {-1, -0.6f, 0},
         {-0.48f, 0.8f, -0.6f}},
        {"towards +x", {0, 0, 0}, {5, 0, 0}, pi / 2, {1, 0, 0}, {0, 0, -1}, {0, 0, 1}, {0, 1, 0}},
        // The azimuth is last frame's: it is read, not derived from the direction.
        {"stale azimuth", {0, 0, 0}, {3, 0, 4}, 0, {0.6f, 0, 0.8f}, {1, 0, 0}, {-1, 0, 0}, {0, 0.8f, 0}},
        {"on the focus", {1, 2, 3}, {1, 2, 3}, 0, {0, 0, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 0}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        CAMERA cam;
        cam.position = c.position;
        cam.focus = c.focus;
        cam.azimuth = c.azimuth;
        cam.updateNormalsRelativeCam();
        expectVec3(cam.normalDirection, c.direction);
        expectVec3(cam.normalBack, -c.direction);
        expectVec3(cam.normalRight, c.right);
        expectVec3(cam.normalLeft, c.left);
        expectVec3(cam.normalUp, c.up);
        EXPECT_EQ(cam.azimuth, c.azimuth);
    }
}

TEST(Camera, AzimuthFollowsTheHorizontalDirection) {
    struct CASE {
        VEC3 focus;
        float azimuth;
    };
    // Camera at (1, 7, 1); the height of the focus does not matter.
    const CASE cases[] = {
        {{1, 0, 5}, 0},           {{6, 9, 1}, pi / 2},   {{1, 0, -3}, pi},
        {{-4, 0, 1}, 3 * pi / 2}, {{1, 0, 1}, pi},       {{4, 0, 5}, pi / 2 * 3 / 7},
    };
    for (const CASE& c : cases) {
        CAMERA cam;
        cam.position = VEC3(1, 7, 1);
        cam.focus = c.focus;
        cam.calculateAzimuthFromCamera();
        EXPECT_NEAR(cam.azimuth, c.azimuth, 1e-6f) << c.focus.x << ", " << c.focus.z;
    }
}

TEST(Camera, BillboardTurnsPlusZOntoTheViewDirection) {
    CAMERA cam;
    // No direction yet: the look-at has zero axes and the inverse keeps it.
    cam.updateCam(true, 800, 600);
    expectMatrix(cam.matrixBillboard, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});

    cam.position = VEC3(0, 0, 0);
    cam.focus = VEC3(5, 0, 0);
    cam.updateNormalsRelativeCam();
    cam.updateCam(true, 800, 600);
    // Look-at rows (0,0,1), (0,1,0), (-1,0,0); its inverse is the transpose.
    expectMatrix(cam.matrixBillboard, {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1});
    expectVec3(transformed({0, 0, 1}, cam.matrixBillboard), {1, 0, 0});
}
