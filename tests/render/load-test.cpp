// Loading a sprite or mesh drawable: a second file while loaded, the whole
// load failing when one animation cannot be built, release, and names that
// cannot be loaded.
#include <gtest/gtest.h>

#include <string>

#include "core_zeq/mesh-manager.h"
#include "render-fixture.h"
#include "render/mesh.h"
#include "render/sprite.h"
#include "support/log-capture.h"
#include "test-assets.h"

namespace {

using render_test::colourName;
using render_test::colourPixel;
using render_test::kTolerance;
using render_test::PIXEL;
using test_support::pixelNear;
using test_support::readPixel;

constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00;

class LoadTest : public render_test::RENDER_TEST {
protected:
    // A one-frame sprite asset in `colour` with two animations.
    std::string spriteFile(const std::string& name, std::uint32_t colour) {
        asset_writer::ASSET asset = render_test::spriteAsset({colourName(colour)});
        asset.animations.push_back(asset_writer::animation("first", 0, 0, 1, 0));
        asset.animations.push_back(asset_writer::animation("", 0, 0, 1, 0));
        return write(name, asset);
    }
    test_support::RGBA8 centre() {
        const PIXEL p = pixelOf2d(0, 0);
        return readPixel(p.x, p.y);
    }
};

TEST_F(LoadTest, ASecondLoadKeepsTheFirstAsset) {
    const std::string red = spriteFile("red.spt", kRed);
    const std::string green = spriteFile("green.spt", kGreen);
    zeq::SPRITE* sprite = make<zeq::SPRITE>(false, false);
    ASSERT_TRUE(sprite->load(red.c_str()));
    zeq::MESH_ZEQ* first = sprite->getMesh();
    EXPECT_TRUE(sprite->load(green.c_str()));
    EXPECT_EQ(first, sprite->getMesh());
    EXPECT_STREQ(red.c_str(), sprite->getFileName());
    EXPECT_EQ(red, sprite->fileName) << "the name a reload uses";
    EXPECT_EQ(2u, sprite->getTotalAnimation()) << "no animations added by the second call";
    EXPECT_STREQ("default", sprite->getNameAnimation(1)) << "an empty name reads default";
    sprite->position = zeq::VEC3(0, 0, 1);
    frame();
    EXPECT_TRUE(pixelNear(centre(), colourPixel(kRed), kTolerance));

    // Another file needs a release first.
    sprite->setAnimationByIndex(1);
    sprite->release();
    EXPECT_FALSE(sprite->isLoaded());
    EXPECT_EQ(0u, sprite->getTotalAnimation());
    EXPECT_EQ(0u, sprite->getIndexAnimation());
    ASSERT_TRUE(sprite->load(green.c_str()));
    frame();
    EXPECT_TRUE(pixelNear(centre(), colourPixel(kGreen), kTolerance));
}

TEST_F(LoadTest, AnAnimationNamingAStageTheLibraryLacksFailsTheWholeLoad) {
    asset_writer::ASSET asset = render_test::spriteAsset({colourName(kRed)});
    asset.animations.push_back(asset_writer::animation("fine", 0, 0, 1, 0));
    asset_writer::ANIMATION broken = asset_writer::animation("broken", 0, 0, 1, 0);
    broken.effect = render_test::pixelEffect("no such stage.ps", 0, 1, {}, {});
    asset.animations.push_back(broken);
    const std::string path = write("broken.spt", asset);
    zeq::SPRITE* sprite = make<zeq::SPRITE>(false, false);
    zeq::MESH* mesh = make<zeq::MESH>(false, false);
    {
        test_support::LOG_CAPTURE log;
        EXPECT_FALSE(sprite->load(path.c_str()));
        EXPECT_EQ(1u, log.count("error on add animation!!"));
        EXPECT_TRUE(log.contains("asset-drawable.cpp")) << "the message names the reporting source";
    }
    EXPECT_FALSE(mesh->load(path.c_str()));
    for (zeq::RENDERIZABLE* object : {static_cast<zeq::RENDERIZABLE*>(sprite), static_cast<zeq::RENDERIZABLE*>(mesh)}) {
        EXPECT_FALSE(object->isLoaded());
        EXPECT_EQ(0u, object->getAnimationManager()->getTotalAnimation()) << "the animation built first is gone too";
        EXPECT_FALSE(object->render());
        EXPECT_TRUE(object->fileName.empty()) << "nothing to reload from";
    }
    // The drawable is usable again.
    ASSERT_TRUE(sprite->load(spriteFile("good.spt", kGreen).c_str()));
    sprite->position = zeq::VEC3(0, 0, 1);
    frame();
    EXPECT_TRUE(pixelNear(centre(), colourPixel(kGreen), kTolerance));
}

TEST_F(LoadTest, RestoringALoadedDrawableReadsTheFileAgainAndBuildsEachAnimationOnce) {
    const std::string path = spriteFile("walker.spt", kRed);
    zeq::SPRITE* sprite = make<zeq::SPRITE>(false, false);
    ASSERT_TRUE(sprite->load(path.c_str()));
    ASSERT_TRUE(sprite->setAnimationByIndex(1));
    const zeq::MESH_ZEQ* before = sprite->getMesh();
    // The file changes and the cache lets go of it (the old asset stays alive).
    spriteFile("walker.spt", kGreen);
    zeq::MESH_MANAGER::getInstance()->fakeRelease(path.c_str());
    ASSERT_TRUE(sprite->onRestoreDevice());
    EXPECT_NE(before, sprite->getMesh());
    EXPECT_EQ(2u, sprite->getTotalAnimation());
    EXPECT_EQ(1u, sprite->getIndexAnimation());
    // A clone restores from the same name into another drawable.
    zeq::SPRITE* copy = make<zeq::SPRITE>(false, false);
    ASSERT_TRUE(sprite->clone(copy));
    EXPECT_EQ(sprite->getMesh(), copy->getMesh());
    EXPECT_EQ(2u, copy->getTotalAnimation());
    sprite->position = zeq::VEC3(0, 0, 1);
    frame();
    EXPECT_TRUE(pixelNear(centre(), colourPixel(kGreen), kTolerance));
}

TEST_F(LoadTest, NamesThatLoadNothingLeaveTheDrawableUnloaded) {
    zeq::SPRITE* sprite = make<zeq::SPRITE>(false, false);
    zeq::MESH* mesh = make<zeq::MESH>(true, false);
    EXPECT_FALSE(sprite->load(nullptr));
    EXPECT_FALSE(mesh->load(nullptr));
    EXPECT_FALSE(sprite->load(dir.file("missing.spt").c_str()));
    EXPECT_FALSE(mesh->load(dir.file("missing.spt").c_str()));
    EXPECT_FALSE(sprite->isLoaded());
    EXPECT_FALSE(mesh->isLoaded());
    EXPECT_FALSE(mesh->onRestoreDevice()) << "never loaded: nothing to restore from";
}

TEST_F(LoadTest, ConstructorsRegisterByKindAndDestructorsUnregister) {
    zeq::SPRITE* screen = make<zeq::SPRITE>(true, true);
    zeq::MESH* model = make<zeq::MESH>(true, false);
    EXPECT_EQ(zeq::TYPE_CLASS_SPRITE, screen->typeClass);
    EXPECT_EQ(zeq::TYPE_CLASS_MESH, model->typeClass);
    EXPECT_FALSE(screen->is3d) << "a 2D-screen object is never 3D";
    EXPECT_EQ(scene.getIdScene(), screen->getIdScene());
    EXPECT_EQ(screen->getAnimationManager(), static_cast<zeq::ANIMATION_MANAGER*>(screen));
    ASSERT_EQ(1u, game->device->lsRenderizable2ds.size());
    ASSERT_EQ(1u, game->device->lsRenderizable3d.size());
    objects.clear();
    EXPECT_TRUE(game->device->lsRenderizable2ds.empty());
    EXPECT_TRUE(game->device->lsRenderizable3d.empty());
}

}  // namespace
