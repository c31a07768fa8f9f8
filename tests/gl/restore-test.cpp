// Restoring the drawables after the GL context was really lost: spread over
// about 60 calls with progress, failing objects left hidden, and the same
// picture drawn again afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "core_zeq/texture-manager.h"
#include "engine-doubles.h"
#include "support/gl-fixture.h"

namespace {

using test_support::CALL_LOG;
using test_support::COLOR_DRAWABLE;
using test_support::RECORDING_SCENE;
using test_support::IDLE_GAME;

// Objects per list. Three lists make 120, which the expected batch size and call count below are
// worked out from.
constexpr int kPerList = 40;

// Drives the engine with a recording scene and drawables whose counters show how often each was
// stopped and restored. The scene is declared before the drawables and so outlives them.
class RestoreTest : public test_support::ENGINE_TEST {
protected:
    void SetUp() override {
        ENGINE_TEST::SetUp();
        game->device->clearColor = zeq::COLOR(0.2f, 0.2f, 0.2f, 1);
        game->setScene(&scene);
        // One frame must succeed with the scene set, so that each test starts from a running game.
        ASSERT_EQ(0, game->loop(nullptr, nullptr));
    }
    void TearDown() override {
        // The drawables go before the base class takes the engine down.
        drawables.clear();
        ENGINE_TEST::TearDown();
    }

    // Objects in all three lists, each painting its own strip of the screen.
    void populate() {
        // List 0 is 2D in the world and red, list 1 is 2D on the screen and green, list 2 is 3D
        // and blue. Strips start at x = 0, 20 and 40 and are 16 wide, one row per object, so the
        // picture fits the 64 x 64 region compared later.
        const zeq::COLOR colors[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
        for (int list = 0; list < 3; ++list)
            for (int i = 0; i < kPerList; ++i) {
                const bool is3d = list == 2;
                const bool isScreen = list == 1;
                const zeq::VEC3 position(isScreen ? 5.0f : 0.0f, isScreen ? 5.0f : 0.0f, is3d ? 10.0f + i : 1.0f + i);
                drawables.push_back(std::make_unique<COLOR_DRAWABLE>(
                    scene.getIdScene(), is3d, isScreen, colors[list],
                    test_support::PIXEL_RECT{list * 20, i, 16, 1}, "o", nullptr, position));
            }
    }

    // Counts the calls up to and including the one that returns true: six unfinished calls and a
    // final one give 7. Returns -1 when the restore has not ended after 1000 calls, so that a
    // stuck one fails the test instead of hanging it.
    int restoreUntilDone() {
        int calls = 0;
        while (!game->onLostDevice(nullptr, nullptr, test_support::glSurfaceWidth(),
                                   test_support::glSurfaceHeight())) {
            if (++calls > 1000) return -1;
        }
        return calls + 1;
    }

    // Picks the numbers out of log entries such as "restore 100", skipping the eight characters of
    // the prefix. Entries keep their order, which the sorting check relies on.
    std::vector<int> reportedProgress() const {
        std::vector<int> out;
        for (const std::string& call : scene.calls)
            if (call.rfind("restore ", 0) == 0) out.push_back(std::stoi(call.substr(8)));
        return out;
    }

    RECORDING_SCENE scene;
    std::vector<std::unique_ptr<COLOR_DRAWABLE>> drawables;
};

TEST_F(RestoreTest, LostContextIsRestoredOverAboutSixtyCallsAndDrawsTheSamePicture) {
    populate();
    // Object 3 of the second list. It draws normally in the first picture, since only its restore
    // is told to fail.
    COLOR_DRAWABLE* failing = drawables[kPerList + 3].get();  // a 2D-screen object
    failing->restoreSucceeds = false;
    failing->alwaysRenderize = true;
    ASSERT_EQ(0, game->loop(nullptr, nullptr));
    const auto before = test_support::readRegion(0, 0, 64, 64);

    ASSERT_NE(nullptr, zeq::TEXTURE_MANAGER::getInstance()->load("#FF0000", false));
    // Stopping comes before the context is lost, while the old textures can still be deleted.
    game->onStop();
    for (const auto& d : drawables) EXPECT_EQ(1, d->stopCount);
    EXPECT_EQ(nullptr, zeq::TEXTURE_MANAGER::instanceTextureManager) << "textures are freed with the old context";
    EXPECT_EQ(0, game->device->timeScale) << "the game is paused while stopped";

    GLuint oldTexture = 0;
    glGenTextures(1, &oldTexture);
    // Generating a name does not make a texture; binding does. Without the bind glIsTexture would
    // be false in any context and the check below would prove nothing.
    glBindTexture(GL_TEXTURE_2D, oldTexture);
    ASSERT_TRUE(test_support::loseGlContext());
    ASSERT_FALSE(glIsTexture(oldTexture)) << "the fixture must really have replaced the context";

    // Drops earlier entries, so the progress read below belongs to this restore alone.
    scene.calls.clear();
    const int calls = restoreUntilDone();
    // init GL, begin, count, 3 lists of 40 in batches of ceil(120 / 60) = 2,
    // and the end.
    EXPECT_EQ(3 + 3 * (kPerList / 2) + 1, calls);
    for (const auto& d : drawables) EXPECT_EQ(1, d->restoreCount);
    EXPECT_FALSE(failing->enableRender);
    EXPECT_FALSE(failing->alwaysRenderize);
    // A neighbour that restored properly stays visible, so hiding is limited to the object that
    // failed.
    EXPECT_TRUE(drawables[0]->enableRender);
    EXPECT_EQ(1, game->device->timeScale);
    EXPECT_TRUE(game->device->clearEachFrame);

    const std::vector<int> progress = reportedProgress();
    ASSERT_GE(progress.size(), 3u);
    EXPECT_EQ(0, progress.front());
    EXPECT_EQ(100, progress.back());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // The entry before the final 100 is checked, which is why at least three are required above.
    EXPECT_LT(progress[progress.size() - 2], 99) << "progress stays below 99 until the end";
    EXPECT_EQ(0, game->restorePhase);

    // The failed restore switched both flags off. They are set back by hand, or its green row
    // would be absent from the second picture.
    failing->enableRender = true;
    failing->alwaysRenderize = true;
    ASSERT_EQ(0, game->loop(nullptr, nullptr));
    const auto after = test_support::readRegion(0, 0, 64, 64);
    EXPECT_EQ(before.size(), after.size());
    size_t differing = 0;
    for (size_t i = 0; i < before.size(); ++i)
        if (!test_support::pixelNear(before[i], after[i], 1)) ++differing;
    EXPECT_EQ(0u, differing) << "the restored scene draws the same picture";
}

TEST_F(RestoreTest, WithNothingRegisteredEachListTakesOneCall) {
    ASSERT_TRUE(test_support::loseGlContext());
    scene.calls.clear();
    // Three opening calls, one for each empty list and the closing one. With no objects there is
    // no progress to report between 0 and 100.
    EXPECT_EQ(7, restoreUntilDone());
    EXPECT_EQ((CALL_LOG{"restore 0", "restore 100"}), scene.calls);
}

TEST_F(RestoreTest, ForceRestoreStopsAndRestoresInOneCall) {
    populate();
    // The context stays alive here; the stop and the whole restore happen inside this call, so no
    // polling is needed.
    game->forceRestore();
    for (const auto& d : drawables) {
        EXPECT_EQ(1, d->stopCount);
        EXPECT_EQ(1, d->restoreCount);
    }
    EXPECT_EQ(100, reportedProgress().back());
}

TEST_F(RestoreTest, InitGlSetsTheStateTheEngineDrawsWith) {
    // Zero is not a usable size: the viewport becomes 800 x 600, while the device keeps the width
    // it already had.
    game->initGl(0, 0);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(800, viewport[2]);
    EXPECT_EQ(600, viewport[3]);
    EXPECT_EQ(test_support::glSurfaceWidth(), game->device->backBufferWidth) << "sizes below 1 are not stored";
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLint value = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &value);
    EXPECT_EQ(GL_BACK, value);
    glGetIntegerv(GL_FRONT_FACE, &value);
    // Clockwise faces are the front and back faces are culled, so a quad has to be wound clockwise
    // on screen to be seen.
    EXPECT_EQ(GL_CW, value);
    glGetIntegerv(GL_DEPTH_FUNC, &value);
    EXPECT_EQ(GL_LEQUAL, value);
}

}  // namespace

namespace {

TEST_F(RestoreTest, QuittingTheEngineReleasesItsTextures) {
    ASSERT_NE(nullptr, zeq::TEXTURE_MANAGER::getInstance()->load("#00FF00", false));
    drawables.clear();
    // Destroys the engine inside the test, so the base TearDown then runs with game already empty.
    game.reset();
    EXPECT_EQ(nullptr, zeq::TEXTURE_MANAGER::instanceTextureManager);
    EXPECT_EQ(nullptr, zeq::DEVICE::instanceDevice);
}

}  // namespace
