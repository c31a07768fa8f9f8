// What keeps the hero going in a round: health that drains at a steady rate
// and that every gem taken gives some of back. When it runs out the round
// starts again. Depends on nothing.
#pragma once

#include <algorithm>

namespace demo {

class HEALTH {
public:
    static constexpr float kDrainPerSecond = 0.1f;  // full to nothing in ten seconds without a gem
    static constexpr float kPerGem = 0.3f;

    void reset() { level = 1; }
    void drain(float seconds) { level = std::max(0.0f, level - seconds * kDrainPerSecond); }
    void takeGem() { level = std::min(1.0f, level + kPerGem); }
    // 0 (none left) to 1 (full).
    float fraction() const { return level; }
    bool isGone() const { return level <= 0; }

private:
    float level = 1;
};

}  // namespace demo
