#include "play-scene.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "asset-names.h"
#include "assets-src/art-layout.h"
#include "design-screen.h"
#include "palette.h"

namespace demo {

namespace {

constexpr float kPi = 3.14159265f;

// 3D: the camera a little above the crystal, looking down at it; the sky
// a background far behind, facing the camera and covering its view.
const zeq::VEC3 kEye{0, 22, -100};
const zeq::VEC3 kFocus{0, 0, 0};
const zeq::VEC3 kCrystalAt{0, -4, 0};
constexpr float kCrystalTurn = 0.8f;        // radians a second about y
constexpr float kCrystalRock = 0.12f;       // radians of tilt
constexpr float kCrystalRockSpeed = 0.7f;   // radians a second
constexpr float kMoonOrbit = 46;
constexpr float kMoonSpeed = 0.9f;          // radians a second round the crystal
constexpr float kMoonScale = 0.3f;
constexpr float kMoonBob = 6;               // up and down, twice an orbit
constexpr float kMoonTilt = 0.4f;           // radians about x
constexpr float kMoonSpin = -2.5f;          // radians a second about y

// 2D: depth order, far to near.
constexpr float kGemZ = 0;
constexpr float kTrailZ = -3;  // behind the hero
constexpr float kHeroZ = -5;
constexpr float kBurstZ = -12;
constexpr float kSparkZ = -10;
constexpr float kHintZ = -20;

constexpr int kGems = kGemColourCount;  // one of each colour
constexpr std::uint32_t kGemSeed = 1234567u;
constexpr VALUE kWhite{1, 1, 1, 0};
constexpr float kFlashSeconds = 0.15f;  // from the gem's colour to white, and again back
// Where gems appear: inside the design screen, clear of the display at the top.
constexpr float kGemAreaHalfWidth = 560;
constexpr float kGemAreaBottom = -280;
constexpr float kGemAreaTop = 230;
constexpr float kGemClearOfHero = 190;
constexpr float kGemClearOfGem = 120;
constexpr int kPlacingTries = 12;
const zeq::VEC2 kNowhere{1e6f, 1e6f};  // far from every place a gem can have
constexpr float kGemBob = 6;
constexpr float kGemBobSpeed = 3;
// Collisions and taps use a rectangle a little inside the picture's edge.
constexpr float kHitFraction = 0.7f;

constexpr int kSparks = 4;
constexpr float kHeroScale = 1.1f;
const zeq::VEC3 kHeroStart{0, -210, kHeroZ};
constexpr float kKeySpeed = 420;     // world units a second
constexpr float kDragSpeed = 700;
constexpr float kAutopilotSpeed = 300;
constexpr float kAutopilotAfter = 0.6f;  // seconds without input
constexpr float kArrived = 4;            // close enough to a drag target
constexpr float kWalking = 1;            // world units a frame that count as moving
constexpr float kHeroEdge = 60;          // kept this far inside the screen's edges
constexpr float kHeroBelowHud = 110;
constexpr float kHeroSway = 0.08f;      // radians of lean while walking
constexpr float kHeroSwaySpeed = 14;

// Where the trail is born, below the hero's middle.
constexpr float kFeetBelowCentre = 34;
// The engine's particles draw their randomness from rand(): every round
// starts it from the same seed, so a run at a fixed frame rate repeats.
constexpr unsigned kParticleSeed = 7u;

constexpr float kHintSeconds = 6;
constexpr float kHintFromBottom = 40;

const EFFECT_LOOK kHintBlink{STAGE::PIXEL, zeq::TYPE_ANIMATION_PING_PONG_LOOP, 0.9f, {{"alpha", {0}, {0.6f}}}};

zeq::VEC2 gemSize() {
    return zeq::VEC2(demo_art::kGem.cellWidth * kHitFraction, demo_art::kGem.cellHeight * kHitFraction);
}

zeq::VEC2 heroSize() {
    return zeq::VEC2(demo_art::kHero.cellWidth * kHeroScale * kHitFraction,
                     demo_art::kHero.cellHeight * kHeroScale * kHitFraction);
}

float distance(const zeq::VEC2& a, const zeq::VEC2& b) { return std::hypot(a.x - b.x, a.y - b.y); }

zeq::VEC2 flat(const zeq::VEC3& v) { return zeq::VEC2(v.x, v.y); }

std::unique_ptr<zeq::MESH> makeMesh(const zeq::SCENE* scene, const char* file, const zeq::VEC3& position) {
    auto mesh = std::make_unique<zeq::MESH>(scene, true, false);
    mesh->position = position;
    if (!mesh->load(file)) std::fprintf(stderr, "zeq-demo: cannot load %s\n", file);
    return mesh;
}

}  // namespace

void PLAY_SCENE::build() {
    sky = std::make_unique<zeq::BACKGROUND>(this, true);
    if (!sky->loadTexture(asset::kSkyPicture, false)) std::fprintf(stderr, "zeq-demo: cannot load %s\n", asset::kSkyPicture);
    crystal = makeMesh(this, asset::kCrystal, kCrystalAt);
    for (auto& moon : moons) {
        moon = makeMesh(this, asset::kCrystal, kCrystalAt);
        moon->scale = zeq::VEC3(kMoonScale, kMoonScale, kMoonScale);
    }
    for (int i = 0; i < kGems; ++i) {
        GEM gem;
        gem.sprite = makeSprite(this, asset::kGem, zeq::VEC3(0, 0, kGemZ));
        gem.colour = kGemColours[i];
        gems.push_back(std::move(gem));
    }
    hero = makeSprite(this, asset::kHero, kHeroStart);
    hero->scale = zeq::VEC3(kHeroScale, kHeroScale, 1);
    for (int i = 0; i < kSparks; ++i) sparks.push_back(makeSprite(this, asset::kSpark, zeq::VEC3(0, 0, kSparkZ)));
    hint = makeSprite(this, asset::kLabels, zeq::VEC3(0, 0, kHintZ));
    hud.build(this);
    trail.build(this, kTrailZ);
    bursts.build(this, kBurstZ);
    // Last, so that it outlines everything above.
    bounds.build(this);
}

void PLAY_SCENE::reset() {
    device->camera.position = kEye;
    device->camera.focus = kFocus;
    random = SEEDED_RANDOM(kGemSeed);
    std::srand(kParticleSeed);
    // A round that ran out of health started again; the next end goes on to the title.
    goNextScene = true;
    score = 0;
    health.reset();
    arrows.clear();
    dragging = false;
    idleSeconds = 0;
    hero->position = kHeroStart;
    // Every round plays from the beginning, as the first one did.
    hero->setAnimation("idle");
    // Last round's places must not push this round's gems about.
    for (GEM& gem : gems) gem.home = kNowhere;
    for (GEM& gem : gems) {
        gem.taken = false;
        placeGem(gem);
        gem.sprite->setAnimation("idle");
    }
    for (auto& spark : sparks) spark->enableRender = false;
    hint->enableRender = true;
    bursts.hide();
    trail.restart(heroFeet());
}

void PLAY_SCENE::dress() {
    for (GEM& gem : gems) dressGem(gem);
    play(*hint, "blink");
    showFrame(*hint, demo_art::LABEL_HINT);
    applyEffect(*hint, "blink", kHintBlink);
    hud.dress();
}

void PLAY_SCENE::dressGem(GEM& gem) {
    holdPixelVariable(*gem.sprite, "idle", "color", gem.colour);
    // Taken, the gem flashes from its colour to white and back.
    applyEffect(*gem.sprite, "hit",
                {STAGE::PIXEL, zeq::TYPE_ANIMATION_PING_PONG, kFlashSeconds, {{"color", gem.colour, kWhite}}});
}

void PLAY_SCENE::step(float delta) {
    stepScenery();
    stepHero(delta);
    stepGems();
    for (auto& spark : sparks)
        if (spark->enableRender && spark->isEndedAnimation()) spark->enableRender = false;
    trail.follow(heroFeet());
    bursts.step();
    health.drain(delta);
    const float t = sceneSeconds();
    const zeq::VEC2 half = visibleHalfSize(*device);
    hint->enableRender = t < kHintSeconds;
    hint->position.y = -half.y + kHintFromBottom;
    hud.show(score, health.fraction(), std::max(0.0f, 1 - t / roundSeconds), half.y);
    // After everything has moved.
    bounds.step();
    if (health.isGone()) {
        // The same scene again, from the beginning.
        goNextScene = false;
        endScene = true;
    }
    if (t >= roundSeconds) endScene = true;
}

zeq::VEC2 PLAY_SCENE::heroFeet() const {
    return zeq::VEC2(hero->position.x, hero->position.y - kFeetBelowCentre);
}

void PLAY_SCENE::stepScenery() {
    const float t = sceneSeconds();
    crystal->angle = zeq::VEC3(kCrystalRock * std::sin(t * kCrystalRockSpeed), t * kCrystalTurn, 0);
    for (std::size_t i = 0; i < moons.size(); ++i) {
        const float around = t * kMoonSpeed + kPi * static_cast<float>(i);
        moons[i]->position = zeq::VEC3(kCrystalAt.x + kMoonOrbit * std::cos(around),
                                       kCrystalAt.y + kMoonBob * std::sin(2 * around),
                                       kCrystalAt.z + kMoonOrbit * std::sin(around));
        moons[i]->angle = zeq::VEC3(kMoonTilt, kMoonSpin * t, 0);
    }
}

void PLAY_SCENE::stepHero(float delta) {
    zeq::VEC2 direction(0, 0);
    float speed = 0;
    const zeq::VEC2 at = flat(hero->position);
    const bool keys = arrows.anyDown();
    if (keys) {
        direction = arrows.direction();
        speed = kKeySpeed;
    } else if (dragging) {
        const float left = distance(dragTarget, at);
        if (left > kArrived) {
            direction = zeq::VEC2(dragTarget.x - at.x, dragTarget.y - at.y);
            // No further than the finger in one frame.
            speed = delta > 0 ? std::min(kDragSpeed, left / delta) : 0;
        }
    } else if (idleSeconds >= kAutopilotAfter) {
        direction = autopilotDirection();
        speed = kAutopilotSpeed;
    }
    idleSeconds = keys || dragging ? 0 : idleSeconds + delta;

    const float length = std::hypot(direction.x, direction.y);
    const float step = length > 0 ? speed * delta : 0;
    if (length > 0) {
        hero->position.x += direction.x / length * step;
        hero->position.y += direction.y / length * step;
    }
    const zeq::VEC2 half = visibleHalfSize(*device);
    hero->position.x = std::clamp(hero->position.x, -half.x + kHeroEdge, half.x - kHeroEdge);
    hero->position.y = std::clamp(hero->position.y, -half.y + kHeroEdge, half.y - kHeroBelowHud);
    const bool walking = step >= kWalking;
    play(*hero, walking ? "walk" : "idle");
    hero->angle.z = walking ? kHeroSway * std::sin(sceneSeconds() * kHeroSwaySpeed) : 0;
}

zeq::VEC2 PLAY_SCENE::autopilotDirection() const {
    const zeq::VEC2 at = flat(hero->position);
    const GEM* nearest = nullptr;
    for (const GEM& gem : gems)
        if (!gem.taken && (nearest == nullptr || distance(gem.home, at) < distance(nearest->home, at)))
            nearest = &gem;
    if (nearest == nullptr) return zeq::VEC2(0, 0);
    return zeq::VEC2(nearest->home.x - at.x, nearest->home.y - at.y);
}

void PLAY_SCENE::stepGems() {
    const float t = sceneSeconds();
    const zeq::VEC2 heroBox = heroSize(), gemBox = gemSize();
    for (std::size_t i = 0; i < gems.size(); ++i) {
        GEM& gem = gems[i];
        gem.sprite->position.y = gem.home.y + kGemBob * std::sin(t * kGemBobSpeed + static_cast<float>(i));
        if (gem.taken) {
            // Back somewhere else once its flash is over.
            if (!gem.sprite->isEndedAnimation()) continue;
            gem.taken = false;
            placeGem(gem);
            play(*gem.sprite, "idle");
            continue;
        }
        if (device->checkBoundCollision(hero->position, heroBox.x, heroBox.y, gem.sprite->position, gemBox.x,
                                        gemBox.y))
            take(gem);
    }
}

void PLAY_SCENE::take(GEM& gem) {
    gem.taken = true;
    ++score;
    health.takeGem();
    play(*gem.sprite, "hit");
    for (auto& spark : sparks) {
        if (spark->enableRender) continue;
        spark->position = zeq::VEC3(gem.sprite->position.x, gem.sprite->position.y, kSparkZ);
        spark->enableRender = true;
        spark->setAnimation("burst");
        break;
    }
}

void PLAY_SCENE::placeGem(GEM& gem) {
    // The first of a few random places that is clear of the hero and of the other gems.
    zeq::VEC2 place(0, 0);
    for (int attempt = 0; attempt < kPlacingTries; ++attempt) {
        place = zeq::VEC2(random.between(-kGemAreaHalfWidth, kGemAreaHalfWidth),
                          random.between(kGemAreaBottom, kGemAreaTop));
        bool clear = distance(place, flat(hero->position)) >= kGemClearOfHero;
        for (const GEM& other : gems)
            if (&other != &gem && distance(place, other.home) < kGemClearOfGem) clear = false;
        if (clear) break;
    }
    gem.home = place;
    gem.sprite->position = zeq::VEC3(place.x, place.y, kGemZ);
}

void PLAY_SCENE::onTouchDown(int, float x, float y) {
    touchSound();
    bursts.fire(touchToWorld(*device, x, y));
    const zeq::VEC2 size = gemSize();
    for (GEM& gem : gems)
        if (!gem.taken && touchHits(*device, x, y, gem.sprite->position, size)) {
            take(gem);
            return;
        }
    dragging = true;
    dragTarget = touchToWorld(*device, x, y);
}

void PLAY_SCENE::onTouchMove(int, float x, float y) {
    if (dragging) dragTarget = touchToWorld(*device, x, y);
}

void PLAY_SCENE::onTouchUp(int, float, float) { dragging = false; }

void PLAY_SCENE::onKeyDown(int key) {
    if (key == key::kB) bounds.toggle();
    if (key == key::kN) takeShortcut();
    arrows.press(key);
}

void PLAY_SCENE::onKeyUp(int key) { arrows.release(key); }

}  // namespace demo
