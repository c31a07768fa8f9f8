// A picture is sampled after a lost context as it was before, whatever the
// assets loaded since have set for the textures made after them: a blocky
// picture enlarged on the screen keeps its hard texel edges.
#include <gtest/gtest.h>

#include "core_zeq/texture.h"
#include "picture-fixture.h"
#include "render/sprite.h"
#include "render/texture-view.h"
#include "test-assets.h"

namespace render_test {
namespace {

class TextureSamplingRestoreTest : public PICTURE_TEST {};

TEST_F(TextureSamplingRestoreTest, APictureComesBackSampledAsItWasBefore) {
    // Made blocky (the picture tests' setting); the sprite asset loaded
    // after it switches sampling to smooth for the textures made later.
    ASSERT_TRUE(zeq::TEXTURE::no_filter);
    zeq::TEXTURE_VIEW* view = make<zeq::TEXTURE_VIEW>(false, true);
    ASSERT_TRUE(view->load(imagePath("quadrants.png").c_str(), 48, 48, false));
    view->position = zeq::VEC3(24, 24, 1);
    asset_writer::ASSET asset = spriteAsset({colourName(0x00FF00)});
    asset.animations.push_back(asset_writer::animation("still", 0, 0, 1, 0));
    zeq::SPRITE* sprite = make<zeq::SPRITE>(false, false);
    ASSERT_TRUE(sprite->load(write("smooth.spt", asset).c_str()));
    sprite->position = zeq::VEC3(20, -20, 1);
    ASSERT_FALSE(zeq::TEXTURE::no_filter) << "the asset switched sampling to smooth";
    frame();
    const std::vector<test_support::RGBA8> before = picture();

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        game->onStop();
        loseContextAndRestore();
        frame();
        EXPECT_EQ(0u, differing(before, picture()));
    }
}

}  // namespace
}  // namespace render_test
