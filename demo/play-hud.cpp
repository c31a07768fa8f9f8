/*
 * Builds the row of gem picture, score, health and remaining time, and redraws it from four
 * values. Everything is created once with its x and depth fixed; the y is set on each update from
 * the top edge, so the row follows the size of the visible world. The last values are remembered,
 * so dressing the sprites again brings back the same display. Building must come first, as the
 * other calls use the sprites it makes.
 */
#include "play-hud.h"

#include <algorithm>
#include <cstdio>

#include "asset-names.h"
#include "assets-src/art-layout.h"
#include "sprite-looks.h"

namespace demo {

namespace {

constexpr float kHudZ = -20;
constexpr float kFromTop = 40;  // centre line of the display below the top edge
constexpr float kIconX = -600;
constexpr float kIconSize = 52;  // world units, a little smaller than the picture
constexpr float kScoreWordX = -500;
constexpr float kFirstDigitX = -390;
constexpr float kTimeWordX = 300;
constexpr float kClockX = 480;
constexpr float kClockScale = 0.8f;
// The largest number the three digits can hold; unclamped, 1000 would read 000.
constexpr int kMaxScore = 999;
constexpr int kDecimal = 10;

const VALUE kPlenty{0.35f, 1.0f, 0.45f, 0};
const VALUE kHalf{1.0f, 0.85f, 0.25f, 0};
const VALUE kRunningOut{1.0f, 0.3f, 0.3f, 0};

// Channel by channel, `a` at t = 0 and `b` at t = 1; t is not clamped.
VALUE blend(const VALUE& a, const VALUE& b, float t) {
    VALUE out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = a[i] + (b[i] - a[i]) * t;
    return out;
}

}  // namespace

void PLAY_HUD::build(const zeq::SCENE* scene) {
    icon = std::make_unique<zeq::TEXTURE_VIEW>(scene, false, false);
    icon->position = zeq::VEC3(kIconX, 0, kHudZ);
    if (!icon->load(asset::kGemIcon, kIconSize, kIconSize, true))
        std::fprintf(stderr, "zeq-demo: cannot load %s\n", asset::kGemIcon);
    scoreWord = makeSprite(scene, asset::kLabels, zeq::VEC3(kScoreWordX, 0, kHudZ));
    timeWord = makeSprite(scene, asset::kLabels, zeq::VEC3(kTimeWordX, 0, kHudZ));
    for (std::size_t i = 0; i < digits.size(); ++i)
        digits[i] = makeSprite(scene, asset::kDigits,
                               zeq::VEC3(kFirstDigitX + static_cast<float>(i * demo_art::kDigits.cellWidth), 0, kHudZ));
    clock.build(scene, zeq::VEC3(kClockX, 0, kHudZ), kClockScale);
    health.build(scene);
}

void PLAY_HUD::dress() {
    play(*scoreWord, "plain");
    showFrame(*scoreWord, demo_art::LABEL_SCORE);
    play(*timeWord, "plain");
    showFrame(*timeWord, demo_art::LABEL_TIME);
    for (auto& digit : digits) play(*digit, "plain");
    clock.dress();
    health.dress();
    show(shownScore, shownHealth, shownFraction, shownTop);
}

void PLAY_HUD::show(int score, float healthFraction, float timeLeftFraction, float top) {
    shownScore = std::clamp(score, 0, kMaxScore);
    shownHealth = healthFraction;
    shownFraction = timeLeftFraction;
    shownTop = top;
    const float y = top - kFromTop;
    icon->position.y = scoreWord->position.y = timeWord->position.y = y;
    int rest = shownScore;
    // Fills from the units leftwards: 47 puts 7 in the last digit, 4 in the middle and a leading 0
    // in the first.
    for (std::size_t i = digits.size(); i-- > 0;) {
        digits[i]->position.y = y;
        showFrame(*digits[i], rest % kDecimal);
        rest /= kDecimal;
    }
    // Two ramps that meet at yellow when half the time is left: 0.75 is midway between yellow and
    // green, 0.25 midway between red and yellow.
    const VALUE colour = timeLeftFraction > 0.5f ? blend(kHalf, kPlenty, (timeLeftFraction - 0.5f) * 2)
                                                 : blend(kRunningOut, kHalf, timeLeftFraction * 2);
    clock.moveTo(y);
    clock.show(timeLeftFraction, colour);
    health.show(healthFraction, y);
}

}  // namespace demo
