// The main loop's bounds and visibility of objects whose transform a game
// writes directly between frames: a move, a turn or a new scale shows in the
// next frame's culling; an unchanged object keeps the bounds it had.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine-doubles.h"
#include "support/gl-fixture.h"

namespace {

using test_support::COLOR_DRAWABLE;

constexpr float kQuarterTurn = 1.57079633f;

// A 40 x 2 box on the 64 x 64 surface, whose 2D world shows -32..32 on both
// axes: at y = 40 it is off screen lying flat and on screen standing up.
class FrameBoundsTest : public test_support::ENGINE_TEST {
protected:
    std::unique_ptr<COLOR_DRAWABLE> object;

    void SetUp() override {
        ENGINE_TEST::SetUp();
        startScene(scene);
        if (HasFatalFailure()) return;
        object = std::make_unique<COLOR_DRAWABLE>(scene.getIdScene(), false, false, zeq::COLOR(1, 0, 0, 1),
                                                  test_support::PIXEL_RECT{0, 0, 1, 1}, "box", nullptr,
                                                  zeq::VEC3(0, 40, 1));
        object->shapes.lsCube.front()->halfDim = zeq::VEC3(20, 1, 1);
    }
    void TearDown() override {
        object.reset();
        ENGINE_TEST::TearDown();
    }
    void frame() { ASSERT_EQ(0, game->loop(nullptr, nullptr)); }

    test_support::RECORDING_SCENE scene;
};

TEST_F(FrameBoundsTest, TransformWrittenBetweenFramesShowsInTheNextCulling) {
    struct STEP {
        const char* what;
        std::function<void(COLOR_DRAWABLE&)> write;
        bool visible;
        float width, height;
    };
    const STEP steps[] = {
        {"lying flat above the screen", [](COLOR_DRAWABLE&) {}, false, 40, 2},
        {"stood up", [](COLOR_DRAWABLE& o) { o.angle.z = kQuarterTurn; }, true, 2, 40},
        {"left as it is", [](COLOR_DRAWABLE&) {}, true, 2, 40},
        {"laid flat again", [](COLOR_DRAWABLE& o) { o.angle.z = 0; }, false, 40, 2},
        {"stretched upwards", [](COLOR_DRAWABLE& o) { o.scale.y = 10; }, true, 40, 20},
        {"shrunk back", [](COLOR_DRAWABLE& o) { o.scale.y = 1; }, false, 40, 2},
        {"moved down onto the screen", [](COLOR_DRAWABLE& o) { o.position.y = 0; }, true, 40, 2},
        {"moved off to the right", [](COLOR_DRAWABLE& o) { o.position.x = 60; }, false, 40, 2},
    };
    for (const STEP& step : steps) {
        SCOPED_TRACE(step.what);
        step.write(*object);
        frame();
        EXPECT_EQ(object->isRender, step.visible);
        EXPECT_EQ(game->device->count2dVisible, step.visible ? 1 : 0);
        EXPECT_NEAR(object->aabb.x, step.width, 1e-4);
        EXPECT_NEAR(object->aabb.y, step.height, 1e-4);
    }
}

// Shapes changed without telling the object (no updateAABB) are not
// measured again while the transform stays; the next move measures them.
TEST_F(FrameBoundsTest, UnchangedObjectKeepsItsBounds) {
    frame();
    ASSERT_FALSE(object->isRender);
    object->shapes.lsCube.front()->halfDim = zeq::VEC3(1, 20, 1);
    frame();
    EXPECT_NEAR(object->aabb.y, 2, 1e-4) << "the bounds were measured again without a change";
    EXPECT_FALSE(object->isRender);
    object->position.x = 1;
    frame();
    EXPECT_NEAR(object->aabb.y, 40, 1e-4);
    EXPECT_TRUE(object->isRender);
}

}  // namespace
