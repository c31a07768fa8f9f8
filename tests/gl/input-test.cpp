// Input: direct forwarding to the scene in scaled 2D units, and the event
// and joystick queues with their filtering.
#include <gtest/gtest.h>

#include <memory>

#include "engine-doubles.h"
#include "support/gl-fixture.h"

namespace {

using test_support::CALL_LOG;
using test_support::RECORDING_SCENE;
using test_support::IDLE_GAME;

// Drives the engine's input entry points against a scene that records each call it receives.
// Direct handlers such as onTouchDown are checked through the scene's call log, while pushEvent
// and popEvent are checked by reading two queues back, one for key and touch events and one for
// joystick descriptions. Input sent before the first loop is dropped, so the input cases call
// startScene first, except the one that tests the dropping.
class InputTest : public test_support::ENGINE_TEST {
protected:
    void SetUp() override {
        // The base set-up has to run first, because the next line already uses game.
        ENGINE_TEST::SetUp();
        game->setScene(&scene);
    }
    void TearDown() override {
        ENGINE_TEST::TearDown();
    }
    // One pass of the loop is enough to start the scene. A failed ASSERT here leaves only this
    // helper, not the calling test.
    void startScene() { ASSERT_EQ(0, game->loop(nullptr, nullptr)); }

    static zeq::EVENT_KEY event(int type, int key, float x = 0, float y = 0) {
        zeq::EVENT_KEY e;
        e.type = type;
        e.key = key;
        e.x = x;
        e.y = y;
        return e;
    }
    // Pops until the queue reports empty, so nothing is left behind. Events are flattened into
    // pairs: (1, 1) then (0, 1) gives {1, 1, 0, 1}.
    std::vector<int> drainTypesAndKeys() {
        std::vector<int> out;
        zeq::EVENT_KEY e;
        while (game->popEvent(&e)) {
            out.push_back(e.type);
            out.push_back(e.key);
        }
        return out;
    }

    RECORDING_SCENE scene;
};

TEST_F(InputTest, InputBeforeTheSceneStartsIsDropped) {
    game->onTouchDown(1, 10, 10);
    game->onKeyDown(4);
    zeq::EVENT_KEY e = event(1, 1, 2, 3);
    game->pushEvent(&e);
    zeq::INFO_JOYSTICK_INIT_PLAYER info(1, 2, "pad", "extra");
    game->pushEvent(&info);
    EXPECT_TRUE(scene.calls.empty());
    // Popping from both queues shows that the early events were discarded, not held back until the
    // scene starts.
    EXPECT_FALSE(game->popEvent(&e));
    EXPECT_FALSE(game->popEvent(&info));
}

TEST_F(InputTest, TouchesArriveDividedByThe2dScaleOtherInputUnchanged) {
    startScene();
    // The two axes get different scales so that a mix-up would show: touch (30, 40) must arrive as
    // 30/2 = 15 and 40/4 = 10.
    game->device->camera.scale2d = zeq::VEC3(2, 4, 1);
    // Removes the entries logged while the scene started, leaving only input to compare.
    scene.calls.clear();
    game->onTouchDown(1, 10, 20);
    game->onTouchUp(2, 30, 40);
    game->onTouchMove(3, 50, 60);
    // Though it carries a position, a double click is not scaled: (10, 20) arrives as it is.
    game->onDoubleClick(10, 20, 7);
    game->onTouchZoom(1.5f);
    game->onKeyDown(8);
    game->onKeyUp(9);
    game->onKeyDownJoystick(1, 2);
    game->onKeyUpJoystick(1, 3);
    game->onMoveJoystick(2, 0.5f, -0.5f, 0.25f, -0.25f);
    game->onInfoDeviceJoystick(1, 4, "pad", "usb");
    EXPECT_EQ((CALL_LOG{
                  "touchDown 1 5.000000 5.000000",
                  "touchUp 2 15.000000 10.000000",
                  "touchMove 3 25.000000 15.000000",
                  "doubleClick 7 10.000000 20.000000",
                  "zoom 1.500000",
                  "keyDown 8",
                  "keyUp 9",
                  "joyDown 1 2",
                  "joyUp 1 3",
                  "joyMove 2 0.500000 -0.500000 0.250000 -0.250000",
                  "joyInfo 1 4 pad usb",
              }),
              scene.calls);
}

TEST_F(InputTest, QueueFiltersRepeatsAndKeyStates) {
    startScene();
    struct CASE {
        zeq::EVENT_KEY e;
        bool queued;
        const char* why;
    };
    // The rows form one sequence, and each verdict depends on the rows before it, so their order
    // matters. Key 3 is refused again even after key 4 went down in between: key state is tracked
    // per key, not by comparing with the last event alone.
    const CASE cases[] = {
        {event(0, 1), false, "type 0 right after the all-zero start is a repeat"},
        {event(1, 1, 5, 5), true, "first touch"},
        {event(1, 1, 5, 5), false, "same touch again"},
        {event(1, 1, 5, 6), true, "touch moved"},
        {event(0, 1), true, "type 0 after another type"},
        {event(0, 2), false, "type 0 twice in a row, whatever the key"},
        {event(6, 3), false, "key up for a key that is not down"},
        {event(5, 3), true, "key down"},
        {event(5, 3), false, "same key down again"},
        {event(5, 4), true, "another key down"},
        {event(5, 3), false, "key still down"},
        {event(6, 3), true, "key up of a key that is down"},
        {event(6, 4), true, "key up of the other key"},
        {event(10, 1, 1, 1), true, "another positional type"},
        {event(10, 1, 1, 1), false, "its repeat"},
        {event(7, 1), true, "any other type"},
        {event(7, 1), true, "its repeat is not filtered"},
    };
    std::vector<int> expected;
    for (const CASE& c : cases) {
        zeq::EVENT_KEY e = c.e;
        game->pushEvent(&e);
        if (c.queued) {
            expected.push_back(c.e.type);
            expected.push_back(c.e.key);
        }
    }
    // The queue is drained once, after all pushes, so this checks order as well as filtering.
    EXPECT_EQ(expected, drainTypesAndKeys());
}

TEST_F(InputTest, QueuedEventsComeBackWholeInOrder) {
    startScene();
    zeq::EVENT_KEY e = event(2, 9, 1.5f, 2.5f);
    e.carried[0] = 11;
    e.carried[1] = 22;
    e.carried[2] = 33;
    game->pushEvent(&e);
    // lastEvent is already set by the push, before anything is popped.
    EXPECT_EQ(9, game->lastEvent.key);
    zeq::EVENT_KEY out;
    ASSERT_TRUE(game->popEvent(&out));
    EXPECT_EQ(1.5f, out.x);
    EXPECT_EQ(2.5f, out.y);
    EXPECT_EQ(22, out.carried[1]);
    EXPECT_EQ(33, out.carried[2]);
    EXPECT_FALSE(game->popEvent(&out));
    // The cast picks the overload; a bare nullptr would be ambiguous between the two event types.
    EXPECT_FALSE(game->popEvent(static_cast<zeq::EVENT_KEY*>(nullptr)));
    game->pushEvent(static_cast<zeq::EVENT_KEY*>(nullptr));
}

TEST_F(InputTest, JoystickQueueKeepsCopiesInOrder) {
    startScene();
    zeq::INFO_JOYSTICK_INIT_PLAYER first(1, 2, "pad one", "a"), second(3, 4, nullptr, nullptr);
    game->pushEvent(&first);
    game->pushEvent(&second);
    // Altering the source after the push shows that the queue holds its own copy.
    first.deviceName = "changed";
    zeq::INFO_JOYSTICK_INIT_PLAYER out;
    ASSERT_TRUE(game->popEvent(&out));
    EXPECT_EQ("pad one", out.deviceName);
    EXPECT_EQ(2, out.number);
    ASSERT_TRUE(game->popEvent(&out));
    EXPECT_EQ(3, out.player);
    // A null name comes back as an empty string.
    EXPECT_EQ("", out.deviceName);
    EXPECT_FALSE(game->popEvent(&out));
    EXPECT_FALSE(game->popEvent(static_cast<zeq::INFO_JOYSTICK_INIT_PLAYER*>(nullptr)));
}

TEST_F(InputTest, PluginsAreAddedOnceAndNullIsRefused) {
    test_support::RECORDING_PLUGIN a, b;
    EXPECT_EQ(-1, game->addPlugin(nullptr));
    EXPECT_EQ(0, game->addPlugin(&a));
    EXPECT_EQ(1, game->addPlugin(&b));
    // Adding the same plug-in again returns its existing index, 0, instead of a new one.
    EXPECT_EQ(0, game->addPlugin(&a));
    EXPECT_EQ(1u, a.calls.size()) << "a plug-in already added is not told again";
}

}  // namespace
