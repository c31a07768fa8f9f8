// The drawable base: kind and user-type names, script values, size and
// bounds from the collision box, hit tests, clone, and the 2D visibility
// test drawables run.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "spine-doubles.h"

namespace spine_test {
namespace {

using zeq::VEC3;

constexpr float kPi = 3.14159265f;

TEST(RenderizableNames, TypeClassNames) {
    const char* const expected[] = {
        "unknown",   "mesh",       "sprite",    "texture",  "backGround",        "gif",
        "font",      "primitive",  "light",     "unknown",  "temp",              "shape-mesh",
        "line-mesh", "particle",   "render-to-texture",     "tile",              "tile-obj",
        "unknown",
    };
    for (int value = 0; value < 18; ++value) {
        TEST_DRAWABLE object(0, static_cast<zeq::TYPE_CLASS>(value), false, false);
        EXPECT_STREQ(object.getTypeClassName(), expected[value]) << "kind " << value;
    }
    EXPECT_STREQ(zeq::getTypeClassName(static_cast<zeq::TYPE_CLASS>(255)), "unknown");
}

TEST(RenderizableNames, UserTypeNames) {
    struct CASE {
        int type;
        const char* name;
    };
    const CASE cases[] = {
        {-1, "_usertype_unknown"},          {0, "_usertype_unknown"},
        {98, "_usertype_unknown"},          {99, "_userType_begin"},
        {100, "_usertype_vec2"},            {101, "_usertype_vec3"},
        {102, "_usertype_renderizable"},    {103, "_usertype_timer"},
        {104, "_usertype_shader"},          {105, "_usertype_audio"},
        {106, "_usertype_vr"},              {107, "_usertype_texture"},
        {108, "_usertype_sprite"},          {109, "_usertype_camera_2_target"},
        {110, "_usertype_render_2_texture"}, {111, "_usertype_particle"},
        {112, "_usertype_mesh"},            {113, "_usertype_mesh_debug"},
        {114, "_usertype_line"},            {115, "_usertype_gif"},
        {116, "_usertype_frame_mesh"},      {117, "_usertype_font"},
        {118, "_usertype_text"},            {119, "_usertype_background"},
        {120, "_usertype_box2d"},           {121, "_usertype_box2d_joint"},
        {122, "_usertype_bullet3d"},        {123, "_usertype_tile"},
        {124, "_usertype_tile_obj"},        {125, "_usertype_plugin"},
        {126, "_usertype_new_wrapper"},     {127, "_usertype_end"},
        {128, "_usertype_unknown"},         {100000, "_usertype_unknown"},
    };
    for (const CASE& c : cases) EXPECT_STREQ(zeq::getUserTypeAsString(c.type), c.name) << "type " << c.type;
}

TEST(RenderizableNames, RenderizableUserTypes) {
    const std::set<int> drawable = {104, 106, 107, 108, 110, 111, 112, 114, 115, 116, 118, 119, 123, 124};
    for (int type = 90; type <= 135; ++type)
        EXPECT_EQ(zeq::isTypeRenderizable(type), drawable.count(type) == 1) << zeq::getUserTypeAsString(type);
    EXPECT_FALSE(zeq::isTypeRenderizable(-104));
}

TEST(RenderizableDynamicVar, MissingNameIsEnteredWithNoValue) {
    TEST_DRAWABLE object(1, zeq::TYPE_CLASS_SPRITE, false, false);
    EXPECT_EQ(object.getDynamicVar("x"), nullptr);
    ASSERT_EQ(object.lsDynamicVar.count("x"), 1u);
    EXPECT_EQ(object.lsDynamicVar["x"], nullptr);

    // Storing under the entered name deletes nothing.
    int destroyed = 0;
    auto* value = new RECORDING_VAR(&destroyed, 5);
    object.setDynamicVar("x", value);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(object.getDynamicVar("x"), value);
    EXPECT_EQ(object.getDynamicVar("x")->getInt(), 5);
}

TEST(RenderizableDynamicVar, ReplacementDeletesOnlyTheOldValueAndTheObjectOwnsTheRest) {
    int destroyedFirst = 0, destroyedSecond = 0, destroyedOther = 0;
    {
        TEST_DRAWABLE object(1, zeq::TYPE_CLASS_SPRITE, false, false);
        object.setDynamicVar("x", new RECORDING_VAR(&destroyedFirst, 1));
        object.setDynamicVar("y", new RECORDING_VAR(&destroyedOther, 2));
        auto* second = new RECORDING_VAR(&destroyedSecond, 3);
        object.setDynamicVar("x", second);
        EXPECT_EQ(destroyedFirst, 1);
        EXPECT_EQ(destroyedSecond, 0);
        EXPECT_EQ(object.getDynamicVar("x"), second);

        // Storing the value that is already there must not delete it.
        object.setDynamicVar("x", second);
        EXPECT_EQ(destroyedSecond, 0);
        EXPECT_EQ(object.getDynamicVar("x")->getInt(), 3);

        object.setDynamicVar("y", nullptr);
        EXPECT_EQ(destroyedOther, 1);
        EXPECT_EQ(object.getDynamicVar("y"), nullptr);
    }
    EXPECT_EQ(destroyedFirst, 1);
    EXPECT_EQ(destroyedSecond, 1) << "the destructor deletes what the object still holds";
    EXPECT_EQ(destroyedOther, 1);
}

TEST(RenderizableDynamicVar, NullNamesDoNotCrash) {
    TEST_DRAWABLE object(1, zeq::TYPE_CLASS_SPRITE, false, false);
    EXPECT_EQ(object.getDynamicVar(nullptr), nullptr);
    int destroyed = 0;
    object.setDynamicVar(nullptr, new RECORDING_VAR(&destroyed, 4));
    object.setDynamicVar(nullptr, nullptr);
    EXPECT_EQ(destroyed, 1);
}

class RenderizableBox : public DEVICE_TEST {
protected:
    // A box of half size (2, 3, 4): bounds 4 x 6 x 8.
    TEST_DRAWABLE object2d{1, zeq::TYPE_CLASS_SPRITE, false, false};
    TEST_DRAWABLE object3d{1, zeq::TYPE_CLASS_MESH, true, false};

    void SetUp() override {
        DEVICE_TEST::SetUp();
        object2d.setBox(2, 3, 4);
        object3d.setBox(2, 3, 4);
    }
};

TEST_F(RenderizableBox, WidthHeightAreTheBoundsTimesScale) {
    object3d.scale = VEC3(2, 0.5f, 3);
    float w = -1, h = -1, d = -1;
    ASSERT_TRUE(object3d.getWidthHeight(&w, &h, &d));
    EXPECT_FLOAT_EQ(w, 8);
    EXPECT_FLOAT_EQ(h, 3);
    EXPECT_FLOAT_EQ(d, 24);
    w = h = -1;
    ASSERT_TRUE(object3d.getWidthHeight(&w, &h));
    EXPECT_FLOAT_EQ(w, 8);
    EXPECT_FLOAT_EQ(h, 3);

    // Without shapes, or without collision information at all, there is no size.
    object3d.physics.release();
    EXPECT_FALSE(object3d.getWidthHeight(&w, &h));
    EXPECT_FALSE(object3d.getWidthHeight(&w, &h, &d));
    object3d.hasPhysics = false;
    EXPECT_FALSE(object3d.getWidthHeight(&w, &h));
    EXPECT_FALSE(object3d.getWidthHeight(&w, &h, &d));
}

TEST_F(RenderizableBox, UpdateAABB2dRotatesTheScaledRectangle) {
    struct CASE {
        float angle;
        float w, h;
    };
    // Scale (2, 0.5) makes the half size (4, 1.5); at π/4 both extents are
    // 2·(4 + 1.5)·√2/2 = 5.5·√2.
    const CASE cases[] = {
        {0, 8, 3},
        {kPi / 2, 3, 8},
        {kPi, 8, 3},
        {kPi / 4, 5.5f * std::sqrt(2.0f), 5.5f * std::sqrt(2.0f)},
        {-kPi / 2, 3, 8},
    };
    object2d.scale = VEC3(2, 0.5f, 10);
    object2d.position = VEC3(100, 200, 1);
    for (const CASE& c : cases) {
        SCOPED_TRACE("angle " + std::to_string(c.angle));
        object2d.angle = VEC3(0.3f, 0.7f, c.angle);  // only the z angle turns a 2D object
        object2d.aabb = VEC3(-1, -1, 42);
        object2d.updateAABB();
        EXPECT_NEAR(object2d.aabb.x, c.w, 1e-4);
        EXPECT_NEAR(object2d.aabb.y, c.h, 1e-4);
        EXPECT_EQ(object2d.aabb.z, 42) << "depth is left alone";
        float w = 0, h = 0, d = 0;
        object2d.getAABB(&w, &h, &d);
        EXPECT_EQ(w, object2d.aabb.x);
        EXPECT_EQ(h, object2d.aabb.y);
        EXPECT_EQ(d, 42);
    }
}

TEST_F(RenderizableBox, UpdateAABB3dMeasuresTheTransformedCorners) {
    struct CASE {
        VEC3 angle;
        VEC3 aabb;
    };
    // Scale (3, 1, 1) makes the box 12 x 6 x 8. A quarter turn about z swaps
    // width and height; about x it swaps height and depth; about y width and depth.
    const CASE cases[] = {
        {{0, 0, 0}, {12, 6, 8}},
        {{0, 0, kPi / 2}, {6, 12, 8}},
        {{kPi / 2, 0, 0}, {12, 8, 6}},
        {{0, kPi / 2, 0}, {8, 6, 12}},
    };
    object3d.scale = VEC3(3, 1, 1);
    object3d.position = VEC3(10, 20, 30);  // moving the box does not change its extent
    for (const CASE& c : cases) {
        SCOPED_TRACE(std::to_string(c.angle.x) + " " + std::to_string(c.angle.y) + " " + std::to_string(c.angle.z));
        object3d.angle = c.angle;
        object3d.updateAABB();
        EXPECT_NEAR(object3d.aabb.x, c.aabb.x, 1e-4);
        EXPECT_NEAR(object3d.aabb.y, c.aabb.y, 1e-4);
        EXPECT_NEAR(object3d.aabb.z, c.aabb.z, 1e-4);
    }
}

TEST_F(RenderizableBox, UpdateAABBNeedsALoadedObjectWithCollisionInformation) {
    for (TEST_DRAWABLE* object : {&object2d, &object3d}) {
        SCOPED_TRACE(object->is3d ? "3d" : "2d");
        object->aabb = VEC3(1, 2, 3);
        object->loaded = false;
        object->updateAABB();
        EXPECT_TRUE(object->aabb == VEC3(1, 2, 3));
        object->loaded = true;
        object->hasPhysics = false;
        object->updateAABB();
        EXPECT_TRUE(object->aabb == VEC3(1, 2, 3));
    }
}

// The main loop's per-frame call: games write position, angle and scale
// directly, so only a changed value may skip nothing. A sentinel written into
// the bounds after each step shows whether the next step computed them.
TEST_F(RenderizableBox, UpdateAABBIfMovedComputesOnlyAfterTheTransformChanged) {
    struct STEP {
        const char* what;
        std::function<void(TEST_DRAWABLE&)> write;
        bool computes;
    };
    const STEP steps[] = {
        {"first frame", [](TEST_DRAWABLE&) {}, true},
        {"nothing written", [](TEST_DRAWABLE&) {}, false},
        {"the same values written again",
         [](TEST_DRAWABLE& o) {
             o.position = VEC3(o.position.x, o.position.y, o.position.z);
             o.scale = VEC3(o.scale.x, o.scale.y, o.scale.z);
         },
         false},
        {"moved", [](TEST_DRAWABLE& o) { o.position.x += 3; }, true},
        {"rotated", [](TEST_DRAWABLE& o) { o.angle.z = kPi / 2; }, true},
        {"scaled", [](TEST_DRAWABLE& o) { o.scale.y = 2; }, true},
        {"tilted about x", [](TEST_DRAWABLE& o) { o.angle.x = 0.25f; }, true},
        {"moved while not loaded",
         [](TEST_DRAWABLE& o) {
             o.loaded = false;
             o.position.y -= 1;
         },
         false},
        {"loaded again, not moved", [](TEST_DRAWABLE& o) { o.loaded = true; }, true},
        {"settled", [](TEST_DRAWABLE&) {}, false},
    };
    const VEC3 sentinel(-1, -1, -1);
    for (TEST_DRAWABLE* object : {&object2d, &object3d}) {
        for (const STEP& step : steps) {
            SCOPED_TRACE(std::string(object->is3d ? "3d: " : "2d: ") + step.what);
            step.write(*object);
            object->aabb = sentinel;
            object->updateAABBIfMoved();
            EXPECT_EQ(!(object->aabb == sentinel), step.computes);
        }
    }
    // What was computed is what updateAABB gives for the last transform:
    // quarter turn of the 4 x 6 box scaled (1, 2) in 2D.
    object2d.aabb = sentinel;
    object2d.updateAABB();
    EXPECT_NEAR(object2d.aabb.x, 12, 1e-4);
    EXPECT_NEAR(object2d.aabb.y, 4, 1e-4);
}

TEST_F(RenderizableBox, IsOverTestsThePointAgainstTheBoundsInScreenAndWorld) {
    useTestCamera2d();
    object2d.aabb = VEC3(4, 6, 0);  // half size (2, 3)

    struct CASE {
        float x, y;
        bool over;
    };
    object2d.position = VEC3(10, 20, 5);
    const CASE screenCases[] = {{12, 23, true}, {8, 17, true}, {12.5f, 20, false}, {10, 16.5f, false}};
    for (const CASE& c : screenCases) {
        SCOPED_TRACE("screen " + std::to_string(c.x) + ", " + std::to_string(c.y));
        EXPECT_EQ(object2d.isOver2ds(device, c.x, c.y), c.over);
    }
    // Screen (100, 160) is world (220, 65): on the corner of a box at (218, 62).
    const CASE worldCentres[] = {{218, 62, true}, {222, 68, true}, {217.5f, 62, false}, {218, 61.5f, false}};
    for (const CASE& c : worldCentres) {
        SCOPED_TRACE("world centre " + std::to_string(c.x) + ", " + std::to_string(c.y));
        object2d.position = VEC3(c.x, c.y, 0);
        EXPECT_EQ(object2d.isOver2dw(device, 100, 160), c.over);
    }
}

TEST_F(RenderizableBox, IsOver3dFollowsTheRayBeyondTheNearSample) {
    useTestCamera2d();
    useTestCamera3d();
    // Touch (75, 1200) is pixel (600, 150): direction (1, 0.25, 0.125) from
    // (5, 2, -3), sampled at 100 and 1000: p0 = (105, 27, 9.5) and
    // p1 = (1005, 252, 122). A 20-unit box on the ray at t = 0.444 between
    // them is hit; moved up by 33 it is missed; centred on the ray before p0
    // (t = -0.667) it is behind the sampled segment.
    struct CASE {
        VEC3 centre;
        bool over;
    };
    const CASE cases[] = {
        {{505, 127, 59.5f}, true},
        {{505, 160, 59.5f}, false},
        {{-495, -123, -65.5f}, false},
    };
    object3d.aabb = VEC3(20, 20, 20);
    for (const CASE& c : cases) {
        SCOPED_TRACE(std::to_string(c.centre.x) + ", " + std::to_string(c.centre.y));
        object3d.position = c.centre;
        EXPECT_EQ(object3d.isOver3d(device, 75, 1200), c.over);
    }
    // No ray through a singular view.
    object3d.position = cases[0].centre;
    device->camera.matrixView = zeq::MATRIX{};
    EXPECT_FALSE(object3d.isOver3d(device, 75, 1200));
}

TEST_F(RenderizableBox, IsOver3dAlongAnAxisHitsOnlyBoxesTheRayPassesThrough) {
    useTestCamera2d();
    useTestCamera3d();
    // Touch (50, 2400) is the centre pixel (400, 300): the ray runs straight
    // along +x from (5, 2, -3), sampled from (105, 2, -3) to (1005, 2, -3),
    // and never moves in y or z. A 4 x 6 x 8 box on it is hit;
    // one beside it is missed, also where it straddles the near sample.
    struct CASE {
        VEC3 centre;
        bool over;
    };
    const CASE cases[] = {
        {{505, 2, -3}, true},
        {{505, 4.5f, -6.5f}, true},
        {{505, 20, -3}, false},
        {{105, 20, -3}, false},
        {{105, 2, 10}, false},
    };
    object3d.aabb = VEC3(4, 6, 8);
    for (const CASE& c : cases) {
        SCOPED_TRACE(std::to_string(c.centre.x) + ", " + std::to_string(c.centre.y) + ", " +
                     std::to_string(c.centre.z));
        object3d.position = c.centre;
        EXPECT_EQ(object3d.isOver3d(device, 50, 2400), c.over);
    }
}

TEST_F(RenderizableBox, RenderTargetTakesItsSceneId) {
    TEST_SCENE first, second;
    const TEST_TARGET target(&second);
    EXPECT_EQ(target.getIdScene(), second.getIdScene());
    EXPECT_NE(target.getIdScene(), first.getIdScene());
    EXPECT_EQ(target.typeClass, zeq::TYPE_CLASS_RENDER_TO_TEXTURE);
}

TEST_F(RenderizableBox, CloneRefusesNullAndUnloadedSources) {
    TEST_DRAWABLE target(1, zeq::TYPE_CLASS_SPRITE, false, false);
    target.fileName = "target.zeq";
    object2d.fileName = "source.zeq";
    EXPECT_FALSE(object2d.clone(nullptr));

    object2d.loaded = false;
    EXPECT_FALSE(object2d.clone(&target));
    EXPECT_EQ(target.fileName, "target.zeq");
    EXPECT_EQ(target.restoreCalls, 0);
}

TEST_F(RenderizableBox, CloneLoadsTheSameAssetAndCopiesTheTransformOnlyOnSuccess) {
    for (bool restores : {false, true}) {
        SCOPED_TRACE(restores ? "restore succeeds" : "restore fails");
        object2d.fileName = "hero.spt";
        object2d.position = VEC3(1, 2, 3);
        object2d.scale = VEC3(4, 5, 6);
        object2d.angle = VEC3(0.1f, 0.2f, 0.3f);
        TEST_DRAWABLE target(2, zeq::TYPE_CLASS_SPRITE, false, false);
        target.fileName = "old.spt";
        target.position = VEC3(-1, -2, -3);
        target.restoreResult = restores;

        EXPECT_EQ(object2d.clone(&target), restores);
        EXPECT_EQ(target.fileName, "hero.spt") << "the name is replaced before the restore";
        EXPECT_EQ(target.restoreCalls, 1);
        if (restores) {
            EXPECT_TRUE(target.position == object2d.position);
            EXPECT_TRUE(target.scale == object2d.scale);
            EXPECT_TRUE(target.angle == object2d.angle);
        } else {
            EXPECT_TRUE(target.position == VEC3(-1, -2, -3));
            EXPECT_TRUE(target.scale == VEC3(1, 1, 1));
            EXPECT_TRUE(target.angle == VEC3(0, 0, 0));
        }
        EXPECT_EQ(target.idScene, 2) << "the scene is not the base's to copy";
    }
}

TEST_F(RenderizableBox, OnFrustumFor2dWorldAndScreenUsesTheBounds) {
    useTestCamera2d();
    struct CASE {
        bool is2dScreen;
        VEC3 position;
        bool visible;
    };
    // Bounds 10 x 2. World: the visible rectangle is centred at
    // (620, 67.65625) with half size (200, 75). Screen: the scaled screen is
    // 400 x 150.
    const CASE cases[] = {
        {false, {825, 67.65625f, 0}, true},  {false, {825.5f, 67.65625f, 0}, false},
        {false, {620, 143.65625f, 0}, true}, {false, {620, 144, 0}, false},
        {true, {-5, 50, 0}, true},           {true, {-5.5f, 50, 0}, false},
        {true, {200, 151, 0}, true},         {true, {200, 151.5f, 0}, false},
    };
    object2d.aabb = VEC3(10, 2, 0);
    const zeq::IS_ON_FRUSTUM test(&object2d);
    // The main loop caches the view for its culling pass; objects exactly
    // on an edge must be judged the same through the cache.
    for (const bool cached : {false, true}) {
        if (cached) device->cacheView2d(device->view2d());
        for (const CASE& c : cases) {
            SCOPED_TRACE(std::string(cached ? "cached " : "") + (c.is2dScreen ? "screen " : "world ") +
                         std::to_string(c.position.x) + ", " + std::to_string(c.position.y));
            object2d.position = c.position;
            EXPECT_EQ(test.isOnFrustum(false, c.is2dScreen), c.visible);
        }
    }
}

TEST_F(RenderizableBox, CachedViewIsReadUntilForgotten) {
    useTestCamera2d();
    object2d.aabb = VEC3(10, 2, 0);
    object2d.position = VEC3(620, 67.65625f, 0);  // the centre of the visible world
    const zeq::IS_ON_FRUSTUM test(&object2d);
    device->cacheView2d(device->view2d());
    device->camera.position2d = zeq::VEC2(100000, 100000);
    EXPECT_TRUE(test.isOnFrustum(false, false)) << "the camera moved after the view was cached";
    device->forgetView2d();
    EXPECT_EQ(device->cachedView2d(), nullptr);
    EXPECT_FALSE(test.isOnFrustum(false, false)) << "without a cache the camera is read as it is now";
}

// Null devices and objects where the base must refuse rather than crash.
TEST_F(RenderizableBox, NullArgumentsAreRefused) {
    object2d.aabb = VEC3(1000, 1000, 1000);
    EXPECT_FALSE(object2d.isOver2dw(nullptr, 0, 0));
    EXPECT_FALSE(object2d.isOver2ds(nullptr, 0, 0));
    EXPECT_FALSE(object2d.isOver3d(nullptr, 0, 0));
    EXPECT_FALSE(zeq::IS_ON_FRUSTUM(nullptr).isOnFrustum(false, false));
}

}  // namespace
}  // namespace spine_test
