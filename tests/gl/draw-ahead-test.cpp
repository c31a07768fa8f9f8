// The draw pass asks for the memory of the objects after the one it draws
// while it draws it, in frames after one that drew through GL. A draw
// that removes or switches the animations of the objects after it (a game's
// end callback can) must leave each of them drawn in order with the
// animation it has by its own turn, and the pass must not read what was
// freed: under AddressSanitizer the pools poison freed animations and
// effects, so a pointer kept from before the change fails there.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core_zeq/animation-manager.h"
#include "core_zeq/draw-batch.h"
#include "engine-doubles.h"
#include "support/gl-fixture.h"

namespace {

using test_support::CALL_LOG;
using test_support::COLOR_DRAWABLE;

// More objects than the pass fetches ahead of the one it draws.
constexpr int kObjects = 16;
constexpr unsigned kAnimations = 2;

// Logs "name/animation" (or "name/none") at its draw, after running
// `duringRender` once; counts as a draw made past the batch, as a drawable
// that draws with GL itself does.
class ANIMATED_DRAWABLE : public COLOR_DRAWABLE, public zeq::ANIMATION_MANAGER {
public:
    std::function<void()> duringRender;

    ANIMATED_DRAWABLE(int idScene, const std::string& name, CALL_LOG* drawOrder, float z)
        : COLOR_DRAWABLE(idScene, false, false, zeq::COLOR(1, 1, 1, 1), test_support::PIXEL_RECT{0, 0, 1, 1}, name,
                         nullptr, zeq::VEC3(0, 0, z)),
          seen(drawOrder) {
        for (unsigned i = 0; i < kAnimations; ++i) addAnimation();
        setAnimationByIndex(0);
    }
    zeq::ANIMATION_MANAGER* getAnimationManager() override { return this; }
    bool render() override {
        if (duringRender) std::exchange(duringRender, nullptr)();
        seen->push_back(name + "/" + (getAnimation() ? std::to_string(indexCurrentAnimation) : "none"));
        zeq::flushBeforeDirectDraw();
        return COLOR_DRAWABLE::render();
    }

private:
    CALL_LOG* seen;
};

struct CHANGE_CASE {
    const char* name;
    std::function<void(ANIMATED_DRAWABLE&)> change;  // made to every object after the first
    const char* seenAfter;                            // what those then draw with
};

class DrawAheadTest : public test_support::ENGINE_TEST {
protected:
    void SetUp() override {
        ENGINE_TEST::SetUp();
        startScene(scene);
    }
    void TearDown() override {
        objects.clear();
        ENGINE_TEST::TearDown();
    }

    test_support::RECORDING_SCENE scene;
    CALL_LOG drawOrder;
    std::vector<std::unique_ptr<ANIMATED_DRAWABLE>> objects;
};

TEST_F(DrawAheadTest, AnimationsChangedByAnEarlierDrawAreTheOnesDrawn) {
    const CHANGE_CASE cases[] = {
        {"removed", [](ANIMATED_DRAWABLE& o) { o.releaseAnimation(); }, "none"},
        {"switched", [](ANIMATED_DRAWABLE& o) { o.setAnimationByIndex(1); }, "1"},
        {"replaced", [](ANIMATED_DRAWABLE& o) {
             o.releaseAnimation();
             o.addAnimation();
         }, "0"},
    };
    for (const CHANGE_CASE& c : cases) {
        SCOPED_TRACE(c.name);
        objects.clear();
        // Larger z first: o0 is drawn first.
        for (int i = 0; i < kObjects; ++i)
            objects.push_back(std::make_unique<ANIMATED_DRAWABLE>(scene.getIdScene(), "o" + std::to_string(i),
                                                                  &drawOrder, static_cast<float>(kObjects - i)));
        // A frame of draws one by one, after which the pass fetches ahead.
        ASSERT_EQ(0, game->loop(nullptr, nullptr));
        objects[0]->duringRender = [this, &c] {
            for (size_t i = 1; i < objects.size(); ++i) c.change(*objects[i]);
        };
        drawOrder.clear();
        ASSERT_EQ(0, game->loop(nullptr, nullptr));
        CALL_LOG expected{"o0/0"};
        for (int i = 1; i < kObjects; ++i) expected.push_back("o" + std::to_string(i) + "/" + c.seenAfter);
        EXPECT_EQ(drawOrder, expected);
    }
}

}  // namespace
