// The title: the game's name in big letters rippling under a wave effect,
// a line of text under it whose last words cycle through colours, coins
// turning under four different play modes, pulsing gems, the hero walking
// by, bursts of sparks and a blinking prompt, all over a night sky that
// covers the screen whatever its shape. Any touch, click or key starts the
// game (key N the level); with none it starts by itself after a few
// seconds (attract mode), counted down in a corner. Depends on the demo's
// scene base, sprites, background and texts.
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

    std::unique_ptr<zeq::BACKGROUND> sky;
    std::unique_ptr<zeq::FONT_DRAW> font;
    zeq::TEXT_DRAW* subtitle = nullptr;   // owned by the font
    zeq::TEXT_DRAW* countdown = nullptr;  // owned by the font
    int shownCountdown = -1;              // the whole seconds it says
    std::unique_ptr<zeq::SPRITE> prompt, hero;
    std::array<std::unique_ptr<zeq::SPRITE>, 3> letters;
    std::vector<std::unique_ptr<zeq::SPRITE>> coins, gems;
    std::array<SPARK, 2> sparks;
    SEEDED_RANDOM random{1};
    float onceCoinEndedAt = -1;

    void buildTexts();
    void dressSubtitle();
    void leave();
    void stepTexts();
    void stepSparks();
    void stepOnceCoin();
};

}  // namespace demo
