/*
 * Builds solid-colour sprites and square render targets for tests, and reads a target's pixels
 * back through its own frame buffer. Sprites and targets come from make, so the fixture owns them
 * and the returned pointers last only while objects holds them. Filtering is turned off for each
 * test and the saved flag put back afterwards.
 */
#include "render-target-fixture.h"

#include <GLES2/gl2.h>

#include "core_zeq/platform/common-jni.h"
#include "core_zeq/texture.h"
#include "test-assets.h"

namespace render_test {

void RENDER_TARGET_TEST::SetUp() {
    TEXT_TEST::SetUp();
    savedNoFilter = zeq::TEXTURE::no_filter;
    zeq::TEXTURE::enableFilter(false);
}

void RENDER_TARGET_TEST::TearDown() {
    TEXT_TEST::TearDown();
    zeq::TEXTURE::no_filter = savedNoFilter;
}

zeq::SPRITE* RENDER_TARGET_TEST::colourSprite(std::uint32_t rgb, const zeq::VEC3& at, bool is3d) {
    asset_writer::ASSET asset = spriteAsset({colourName(rgb)});
    asset.animations.push_back(asset_writer::animation("still", 0, 0, 1, 0));
    zeq::SPRITE* sprite = make<zeq::SPRITE>(is3d, false);
    EXPECT_TRUE(sprite->load(write(colourName(rgb).substr(1) + ".spt", asset).c_str()));
    sprite->position = at;
    return sprite;
}

zeq::RENDER_2_TEXTURE* RENDER_TARGET_TEST::target(unsigned side, float x, float y) {
    zeq::RENDER_2_TEXTURE* t = make<zeq::RENDER_2_TEXTURE>(false, false);
    // make has already added this target to objects, so the first one in an empty list is named
    // "target1"; the growing count keeps later names distinct unless objects are removed.
    EXPECT_TRUE(t->load(side, side, side, side, ("target" + std::to_string(objects.size())).c_str(), false, nullptr));
    t->position = zeq::VEC3(x, y, 1);
    return t;
}

std::vector<test_support::RGBA8> RENDER_TARGET_TEST::texels(const zeq::RENDERIZABLE_TO_TARGET& target) {
    // The caller's binding is kept so that later screen reads don't hit the target.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glBindFramebuffer(GL_FRAMEBUFFER, target.frameBuffer);
    std::vector<test_support::RGBA8> out = test_support::readRegion(0, 0, target.width, target.height);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    return out;
}

test_support::RGBA8 RENDER_TARGET_TEST::texel(const zeq::RENDERIZABLE_TO_TARGET& target, int x, int y) {
    const std::vector<test_support::RGBA8> all = texels(target);
    // Row-major index: (8, 8) at width 32 is 264. An x past the width reads a later row; an index
    // past the end gives transparent black, the same as a cleared texel.
    const size_t at = static_cast<size_t>(y) * static_cast<size_t>(target.width) + static_cast<size_t>(x);
    return at < all.size() ? all[at] : test_support::RGBA8{0, 0, 0, 0};
}

std::string RENDER_TARGET_TEST::writablePath(const std::string& name) {
    return util::COMMON_JNI::getInstance()->writableDirectory + "/" + name;
}

}  // namespace render_test
