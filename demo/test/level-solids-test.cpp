// The level's obstacles, taken from the demo's own map as the build packed
// it, on the real GL context: which tiles become obstacles, which points
// they block (boxes and circles as the map's tileset draws them), how a
// moving box stops at a wall and slides along it, and that all of it holds
// where the map is placed and after a real context loss.
#include <gtest/gtest.h>

#include <string>

#include "asset-names.h"
#include "demo-game.h"
#include "level-solids.h"
#include "render/render-fixture.h"

namespace {

// level.tmx: 20 x 10 tiles of 32 pixels, three layers, the obstacles on the last.
constexpr unsigned kColumns = 20, kRows = 10;
constexpr float kTilePixels = 32;
constexpr unsigned kObstacleLayer = 2;
// Its walls (63), crates (4), boulders (3) and water (6).
constexpr std::size_t kObstacleTiles = 76;

// Placed away from the origin and scaled, so that the obstacles must follow the map.
const zeq::VEC3 kMapAt{100, 50, 0};
constexpr float kScale = 1.5f;
constexpr float kTile = kTilePixels * kScale;

// The map's pixel (x, y from its top-left corner, y down, as Tiled gives it) in the 2D world.
zeq::VEC2 mapPixel(float x, float y) {
    return zeq::VEC2(kMapAt.x + (x - kColumns * kTilePixels / 2) * kScale,
                     kMapAt.y + (kRows * kTilePixels / 2 - y) * kScale);
}

// The centre of Tiled's column c, row r (from the top), moved by (dx, dy) map pixels.
zeq::VEC2 cell(unsigned c, unsigned r, float dx = 0, float dy = 0) {
    return mapPixel(kTilePixels * (static_cast<float>(c) + 0.5f) + dx, kTilePixels * (static_cast<float>(r) + 0.5f) + dy);
}

class LevelSolidsTest : public render_test::RENDER_TEST {
protected:
    void SetUp() override {
        RENDER_TEST::SetUp();
        // addPath keeps the folder of the file name it is given.
        util::addPath((std::string(demo::builtAssetDirectory()) + "/any.file").c_str());
        map = make<zeq::TILE>(false, false);
        map->position = kMapAt;
        map->scale = zeq::VEC3(kScale, kScale, 1);
        ASSERT_TRUE(map->load(demo::asset::kLevel));
        solids.build(*map);
    }

    // The brick the map itself still draws at Tiled's (c, r) of `layer`.
    std::uint32_t drawnBrick(unsigned c, unsigned r, unsigned layer) const {
        const util::BTILE_INFO* info = map->getTileInfo();
        return info->layers[layer].lsIndexTile[c * kRows + (kRows - 1 - r)].idBrick;
    }

    zeq::TILE* map = nullptr;
    demo::LEVEL_SOLIDS solids;
};

struct SPOT {
    const char* what;
    unsigned column, row;
    float dx, dy;  // map pixels from the cell's centre
    bool clear;
};

// A box smaller than a pixel of the map at each spot.
const SPOT kSpots[] = {
    {"open ground", 7, 5, 0, 0, true},
    {"a wall of the border", 0, 4, 0, 0, false},
    {"a wall inside", 11, 5, 0, 0, false},
    {"a wall's edge, just inside", 11, 5, -15.5f, 0, false},
    {"beside a wall, just outside", 10, 5, 15.5f, 0, true},
    {"water", 5, 3, 0, 0, false},
    {"a crate", 2, 2, 0, 0, false},
    {"inside the crate's box, near its corner", 2, 2, 12, 12, false},
    {"the crate's cell, outside its box", 2, 2, 14.5f, 14.5f, true},
    {"a boulder", 13, 2, 0, 0, false},
    {"inside the boulder's circle", 13, 2, 9, 0, false},
    {"the boulder's cell, outside its circle", 13, 2, 11, 11, true},
};

void expectSpots(const demo::LEVEL_SOLIDS& solids) {
    const zeq::VEC2 speck(0.2f * kScale, 0.2f * kScale);
    for (const SPOT& spot : kSpots)
        EXPECT_EQ(spot.clear, solids.isClear(cell(spot.column, spot.row, spot.dx, spot.dy), speck)) << spot.what;
}

TEST_F(LevelSolidsTest, EveryTileWhoseBrickCarriesShapesBecomesAnObstacleTheMapNoLongerDraws) {
    EXPECT_EQ(kObstacleTiles, solids.count());
    EXPECT_EQ(zeq::TILE::kBrickMoved, drawnBrick(11, 5, kObstacleLayer));  // a wall
    EXPECT_EQ(zeq::TILE::kBrickMoved, drawnBrick(2, 2, kObstacleLayer));   // a crate
    // Ground and flowers carry no shapes and stay on the map.
    EXPECT_LT(drawnBrick(11, 5, 0), map->getTileInfo()->countBrick);
    EXPECT_LT(drawnBrick(2, 1, 1), map->getTileInfo()->countBrick);
}

TEST_F(LevelSolidsTest, BoxesAndCirclesBlockWhereTheTilesetDrawsThem) { expectSpots(solids); }

TEST_F(LevelSolidsTest, ObstaclesStandWhereTheyStoodAfterARealContextLoss) {
    loseContextAndRestore();
    frame();
    EXPECT_EQ(kObstacleTiles, solids.count());
    expectSpots(solids);
}

TEST_F(LevelSolidsTest, AMovingBoxStopsFlushAgainstAWall) {
    const zeq::VEC2 half(10, 10);
    const zeq::VEC2 from = cell(8, 5);
    const float wallLeft = mapPixel(11 * kTilePixels, 0).x;
    const zeq::VEC2 to = solids.move(from, zeq::VEC2(5 * kTile, 0), half);
    EXPECT_LE(to.x + half.x, wallLeft);
    EXPECT_GT(to.x + half.x, wallLeft - 1);
    EXPECT_FLOAT_EQ(from.y, to.y);
    // Once there, it moves no further that way.
    const zeq::VEC2 again = solids.move(to, zeq::VEC2(kTile, 0), half);
    EXPECT_FLOAT_EQ(to.x, again.x);
}

TEST_F(LevelSolidsTest, ABoxPushedAtASlantSlidesAlongTheWall) {
    const zeq::VEC2 half(10, 10);
    const float wallLeft = mapPixel(11 * kTilePixels, 0).x;
    const zeq::VEC2 from(wallLeft - half.x - 3, cell(10, 5).y);
    const zeq::VEC2 to = solids.move(from, zeq::VEC2(30, 20), half);
    EXPECT_LE(to.x + half.x, wallLeft);
    EXPECT_GT(to.x + half.x, wallLeft - 1);
    EXPECT_FLOAT_EQ(from.y + 20, to.y);
}

TEST_F(LevelSolidsTest, OpenGroundLetsTheWholeStepThrough) {
    const zeq::VEC2 half(10, 10);
    const zeq::VEC2 from = cell(3, 5);
    const zeq::VEC2 to = solids.move(from, zeq::VEC2(kTile * 1.25f, -kTile * 0.25f), half);
    EXPECT_FLOAT_EQ(from.x + kTile * 1.25f, to.x);
    EXPECT_FLOAT_EQ(from.y - kTile * 0.25f, to.y);
}

}  // namespace
