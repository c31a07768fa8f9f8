/*
 * Builds the objects the cloning tests copy from: assets written on the spot or stock pictures are
 * loaded, then given a placement a careless copy would lose. Loads are checked with EXPECT, which
 * records a failure without stopping, so a source still comes back as a pointer after a failed
 * load. The fixture's objects list owns what background() and own() put in it, and destroy() takes
 * an object out again. The last two functions draw a frame, read its pixels and count the bright
 * ones.
 */
#include "clone-fixture.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core_zeq/fx.h"
#include "render/background.h"
#include "render/gif-view.h"
#include "render/line-mesh.h"
#include "render/mesh.h"
#include "render/sprite.h"
#include "render/texture-view.h"
#include "render/tile.h"
#include "test-assets.h"
#include "tile-assets.h"

namespace render_test {

namespace {

constexpr std::uint32_t kRedRgb = 0xFF0000, kGreenRgb = 0x00FF00, kBlueRgb = 0x0000FF;
constexpr float kGreenLine[4] = {0, 1, 0, 1};
constexpr unsigned kParticles = 12;
constexpr float kParticleSize = 3;
// Particles stand still somewhere in this box around the object's centre.
constexpr float kParticleSpread = 18;

}  // namespace

// Each animation starts and ends on the same frame, so the picture does not depend on how much
// time passes between frames. Showing index 2 makes a lost animation visible: a copy that fell
// back to index 0 would be red instead of blue. The unequal scale, 2 by 1.5, also shows up swapped
// axes.
zeq::RENDERIZABLE* CLONE_TEST::spriteOnThirdAnimation() {
    asset_writer::ASSET asset = spriteAsset({colourName(kRedRgb), colourName(kGreenRgb), colourName(kBlueRgb)});
    asset.animations.push_back(asset_writer::animation("red", 0, 0, 1, 0));
    asset.animations.push_back(asset_writer::animation("green", 1, 1, 1, 0));
    asset.animations.push_back(asset_writer::animation("blue", 2, 2, 1, 0));
    auto* sprite = make<zeq::SPRITE>(false, false);
    EXPECT_TRUE(sprite->load(write("three.spt", asset).c_str()));
    EXPECT_TRUE(sprite->setAnimationByIndex(2));
    sprite->position = zeq::VEC3(-11, 7, 1);
    sprite->scale = zeq::VEC3(2, 1.5f, 1);
    sprite->angle = zeq::VEC3(0, 0, 0.4f);
    return sprite;
}

zeq::RENDERIZABLE* CLONE_TEST::mesh3d() {
    // The corners all have x at or below 0, so the triangle's box is centred on (-10, 0, 0) and
    // not on the object's origin. Turning about all three axes then moves it as well as tilting
    // it.
    const std::vector<zeq::VEC3> triangle = {{-20, -10, 0}, {-20, 10, 0}, {0, -10, 0}};
    auto* mesh = make<zeq::MESH>(true, false);
    asset_writer::ASSET asset = meshAsset({colourName(kGreenRgb)}, triangle);
    asset.animations.push_back(asset_writer::animation("still", 0, 0, 1, 0));
    EXPECT_TRUE(mesh->load(write("triangle.msh", asset).c_str()));
    mesh->position = zeq::VEC3(8, 4, 20);
    mesh->scale = zeq::VEC3(1.2f, 0.8f, 1);
    mesh->angle = zeq::VEC3(0.2f, 0.3f, 0.5f);
    return mesh;
}

zeq::RENDERIZABLE* CLONE_TEST::textureViewOnScreen() {
    auto* view = make<zeq::TEXTURE_VIEW>(false, true);
    EXPECT_TRUE(view->load(imagePath("quadrants.png").c_str(), 24, 16, false));
    view->position = zeq::VEC3(20, 18, 0);
    view->angle = zeq::VEC3(0, 0, 0.25f);
    return view;
}

// The object goes into the objects list straight after its construction, so the list deletes it
// whatever load() gives. No placement is set, as the scale comes from fitting or covering. On a 64
// x 64 surface the 16 x 8 stripes would be covered at scale 8, leaving only the two middle stripes
// in view, and fitted at scale 4 as a 64 x 32 band, so mixing up the two modes changes the
// picture.
zeq::RENDERIZABLE* CLONE_TEST::background(bool fitOrCover) {
    auto* back = new zeq::BACKGROUND(&scene, false);
    objects.emplace_back(back);
    EXPECT_TRUE(back->load(imagePath("stripes.png").c_str(), false, fitOrCover));
    return back;
}

zeq::RENDERIZABLE* CLONE_TEST::coveringBackground() { return background(true); }
zeq::RENDERIZABLE* CLONE_TEST::fittingBackground() { return background(false); }

zeq::RENDERIZABLE* CLONE_TEST::gifView() {
    // Red for its first tenth of a second, longer than the test runs.
    auto* gif = make<zeq::GIF_VIEW>(false, false);
    EXPECT_TRUE(gif->load(imagePath("three-frames.gif").c_str(), 16, 12));
    gif->position = zeq::VEC3(9, -13, 1);
    gif->scale = zeq::VEC3(1.5f, 1, 1);
    return gif;
}

zeq::RENDERIZABLE* CLONE_TEST::linesOnScreen() {
    auto* lines = make<zeq::LINE_MESH>(false, true);
    // The returned indices, 0 and then 1, confirm that the mesh holds two separate lines, one of
    // three points and one of two.
    EXPECT_EQ(0u, lines->add({zeq::VEC3(-20, -20, 0), zeq::VEC3(15, 5, 0), zeq::VEC3(-5, 25, 0)}));
    EXPECT_EQ(1u, lines->add({zeq::VEC3(20, -25, 0), zeq::VEC3(25, 20, 0)}));
    lines->position = zeq::VEC3(30, 34, 0);
    return lines;
}

zeq::RENDERIZABLE* CLONE_TEST::greenLinesOnScreen() {
    zeq::RENDERIZABLE* lines = linesOnScreen();
    zeq::FX* fx = lines->getFx();
    EXPECT_NE(nullptr, fx);
    // The expectation above does not end the function, so this check keeps a null effect from
    // being dereferenced.
    if (fx != nullptr) {
        // The lower bound, the upper bound and the current value are all the same green, which
        // leaves no range for the colour to move in.
        EXPECT_TRUE(fx->setMinVarPShader("color", kGreenLine));
        EXPECT_TRUE(fx->setMaxVarPShader("color", kGreenLine));
        EXPECT_TRUE(fx->setVarPShader("color", kGreenLine));
    }
    return lines;
}

zeq::RENDERIZABLE* CLONE_TEST::scatteredParticles() {
    util::STAGE_PARTICLE stage = stillStage(kParticles, kParticleSize);
    // Opposite bounds spread the particles over a 36 x 36 square around the centre; a depth offset
    // of 0 keeps them in one plane.
    stage.minOffsetPosition = zeq::VEC3(-kParticleSpread, -kParticleSpread, 0);
    stage.maxOffsetPosition = zeq::VEC3(kParticleSpread, kParticleSpread, 0);
    zeq::PARTICLE* particles = started(kWhiteTexture, stage, false, false);
    particles->position = zeq::VEC3(-4, 3, 1);
    return particles;
}

zeq::RENDERIZABLE* CLONE_TEST::particlesOfAnAsset3d() {
    util::STAGE_PARTICLE stage = stillStage(kParticles, kParticleSize);
    stage.minOffsetPosition = zeq::VEC3(-kParticleSpread, -kParticleSpread, -kParticleSpread);
    stage.maxOffsetPosition = zeq::VEC3(kParticleSpread, kParticleSpread, kParticleSpread);
    // Black and clear particles: added to the picture, through the surface's alpha.
    stage.operatorShader = '+';
    asset_writer::ASSET asset(util::TYPE_MESH_PARTICLE);
    asset.details.push_back(asset_writer::PARTICLES{stage});
    // The particles' picture is the asset's first frame.
    asset.frames = spriteAsset({colourName(kGreenRgb)}).frames;
    asset.animations.push_back(asset_writer::animation("spark", 0, 0, 1, 0));
    // This changes the animation just added, so it has to come after the push_back above.
    asset.animations.back().header.blendState = zeq::BLEND_ONE;
    auto* particles = make<zeq::PARTICLE>(true, false);
    EXPECT_TRUE(particles->load(write("sparks.ptl", asset).c_str(), "+", nullptr, kParticles, true));
    particles->position = zeq::VEC3(5, -3, 20);
    particles->scale = zeq::VEC3(1.5f, 1.5f, 1.5f);
    return particles;
}

zeq::RENDERIZABLE* CLONE_TEST::tileMap() {
    MAP_LAYOUT layout;
    layout.layers.push_back({{"0124", "3.56"}});
    auto* map = make<zeq::TILE>(false, false);
    EXPECT_TRUE(map->load(write("map.tile", tileMapAsset(layout)).c_str()));
    map->position = zeq::VEC3(-6, 5, 1);
    map->scale = zeq::VEC3(1.5f, 1.25f, 1);
    map->angle = zeq::VEC3(0, 0, 0.3f);
    return map;
}

// Null is passed through without being stored, so a test can wrap the clone call directly and
// check the result afterwards. A copy must be handed over only once, since a second entry would
// delete it twice.
zeq::RENDERIZABLE* CLONE_TEST::own(zeq::RENDERIZABLE* copy) {
    if (copy != nullptr) objects.emplace_back(copy);
    return copy;
}

// Erasing the owning pointer deletes the object, so the caller's pointer must not be used
// afterwards. A pointer that is not in the list changes nothing.
void CLONE_TEST::destroy(const zeq::RENDERIZABLE* object) {
    objects.erase(std::remove_if(objects.begin(), objects.end(),
                                 [object](const std::unique_ptr<zeq::RENDERIZABLE>& o) { return o.get() == object; }),
                  objects.end());
}

std::vector<test_support::RGBA8> CLONE_TEST::framePicture() {
    frame();
    return picture();
}

// One channel reaching kParticleLit is enough, and alpha is not looked at. A pixel with all three
// channels below that threshold counts as unlit even if it is not pure black.
size_t litPixels(const std::vector<test_support::RGBA8>& picture) {
    return static_cast<size_t>(std::count_if(picture.begin(), picture.end(), [](const test_support::RGBA8& p) {
        return p.r >= kParticleLit || p.g >= kParticleLit || p.b >= kParticleLit;
    }));
}

}  // namespace render_test
