// The title: the game's name in big letters rippling under a wave effect,
// a colour-cycling line under it, coins turning under four different play
// modes, pulsing gems, the hero walking by, bursts of sparks and a
// blinking prompt, all over a night sky. Any touch, click or key starts the
// game; with none it starts by itself after a few seconds (attract mode).
// Depends on the demo's scene base and sprites.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "demo-scene.h"
#include "seeded-random.h"

namespace demo {

class TITLE_SCENE : public DEMO_SCENE {
public:
    // Game time after which the title hands over by itself.
    float attractSeconds = 4;

    TITLE_SCENE() : DEMO_SCENE("title") {}

    void onTouchDown(int key, float x, float y) override;
    void onKeyDown(int key) override;
    void onKeyDownJoystick(int player, int key) override;

protected:
    void build() override;
    void reset() override;
    void dress() override;
    void step(float delta) override;

private:
    struct SPARK {
        std::unique_ptr<zeq::SPRITE> sprite;
        float nextAt = 0;  // scene time of its next burst
    };

    std::unique_ptr<zeq::SPRITE> sky, subtitle, prompt, hero;
    std::array<std::unique_ptr<zeq::SPRITE>, 3> letters;
    std::vector<std::unique_ptr<zeq::SPRITE>> coins, gems;
    std::array<SPARK, 2> sparks;
    SEEDED_RANDOM random{1};
    float onceCoinEndedAt = -1;

    void leave();
    void stepSparks();
    void stepOnceCoin();
};

}  // namespace demo
