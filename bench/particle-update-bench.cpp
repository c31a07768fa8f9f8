// The CPU update of 100,000 live particles per frame, beside a bare loop
// over the same arrays doing the same arithmetic: age, growth, colour from
// the stage's range, inversions, movement of the four corners and the
// bounds. The report to make is the ratio of the two times.
//
// The engine's update runs inside PARTICLE::render(), which ends with one
// draw per particle; 100,000 draws on a software rasteriser would measure
// the driver, not the update. The benchmark calls render() directly (no
// main loop, no culling) with the object's index buffer name set aside for
// the measured frames: the draw then returns before touching GL, while
// everything else render() does each frame (matrices, emission schedule,
// effect step, uniform update, the particle loop) is in the figure. Lives
// are long enough that no particle dies during a run, so both loops do the
// same work every frame. Depends on the tests' GL fixture and asset writer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "asset-writer/asset-writer.h"
#include "core_zeq/device.h"
#include "render/particle.h"
#include "support/engine-frames.h"
#include "support/gl-fixture.h"
#include "support/idle-engine.h"

namespace {

constexpr unsigned kParticles = 100000;
constexpr unsigned kSeed = 12;
constexpr float kFrameTime = 1.0f / 60;
// No particle reaches the end of its life or of its stage during a run.
constexpr float kEndlessLife = 1e7f;
constexpr float kEndlessStage = 1e9f;
constexpr float kSpread = 20;
constexpr float kMinSize = 1;
constexpr float kMaxSize = 4;
constexpr float kHalfSpark = 0.5f;
constexpr unsigned kCorners = 4;

using test_support::IDLE_GAME;
using test_support::IDLE_SCENE;

// A growing stage whose colour follows the size, with one inversion, so
// every branch of a live particle's step is taken. With `byPosition` each
// corner's texture coordinate also follows its place inside the bounds.
util::STAGE_PARTICLE benchStage(bool byPosition) {
    util::STAGE_PARTICLE s;
    s.minOffsetPosition = zeq::VEC3(-kSpread, -kSpread, 0);
    s.maxOffsetPosition = zeq::VEC3(kSpread, kSpread, 0);
    s.minSpeed = 1;
    s.maxSpeed = 5;
    s.minLifeTime = kEndlessLife;
    s.maxLifeTime = 2 * kEndlessLife;
    s.minSize = kMinSize;
    s.maxSize = kMaxSize;
    s.growing = 1;
    s.revive = 0;
    s.invertGreen = 1;
    s.minColor = zeq::VEC3(0.2f, 0.4f, 0.1f);
    s.maxColor = zeq::VEC3(0.9f, 0.8f, 0.6f);
    s.ariseTime = 0;
    s.stageTime = kEndlessStage;
    s.totalParticle = kParticles;
    s.textureByPosition = byPosition ? 1 : 0;
    return s;
}

asset_writer::ASSET particleAsset(bool byPosition) {
    asset_writer::ASSET asset(util::TYPE_MESH_PARTICLE);
    asset.details.push_back(asset_writer::PARTICLES{benchStage(byPosition)});
    asset.frames.push_back(asset_writer::squareFrame("#FFFFFF", kHalfSpark));
    asset.animations.push_back(asset_writer::animation("spark", 0, 0, 1, 0));
    return asset;
}

// A running engine with one particle object of 100,000 live particles.
class PARTICLE_FIELD {
public:
    const bool byPosition;
    bool ready = false;
    IDLE_GAME game;
    IDLE_SCENE scene;
    std::unique_ptr<zeq::PARTICLE> particle;

    explicit PARTICLE_FIELD(bool byPosition_) : byPosition(byPosition_) {
        const std::string path =
            bench_support::writeAsset(particleAsset(byPosition), byPosition ? "by-position.ptl" : "plain.ptl");
        if (path.empty()) return;
        game.initGl(test_support::glSurfaceWidth(), test_support::glSurfaceHeight());
        game.setScene(&scene);
        game.loop(nullptr, nullptr);
        std::srand(kSeed);
        particle = std::make_unique<zeq::PARTICLE>(&scene, false, false);
        if (!particle->load(path.c_str(), "*", nullptr, kParticles, true)) return;
        ready = particle->getTotalParticleAlive() == kParticles;
    }
    // One engine update of every particle, without the draw.
    void update() {
        const unsigned indexBuffer = particle->indexBuffer;
        particle->indexBuffer = 0;
        game.device->delta = kFrameTime;
        particle->render();
        particle->indexBuffer = indexBuffer;
    }
};

PARTICLE_FIELD* readyField(benchmark::State& state, bool byPosition) {
    if (!bench_support::haveGlContext(state)) return nullptr;
    return bench_support::readyOrSkip(state, &bench_support::keptField<PARTICLE_FIELD>(byPosition),
                                      "the particles did not load alive");
}

void BM_EngineParticleUpdate(benchmark::State& state) {
    PARTICLE_FIELD* field = readyField(state, state.range(0) != 0);
    if (field == nullptr) return;
    for (auto _ : state) field->update();
    if (field->particle->getTotalParticleAlive() != kParticles) state.SkipWithError("particles died");
    state.SetItemsProcessed(state.iterations() * kParticles);
}

// The particles' state, copied out of the engine's object.
struct BARE_PARTICLES {
    std::vector<zeq::ATT_PARTICLE> att;
    std::vector<zeq::VERTEX_PARTICLE> quad;
    zeq::VEC2 boundMin, boundMax;

    explicit BARE_PARTICLES(const zeq::PARTICLE& p)
        : att(p.lsAttParticle, p.lsAttParticle + p.totalParticleAlive),
          quad(p.lsVertexParticle, p.lsVertexParticle + p.totalParticleAlive),
          boundMin(p.boundMin),
          boundMax(p.boundMax) {}

    bool sameAs(const zeq::PARTICLE& p) const {
        return att.size() == p.totalParticleAlive &&
               std::memcmp(att.data(), p.lsAttParticle, att.size() * sizeof(zeq::ATT_PARTICLE)) == 0 &&
               std::memcmp(quad.data(), p.lsVertexParticle, quad.size() * sizeof(zeq::VERTEX_PARTICLE)) == 0 &&
               std::memcmp(&boundMin, &p.boundMin, sizeof boundMin) == 0 &&
               std::memcmp(&boundMax, &p.boundMax, sizeof boundMax) == 0;
    }
};

// What one frame asks of each live particle, written as a hand-made loop
// would: the stage read once, the bounds kept in registers. A particle's
// texture coordinates by position use the bounds as the particles before it
// left them, as the engine's do. False when a particle came to the end of
// its life, which a run must not see: its revival is not done here.
bool bareStep(const util::STAGE_PARTICLE& s, BARE_PARTICLES& p, float dt) {
    const float range = s.maxSize - s.minSize;
    const float minSize = s.minSize, maxSize = s.maxSize;
    const bool growing = s.growing != 0, byPosition = s.textureByPosition != 0;
    const zeq::VEC3 low = s.minColor, span(s.maxColor.x - low.x, s.maxColor.y - low.y, s.maxColor.z - low.z);
    const zeq::VEC2 size(p.boundMax.x - p.boundMin.x, p.boundMax.y - p.boundMin.y);
    const float signX[kCorners] = {-1, -1, 1, 1}, signY[kCorners] = {-1, 1, -1, 1};
    zeq::VEC2 boundMin = p.boundMin, boundMax = p.boundMax;
    const size_t count = p.att.size();
    for (size_t i = 0; i < count; ++i) {
        zeq::ATT_PARTICLE& att = p.att[i];
        zeq::VERTEX_PARTICLE& quad = p.quad[i];
        att.timeAlive += dt;
        if (att.timeAlive > att.lifeTime) return false;
        const float rate = att.lifeTime > 0 ? range / att.lifeTime : 0;
        const float width = quad.corner[2].x - quad.corner[0].x;
        float d = 0;
        const bool grows = growing && att.size < maxSize;
        const bool shrinks = !growing && att.size > minSize;
        if (grows || shrinks) {
            att.size = width;
            const float along = range != 0 ? std::clamp((att.size - minSize) / range, 0.0f, 1.0f) : 0;
            const float t = grows ? along : 1 - along;
            att.alpha = t;
            att.red = low.x + span.x * t;
            att.green = low.y + span.y * t;
            att.blue = low.z + span.z * t;
            d = (grows ? dt : -dt) * rate;
        }
        if (s.invertAlpha) att.alpha = 1 - att.alpha;
        if (s.invertRed) att.red = 1 - att.red;
        if (s.invertGreen) att.green = 1 - att.green;
        if (s.invertBlue) att.blue = 1 - att.blue;
        const float step = dt * att.speed;
        const zeq::VEC3 move(step * att.direction.x, step * att.direction.y, step * att.direction.z);
        for (unsigned c = 0; c < kCorners; ++c) {
            zeq::VERTEX_PARTICLE::CORNER& corner = quad.corner[c];
            corner.x += move.x + signX[c] * d;
            corner.y += move.y + signY[c] * d;
            corner.z += move.z;
            if (byPosition) {
                corner.u = size.x != 0 ? (corner.x - boundMin.x) / size.x : 0;
                corner.v = size.y != 0 ? (corner.y - boundMin.y) / size.y : 0;
            }
        }
        boundMin.x = std::min(boundMin.x, quad.corner[0].x);
        boundMin.y = std::min(boundMin.y, quad.corner[0].y);
        boundMax.x = std::max(boundMax.x, quad.corner[0].x);
        boundMax.y = std::max(boundMax.y, quad.corner[0].y);
    }
    p.boundMin = boundMin;
    p.boundMax = boundMax;
    return true;
}

void BM_BareParticleUpdate(benchmark::State& state) {
    const bool byPosition = state.range(0) != 0;
    PARTICLE_FIELD* field = readyField(state, byPosition);
    if (field == nullptr) return;
    const util::STAGE_PARTICLE stage = *field->particle->getStageParticle();
    // A bare loop that computes something else measures nothing: one frame
    // of each from the same state must leave the same bytes.
    BARE_PARTICLES bare(*field->particle);
    const bool lived = bareStep(stage, bare, kFrameTime);
    field->update();
    if (!lived || !bare.sameAs(*field->particle)) {
        state.SkipWithError("the bare loop does not compute the engine's particles");
        return;
    }
    for (auto _ : state) {
        if (!bareStep(stage, bare, kFrameTime)) {
            state.SkipWithError("particles died");
            break;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}

}  // namespace

// Argument: 1 when texture coordinates follow each corner's place.
BENCHMARK(BM_EngineParticleUpdate)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareParticleUpdate)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineParticleUpdate)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareParticleUpdate)->Arg(1)->Unit(benchmark::kMillisecond);
