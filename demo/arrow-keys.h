// The keys the demo's scenes answer, as the Android key codes the host
// gives, and the arrow keys held down as one direction to walk in.
// Depends on the engine's math.
#pragma once

#include <core_zeq/core_zeq.h>

#include <array>

namespace demo {

namespace key {
constexpr int kUp = 19, kDown = 20, kLeft = 21, kRight = 22;
constexpr int kB = 30;  // the play scene's bounds
constexpr int kH = 36;  // the level's headset mode
constexpr int kS = 47;  // saves the level's minimap
constexpr int kN = 42;  // the level and back
}  // namespace key

class ARROW_KEYS {
public:
    // False, with nothing changed, for a key that is no arrow.
    bool press(int key) { return set(key, true); }
    bool release(int key) { return set(key, false); }
    void clear() { down = {}; }
    bool anyDown() const { return down[UP] || down[DOWN] || down[LEFT] || down[RIGHT]; }
    // Each axis -1, 0 or 1, y up; opposite arrows cancel.
    zeq::VEC2 direction() const {
        return zeq::VEC2(static_cast<float>(down[RIGHT]) - static_cast<float>(down[LEFT]),
                         static_cast<float>(down[UP]) - static_cast<float>(down[DOWN]));
    }

private:
    enum ARROW { UP, DOWN, LEFT, RIGHT, kArrows };
    std::array<bool, kArrows> down{};

    bool set(int key, bool isDown) {
        switch (key) {
            case key::kUp: down[UP] = isDown; return true;
            case key::kDown: down[DOWN] = isDown; return true;
            case key::kLeft: down[LEFT] = isDown; return true;
            case key::kRight: down[RIGHT] = isDown; return true;
            default: return false;
        }
    }
};

}  // namespace demo
