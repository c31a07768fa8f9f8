// What the main loop draws after the game changed its objects: objects
// registered or deleted by another object's visibility test while the loop
// culls their list (a shape's update callback is the game's code) leave the
// frame drawing only objects still registered, each once, and the next frame
// draws the list as it has become; a depth written between frames reorders
// the next frame, although the loop keeps the last order while nothing moves.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine-doubles.h"
#include "support/gl-fixture.h"

namespace {

using test_support::CALL_LOG;
using test_support::COLOR_DRAWABLE;

// Runs `duringTest` (once) from its visibility test, then answers as usual.
class HOOKED_DRAWABLE : public COLOR_DRAWABLE {
public:
    std::function<void()> duringTest;

    HOOKED_DRAWABLE(int idScene, std::string name, CALL_LOG* drawOrder, float z)
        : COLOR_DRAWABLE(idScene, false, false, zeq::COLOR(1, 1, 1, 1), test_support::PIXEL_RECT{0, 0, 1, 1},
                         std::move(name), drawOrder, zeq::VEC3(0, 0, z)) {}
    bool isOnFrustum() override {
        if (duringTest) std::exchange(duringTest, nullptr)();
        return COLOR_DRAWABLE::isOnFrustum();
    }
};

class FrameListChangeTest : public test_support::ENGINE_TEST {
protected:
    void SetUp() override {
        ENGINE_TEST::SetUp();
        startScene(scene);
    }
    void TearDown() override {
        for (auto& object : objects) object.reset();
        ENGINE_TEST::TearDown();
    }
    // Larger z is drawn first: a 3, b 2, c 1.
    void addThree() {
        for (const char* name : {"a", "b", "c"})
            objects.push_back(std::make_unique<HOOKED_DRAWABLE>(scene.getIdScene(), name, &drawOrder,
                                                                static_cast<float>('d' - name[0])));
    }
    CALL_LOG frame() {
        drawOrder.clear();
        EXPECT_EQ(0, game->loop(nullptr, nullptr));
        return drawOrder;
    }

    test_support::RECORDING_SCENE scene;
    CALL_LOG drawOrder;
    std::vector<std::unique_ptr<HOOKED_DRAWABLE>> objects;
};

// Both the reused order of a settled list and the first sort of a new one.
TEST_F(FrameListChangeTest, ObjectDeletedDuringTheCullingIsNotDrawnAndTheOthersAreDrawnOnce) {
    for (const bool settled : {false, true}) {
        SCOPED_TRACE(settled ? "settled list" : "new list");
        addThree();
        if (settled) {
            ASSERT_EQ(frame(), (CALL_LOG{"a", "b", "c"}));
        }
        // The last object deletes the first: every place after it moves up.
        objects[2]->duringTest = [this] { objects[0].reset(); };
        EXPECT_EQ(frame(), (CALL_LOG{"b", "c"}));
        EXPECT_EQ(frame(), (CALL_LOG{"b", "c"}));
        objects.clear();
    }
}

TEST_F(FrameListChangeTest, ObjectRegisteredDuringTheCullingIsDrawnFromTheNextFrame) {
    addThree();
    ASSERT_EQ(frame(), (CALL_LOG{"a", "b", "c"}));
    objects[1]->duringTest = [this] {
        objects.push_back(std::make_unique<HOOKED_DRAWABLE>(scene.getIdScene(), "front", &drawOrder, 10.0f));
    };
    EXPECT_EQ(frame(), (CALL_LOG{"a", "b", "c"}));
    EXPECT_EQ(frame(), (CALL_LOG{"front", "a", "b", "c"}));
}

TEST_F(FrameListChangeTest, DepthWrittenBetweenFramesReordersTheNextFrame) {
    addThree();
    ASSERT_EQ(frame(), (CALL_LOG{"a", "b", "c"}));
    ASSERT_EQ(frame(), (CALL_LOG{"a", "b", "c"}));  // the kept order
    objects[2]->position.z = 10;
    EXPECT_EQ(frame(), (CALL_LOG{"c", "a", "b"}));
    objects[0]->position.z = 1.5f;
    EXPECT_EQ(frame(), (CALL_LOG{"c", "b", "a"}));
    EXPECT_EQ(frame(), (CALL_LOG{"c", "b", "a"}));
}

}  // namespace
