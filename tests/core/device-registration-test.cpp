// What the device does with the objects, plug-ins and render targets it is
// given: which list an object lands in, the automatic z of objects
// registered at z = 0, and who is told when something is unregistered.
#include <gtest/gtest.h>

#include <vector>

#include "spine-doubles.h"

namespace spine_test {
namespace {

using zeq::RENDERIZABLE;

// The values double as indexes into the expected[3] array of the routing test, so they have to run
// from 0 to 2 without a gap.
enum LIST { LIST_3D, LIST_2D_WORLD, LIST_2D_SCREEN };

// Registers two plug-ins and two render targets before each test, so a test starts with two
// entries in lsPhysics and two in lsRenderToTarget. The size checks further down count on that.
// The device's lists hold plain pointers to these members.
class DeviceRegistration : public DEVICE_TEST {
protected:
    // Two plug-ins; the second is disabled and belongs to another scene,
    // which must not keep it from hearing about removals.
    RECORDING_PHYSICS physicsA{1};
    RECORDING_PHYSICS physicsB{2};
    TEST_TARGET targetA{nullptr};
    TEST_TARGET targetB{nullptr};

    // The base set-up runs before the first use of device. Registering A before B matters too: the
    // plug-in list test expects A, B and then its own additions.
    void SetUp() override {
        DEVICE_TEST::SetUp();
        physicsB.enabled = false;
        device->addPhysics(&physicsA);
        device->addPhysics(&physicsB);
        device->addObjectRender2Texture(&targetA);
        device->addObjectRender2Texture(&targetB);
    }

    // Returns a reference to the device's own vector, so a check sees the state at the moment of
    // the call. The screen case breaks out to the last return, which gives the function a result
    // on every path.
    const std::vector<RENDERIZABLE*>& list(LIST which) const {
        switch (which) {
            case LIST_3D: return device->lsRenderizable3d;
            case LIST_2D_WORLD: return device->lsRenderizable2dw;
            case LIST_2D_SCREEN: break;
        }
        return device->lsRenderizable2ds;
    }

    size_t registeredCount() const {
        return device->lsRenderizable3d.size() + device->lsRenderizable2dw.size() + device->lsRenderizable2ds.size();
    }
};

TEST_F(DeviceRegistration, RoutesByFlagsAndNumbersZeroZPerCounter) {
    struct CASE {
        bool is3d;
        bool is2dScreen;
        zeq::TYPE_CLASS typeClass;
        float z;
        LIST expectedList;
        float expectedZ;
    };
    // In registration order: each counter advances only for its own kind,
    // and only for objects whose z is exactly 0.
    const CASE cases[] = {
        {false, false, zeq::TYPE_CLASS_SPRITE, 0, LIST_2D_WORLD, -0.1f},
        {false, true, zeq::TYPE_CLASS_SPRITE, 0, LIST_2D_SCREEN, 0.0f},
        {false, true, zeq::TYPE_CLASS_FONT, 0, LIST_2D_SCREEN, -8.9f},
        {true, false, zeq::TYPE_CLASS_MESH, 0, LIST_3D, 0.01f},
        {false, false, zeq::TYPE_CLASS_SPRITE, 0, LIST_2D_WORLD, -0.2f},
        {false, true, zeq::TYPE_CLASS_FONT, 0, LIST_2D_SCREEN, -8.8f},
        {false, true, zeq::TYPE_CLASS_SPRITE, 0, LIST_2D_SCREEN, -0.1f},
        // A 3D object ignores its screen flag.
        {true, true, zeq::TYPE_CLASS_MESH, 0, LIST_3D, 0.02f},
        // A text in the 2D world takes the world counter.
        {false, false, zeq::TYPE_CLASS_FONT, 0, LIST_2D_WORLD, -0.3f},
        // Any other z is kept and advances no counter.
        {false, false, zeq::TYPE_CLASS_SPRITE, 5.5f, LIST_2D_WORLD, 5.5f},
        {true, false, zeq::TYPE_CLASS_MESH, -0.001f, LIST_3D, -0.001f},
        {false, true, zeq::TYPE_CLASS_FONT, 3, LIST_2D_SCREEN, 3},
        {false, false, zeq::TYPE_CLASS_SPRITE, 0, LIST_2D_WORLD, -0.4f},
        {true, false, zeq::TYPE_CLASS_MESH, 0, LIST_3D, 0.03f},
    };
    // Owns the drawables until the test ends, since the device is handed bare pointers. Holding
    // them through unique_ptr keeps their addresses fixed while this vector grows.
    std::vector<std::unique_ptr<TEST_DRAWABLE>> objects;
    // One list for each LIST value, filled in registration order, so the comparisons at the end
    // check the order within a list as well as the membership.
    std::vector<RENDERIZABLE*> expected[3];
    for (const CASE& c : cases) {
        objects.push_back(std::make_unique<TEST_DRAWABLE>(1, c.typeClass, c.is3d, c.is2dScreen));
        // The position has to be set before registration, because that is when z is looked at. The
        // 7 and 8 are there to show that x and y come through untouched.
        objects.back()->position = zeq::VEC3(7, 8, c.z);
        device->addRenderizable(objects.back().get());
        expected[c.expectedList].push_back(objects.back().get());
    }
    // Runs after the last registration, so it would also catch a later object changing the z of an
    // earlier one. The z values are compared with float tolerance because repeated steps of 0.1 or
    // 0.01 are not exact in binary.
    for (size_t i = 0; i < objects.size(); ++i) {
        SCOPED_TRACE("object " + std::to_string(i));
        EXPECT_FLOAT_EQ(objects[i]->position.z, cases[i].expectedZ);
        EXPECT_EQ(objects[i]->position.x, 7);
        EXPECT_EQ(objects[i]->position.y, 8);
    }
    EXPECT_EQ(list(LIST_3D), expected[LIST_3D]);
    EXPECT_EQ(list(LIST_2D_WORLD), expected[LIST_2D_WORLD]);
    EXPECT_EQ(list(LIST_2D_SCREEN), expected[LIST_2D_SCREEN]);
}

// Moves every counter off its start, calls reInit and expects the first values again. The first
// flag of getNextZOrderControl2d selects the screen and the second the text counter. Without the
// first, the second makes no difference: (false, true) gives the world counter's -0.1.
TEST_F(DeviceRegistration, ReInitStartsEveryCounterAgain) {
    zeq::ORDER_RENDER& order = device->orderRender;
    EXPECT_FLOAT_EQ(order.getNextZOrderControl2dBackground(), 199.9f);
    EXPECT_FLOAT_EQ(order.getNextZOrderControl2dBackground(), 199.8f);
    // After three rounds the next values would be 0.04 for 3D, -0.4 for the world, -0.3 for screen
    // sprites and -8.6 for screen texts. A counter that reInit missed would therefore show up
    // below.
    for (int i = 0; i < 3; ++i) {
        order.getNextZOrderControl3d();
        order.getNextZOrderControl2d(false, false);
        order.getNextZOrderControl2d(true, false);
        order.getNextZOrderControl2d(true, true);
    }
    order.reInit();
    EXPECT_FLOAT_EQ(order.getNextZOrderControl3d(), 0.01f);
    EXPECT_FLOAT_EQ(order.getNextZOrderControl2d(false, true), -0.1f);
    EXPECT_FLOAT_EQ(order.getNextZOrderControl2d(true, false), 0.0f);
    EXPECT_FLOAT_EQ(order.getNextZOrderControl2d(true, true), -8.9f);
    EXPECT_FLOAT_EQ(order.getNextZOrderControl2dBackground(), 199.9f);
}

// An object registered twice is listed twice, and one removal erases one entry. The list {a, b, a}
// becomes {b, a}, so a caller has to remove an object as often as it was added before the pointer
// may die.
TEST_F(DeviceRegistration, NoDuplicateCheckAndRemovalTakesTheFirstOccurrence) {
    TEST_DRAWABLE a(1, zeq::TYPE_CLASS_SPRITE, false, false), b(1, zeq::TYPE_CLASS_SPRITE, false, false);
    device->addRenderizable(&a);
    device->addRenderizable(&b);
    device->addRenderizable(&a);
    EXPECT_EQ(device->lsRenderizable2dw, (std::vector<RENDERIZABLE*>{&a, &b, &a}));
    // The second registration found a non-zero z and kept it.
    EXPECT_FLOAT_EQ(a.position.z, -0.1f);
    // The counter holds the last number given out: -0.1 went to a, -0.2 to b, and the third
    // registration took none.
    EXPECT_FLOAT_EQ(device->orderRender.zOrder2dWorld, -0.2f);

    device->removeRenderizable(&a);
    EXPECT_EQ(device->lsRenderizable2dw, (std::vector<RENDERIZABLE*>{&b, &a}));
}

// Both drawables of a round carry the same flags and land in the same list, so the check also
// proves that the neighbour stays. Plug-ins hear of each removal, enabled or not, while targets
// hear of it only when the object's isRender2Texture is set.
TEST_F(DeviceRegistration, RemovalNotifiesEveryPluginAndOnlyRenderTargetsOfTargetedObjects) {
    struct CASE {
        const char* name;
        bool is3d;
        bool is2dScreen;
        bool isRender2Texture;
    };
    const CASE cases[] = {
        {"3d drawn into a target", true, false, true},
        {"2d world", false, false, false},
        {"2d screen drawn into a target", false, true, true},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        TEST_DRAWABLE kept(1, zeq::TYPE_CLASS_SPRITE, c.is3d, c.is2dScreen);
        TEST_DRAWABLE removed(1, zeq::TYPE_CLASS_SPRITE, c.is3d, c.is2dScreen);
        removed.isRender2Texture = c.isRender2Texture;
        device->addRenderizable(&kept);
        device->addRenderizable(&removed);
        // The previous round ended by removing its own kept object, which the plug-ins recorded as
        // well. Without clearing, the exact comparisons below would find that older entry.
        physicsA.removedObjects.clear();
        physicsB.removedObjects.clear();
        targetA.removed.clear();
        targetB.removed.clear();

        device->removeRenderizable(&removed);

        // Same precedence as in registration: the 3D flag decides first, and the screen flag
        // counts only for 2D objects.
        const LIST which = c.is3d ? LIST_3D : (c.is2dScreen ? LIST_2D_SCREEN : LIST_2D_WORLD);
        EXPECT_EQ(list(which), std::vector<RENDERIZABLE*>{&kept});
        EXPECT_EQ(physicsA.removedObjects, std::vector<RENDERIZABLE*>{&removed});
        EXPECT_EQ(physicsB.removedObjects, std::vector<RENDERIZABLE*>{&removed});
        const std::vector<RENDERIZABLE*> targetNotice =
            c.isRender2Texture ? std::vector<RENDERIZABLE*>{&removed} : std::vector<RENDERIZABLE*>{};
        EXPECT_EQ(targetA.removed, targetNotice);
        EXPECT_EQ(targetB.removed, targetNotice);
        // kept lives for one round, so it has to leave the device's list before it goes out of
        // scope, or the list would keep a dangling pointer.
        device->removeRenderizable(&kept);
    }
}

TEST_F(DeviceRegistration, RemovingAnUnregisteredObjectTellsNobody) {
    TEST_DRAWABLE kept(1, zeq::TYPE_CLASS_SPRITE, false, false);
    TEST_DRAWABLE stranger(1, zeq::TYPE_CLASS_SPRITE, false, false);
    // Marked as drawn into a target so that the targets would be told if that notice did not
    // depend on finding the object in a list.
    stranger.isRender2Texture = true;
    device->addRenderizable(&kept);
    // An object is looked for only in the list its flags select now.
    TEST_DRAWABLE screenTwin(1, zeq::TYPE_CLASS_SPRITE, false, true);
    device->addRenderizable(&screenTwin);
    // Changing the flag after registration sends the removal to the world list, while the pointer
    // still sits in the screen list. The flags therefore have to be the same at removal as at
    // registration, or the entry stays behind.
    screenTwin.is2dScreen = false;

    device->removeRenderizable(&stranger);
    device->removeRenderizable(&screenTwin);

    EXPECT_EQ(device->lsRenderizable2dw, std::vector<RENDERIZABLE*>{&kept});
    EXPECT_EQ(device->lsRenderizable2ds, std::vector<RENDERIZABLE*>{&screenTwin});
    EXPECT_TRUE(physicsA.removedObjects.empty());
    EXPECT_TRUE(physicsB.removedObjects.empty());
    EXPECT_TRUE(targetA.removed.empty());
}

// Ordinary objects are announced only when they are found in a list. A tile object is announced in
// either case, and the list is left as it should be.
TEST_F(DeviceRegistration, TileObjectIsAnnouncedOnceWhetherRegisteredOrNot) {
    for (bool registered : {true, false}) {
        SCOPED_TRACE(registered ? "registered" : "never registered");
        TEST_DRAWABLE other(1, zeq::TYPE_CLASS_SPRITE, false, false);
        TEST_DRAWABLE tileObject(1, zeq::TYPE_CLASS_TILE_OBJ, false, false);
        device->addRenderizable(&other);
        // In the registered round the object is both found in the list and of the tile kind, two
        // reasons to announce it. The single entry expected below rules out a double notice.
        if (registered) device->addRenderizable(&tileObject);
        physicsA.removedObjects.clear();
        physicsB.removedObjects.clear();

        device->removeRenderizable(&tileObject);

        EXPECT_EQ(device->lsRenderizable2dw, std::vector<RENDERIZABLE*>{&other});
        EXPECT_EQ(physicsA.removedObjects, std::vector<RENDERIZABLE*>{&tileObject});
        EXPECT_EQ(physicsB.removedObjects, std::vector<RENDERIZABLE*>{&tileObject});
        device->removeRenderizable(&other);
    }
}

// A whole scene is announced by its id in one call per plug-in, before its objects leave the
// lists. What remains must keep its registration order.
TEST_F(DeviceRegistration, RemovingASceneTellsPluginsFirstAndKeepsOtherScenesInOrder) {
    // Scenes 1 and 2 interleaved in all three lists.
    std::vector<std::unique_ptr<TEST_DRAWABLE>> objects;
    std::vector<RENDERIZABLE*> survivors3d, survivors2dw, survivors2ds;
    // Scene 2 gets every third object, 8 of 24, and the lists go by the remainder of 4. As 3 and 4
    // share no factor, each list holds both scenes. The survivors are 0 and 12 in 3D, 9 and 21 on
    // the screen, and 3, 6, 15 and 18 in the world.
    const int count = 24;
    for (int i = 0; i < count; ++i) {
        const int scene = (i % 3 == 0) ? 2 : 1;
        const bool is3d = i % 4 == 0;
        const bool is2dScreen = i % 4 == 1;
        objects.push_back(std::make_unique<TEST_DRAWABLE>(scene, zeq::TYPE_CLASS_SPRITE, is3d, is2dScreen));
        device->addRenderizable(objects.back().get());
        if (scene == 2) (is3d ? survivors3d : is2dScreen ? survivors2ds : survivors2dw).push_back(objects.back().get());
    }
    // This target belongs to the removed scene, yet the list still has three entries at the end:
    // removing a scene does not unregister its render targets.
    TEST_TARGET sceneTarget(nullptr);
    sceneTarget.idScene = 1;
    device->addObjectRender2Texture(&sceneTarget);

    device->removeObjectByIdSceneScene(1);

    for (RECORDING_PHYSICS* physics : {&physicsA, &physicsB}) {
        EXPECT_EQ(physics->removedScenes, std::vector<int>{1});
        // Every object was still registered when the plug-in heard of it.
        EXPECT_EQ(physics->registeredWhenSceneRemoved, std::vector<size_t>{count});
        // The scene notice replaces the notices for single objects, so a plug-in that keeps
        // references has to drop the whole scene on that one call.
        EXPECT_TRUE(physics->removedObjects.empty());
    }
    EXPECT_EQ(device->lsRenderizable3d, survivors3d);
    EXPECT_EQ(device->lsRenderizable2dw, survivors2dw);
    EXPECT_EQ(device->lsRenderizable2ds, survivors2ds);
    EXPECT_EQ(registeredCount(), static_cast<size_t>(count / 3));
    EXPECT_EQ(device->lsRenderToTarget.size(), 3u);
}

// A null plug-in is not stored, but a second registration of the same one is. Removal takes the
// first match, so A, B, A becomes B, A.
TEST_F(DeviceRegistration, PhysicsListKeepsOrderAndRemovesFirstOccurrence) {
    RECORDING_PHYSICS extra(1);
    device->addPhysics(nullptr);
    device->addPhysics(&physicsA);
    EXPECT_EQ(device->lsPhysics, (std::vector<zeq::PHYSICS*>{&physicsA, &physicsB, &physicsA}));
    device->removePhysics(&physicsA);
    EXPECT_EQ(device->lsPhysics, (std::vector<zeq::PHYSICS*>{&physicsB, &physicsA}));
    // Removing a plug-in that was never added, or null, leaves the list as it is.
    device->removePhysics(&extra);
    device->removePhysics(nullptr);
    EXPECT_EQ(device->lsPhysics, (std::vector<zeq::PHYSICS*>{&physicsB, &physicsA}));
    // A removed plug-in hears of no more removals.
    device->removePhysics(&physicsA);
    device->removePhysics(&physicsB);
    // A tile object is announced even when it is not registered, so any plug-in still listed would
    // hear of this removal without further set-up.
    TEST_DRAWABLE tileObject(1, zeq::TYPE_CLASS_TILE_OBJ, false, false);
    device->removeRenderizable(&tileObject);
    EXPECT_TRUE(physicsA.removedObjects.empty());
}

// Plug-ins learn of a removed target through the same record as of a removed object. The notice
// depends on the target being found in the list.
TEST_F(DeviceRegistration, RenderTargetRemovalTellsPluginsOnlyWhenRegistered) {
    TEST_TARGET stranger(nullptr);
    device->addObjectRender2Texture(nullptr);
    device->removeObjectRender2Texture(&stranger);
    EXPECT_TRUE(physicsA.removedObjects.empty());

    device->removeObjectRender2Texture(&targetA);
    EXPECT_EQ(device->lsRenderToTarget, std::vector<zeq::RENDERIZABLE_TO_TARGET*>{&targetB});
    EXPECT_EQ(physicsA.removedObjects, std::vector<RENDERIZABLE*>{&targetA});
    EXPECT_EQ(physicsB.removedObjects, std::vector<RENDERIZABLE*>{&targetA});

    // The target is already gone, so the second removal finds nothing and the count of notices
    // stays at 1.
    device->removeObjectRender2Texture(&targetA);
    EXPECT_EQ(physicsA.removedObjects.size(), 1u);
}

// The object is in no list and the test never sets its isRender2Texture, yet both targets are
// asked to let go of it. Unlike removeRenderizable, this call does not filter.
TEST_F(DeviceRegistration, StopRender2TextureAsksEveryTarget) {
    TEST_DRAWABLE object(1, zeq::TYPE_CLASS_SPRITE, false, false);
    device->stopRender2Texture2(&object);
    EXPECT_EQ(targetA.removed, std::vector<RENDERIZABLE*>{&object});
    EXPECT_EQ(targetB.removed, std::vector<RENDERIZABLE*>{&object});
}

TEST_F(DeviceRegistration, DisableAllButThisLeavesOnlyThatOneEnabled) {
    // One object for each list, 3D, world and screen, so the test shows that all three lists are
    // gone through.
    TEST_DRAWABLE a(1, zeq::TYPE_CLASS_MESH, true, false), b(1, zeq::TYPE_CLASS_SPRITE, false, false),
        c(1, zeq::TYPE_CLASS_SPRITE, false, true), outsider(1, zeq::TYPE_CLASS_SPRITE, false, false);
    for (TEST_DRAWABLE* r : {&a, &b, &c}) device->addRenderizable(r);
    // Switched off beforehand, so that finding it on afterwards proves the call enables the chosen
    // object and does not merely spare it.
    outsider.enableRender = false;

    device->disableAllButThis(&b);
    EXPECT_FALSE(a.enableRender);
    EXPECT_TRUE(b.enableRender);
    EXPECT_FALSE(c.enableRender);

    // The chosen object need not be registered.
    device->disableAllButThis(&outsider);
    EXPECT_FALSE(b.enableRender);
    EXPECT_TRUE(outsider.enableRender);
}

// The result of the object's own render is passed back unchanged, and each call draws once. The
// object does not have to be registered.
TEST_F(DeviceRegistration, RenderToRestoreDrawsTheObject) {
    TEST_DRAWABLE object(1, zeq::TYPE_CLASS_SPRITE, false, false);
    for (bool result : {true, false}) {
        object.renderResult = result;
        EXPECT_EQ(device->renderToRestore(&object), result);
    }
    EXPECT_EQ(object.renderCalls, 2);
}

// Every documented "null is ignored" entry point, with the device state that
// must come out of it unchanged.
TEST_F(DeviceRegistration, NullArgumentsAreIgnored) {
    TEST_DRAWABLE registered(1, zeq::TYPE_CLASS_SPRITE, false, false);
    device->addRenderizable(&registered);
    // Distinct values, so that a call that overwrote the near size could be noticed.
    device->dimFrustumNear = zeq::VEC3(1, 2, 20);
    device->dimFrustumFar = zeq::VEC3(3, 4, 980);
    // The lambdas below capture nothing, which lets them convert to a plain function pointer. They
    // reach the device through their argument instead of the fixture.
    struct CASE {
        const char* name;
        void (*call)(zeq::DEVICE*);
    };
    const CASE cases[] = {
        {"addRenderizable", [](zeq::DEVICE* d) { d->addRenderizable(nullptr); }},
        {"removeRenderizable", [](zeq::DEVICE* d) { d->removeRenderizable(nullptr); }},
        {"addPhysics", [](zeq::DEVICE* d) { d->addPhysics(nullptr); }},
        {"removePhysics", [](zeq::DEVICE* d) { d->removePhysics(nullptr); }},
        {"addObjectRender2Texture", [](zeq::DEVICE* d) { d->addObjectRender2Texture(nullptr); }},
        {"removeObjectRender2Texture", [](zeq::DEVICE* d) { d->removeObjectRender2Texture(nullptr); }},
        {"getDimFromFrustum", [](zeq::DEVICE* d) { d->getDimFromFrustum(nullptr, nullptr); }},
        {"setBillboard", [](zeq::DEVICE* d) {
             // Valid vectors for the other two arguments, so the null object is the one thing
             // being tested.
             zeq::VEC3 v(1, 1, 1);
             d->setBillboard(nullptr, &v, &v);
         }},
        {"renderToRestore", [](zeq::DEVICE* d) { EXPECT_FALSE(d->renderToRestore(nullptr)); }},
        {"streamStopped without audio", [](zeq::DEVICE* d) { d->streamStopped(3); }},
    };
    // The full state is checked after each call, so the trace names the call that changed
    // something. The expected sizes of 2 come from SetUp.
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        c.call(device);
        EXPECT_EQ(device->lsRenderizable2dw, std::vector<RENDERIZABLE*>{&registered});
        EXPECT_TRUE(device->lsRenderizable3d.empty());
        EXPECT_TRUE(device->lsRenderizable2ds.empty());
        EXPECT_EQ(device->lsPhysics.size(), 2u);
        EXPECT_EQ(device->lsRenderToTarget.size(), 2u);
        EXPECT_TRUE(physicsA.removedObjects.empty());
        EXPECT_TRUE(targetA.removed.empty());
        EXPECT_TRUE(device->dimFrustumNear == zeq::VEC3(1, 2, 20));
        EXPECT_FLOAT_EQ(registered.position.z, -0.1f);
    }
}

// Either output may be null on its own, and the other is still filled. Both start at -1, a value
// the device does not hold, so an output left unwritten would fail.
TEST_F(DeviceRegistration, GetDimFromFrustumCopiesWhatIsAskedFor) {
    device->dimFrustumNear = zeq::VEC3(1, 2, 20);
    device->dimFrustumFar = zeq::VEC3(3, 4, 980);
    zeq::VEC3 nearDim(-1, -1, -1), farDim(-1, -1, -1);
    device->getDimFromFrustum(&nearDim, nullptr);
    EXPECT_TRUE(nearDim == zeq::VEC3(1, 2, 20));
    device->getDimFromFrustum(nullptr, &farDim);
    EXPECT_TRUE(farDim == zeq::VEC3(3, 4, 980));
}

// A separate fixture without registered plug-ins or targets, so the device starts with just what
// the test adds before it quits.
class DeviceLife : public DEVICE_TEST {};

TEST_F(DeviceLife, QuitDeletesTheDeviceValuesButNoRegisteredObject) {
    int destroyed = 0;
    TEST_DRAWABLE object(1, zeq::TYPE_CLASS_SPRITE, false, false);
    RECORDING_PHYSICS physics(1);
    device->addRenderizable(&object);
    device->addPhysics(&physics);
    // The map entry owns the variable, so it has to be deleted along with the device, unlike the
    // object and the plug-in, which are on the stack.
    device->lsDynamicVar["score"].reset(new RECORDING_VAR(&destroyed, 10));

    // From here until getInstance is called again, the fixture's device pointer refers to a
    // deleted device and must not be used.
    zeq::DEVICE::quit();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(zeq::DEVICE::instanceDevice, nullptr);
    EXPECT_EQ(zeq::COMMON_DEVICE::device, nullptr);
    // The objects the lists held are the host's and still usable.
    object.position.x = 3;
    EXPECT_TRUE(physics.removedObjects.empty());

    // After quit, getInstance builds a fresh device with empty lists. Storing it in the fixture
    // replaces the stale pointer.
    device = zeq::DEVICE::getInstance();
    EXPECT_TRUE(device->lsRenderizable2dw.empty());
    EXPECT_TRUE(device->lsPhysics.empty());
}

}  // namespace
}  // namespace spine_test
