#include "particle-effects.h"

#include <cstdio>

#include "asset-names.h"

namespace demo {

namespace {

// The engine's particle shader takes its alpha from the particle's colour;
// this extra line multiplies the colour by that alpha and by the dot's own,
// because the particles' default blend adds the colour to what is behind
// and ignores alpha: so they glow, fade and keep the dot's round shape.
constexpr const char* kGlowCode = "  outColor.rgb *= color.a * texColor.a;\n";
constexpr const char* kTimesTexture = "*";
// A direction's x of exactly 0 turns a particle along z, out of the 2D
// world's depth range: the x range reaches a hair further right than left,
// so that no draw lands on 0 (the burst's stage file does the same).
constexpr float kLeft = -1, kRight = 1.0001f;

// The capacity of a burst: the stage in its asset asks for this many.
constexpr unsigned kBurstParticles = 40;

constexpr unsigned kTrailParticles = 60;
constexpr float kTrailFillSeconds = 0.8f;
constexpr float kForever = 1e9f;  // the trail's one stage never ends
constexpr float kTrailHalfWidth = 10, kTrailHalfHeight = 4;

// Born big and bright, particles shrink to their smallest over half their
// life, their colour going from minColor to maxColor and their alpha from 1
// to 0 (the inverted alpha of a shrinking particle).
void shapeTrail(util::STAGE_PARTICLE& stage) {
    stage.growing = 0;
    stage.invertAlpha = 1;
    stage.textureByPosition = 0;
    stage.totalParticle = kTrailParticles;
    stage.ariseTime = kTrailFillSeconds;
    stage.stageTime = kForever;
    stage.revive = 1;  // a particle whose life is over is born again where the hero is now
    stage.minDirection = zeq::VEC3(kLeft, 0.3f, 0);  // drifting upwards
    stage.maxDirection = zeq::VEC3(kRight, 1, 0);
    stage.minSpeed = 8;
    stage.maxSpeed = 30;
    stage.minLifeTime = 0.6f;
    stage.maxLifeTime = 1.1f;
    stage.minSize = 6;
    stage.maxSize = 30;
    stage.minColor = zeq::VEC3(0.6f, 1.0f, 0.95f);
    stage.maxColor = zeq::VEC3(0.2f, 0.45f, 1.0f);
}

// Particles of `scene` from `file` with room for `count`, drawn with the
// glow; the emission starts when they are first drawn.
std::unique_ptr<zeq::PARTICLE> makeParticles(const zeq::SCENE* scene, const char* file, unsigned count, float z) {
    auto particles = std::make_unique<zeq::PARTICLE>(scene, false, false);
    particles->position = zeq::VEC3(0, 0, z);
    if (!particles->load(file, kTimesTexture, kGlowCode, count, false))
        std::fprintf(stderr, "zeq-demo: cannot load %s as particles\n", file);
    return particles;
}

}  // namespace

void PARTICLE_BURSTS::build(const zeq::SCENE* scene, float z) {
    for (auto& burst : bursts) burst = makeParticles(scene, asset::kBurst, kBurstParticles, z);
    hide();
}

void PARTICLE_BURSTS::hide() {
    for (auto& burst : bursts) burst->enableRender = false;
    next = 0;
}

void PARTICLE_BURSTS::fire(const zeq::VEC2& at) {
    zeq::PARTICLE& burst = *bursts[next];
    next = (next + 1) % bursts.size();
    burst.position.x = at.x;
    burst.position.y = at.y;
    burst.restartAnimationParticle();
    burst.enableRender = burst.isLoaded();
}

void PARTICLE_BURSTS::step() {
    for (auto& burst : bursts) {
        const zeq::ANIMATION* stage = burst->getAnimation();
        if (burst->enableRender && stage != nullptr && stage->isEndedAnim) burst->enableRender = false;
    }
}

void PARTICLE_TRAIL::build(const zeq::SCENE* scene, float z) {
    emitter = makeParticles(scene, asset::kParticlePicture, kTrailParticles, z);
    // A picture brings no stage: the trail's is the game's own.
    if (!emitter->isLoaded()) return;
    emitter->addStage();
    shapeTrail(*emitter->getStageParticle(0));
}

void PARTICLE_TRAIL::restart(const zeq::VEC2& at) {
    emitter->restartAnimationParticle();
    emitter->enableRender = emitter->isLoaded();
    follow(at);
}

void PARTICLE_TRAIL::follow(const zeq::VEC2& at) {
    util::STAGE_PARTICLE* stage = emitter->getStageParticle(0);
    if (stage == nullptr) return;
    stage->minOffsetPosition = zeq::VEC3(at.x - kTrailHalfWidth, at.y - kTrailHalfHeight, 0);
    stage->maxOffsetPosition = zeq::VEC3(at.x + kTrailHalfWidth, at.y + kTrailHalfHeight, 0);
}

}  // namespace demo
