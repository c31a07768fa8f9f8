// The drawing order the main loop keeps between frames: whatever path it
// takes (the last frame's order reused, or a fresh sort), every frame gives
// exactly what std::sort gives for the drawn objects' keys in list order.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core_zeq/order-render.h"
#include "spine-doubles.h"

namespace spine_test {
namespace {

// Past std::sort's small-range insertion sort, so that equal keys can come
// out in another order than they went in.
constexpr size_t kObjects = 40;
constexpr float kHidden = std::numeric_limits<float>::infinity();  // marks an object not drawn

std::vector<zeq::RENDERIZABLE*> expectedOrder(const std::vector<zeq::RENDERIZABLE*>& list,
                                              const std::vector<float>& keys) {
    std::vector<std::pair<float, zeq::RENDERIZABLE*>> keyed;
    for (size_t i = 0; i < list.size(); ++i)
        if (keys[i] != kHidden) keyed.emplace_back(keys[i], list[i]);
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<zeq::RENDERIZABLE*> out;
    for (const auto& k : keyed) out.push_back(k.second);
    return out;
}

class DrawOrderTest : public DEVICE_TEST {
protected:
    std::vector<std::unique_ptr<TEST_DRAWABLE>> objects;
    std::vector<zeq::RENDERIZABLE*> list;
    zeq::DRAW_ORDER order;

    void SetUp() override {
        DEVICE_TEST::SetUp();
        for (size_t i = 0; i < kObjects; ++i) {
            objects.push_back(std::make_unique<TEST_DRAWABLE>(1, zeq::TYPE_CLASS_SPRITE, false, false));
            list.push_back(objects.back().get());
        }
    }

    // One frame: what the order gives after the marker already in `out`.
    std::vector<zeq::RENDERIZABLE*> frame(const std::vector<float>& keys) {
        order.begin(list.size());
        for (size_t i = 0; i < list.size(); ++i)
            if (keys[i] != kHidden) order.draw(i, keys[i]);
        std::vector<zeq::RENDERIZABLE*> out{objects.front().get()};
        order.appendSorted(list, out);
        out.erase(out.begin());
        return out;
    }
};

TEST_F(DrawOrderTest, EveryFrameIsOrderedAsASortOfItsKeysInListOrder) {
    std::vector<float> distinct(kObjects);
    for (size_t i = 0; i < kObjects; ++i) distinct[i] = 1 + static_cast<float>(i) * 0.5f;
    std::shuffle(distinct.begin(), distinct.end(), std::mt19937(7));
    std::vector<float> swapped = distinct;
    std::swap(swapped[3], swapped[30]);
    std::vector<float> ties = swapped;
    for (size_t i = 0; i < kObjects; i += 3) ties[i] = 5;
    std::vector<float> someHidden = swapped;
    for (size_t i = 1; i < kObjects; i += 4) someHidden[i] = kHidden;
    // Two drawn: the later one in front, then both equal, where the last
    // order (later one first) is not what a sort of the list gives.
    std::vector<float> pair(kObjects, kHidden);
    pair[0] = 1;
    pair[1] = 2;
    std::vector<float> equalPair = pair;
    equalPair[0] = 2;

    struct FRAME {
        const char* what;
        std::vector<float> keys;
    };
    const FRAME frames[] = {
        {"first frame", distinct},
        {"the same keys again", distinct},
        {"two objects swap places", swapped},
        {"settled", swapped},
        {"equal keys", ties},
        {"equal keys again", ties},
        {"distinct again", swapped},
        {"some not drawn", someHidden},
        {"all drawn again", swapped},
        {"nothing drawn", std::vector<float>(kObjects, kHidden)},
        {"after nothing", swapped},
        {"two drawn", pair},
        {"the two become equal", equalPair},
    };
    for (const FRAME& f : frames) {
        SCOPED_TRACE(f.what);
        EXPECT_EQ(frame(f.keys), expectedOrder(list, f.keys));
    }
}

// An order kept for a longer or shorter list is no order for this one.
TEST_F(DrawOrderTest, ListThatChangedSizeIsSortedAfresh) {
    std::vector<float> keys(kObjects);
    for (size_t i = 0; i < kObjects; ++i) keys[i] = static_cast<float>(kObjects - i);
    ASSERT_EQ(frame(keys), expectedOrder(list, keys));

    list.erase(list.begin() + 5);
    keys.erase(keys.begin() + 5);
    std::reverse(keys.begin(), keys.end());
    EXPECT_EQ(frame(keys), expectedOrder(list, keys));

    objects.push_back(std::make_unique<TEST_DRAWABLE>(1, zeq::TYPE_CLASS_SPRITE, false, false));
    list.push_back(objects.back().get());
    keys.push_back(100);
    EXPECT_EQ(frame(keys), expectedOrder(list, keys));
}

}  // namespace
}  // namespace spine_test
