#include "title-scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "arrow-keys.h"
#include "asset-names.h"
#include "assets-src/art-layout.h"
#include "design-screen.h"
#include "palette.h"
#include "sprite-looks.h"

namespace demo {

namespace {

// Depth order, far to near: larger z is drawn first. The sky is a
// background, behind everything.
constexpr float kFigureZ = 0;
constexpr float kSparkZ = -10;

constexpr const char* kLetterAnimations[] = {"z", "e", "q"};
constexpr float kLetterSpacing = 175;
constexpr float kLetterY = 190;
constexpr float kLetterScale = 1.25f;
constexpr float kLetterBob = 12;       // world units up and down
constexpr float kLetterBobSpeed = 2.4f;  // radians a second
constexpr float kLetterBobLag = 0.9f;    // radians between neighbours

// The subtitle's last words are drawn with the font's animation made a
// second time (marker "$2$"), whose colour cycles.
constexpr float kTitleFontHeight = 48;  // as demo/CMakeLists.txt packs it
constexpr char kMarker = '$';
constexpr const char* kSubtitleText = "A little game made with $2$core zeq";
constexpr unsigned kHighlight = 1;  // the animation "$2$" names
constexpr float kSubtitleY = 55;    // the line's middle
constexpr VALUE kSubtitleColour{0.8f, 0.88f, 1.0f, 0};
// The font's letters touch: a little room between them (world units).
constexpr float kSubtitleLetterSpace = 2;
constexpr float kCountdownLetterSpace = 1;

constexpr const char* kCountdownFormat = "starts in %d";
constexpr float kCountdownScale = 0.6f;
constexpr float kCornerMargin = 20;
constexpr VALUE kCountdownColour{0.7f, 0.76f, 0.95f, 0};

constexpr float kRowY = -60;
constexpr float kPromptY = -300;

// The coins show four play modes side by side, the last one restarting
// a moment after it ends.
constexpr const char* kCoinAnimations[] = {"spin", "spin-back", "flip", "once"};
constexpr float kCoinXs[] = {-195, -65, 65, 195};
constexpr float kCoinScale = 1.3f;
constexpr float kOnceCoinPause = 0.8f;

constexpr float kGemXs[] = {-520, -370, 370, 520};  // coloured as the first gems of the palette
static_assert(sizeof(kGemXs) / sizeof(kGemXs[0]) <= kGemColourCount, "a colour for every gem");
constexpr float kGemBob = 8;
constexpr float kGemBobSpeed = 3.1f;

constexpr float kHeroStartX = 0;
constexpr float kHeroY = -195;
constexpr float kHeroScale = 1.2f;
constexpr float kHeroSpeed = 170;  // world units a second
constexpr float kHeroMargin = 80;  // off screen before it wraps round

constexpr float kSparkEvery = 0.55f;
constexpr float kSparkSpreadX = kLetterSpacing * 1.4f;  // over the letters, a little beyond
constexpr float kSparkSpreadY = 80;
constexpr std::uint32_t kSparkSeed = 4242u;

// A touch or key in the very first moment is the one that ended the last round.
constexpr float kDeafSeconds = 0.3f;

const EFFECT_LOOK kLetterWave{STAGE::PIXEL, zeq::TYPE_ANIMATION_PING_PONG_LOOP, 3.0f,
                              {{"effectTime", {0}, {3}}, {"sizeWave", {110}, {110}}}};
const EFFECT_LOOK kHighlightCycle{STAGE::PIXEL, zeq::TYPE_ANIMATION_PING_PONG_LOOP, 1.6f,
                                  {{"colorFont", {1.0f, 0.85f, 0.3f, 0}, {1.0f, 0.4f, 0.35f, 0}}}};
const EFFECT_LOOK kPromptBlink{STAGE::PIXEL, zeq::TYPE_ANIMATION_PING_PONG_LOOP, 0.7f, {{"alpha", {0}, {0.85f}}}};
const EFFECT_LOOK kGemPulse{STAGE::VERTEX, zeq::TYPE_ANIMATION_PING_PONG_LOOP, 0.6f,
                            {{"scale", {0.9f, 0.9f, 1, 0}, {1.1f, 1.1f, 1, 0}}}};

}  // namespace

void TITLE_SCENE::build() {
    sky = std::make_unique<zeq::BACKGROUND>(this, false);
    if (!sky->loadTexture(asset::kSkyPicture, false)) std::fprintf(stderr, "zeq-demo: cannot load %s\n", asset::kSkyPicture);
    buildTexts();
    for (std::size_t i = 0; i < letters.size(); ++i) {
        letters[i] = makeSprite(this, asset::kLogo, zeq::VEC3((static_cast<float>(i) - 1) * kLetterSpacing, kLetterY, kFigureZ));
        letters[i]->scale = zeq::VEC3(kLetterScale, kLetterScale, 1);
    }
    prompt = makeSprite(this, asset::kLabels, zeq::VEC3(0, kPromptY, kFigureZ));
    for (const float x : kCoinXs) {
        coins.push_back(makeSprite(this, asset::kCoin, zeq::VEC3(x, kRowY, kFigureZ)));
        coins.back()->scale = zeq::VEC3(kCoinScale, kCoinScale, 1);
    }
    for (const float x : kGemXs) gems.push_back(makeSprite(this, asset::kGem, zeq::VEC3(x, kRowY, kFigureZ)));
    hero = makeSprite(this, asset::kHero, zeq::VEC3(kHeroStartX, kHeroY, kFigureZ));
    hero->scale = zeq::VEC3(kHeroScale, kHeroScale, 1);
    for (SPARK& spark : sparks) spark.sprite = makeSprite(this, asset::kSpark, zeq::VEC3(0, 0, kSparkZ));
}

void TITLE_SCENE::buildTexts() {
    font = std::make_unique<zeq::FONT_DRAW>(this);
    if (!font->loadFont(asset::kTitleFont, kTitleFontHeight, 0, 0, false)) {
        std::fprintf(stderr, "zeq-demo: cannot load %s\n", asset::kTitleFont);
        return;
    }
    subtitle = font->addText(kSubtitleText, true, false);
    countdown = font->addText("", true, false);
    if (subtitle == nullptr || countdown == nullptr) return;
    subtitle->specialCharacter = kMarker;
    countdown->scale = zeq::VEC3(kCountdownScale, kCountdownScale, 1);
}

void TITLE_SCENE::reset() {
    random = SEEDED_RANDOM(kSparkSeed);
    for (std::size_t i = 0; i < sparks.size(); ++i) {
        sparks[i].nextAt = kSparkEvery * static_cast<float>(i);
        sparks[i].sprite->enableRender = false;
    }
    // Every start plays from the beginning, as the first one did.
    for (std::size_t i = 0; i < coins.size(); ++i) coins[i]->setAnimation(kCoinAnimations[i]);
    hero->position.x = kHeroStartX;
    hero->setAnimation("walk");
    onceCoinEndedAt = -1;
    shownCountdown = -1;
}

void TITLE_SCENE::dress() {
    for (std::size_t i = 0; i < letters.size(); ++i) {
        play(*letters[i], kLetterAnimations[i]);
        applyEffect(*letters[i], kLetterAnimations[i], kLetterWave);
    }
    dressSubtitle();
    if (countdown != nullptr && countdown->getAnimation(0) != nullptr) {
        countdown->spaceX = kCountdownLetterSpace;
        holdPixelVariable(*countdown->getAnimation(0), "colorFont", kCountdownColour);
    }
    play(*prompt, "blink");
    showFrame(*prompt, demo_art::LABEL_PRESS_ANY_KEY);
    applyEffect(*prompt, "blink", kPromptBlink);
    for (std::size_t i = 0; i < gems.size(); ++i) {
        play(*gems[i], "pulse");
        holdPixelVariable(*gems[i], "pulse", "color", kGemColours[i]);
        applyEffect(*gems[i], "pulse", kGemPulse);
    }
}

void TITLE_SCENE::dressSubtitle() {
    zeq::MESH_ZEQ* fontAsset = subtitle != nullptr ? subtitle->getMesh() : nullptr;
    if (fontAsset == nullptr) return;
    // The spacing comes from the font asset with every restore.
    subtitle->spaceX = kSubtitleLetterSpace;
    // The font asset holds one animation: the marker's letters get a second
    // one from the same header, made again after a restore, which rebuilds
    // only the asset's own.
    const auto& headers = fontAsset->infoAnimation.lsHeaderAnim;
    if (subtitle->getTotalAnimation() <= kHighlight && !headers.empty())
        subtitle->populateAnimationFromHeader(fontAsset, &headers.front()->headerAnimation, 0);
    if (zeq::ANIMATION* plain = subtitle->getAnimation(0)) holdPixelVariable(*plain, "colorFont", kSubtitleColour);
    if (zeq::ANIMATION* highlight = subtitle->getAnimation(kHighlight)) applyEffect(*highlight, kHighlightCycle);
    // A text's position is its top-left corner: centre the line on the screen.
    float width = 0, height = 0;
    subtitle->forceCalcSize();
    if (subtitle->getWidthHeight(&width, &height))
        subtitle->position = zeq::VEC3(-width / 2, kSubtitleY + height / 2, kFigureZ);
}

void TITLE_SCENE::step(float delta) {
    const float t = sceneSeconds();
    const zeq::VEC2 half = visibleHalfSize(*device);
    stepTexts();
    for (std::size_t i = 0; i < letters.size(); ++i)
        letters[i]->position.y = kLetterY + kLetterBob * std::sin(t * kLetterBobSpeed - kLetterBobLag * static_cast<float>(i));
    for (std::size_t i = 0; i < gems.size(); ++i)
        gems[i]->position.y = kRowY + kGemBob * std::sin(t * kGemBobSpeed + static_cast<float>(i));
    hero->position.x += kHeroSpeed * delta;
    if (hero->position.x > half.x + kHeroMargin) hero->position.x = -half.x - kHeroMargin;
    stepSparks();
    stepOnceCoin();
    if (t >= attractSeconds) leave();
}

void TITLE_SCENE::stepTexts() {
    if (countdown == nullptr) return;
    const int secondsLeft = std::max(0, static_cast<int>(std::ceil(attractSeconds - sceneSeconds())));
    if (secondsLeft != shownCountdown) {
        shownCountdown = secondsLeft;
        countdown->setText(kCountdownFormat, secondsLeft);
    }
    const zeq::VEC2 half = visibleHalfSize(*device);
    countdown->position = zeq::VEC3(-half.x + kCornerMargin, half.y - kCornerMargin, kFigureZ);
}

void TITLE_SCENE::stepSparks() {
    const float t = sceneSeconds();
    for (SPARK& spark : sparks) {
        if (spark.sprite->enableRender && spark.sprite->isEndedAnimation()) spark.sprite->enableRender = false;
        if (t < spark.nextAt) continue;
        spark.nextAt += kSparkEvery * static_cast<float>(sparks.size());
        spark.sprite->position.x = random.between(-kSparkSpreadX, kSparkSpreadX);
        spark.sprite->position.y = kLetterY + random.between(-kSparkSpreadY, kSparkSpreadY);
        spark.sprite->enableRender = true;
        spark.sprite->setAnimation("burst");
    }
}

void TITLE_SCENE::stepOnceCoin() {
    zeq::SPRITE& coin = *coins.back();
    if (!coin.isEndedAnimation()) return;
    const float t = sceneSeconds();
    if (onceCoinEndedAt < 0) onceCoinEndedAt = t;
    if (t - onceCoinEndedAt < kOnceCoinPause) return;
    coin.restartAnimation();
    onceCoinEndedAt = -1;
}

void TITLE_SCENE::leave() {
    if (sceneSeconds() >= kDeafSeconds) endScene = true;
}

void TITLE_SCENE::onTouchDown(int, float, float) {
    touchSound();
    leave();
}

void TITLE_SCENE::onKeyDown(int key) {
    if (key != key::kN) {
        leave();
    } else if (sceneSeconds() >= kDeafSeconds) {
        takeShortcut();
    }
}

void TITLE_SCENE::onKeyDownJoystick(int, int) { leave(); }

}  // namespace demo
