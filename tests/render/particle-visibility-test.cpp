// Which particle objects the main loop draws once they ask to be culled:
// inside or outside the 2D screen, the 2D world view and the 3D frustum,
// rotated (a circle or a sphere) or not (a rectangle or a box, which
// reaches further at its corners), an object
// whose bounds grow wider than half the screen, particles of every kind
// placed where their object and the camera say, and 3D particles drawn
// without the depth test.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "particle-fixture.h"
#include "render/sprite.h"
#include "support/gl-fixture.h"
#include "test-assets.h"

namespace render_test {
namespace {

// As wide as the colour texture, and so as the starting bounds.
constexpr float kQuad = 4;
constexpr float kTilt = 0.3f;
// A 3D eye this near makes a 4-unit quad several pixels wide at the origin.
const zeq::VEC3 kNearEye(0, 0, -20);

struct VISIBILITY_CASE {
    const char* what;
    bool is3d, is2dScreen;
    zeq::VEC3 position, angle;
    bool visible;   // reported visible, so drawn and stepped
    bool onScreen;  // and its quad lights the pixel of its position
    zeq::VEC2 camera2d{0, 0};
};

class PARTICLE_VISIBILITY_TEST : public PARTICLE_PATHS_TEST {
protected:
    // The pixel the object's position lands on.
    PIXEL pixelOfPosition(const zeq::PARTICLE& p) const {
        const zeq::VEC2 at = onSurface(p, zeq::VEC3(0, 0, 0));
        return {static_cast<int>(at.x), static_cast<int>(at.y)};
    }
    // One still quad at the centre of an object that the device culls
    // through its visibility test.
    zeq::PARTICLE* culled(bool is3d, bool is2dScreen) {
        zeq::PARTICLE* p = started(kWhiteTexture, stillStage(1, kQuad), is3d, is2dScreen);
        p->alwaysRenderize = false;
        return p;
    }
    void useNearEye() {
        game->device->camera.position = kNearEye;
        // The frustum the main loop tests against is the one of the frame before.
        frame();
    }
};

TEST_F(PARTICLE_VISIBILITY_TEST, OnlyAnObjectInsideTheViewIsDrawnAndStepped) {
    const zeq::VEC3 still(0, 0, 0), aboutZ(0, 0, kTilt), aboutY(0, kTilt, 0);
    // The quad and the starting bounds are 4 wide: a rectangle test reaches 2
    // past the object, a circle test 4 (the bounds' whole width).
    const VISIBILITY_CASE cases[] = {
        {"2D world at the origin", false, false, {0, 0, 1}, still, true, true},
        {"2D world far to the right", false, false, {100, 0, 1}, still, false, false},
        {"2D world 3 past the right edge", false, false, {35, 0, 1}, still, false, false},
        {"2D world 3 past the right edge, rotated", false, false, {35, 0, 1}, aboutZ, true, false},
        {"2D world 5 past the right edge, rotated", false, false, {37, 0, 1}, aboutZ, false, false},
        {"2D world off the view while the 2D camera looks there", false, false, {100, 40, 1}, still, true, true,
         {100, 40}},
        {"2D screen in the middle", false, true, {32, 32, 1}, still, true, true},
        {"2D screen in the lower quarter", false, true, {20, 50, 1}, still, true, true},
        {"2D screen below the bottom", false, true, {32, 200, 1}, still, false, false},
        {"2D screen 3 left of the edge", false, true, {-3, 32, 1}, still, false, false},
        {"2D screen 3 left of the edge, rotated", false, true, {-3, 32, 1}, aboutZ, true, false},
        {"3D at the focus", true, false, {0, 0, 0}, still, true, true},
        {"3D beside the focus", true, false, {4, -3, 5}, still, true, true},
        {"3D behind the eye", true, false, {0, 0, -40}, still, false, false},
        {"3D far to the right", true, false, {1000, 0, 0}, still, false, false},
        {"3D at the focus, rotated", true, false, {0, 0, 0}, aboutY, true, true},
        {"3D behind the eye, rotated", true, false, {0, 0, -40}, aboutY, false, false},
        {"3D far above, rotated", true, false, {0, 1000, 0}, aboutY, false, false},
    };
    useNearEye();
    for (const VISIBILITY_CASE& c : cases) {
        SCOPED_TRACE(c.what);
        restartClock();
        zeq::PARTICLE* p = culled(c.is3d, c.is2dScreen);
        p->position = c.position;
        p->angle = c.angle;
        game->device->camera.position2d = c.camera2d;
        frame();
        EXPECT_EQ(c.visible, p->isRender);
        EXPECT_EQ(c.visible, p->isOnFrustum());
        EXPECT_EQ(c.visible, p->lsAttParticle[0].timeAlive > 0) << "particles are stepped only when drawn";
        EXPECT_FALSE(p->alwaysRenderize) << "bounds of 4 are far below half the screen";
        if (c.onScreen) {
            const PIXEL at = pixelOfPosition(*p);
            EXPECT_TRUE(test_support::pixelNear(test_support::readPixel(at.x, at.y), kWhite, kTolerance))
                << "at " << at.x << "," << at.y;
        } else {
            EXPECT_FALSE(anyLit());
        }
        objects.clear();
    }
}

struct ROTATION_CASE {
    const char* what;
    zeq::VEC3 angle;
    bool visible;
};

TEST_F(PARTICLE_VISIBILITY_TEST, Past3dSideABoxReachesFurtherThanASphere) {
    // Not rotated, a 3D object is tested as a box of half size 4 (the
    // bounds' width); rotated, as a sphere of radius 4. Just past the right
    // side of the view a box corner still reaches in, the sphere does not.
    const ROTATION_CASE cases[] = {{"a box", {0, 0, 0}, true}, {"a sphere", {0, kTilt, 0}, false}};
    useNearEye();
    const zeq::PLANE& side = game->device->rightPlane;
    constexpr float kOutside = 5;
    const float cornerReach = kQuad * (std::fabs(side.a) + std::fabs(side.b) + std::fabs(side.c));
    ASSERT_GT(cornerReach, kOutside) << "the view's side is slanted enough";
    // Where the side meets the focal plane, then out along its normal.
    const zeq::VEC3 onSide(-side.d / side.a, 0, 0);
    const zeq::VEC3 outside(onSide.x - kOutside * side.a, -kOutside * side.b, -kOutside * side.c);
    for (const ROTATION_CASE& c : cases) {
        SCOPED_TRACE(c.what);
        restartClock();
        zeq::PARTICLE* p = culled(true, false);
        p->position = outside;
        p->angle = c.angle;
        frame();
        EXPECT_EQ(c.visible, p->isRender);
        EXPECT_FALSE(anyLit()) << "either way nothing of it is on the screen";
        objects.clear();
    }
}

TEST_F(PARTICLE_VISIBILITY_TEST, AnObjectOfARenderTargetIsNeverVisibleOnItsOwn) {
    zeq::PARTICLE* p = culled(false, false);
    ASSERT_TRUE(p->isOnFrustum());
    p->isRender2Texture = true;
    EXPECT_FALSE(p->isOnFrustum());
}

struct WIDE_CASE {
    const char* what;
    float scale;
    bool drawnForGood;
};

TEST_F(PARTICLE_VISIBILITY_TEST, BoundsWiderThanHalfTheScreenAreDrawnForGoodWherever) {
    const WIDE_CASE cases[] = {
        {"scale 1: 4 wide", 1, false},
        // 10 x 4 = 40, past half of the 64-pixel surface.
        {"scale 10: 40 wide", 10, true},
    };
    for (const WIDE_CASE& c : cases) {
        SCOPED_TRACE(c.what);
        restartClock();
        zeq::PARTICLE* p = culled(false, false);
        p->scale = zeq::VEC3(c.scale, c.scale, 1);
        p->position = zeq::VEC3(1000, 0, 1);
        frame();
        EXPECT_FALSE(p->isRender) << "the test that finds it wide still finds it off the view";
        EXPECT_EQ(c.drawnForGood, p->alwaysRenderize);
        for (int k = 0; k < 3; ++k) {
            frame();
            EXPECT_EQ(c.drawnForGood, p->isRender) << "frame " << k;
        }
        EXPECT_EQ(c.drawnForGood, p->lsAttParticle[0].timeAlive > 0);
        objects.clear();
    }
}

struct PLACEMENT_CASE {
    const char* what;
    bool is3d, is2dScreen;
    zeq::VEC3 position, scale;
};

TEST_F(PARTICLE_VISIBILITY_TEST, ParticlesOfEveryKindLandWhereTheirObjectAndTheCameraPutThem) {
    const PLACEMENT_CASE cases[] = {
        {"2D world", false, false, {-6, 4, 1}, {1, 1, 1}},
        {"2D world, scaled", false, false, {5, -3, 1}, {1.5f, 0.75f, 1}},
        // Particle offsets are not flipped: +y is up from the screen point.
        {"2D screen", false, true, {40, 24, 1}, {1, 1, 1}},
        {"3D", true, false, {3, -2, 4}, {1, 1, 1}},
        {"3D, scaled", true, false, {-2, 1, 0}, {0.5f, 0.5f, 0.5f}},
        {"asked for in 3D and on the 2D screen: on the screen", true, true, {24, 40, 1}, {1, 1, 1}},
    };
    useNearEye();
    for (const PLACEMENT_CASE& c : cases) {
        SCOPED_TRACE(c.what);
        restartClock();
        util::STAGE_PARTICLE s = stillStage(8, 3);
        s.minOffsetPosition = zeq::VEC3(-12, -12, -4);
        s.maxOffsetPosition = zeq::VEC3(12, 12, 4);
        // Slow drift in every direction: the quads move between frames.
        s.minDirection = zeq::VEC3(-1, -1, -1);
        s.maxDirection = zeq::VEC3(1, 1, 1);
        s.minSpeed = 2;
        s.maxSpeed = 6;
        zeq::PARTICLE* p = started(kWhiteTexture, s, c.is3d, c.is2dScreen);
        EXPECT_EQ(c.is3d && !c.is2dScreen, p->is3d);
        p->position = c.position;
        p->scale = c.scale;
        for (int k = 0; k < 20; ++k) {
            frame();
            ASSERT_TRUE(litExactlyIn(liveBoxes({p}))) << "frame " << k;
        }
        objects.clear();
    }
}

TEST_F(PARTICLE_VISIBILITY_TEST, ThreeDParticlesFollowTheCamera) {
    util::STAGE_PARTICLE s = stillStage(6, 4);
    s.minOffsetPosition = zeq::VEC3(-10, -10, 0);
    s.maxOffsetPosition = zeq::VEC3(10, 10, 15);
    zeq::PARTICLE* p = started(kWhiteTexture, s, true, false);
    const zeq::VEC3 eyes[] = {{0, 0, -30}, {12, 8, -25}, {-10, 4, -35}};
    for (const zeq::VEC3& eye : eyes) {
        game->device->camera.position = eye;
        game->device->camera.focus = zeq::VEC3(0, 0, 5);
        frame();
        EXPECT_TRUE(litExactlyIn(liveBoxes({p}))) << "eye at " << eye.x << "," << eye.y << "," << eye.z;
    }
}

TEST_F(PARTICLE_VISIBILITY_TEST, ThreeDParticlesAreDrawnOverWhatIsInFrontOfThem) {
    // A green 3D sprite 8 x 8 at depth 10; the particle object stands
    // nearer the eye, so it is drawn after the sprite, but its quad lies
    // at depth 30, behind the sprite.
    asset_writer::ASSET asset = spriteAsset({colourName(0x00FF00)});
    asset.animations.push_back(asset_writer::animation("still", 0, 0, 1, 0));
    zeq::SPRITE* sprite = make<zeq::SPRITE>(true, false);
    ASSERT_TRUE(sprite->load(write("front.spt", asset).c_str()));
    sprite->position = zeq::VEC3(0, 0, 10);
    util::STAGE_PARTICLE s = stillStage(1, 6);
    s.minOffsetPosition = s.maxOffsetPosition = zeq::VEC3(0, 0, 25);
    zeq::PARTICLE* p = started(kWhiteTexture, s, true, false);
    p->position = zeq::VEC3(0, 0, 5);
    useNearEye();
    frame();
    const PIXEL middle = pixelOf3d(zeq::VEC3(0, 0, 30));
    EXPECT_TRUE(test_support::pixelNear(test_support::readPixel(middle.x, middle.y), kWhite, kTolerance))
        << "particles draw without the depth test";
    const PIXEL side = pixelOf3d(zeq::VEC3(kSpriteHalf - 1, 0, 10));
    EXPECT_TRUE(test_support::pixelNear(test_support::readPixel(side.x, side.y), kGreen, kTolerance))
        << "the sprite is there";
}

}  // namespace
}  // namespace render_test
