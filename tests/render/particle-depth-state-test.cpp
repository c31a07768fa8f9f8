// The particles' draw switches the depth test off for itself and must leave
// it as the main loop's pass had it: the 2D-screen pass draws with it off,
// so a screen object drawn after screen particles still covers the 2D world.
#include <gtest/gtest.h>

#include "particle-fixture.h"
#include "render/sprite.h"
#include "support/gl-fixture.h"
#include "test-assets.h"

namespace render_test {
namespace {

constexpr std::uint32_t kWorldColour = 0xFF0000, kScreenColour = 0x0000FF;
// Large enough to cover the middle of the surface at 2D scale 1.
constexpr float kCover = 8;

TEST_F(PARTICLE_PATHS_TEST, ScreenObjectsAfterScreenParticlesStillCoverTheWorld) {
    asset_writer::ASSET world = spriteAsset({colourName(kWorldColour)});
    world.animations.push_back(asset_writer::animation("still", 0, 0, 1, 0));
    asset_writer::ASSET screen = spriteAsset({colourName(kScreenColour)});
    screen.animations.push_back(asset_writer::animation("still", 0, 0, 1, 0));

    for (float worldZ : {-50.0f, 0.0f, 50.0f})
    for (float screenZ : {-100.0f, 60.0f, 90.0f}) {
        SCOPED_TRACE(testing::Message() << worldZ << " " << screenZ);
        objects.clear();
        zeq::SPRITE* below = make<zeq::SPRITE>(false, false);
        ASSERT_TRUE(below->load(write("world.spt", world).c_str()));
        below->position = zeq::VEC3(0, 0, worldZ);
        below->scale = zeq::VEC3(kCover, kCover, 1);

        // The screen pass draws the highest z first: the particles, then the sprite.
        zeq::PARTICLE* particles = started(kWhiteTexture, stillStage(1, 2), false, true);
        particles->position = zeq::VEC3(5, 5, 100);
        zeq::SPRITE* over = make<zeq::SPRITE>(false, true);
        ASSERT_TRUE(over->load(write("screen.spt", screen).c_str()));
        over->position = zeq::VEC3(test_support::glSurfaceWidth() / 2.0f, test_support::glSurfaceHeight() / 2.0f, screenZ);
        over->scale = zeq::VEC3(kCover, kCover, 1);
        frame();
        const PIXEL centre = pixelOf2d(0, 0);
        EXPECT_TRUE(test_support::pixelNear(test_support::readPixel(centre.x, centre.y), colourPixel(kScreenColour),
                                            kTolerance))
            << "the screen sprite is drawn over the world one";
    }
}

}  // namespace
}  // namespace render_test
