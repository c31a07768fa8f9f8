// Automatic z for drawables registered with a z of exactly 0, so that objects
// created later draw in front of earlier ones without the host numbering them;
// and the drawing order of one list of drawables by descending key, which the
// main loop keeps from frame to frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace zeq {

class RENDERIZABLE;

class ORDER_RENDER {
public:
    float zOrder3d = kZOrder3d;
    float zOrder2dBackground = kZOrder2dBackground;
    float zOrder2dScreenText = kZOrder2dScreenText;
    float zOrder2dScreen = kZOrder2dScreen;
    float zOrder2dWorld = kZOrder2dWorld;

    void reInit();
    float getNextZOrderControl3d();
    float getNextZOrderControl2d(bool is2dScreen, bool isText);
    float getNextZOrderControl2dBackground();

private:
    // Backgrounds start far behind; screen texts start in front of every
    // screen object (larger z is drawn first).
    static constexpr float kZOrder3d = 0;
    static constexpr float kZOrder2dBackground = 200;
    static constexpr float kZOrder2dScreenText = -9;
    static constexpr float kZOrder2dScreen = 0.1f;
    static constexpr float kZOrder2dWorld = 0;
    static constexpr float kStep3d = 0.01f;
    static constexpr float kStep2d = 0.1f;
};

// The objects of a list that are drawn this frame, by descending key, in
// exactly the order std::sort gives their keys taken in list order. Most
// frames keep the last frame's order: when that order, walked again, gives
// strictly descending keys, the sorted order is the only one there is, and
// it is used without sorting. Ties or any change sort afresh.
class DRAW_ORDER {
public:
    // Starts a frame of a list of `count` objects, none of them drawn yet.
    void begin(size_t count);
    // Object `index` of the list is drawn with `key`. Inline: the main loop
    // calls it for every drawn object of every frame.
    void draw(size_t index, float key) {
        keys[index] = key;
        drawnCount += drawn[index] ^ 1;
        drawn[index] = 1;
    }
    // Appends the drawn objects of `list` (the list given to begin) to `out`.
    // A list that lost objects since begin gives only objects still in it.
    void appendSorted(const std::vector<RENDERIZABLE*>& list, std::vector<RENDERIZABLE*>& out);

private:
    std::vector<float> keys;  // read only where drawn
    std::vector<uint8_t> drawn;
    size_t drawnCount = 0;
    // The list indices of the last frame's drawn objects in their order,
    // then those of the others.
    std::vector<uint32_t> lastOrder;
    std::vector<std::pair<float, uint32_t>> sorted;

    bool appendInLastOrder(const std::vector<RENDERIZABLE*>& list, std::vector<RENDERIZABLE*>& out) const;
    void dropPast(size_t count);
    void sortInListOrder();
    void rememberOrder();
};

}  // namespace zeq
