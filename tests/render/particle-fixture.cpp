/*
 * Sets up particle objects in a known state and compares the quads they should cover with the
 * pixels really drawn. A test fills in a stage, hands it to the helper that loads the object and
 * brings its particles to life, then runs frames. After a frame, each quad's corners go through
 * the object's placement and the camera matrix to become a pixel box. The checks read the whole
 * surface back and hold it against those boxes, or measure the lit area on its own.
 */
#include "particle-fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "support/gl-fixture.h"

namespace render_test {

namespace {

constexpr unsigned kSeed = 4321;
constexpr unsigned kForcedFrames = 120, kForcedFps = 60;
// A box grown from this one, inside out, takes the first point's place.
constexpr PIXEL_BOX kInsideOut{1e9f, 1e9f, -1e9f, -1e9f};

// Alpha is left out: the surface is cleared to black with alpha 1, so counting it would make the
// background lit.
bool lit(const test_support::RGBA8& p) { return p.r >= kParticleLit || p.g >= kParticleLit || p.b >= kParticleLit; }

}  // namespace

void PARTICLE_PATHS_TEST::SetUp() {
    // The base goes first because game->device is used below. Seeding here restarts std::rand for
    // each test, whatever ran before it.
    PICTURE_TEST::SetUp();
    std::srand(kSeed);
    game->device->clearColor = zeq::COLOR(0, 0, 0, 1);
}

util::STAGE_PARTICLE stillStage(unsigned total, float size) {
    util::STAGE_PARTICLE s;
    // Equal minimum and maximum leave a random pick no room; tests widen only the ranges they
    // need.
    s.minOffsetPosition = s.maxOffsetPosition = zeq::VEC3(0, 0, 0);
    s.minSpeed = s.maxSpeed = 0;
    s.minLifeTime = s.maxLifeTime = kEndlessLife;
    s.minSize = s.maxSize = size;
    s.ariseTime = 0;
    s.stageTime = kEndlessLife;
    s.totalParticle = total;
    return s;
}

zeq::PARTICLE* PARTICLE_PATHS_TEST::started(const std::string& image, const util::STAGE_PARTICLE& stage, bool is3d,
                                            bool is2dScreen, const char* operatorText) {
    zeq::PARTICLE* p = make<zeq::PARTICLE>(is3d, is2dScreen);
    // EXPECT, since ASSERT needs a function returning void: a failed load is reported and the code
    // carries on.
    EXPECT_TRUE(p->load(image.c_str(), operatorText, nullptr, stage.totalParticle, false));
    // An image without particles alive gets no stage of its own: this one is the first.
    EXPECT_EQ(1u, p->addStage());
    *p->getStageParticle(0) = stage;
    EXPECT_TRUE(p->addParticle(stage.totalParticle, true));
    EXPECT_EQ(stage.totalParticle, p->getTotalParticleAlive());
    return p;
}

void PARTICLE_PATHS_TEST::restartClock() { game->device->setFakeFps(kForcedFrames, kForcedFps); }

zeq::VEC2 PARTICLE_PATHS_TEST::projected(const zeq::VEC3& world, const zeq::MATRIX& viewProjection) const {
    zeq::MATRIX m = viewProjection;
    zeq::VEC3 ndc;
    zeq::vec3TransformCoord(&ndc, &world, &m);
    // Maps -1..1 to 0..size: x = 0.5 on a buffer 800 wide gives 600. Y is not flipped, as
    // framebuffer rows count from the bottom.
    return zeq::VEC2((ndc.x + 1) / 2 * game->device->backBufferWidth, (ndc.y + 1) / 2 * game->device->backBufferHeight);
}

zeq::VEC2 PARTICLE_PATHS_TEST::onSurface(const zeq::PARTICLE& p, const zeq::VEC3& local) const {
    zeq::VEC3 at = p.position;
    // Only the position is in screen units; the local offset below is scaled the same way for
    // every kind of object.
    if (p.is2dScreen) game->device->transformeScreen2dToWorld2d_scaled(p.position.x, p.position.y, at);
    const zeq::VEC3 world(at.x + local.x * p.scale.x, at.y + local.y * p.scale.y, at.z + local.z * p.scale.z);
    return projected(world, p.is3d ? game->device->camera.matrixVP : game->device->camera.matrixVP2d);
}

PIXEL_BOX PARTICLE_PATHS_TEST::boxOf(const zeq::PARTICLE& p, unsigned index) const {
    PIXEL_BOX box = kInsideOut;
    // Taking the extremes of all corners makes their order irrelevant, also when a negative scale
    // mirrors the quad.
    for (const auto& c : p.lsVertexParticle[index].corner) {
        const zeq::VEC2 pixel = onSurface(p, zeq::VEC3(c.x, c.y, c.z));
        box.left = std::min(box.left, pixel.x);
        box.right = std::max(box.right, pixel.x);
        box.bottom = std::min(box.bottom, pixel.y);
        box.top = std::max(box.top, pixel.y);
    }
    return box;
}

::testing::AssertionResult PARTICLE_PATHS_TEST::litExactlyIn(const std::vector<PIXEL_BOX>& boxes) const {
    const int w = test_support::glSurfaceWidth(), h = test_support::glSurfaceHeight();
    const std::vector<test_support::RGBA8> frame = test_support::readRegion(0, 0, w, h);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        // Floor before the cast: -0.5 becomes -1 and is skipped as off the surface, where a bare
        // cast would give pixel 0.
        const int x = static_cast<int>(std::floor(boxes[i].centreX())), y = static_cast<int>(std::floor(boxes[i].centreY()));
        if (x < 0 || y < 0 || x >= w || y >= h) continue;
        if (!lit(frame[y * w + x]))
            return ::testing::AssertionFailure() << "quad " << i << " is not drawn at " << x << "," << y << ": "
                                                 << frame[y * w + x];
    }
    constexpr float kRounding = 1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!lit(frame[y * w + x])) continue;
            const bool inside = std::any_of(boxes.begin(), boxes.end(), [&](const PIXEL_BOX& b) {
                // Tests the pixel's middle: with a left edge at 10, pixel 9 (9.5) passes and pixel
                // 8 (8.5) fails. With no boxes, any lit pixel fails.
                return b.contains(x + 0.5f, y + 0.5f, kRounding);
            });
            if (!inside) return ::testing::AssertionFailure() << "lit outside every quad at " << x << "," << y;
        }
    return ::testing::AssertionSuccess();
}

std::vector<PIXEL_BOX> PARTICLE_PATHS_TEST::liveBoxes(const std::vector<const zeq::PARTICLE*>& objects) const {
    std::vector<PIXEL_BOX> boxes;
    // Boxes follow the order of the objects, then of their particles, so for a single object the
    // box index is the particle index.
    for (const zeq::PARTICLE* p : objects)
        for (unsigned i = 0; i < p->totalParticleAlive; ++i) boxes.push_back(boxOf(*p, i));
    return boxes;
}

PIXEL_BOX PARTICLE_PATHS_TEST::litBox() const {
    const int w = test_support::glSurfaceWidth(), h = test_support::glSurfaceHeight();
    const std::vector<test_support::RGBA8> frame = test_support::readRegion(0, 0, w, h);
    PIXEL_BOX box = kInsideOut;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!lit(frame[y * w + x])) continue;
            box.left = std::min(box.left, static_cast<float>(x));
            box.right = std::max(box.right, x + 1.0f);
            box.bottom = std::min(box.bottom, static_cast<float>(y));
            box.top = std::max(box.top, y + 1.0f);
        }
    return box;
}

bool PARTICLE_PATHS_TEST::anyLit() const { return litBox().width() > 0; }

}  // namespace render_test
