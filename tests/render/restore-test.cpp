// A scene of a sprite and a mesh through a real loss of the GL context:
// stopped, the context replaced, restored call by call, and then the same
// animations, restarted, drawing the same pixels as before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render-fixture.h"
#include "render/mesh.h"
#include "render/sprite.h"
#include "test-assets.h"

namespace {

using render_test::colourName;
using render_test::kFrameTime;
using test_support::RGBA8;

const std::vector<std::string> kFrames = {colourName(0xFF0000), colourName(0x00FF00), colourName(0x0000FF)};

// "idle" holds frame 0; "walk" shows frame 1 for two frame times, then
// frame 2, and ends there. Walk's effect dims green, so its variables must
// be back after the restore for the colours to match.
void addAnimations(asset_writer::ASSET& asset) {
    asset.animations.push_back(asset_writer::animation("idle", 0, 0, 1, 0));
    asset_writer::ANIMATION walk = asset_writer::animation("walk", 1, 2, 2 * kFrameTime, 1);
    walk.effect = render_test::pixelEffect("font.ps", 0, 1, {{1, 0.5f, 1, 0}}, {{1, 0.5f, 1, 0}});
    asset.animations.push_back(walk);
}

class RestoreTest : public render_test::RENDER_TEST {
protected:
    std::vector<RGBA8> picture() {
        return test_support::readSurface();
    }
    static size_t differing(const std::vector<RGBA8>& a, const std::vector<RGBA8>& b) {
        size_t n = a.size() == b.size() ? 0 : a.size() + b.size();
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            if (!test_support::pixelNear(a[i], b[i], 1)) ++n;
        return n;
    }
};

TEST_F(RestoreTest, AfterALostContextTheSameAnimationRestartsAndDrawsTheSamePixels) {
    asset_writer::ASSET spriteAsset = render_test::spriteAsset(kFrames);
    addAnimations(spriteAsset);
    asset_writer::ASSET meshAsset = render_test::meshAsset(kFrames, {{-30, -30, 0}, {-30, 30, 0}, {30, -30, 0}});
    addAnimations(meshAsset);
    zeq::SPRITE* sprite = make<zeq::SPRITE>(false, false);
    ASSERT_TRUE(sprite->load(write("walker.spt", spriteAsset).c_str()));
    sprite->position = zeq::VEC3(20, 20, 1);
    zeq::MESH* mesh = make<zeq::MESH>(true, false);
    ASSERT_TRUE(mesh->load(write("walker.msh", meshAsset).c_str()));
    mesh->position = zeq::VEC3(0, 0, 0);
    for (zeq::ANIMATION_MANAGER* animations : {sprite->getAnimationManager(), mesh->getAnimationManager()})
        ASSERT_TRUE(animations->setAnimationByIndex(1));

    frame();
    const std::vector<RGBA8> walkStart = picture();
    frame();
    frame();
    const std::vector<RGBA8> walkEnd = picture();
    ASSERT_NE(0u, differing(walkStart, walkEnd)) << "the animation must show its progress";

    game->onStop();
    for (zeq::RENDERIZABLE* object : {static_cast<zeq::RENDERIZABLE*>(sprite), static_cast<zeq::RENDERIZABLE*>(mesh)}) {
        EXPECT_FALSE(object->isLoaded());
        EXPECT_EQ(0u, object->getAnimationManager()->getTotalAnimation());
        EXPECT_EQ(1u, object->getAnimationManager()->getIndexAnimation()) << "the index survives the stop";
    }
    loseContextAndRestore();

    for (zeq::RENDERIZABLE* object : {static_cast<zeq::RENDERIZABLE*>(sprite), static_cast<zeq::RENDERIZABLE*>(mesh)}) {
        ASSERT_TRUE(object->isLoaded());
        EXPECT_TRUE(object->enableRender) << "restored, so shown";
        zeq::ANIMATION_MANAGER* animations = object->getAnimationManager();
        EXPECT_EQ(2u, animations->getTotalAnimation());
        EXPECT_STREQ("walk", animations->getNameAnimation());
        EXPECT_EQ(1, animations->getAnimation()->indexFrame) << "restarted";
        EXPECT_FALSE(animations->isEndedAnimation());
    }
    frame();
    EXPECT_EQ(0u, differing(walkStart, picture()));
    frame();
    frame();
    EXPECT_EQ(0u, differing(walkEnd, picture()));
}

}  // namespace
