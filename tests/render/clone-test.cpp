// Clones on the real GL context: for every kind that is cloned, the copy
// draws exactly the picture its source drew, at the same placement and on
// the same animation, with the source hidden; and it goes on drawing it on
// its own through a real context loss after the source is destroyed.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "clone-fixture.h"
#include "core_zeq/animation-manager.h"
#include "core_zeq/device.h"
#include "core_zeq/fx.h"
#include "render/clone.h"
#include "render/line-mesh.h"
#include "render/particle.h"
#include "render/sprite.h"
#include "render/tile-obj.h"
#include "render/tile.h"
#include "tile-assets.h"

namespace {

using render_test::CLONE_TEST;
using render_test::litPixels;

// One row of the table: a name, which becomes part of the test's name, and the fixture method that
// builds the source. A pointer to member lets the table exist before any fixture does; the running
// test supplies the object.
struct KIND_CASE {
    const char* name;
    zeq::RENDERIZABLE* (CLONE_TEST::*source)();
};

// GoogleTest finds this by argument lookup, so it must stay in KIND_CASE's namespace; otherwise a
// failure prints the parameter as raw bytes.
void PrintTo(const KIND_CASE& c, std::ostream* out) { *out << c.name; }

class CloneTest : public CLONE_TEST {};

// CLONE_TEST is a plain fixture, so the parameter interface is mixed in here for TEST_P to have
// GetParam.
class CloneKindTest : public CLONE_TEST, public ::testing::WithParamInterface<KIND_CASE> {};

// Compares position, scale and angle exactly: the values are expected to be copied, not worked out
// again, so no tolerance is due.
void expectSamePlacement(const zeq::RENDERIZABLE& source, const zeq::RENDERIZABLE& copy) {
    const zeq::VEC3* a[] = {&source.position, &source.scale, &source.angle};
    const zeq::VEC3* b[] = {&copy.position, &copy.scale, &copy.angle};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(a[i]->x, b[i]->x);
        EXPECT_EQ(a[i]->y, b[i]->y);
        EXPECT_EQ(a[i]->z, b[i]->z);
    }
}

TEST_P(CloneKindTest, DrawsItsSourcesPictureAndKeepsItAfterTheSourceAndTheContextAreGone) {
    zeq::RENDERIZABLE* source = (this->*GetParam().source)();
    ASSERT_NE(nullptr, source);
    ASSERT_TRUE(source->isLoaded());
    const std::vector<test_support::RGBA8> drawn = framePicture();
    // A blank reference would let every later comparison pass with nothing drawn.
    ASSERT_GT(litPixels(drawn), 0u) << "the source draws something";

    zeq::RENDERIZABLE* copy = own(zeq::clone(&scene, source));
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(source, copy);
    EXPECT_TRUE(copy->isLoaded());
    EXPECT_EQ(source->typeClass, copy->typeClass);
    EXPECT_EQ(source->is3d, copy->is3d);
    EXPECT_EQ(source->is2dScreen, copy->is2dScreen);
    EXPECT_EQ(scene.getIdScene(), copy->getIdScene());
    EXPECT_EQ(source->fileName, copy->fileName);
    expectSamePlacement(*source, *copy);
    EXPECT_EQ(source->getAnimationManager()->getIndexAnimation(), copy->getAnimationManager()->getIndexAnimation());

    source->enableRender = false;
    EXPECT_EQ(0u, differing(drawn, framePicture())) << "the copy alone draws what the source drew";
    // With both hidden the screen must be empty; otherwise some third object could have drawn the
    // picture credited to the copy.
    copy->enableRender = false;
    EXPECT_EQ(0u, litPixels(framePicture())) << "and nothing else draws it";
    copy->enableRender = true;

    // The source goes before the context does, so the restore cannot lean on it. The final picture
    // is still compared with the one the source drew at the start.
    destroy(source);
    game->onStop();
    loseContextAndRestore();
    EXPECT_EQ(0u, differing(drawn, framePicture())) << "the copy restores on its own";
}

// To cover another kind, add a fixture method returning a loaded source and a row here. The source
// must give the same picture frame after frame, since one reference serves the whole test.
const KIND_CASE kKinds[] = {
    {"SpriteOnItsThirdAnimation", &CLONE_TEST::spriteOnThirdAnimation},
    {"Mesh3d", &CLONE_TEST::mesh3d},
    {"TextureViewOnScreen", &CLONE_TEST::textureViewOnScreen},
    {"BackgroundCoveringTheScreen", &CLONE_TEST::coveringBackground},
    {"BackgroundFittingInTheScreen", &CLONE_TEST::fittingBackground},
    {"GifView", &CLONE_TEST::gifView},
    {"LineMeshWithItsPolylines", &CLONE_TEST::linesOnScreen},
    {"ParticlesWhereTheSourcesAre", &CLONE_TEST::scatteredParticles},
    {"ParticlesOfAnAssetIn3d", &CLONE_TEST::particlesOfAnAsset3d},
    {"TileMap", &CLONE_TEST::tileMap},
};

// Names the instances after their rows instead of by index. GoogleTest requires these names to be
// unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Kinds, CloneKindTest, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<KIND_CASE>& info) { return std::string(info.param.name); });

TEST_F(CloneTest, ALineMeshCopyTakesTheColourItsSourceWasGiven) {
    zeq::RENDERIZABLE* source = greenLinesOnScreen();
    const std::vector<test_support::RGBA8> drawn = framePicture();
    zeq::RENDERIZABLE* copy = own(zeq::clone(&scene, source));
    ASSERT_NE(nullptr, copy);
    auto* lines = dynamic_cast<zeq::LINE_MESH*>(copy);
    ASSERT_NE(nullptr, lines);
    EXPECT_EQ(2u, lines->getTotalLines());
    EXPECT_EQ(3u, lines->getTotalPoints(0));
    EXPECT_EQ(2u, lines->getTotalPoints(1));
    // Starts at zero, so the 1 expected in green can only have been read from the shader.
    float colour[4] = {};
    ASSERT_GT(copy->getFx()->getVarPShader("color", colour), 0);
    EXPECT_EQ(0, colour[0]);
    EXPECT_EQ(1, colour[1]);
    source->enableRender = false;
    const std::vector<test_support::RGBA8> alone = framePicture();
    EXPECT_EQ(0u, differing(drawn, alone));
    size_t green = 0;
    for (const test_support::RGBA8& p : alone) green += p.g > 200 && p.r < 50 ? 1 : 0;
    EXPECT_EQ(litPixels(alone), green) << "every line pixel is green";
}

TEST_F(CloneTest, AParticleCopyHasItsSourcesCapacityStagesAndParticlesAndThenLivesOnItsOwn) {
    auto* source = static_cast<zeq::PARTICLE*>(scatteredParticles());
    source->addStage();
    // Stage 1 is the one just added. The 9 marks it, so the copy's stage can be told from one with
    // default settings.
    source->getStageParticle(1)->maxSize = 9;
    ASSERT_TRUE(source->addParticle(5, true)) << "more than the stage's own: the capacity grows";
    // Read after addParticle has grown it, so the copy is held to the grown capacity.
    const unsigned capacity = source->getTotalParticle();
    frame();
    auto* copy = dynamic_cast<zeq::PARTICLE*>(own(zeq::clone(&scene, source)));
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(capacity, copy->getTotalParticle());
    EXPECT_EQ(source->getTotalParticleAlive(), copy->getTotalParticleAlive());
    ASSERT_EQ(2u, copy->getTotalStage());
    EXPECT_EQ(9, copy->getStageParticle(1)->maxSize);
    EXPECT_NE(source->getStageParticle(1), copy->getStageParticle(1)) << "its own stages";
    for (unsigned i = 0; i < capacity; ++i) {
        EXPECT_EQ(source->lsVertexParticle[i].corner[0].x, copy->lsVertexParticle[i].corner[0].x) << i;
        EXPECT_EQ(source->lsVertexParticle[i].corner[3].y, copy->lsVertexParticle[i].corner[3].y) << i;
    }

    // Changes the source only after the clone: a shared stage would turn the copy's 9 into 1, and
    // a copy following its source would shift by 500 in the next frame.
    source->getStageParticle(1)->maxSize = 1;
    source->position.x += 500;
    EXPECT_EQ(9, copy->getStageParticle(1)->maxSize);
    const float kept = copy->position.x;
    frame();
    EXPECT_EQ(kept, copy->position.x);
    EXPECT_GT(litPixels(picture()), 0u) << "the copy still draws where the source was";
}

TEST_F(CloneTest, ATileMapCopyKeepsTheEditsAndHiddenLayersAndIsWholeWhereBricksWereMovedOut) {
    render_test::MAP_LAYOUT layout;
    layout.layers.push_back({{"0124", "3156"}});
    layout.layers.push_back({{"7..7", "...."}});
    auto* map = make<zeq::TILE>(false, false);
    ASSERT_TRUE(map->load(write("edited.tile", render_test::tileMapAsset(layout)).c_str()));
    // cellCentreOf knows the layout but not the map's position, so x and y must stay 0 for the
    // cells below to be found.
    map->position = zeq::VEC3(0, 0, 1);
    // The map is asked for tiles by screen pixel, so a cell's centre is taken from the world to
    // the screen first.
    const auto screenOf = [&](unsigned column, unsigned row) {
        const zeq::VEC2 world = render_test::cellCentreOf(layout, column, row);
        zeq::VEC2 screen;
        game->device->transformeWorld2dToScreen2d_scaled(world.x, world.y, screen);
        return screen;
    };
    const zeq::VEC2 edited = screenOf(1, 0), moved = screenOf(2, 1);
    ASSERT_TRUE(map->setTileID(static_cast<int>(edited.x), static_cast<int>(edited.y), 6, 0));
    map->setLayerVisible(1, false);
    const unsigned entry = map->getTileID(moved.x, moved.y, 0, nullptr);
    ASSERT_NE(zeq::TILE::kNoTile, entry);
    // From here the object, not the map, draws the brick at column 2, row 1, and the reference
    // picture below includes it there.
    zeq::TILE_OBJ* object = map->buildTileRenderizable(entry, 0);
    ASSERT_NE(nullptr, object);
    const std::vector<test_support::RGBA8> drawn = framePicture();

    auto* copy = dynamic_cast<zeq::TILE*>(own(zeq::clone(&scene, map)));
    ASSERT_NE(nullptr, copy);
    EXPECT_TRUE(copy->lsTileObj.empty()) << "the tile objects stay the source's";
    unsigned short brick = 0;
    copy->getTileID(edited.x, edited.y, 0, &brick);
    EXPECT_EQ(6, brick);
    // Map and object are both hidden, so the copy has to fill the moved brick's cell itself to
    // match the reference.
    map->enableRender = false;
    object->enableRender = false;
    EXPECT_EQ(0u, differing(drawn, framePicture()));

    copy->setLayerVisible(1, true);
    EXPECT_NE(0u, differing(drawn, framePicture())) << "the hidden layer is there to be shown";
}

TEST_F(CloneTest, ACopyBelongsToTheSceneItIsMadeIn) {
    test_support::IDLE_SCENE other;
    zeq::RENDERIZABLE* source = spriteOnThirdAnimation();
    zeq::RENDERIZABLE* copy = own(zeq::clone(&other, source));
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(scene.getIdScene(), other.getIdScene());
    EXPECT_EQ(other.getIdScene(), copy->getIdScene());
    // A reference to the device's live list, not a copy, so the second count sees the removal.
    const std::vector<zeq::RENDERIZABLE*>& world = game->device->lsRenderizable2dw;
    EXPECT_EQ(1, std::count(world.begin(), world.end(), copy)) << "registered once, in the source's list";
    // Destroyed here rather than left to the fixture, because the copy belongs to a scene that
    // ends with this test's body.
    destroy(copy);
    EXPECT_EQ(0, std::count(world.begin(), world.end(), copy)) << "and gone with it";
}

}  // namespace
