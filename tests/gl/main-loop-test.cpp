// The main loop over a real GL context: the scene life cycle, the first
// frame, input, plug-ins and physics stepping.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine-doubles.h"
#include "support/emulator.h"
#include "support/gl-fixture.h"

namespace {

using test_support::CALL_LOG;
using test_support::COLOR_DRAWABLE;
using test_support::RECORDING_PHYSICS;
using test_support::RECORDING_PLUGIN;
using test_support::RECORDING_SCENE;
using test_support::IDLE_GAME;

class MainLoopTest : public test_support::ENGINE_TEST {
protected:
    void SetUp() override {
        ENGINE_TEST::SetUp();
    }
    void TearDown() override {
        drawables.clear();
        ENGINE_TEST::TearDown();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_EQ(0, game->loop(nullptr, nullptr));
    }

    COLOR_DRAWABLE* addDrawable(int idScene, bool is3d, bool is2dScreen, zeq::VEC3 position,
                                test_support::PIXEL_RECT rect = {0, 0, 1, 1}, const char* name = "d") {
        drawables.push_back(std::make_unique<COLOR_DRAWABLE>(idScene, is3d, is2dScreen, zeq::COLOR(1, 1, 1, 1), rect,
                                                             name, &drawOrder, position));
        return drawables.back().get();
    }

    CALL_LOG drawOrder;
    std::vector<std::unique_ptr<COLOR_DRAWABLE>> drawables;
};

TEST_F(MainLoopTest, SceneStartsInTheFirstFrameAndLoopsFromTheSecond) {
    RECORDING_SCENE scene;
    game->setScene(&scene);
    frames(1);
    EXPECT_EQ((CALL_LOG{"init", "start"}), scene.calls);
    EXPECT_TRUE(game->eventsEnabled);
    EXPECT_FALSE(game->initScenePending);
    frames(2);
    EXPECT_EQ((CALL_LOG{"init", "start", "loop", "loop"}), scene.calls);
}

TEST_F(MainLoopTest, LoweredSettleCounterDelaysTheStartWithoutClearing) {
    RECORDING_SCENE scene;
    game->setScene(&scene);
    game->device->startSceneCounter = 1;
    game->device->clearColor = zeq::COLOR(0, 0, 1, 1);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    frames(2);
    EXPECT_TRUE(scene.calls.empty());
    EXPECT_FALSE(game->device->clearEachFrame);
    EXPECT_TRUE(test_support::pixelNear(test_support::readPixel(5, 5), {255, 0, 0, 255}, 1))
        << "the last picture stays on screen while the scene settles";
    frames(1);
    EXPECT_EQ((CALL_LOG{"init", "start"}), scene.calls);
    EXPECT_TRUE(test_support::pixelNear(test_support::readPixel(5, 5), {0, 0, 255, 255}, 1));
}

TEST_F(MainLoopTest, EndedSceneHandsOverToTheNextOne) {
    RECORDING_SCENE first, second;
    first.setNextScene(&second);
    game->setScene(&first);
    RECORDING_PLUGIN plugin;
    frames(1);
    EXPECT_EQ(0, game->addPlugin(&plugin));
    COLOR_DRAWABLE* own = addDrawable(first.getIdScene(), false, false, zeq::VEC3(0, 0, 1));
    first.endScene = true;
    frames(1);
    EXPECT_EQ("finalize", first.calls.back());
    EXPECT_TRUE(first.sceneFinalized);
    EXPECT_FALSE(own->enableRender) << "drawables of an ended scene are disabled";
    EXPECT_EQ((CALL_LOG{"add " + std::to_string(test_support::glSurfaceWidth()) + "x" +
                            std::to_string(test_support::glSurfaceHeight()) + " no-env",
                        "endScene"}),
              plugin.calls);
    EXPECT_TRUE(game->lsPlugin.empty());
    EXPECT_EQ(&second, game->device->currentScene);
    EXPECT_EQ((CALL_LOG{"enter"}), second.calls);
    EXPECT_FALSE(game->eventsEnabled);
    frames(1);
    EXPECT_EQ((CALL_LOG{"enter", "init", "start"}), second.calls);
    EXPECT_TRUE(first.endScene) << "only the scene taking over has its flag cleared";
    EXPECT_FALSE(second.endScene);
}

TEST_F(MainLoopTest, SceneThatDoesNotGoOnRestarts) {
    RECORDING_SCENE scene;
    scene.goNextScene = false;
    game->setScene(&scene);
    frames(2);
    scene.endScene = true;
    frames(1);
    EXPECT_EQ((CALL_LOG{"init", "start", "loop", "finalize", "enter"}), scene.calls);
    EXPECT_FALSE(scene.endScene);
    frames(1);
    EXPECT_EQ((CALL_LOG{"init", "start", "loop", "finalize", "enter", "init", "start"}), scene.calls);
    EXPECT_FALSE(scene.sceneFinalized);
}

TEST_F(MainLoopTest, LastSceneEndingStopsTheEngine) {
    RECORDING_SCENE scene;
    game->setScene(&scene);
    game->device->clearColor = zeq::COLOR(0, 1, 0, 1);
    frames(1);
    scene.endScene = true;
    frames(1);
    EXPECT_FALSE(game->device->isRunning);
    EXPECT_FALSE(game->device->clearEachFrame);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const size_t callsWhenStopped = scene.calls.size();
    frames(3);
    EXPECT_EQ(callsWhenStopped, scene.calls.size());
    EXPECT_TRUE(test_support::pixelNear(test_support::readPixel(3, 3), {255, 0, 0, 255}, 1))
        << "a stopped engine draws nothing";
}

TEST_F(MainLoopTest, SceneChangedInsideInitSceneIsTheOneStarted) {
    RECORDING_SCENE first, replacement;
    first.onInit = [&] { game->setScene(&replacement); };
    game->setScene(&first);
    frames(1);
    EXPECT_EQ((CALL_LOG{"init"}), first.calls);
    EXPECT_EQ((CALL_LOG{"start"}), replacement.calls);
}

TEST_F(MainLoopTest, PhysicsSeesTheForcedRateAfterTheStartAndOnlyItsScene) {
    RECORDING_SCENE scene;
    game->setScene(&scene);
    RECORDING_PHYSICS own(scene.getIdScene()), other(scene.getIdScene() + 1000), disabled(scene.getIdScene());
    disabled.enabled = false;
    game->device->addPhysics(&own);
    game->device->addPhysics(&other);
    game->device->addPhysics(&disabled);
    game->device->addPhysics(nullptr);
    frames(121);
    // The first step comes in the frame the scene starts, before the rate
    // is forced; the next 120 read 60 fps whatever the real rate.
    ASSERT_EQ(121u, own.steps.size());
    for (size_t i = 1; i < own.steps.size(); ++i) {
        EXPECT_FLOAT_EQ(60, own.steps[i].fps) << "frame " << i;
        EXPECT_FLOAT_EQ(1.0f / 60, own.steps[i].delta) << "frame " << i;
    }
    EXPECT_TRUE(other.steps.empty());
    EXPECT_TRUE(disabled.steps.empty());
    game->device->lsPhysics.clear();
}

TEST_F(MainLoopTest, MeasuresTheVisibleExtentOfTheViewAtTwoDepths) {
    // The projection treats 1/tan(55 degrees) as its vertical field of view;
    // the scan steps by 0.5 from the axis and reports twice the first step
    // outside.
    const float fovy = 1 / std::tan(110 * 0.5f * 3.14159265f / 180);
    const float aspect = game->device->backBufferWidth / game->device->backBufferHeight;
    auto scanned = [](float halfExtent) { return 2 * (std::floor(halfExtent / 0.5f) + 1) * 0.5f; };
    struct CASE {
        float eyeZ;
        float farMeasuredAt;   // world z of the far scans
        float farDepthSlack;   // how far the grid may put it from there
    };
    // From the default eye at z = -100 the far depth 980 lies beyond the far
    // plane (view depth 1000, world z 900), where nothing is visible: the far
    // scans move to the farthest depth of their grid inside that plane.
    for (CASE c : {CASE{-100, 900, 0.5f}, CASE{-10, 980, 0}}) {
        SCOPED_TRACE(c.eyeZ);
        game->device->camera.position = zeq::VEC3(0, 0, c.eyeZ);
        game->_updateDimFrustum();
        zeq::VEC3 nearDim, farDim;
        game->device->getDimFromFrustum(&nearDim, &farDim);
        const float nearHalfHeight = (50 - c.eyeZ) * std::tan(fovy / 2);
        const float farHalfHeight = (farDim.z - c.eyeZ) * std::tan(fovy / 2);
        EXPECT_NEAR(scanned(nearHalfHeight), nearDim.y, 1.0f);
        EXPECT_NEAR(scanned(nearHalfHeight * aspect), nearDim.x, 1.0f);
        EXPECT_NEAR(c.farMeasuredAt, farDim.z, c.farDepthSlack);
        EXPECT_GT(farDim.y, nearDim.y) << "the far extent is measured, not 0";
        EXPECT_NEAR(scanned(farHalfHeight), farDim.y, 1.0f);
        EXPECT_NEAR(scanned(farHalfHeight * aspect), farDim.x, 1.0f);
        EXPECT_EQ(20, nearDim.z) << "the near depth is reported as 20";
    }
}

TEST_F(MainLoopTest, DegenerateCameraDoesNotHangTheExtentScan) {
    game->device->camera.position = game->device->camera.focus;
    game->_updateDimFrustum();
    zeq::VEC3 nearDim, farDim;
    game->device->getDimFromFrustum(&nearDim, &farDim);
    EXPECT_TRUE(std::isfinite(nearDim.x));
    EXPECT_TRUE(std::isfinite(farDim.y));
}

TEST_F(MainLoopTest, LoopWithoutDeviceFails) {
    zeq::DEVICE* device = game->device;
    game->device = nullptr;
    EXPECT_EQ(-1, game->loop(nullptr, nullptr));
    game->device = device;
}

// An engine made after the previous one quit (Android recreating the
// activity in the same process) runs its own first frame on its new device.
TEST_F(MainLoopTest, EngineMadeAfterQuitParsesTheShaderLibraryAgain) {
    RECORDING_SCENE first;
    game->setScene(&first);
    frames(1);
    ASSERT_FALSE(game->device->cfgLoader.lsPixelShader.empty());
    game.reset();
    game = std::make_unique<IDLE_GAME>();
    game->initGl(test_support::glSurfaceWidth(), test_support::glSurfaceHeight());
    ASSERT_TRUE(game->device->cfgLoader.lsPixelShader.empty());
    RECORDING_SCENE second;
    game->setScene(&second);
    frames(1);
    EXPECT_FALSE(game->device->cfgLoader.lsPixelShader.empty());
    EXPECT_NE(game->device->cfgLoader.getShader("blend.ps"), nullptr);
}

// The first frame of a device disables every drawable registered before it;
// each case runs in a child process, apart from what the parent has drawn.
class FirstFrameTest : public MainLoopTest {};

TEST_F(FirstFrameTest, DisablesEarlierDrawablesUntilTheirSceneStarts) {
    CORE_ZEQ_SKIP_SECOND_PROGRAM_UNDER_EMULATOR("the death test re-runs this program");
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            RECORDING_SCENE scene;
            COLOR_DRAWABLE* own = addDrawable(scene.getIdScene(), false, false, zeq::VEC3(0, 0, 1));
            COLOR_DRAWABLE* other = addDrawable(scene.getIdScene() + 1, false, false, zeq::VEC3(0, 0, 1));
            game->device->camera.expectedScreen = zeq::VEC2(1, 1);
            game->setScene(&scene);
            game->loop(nullptr, nullptr);
            const bool ok = own->enableRender && !other->enableRender &&
                            game->device->camera.expectedScreen.x == game->device->backBufferWidth &&
                            game->device->camera.scaleScreen2d.x == 1;
            // _Exit: the child reports one answer; leak checks belong to the parent.
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
