// Debian's Tiled example maps, which nobody here wrote, through the real
// zeq-pack: those the engine's tile maps can hold import, load with the
// engine's loader and answer, at the screen point of a cell, the tile the
// map file puts there (the ids below were read from the files with Python's
// zlib, apart from this code); desert.tmx drawn through the main loop shows
// in each of those cells the texels of its tile in the tileset picture; the
// others are refused with the feature and its place named.
#include <gtest/gtest.h>

#include <lodepng.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "run-pack.h"
#include "tiles-fixture.h"

namespace {

using namespace pack_test;
using test_support::RGBA8;

constexpr int kExitFailure = 2;
constexpr std::uint32_t kShiftedRows = 1;

struct PICK {
    unsigned layer, column, row;  // row from the top, as Tiled counts
    std::uint32_t gid;
};

struct EXAMPLE {
    const char* name;
    const char* file;
    TILED_GRID grid;
    unsigned layers;
    std::uint32_t bricks;
    std::vector<PICK> picks;
};

void PrintTo(const EXAMPLE& e, std::ostream* out) { *out << e.name; }

const std::vector<PICK> kDesertPicks = {{0, 0, 0, 30},  {0, 24, 4, 1},  {0, 25, 5, 10},  {0, 12, 6, 34},
                                        {0, 5, 10, 48}, {0, 0, 15, 7},  {0, 38, 18, 32}, {0, 25, 23, 47}};

const EXAMPLE kExamples[] = {
    // An external tileset with margin and spacing.
    {"desert", "desert.tmx", {40, 40, 32, 32, 32}, 1, 48, kDesertPicks},
    // Hexagonal, rows (12 + 6) / 2 apart, the odd ones shifted; its tileset
    // of 18-pixel tiles gives its column count by the picture.
    {"hexagonalMini",
     "hexagonal-mini.tmx",
     {20, 20, 14, 12, 9, true, true},
     1,
     20,
     {{0, 0, 0, 15}, {0, 1, 0, 15}, {0, 19, 19, 3}, {0, 5, 7, 14}, {0, 10, 10, 2}, {0, 3, 12, 13}, {0, 17, 4, 13}}},
    // Three layers, an external tileset without a picture size.
    {"perspectiveWalls",
     "perspective_walls.tmx",
     {32, 32, 31, 31, 31},
     3,
     16,
     {{0, 6, 11, 5}, {0, 7, 11, 14}, {1, 21, 13, 3}, {2, 20, 12, 3}}},
};

class PackTilesDebianTest : public PACK_TILES_TEST, public ::testing::WithParamInterface<EXAMPLE> {
protected:
    void SetUp() override {
        PACK_TILES_TEST::SetUp();
        ASSERT_TRUE(std::filesystem::is_directory(kTiledExamples))
            << kTiledExamples << " is missing: scripts/install-deps installs Debian's tiled package";
    }
};

TEST_P(PackTilesDebianTest, ImportsLoadsAndPicksTheTilesTheMapFilePutsThere) {
    const EXAMPLE& e = GetParam();
    const std::string asset = import(tiledExample(e.file));
    const asset_writer::TILE_MAP record = readTileMap(asset);
    EXPECT_EQ(record.header.typeMap, e.grid.shifted ? kShiftedRows : 0u);
    EXPECT_EQ(record.bricks.size(), e.bricks);
    zeq::TILE* map = loadMap(asset, kTiledExamples);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getTotalLayer(), e.layers);
    float width = 0, height = 0;
    map->getTileSize(width, height);
    EXPECT_EQ(width, e.grid.tileWidth);
    EXPECT_EQ(height, e.grid.rowPitch);
    frame();
    for (const PICK& pick : e.picks) {
        const zeq::VEC2 screen = screenOf(e.grid.centre(pick.column, pick.row));
        unsigned short brick = 0;
        const unsigned entry = map->getTileID(screen.x, screen.y, pick.layer, &brick);
        const unsigned engineRow = e.grid.rows - 1 - pick.row;
        EXPECT_EQ(entry, pick.column * e.grid.rows + engineRow)
            << "layer " << pick.layer << ", Tiled's tile (" << pick.column << ", " << pick.row << ")";
        EXPECT_EQ(brick, pick.gid - 1) << "layer " << pick.layer << ", Tiled's tile (" << pick.column << ", "
                                       << pick.row << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, PackTilesDebianTest, ::testing::ValuesIn(kExamples),
                         [](const auto& info) { return std::string(info.param.name); });

struct REFUSED {
    const char* name;
    const char* file;
    const char* message;  // after the map's path
};

void PrintTo(const REFUSED& r, std::ostream* out) { *out << r.name; }

const REFUSED kRefused[] = {
    {"orthogonalOutside", "orthogonal-outside.tmx.gz",
     ":219: layer 'Ground', tile (10, 18): a flipped or rotated tile is not kept"},
    {"rpgIsland", "rpg/island.tmx", ":4: layer 'Ground', tile (22, 21): a flipped or rotated tile is not kept"},
    {"isometricStaggered", "isometric_staggered_grass_and_water.tmx.gz", ":2: infinite maps (stored in chunks)"},
    {"isometric", "isometric_grass_and_water.tmx", ":2: isometric (diamond) maps are not kept"},
    {"hexagonalColumns", "test_hexagonal_tile_60x60x30.tmx", ":2: a hexagonal map staggered along x"},
    {"colourKeyedSewers", "sewers.tmx", ":4: image 'sewer_tileset.png': a transparent colour key is not kept"},
};

class PackTilesDebianRefusalTest : public PACK_TILES_TEST, public ::testing::WithParamInterface<REFUSED> {};

TEST_P(PackTilesDebianRefusalTest, IsRefusedNamingTheFeatureAndWhereItSits) {
    const REFUSED& r = GetParam();
    const std::string map = tiledExample(r.file);
    ASSERT_TRUE(std::filesystem::exists(map)) << map;
    const RUN run = runPack({"tiles", "out.tile", map}, dir.path());
    EXPECT_EQ(run.status, kExitFailure) << describe(run);
    EXPECT_EQ(run.err.find("zeq-pack: " + map + r.message), 0u) << describe(run);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << describe(run);
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.tile")));
}

INSTANTIATE_TEST_SUITE_P(Examples, PackTilesDebianRefusalTest, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

// desert.tsx: 32-pixel tiles, 8 a row, a margin and a spacing of 1.
constexpr unsigned kDesertTile = 32, kDesertColumns = 8, kDesertMargin = 1, kDesertSpacing = 1;
// Texels at a tile's edge are left out: the engine filters linearly, so a
// border texel may take some of the spacing next to it.
constexpr unsigned kEdge = 1;
constexpr int kTexelTolerance = 3;

class PackTilesDesertDrawingTest : public PACK_TILES_TEST {
protected:
    // Brings each picked cell to the middle of the view, draws a frame
    // through the main loop and reads the cell back texel by texel against
    // the tileset picture.
    void expectPickedCellsShowTheirTexels(zeq::TILE& map, const std::vector<unsigned char>& picture,
                                          unsigned pictureWidth, const char* when) {
        const TILED_GRID grid = kExamples[0].grid;
        for (const PICK& pick : kDesertPicks) {
            const zeq::VEC2 centre = grid.centre(pick.column, pick.row);
            map.position = zeq::VEC3(-centre.x, -centre.y, 1);
            frame();
            const unsigned id = pick.gid - 1;
            const unsigned left = kDesertMargin + id % kDesertColumns * (kDesertTile + kDesertSpacing);
            const unsigned top = kDesertMargin + id / kDesertColumns * (kDesertTile + kDesertSpacing);
            unsigned wrong = 0;
            std::string first;
            for (unsigned y = kEdge; y < kDesertTile - kEdge; ++y)
                for (unsigned x = kEdge; x < kDesertTile - kEdge; ++x) {
                    const unsigned char* texel = &picture[((top + y) * pictureWidth + left + x) * 4];
                    const RGBA8 expected{texel[0], texel[1], texel[2], 255};
                    // Texel (x, y) from the tile's top-left, at its centre.
                    const render_test::PIXEL p =
                        pixelOf2d(x + 0.5f - kDesertTile / 2.0f, kDesertTile / 2.0f - y - 0.5f);
                    const RGBA8 actual = test_support::readPixel(p.x, p.y);
                    if (test_support::pixelNear(actual, expected, kTexelTolerance)) continue;
                    if (wrong++ == 0)
                        first = "texel " + std::to_string(x) + "," + std::to_string(y) + ": " +
                                ::testing::PrintToString(actual) + " for " + ::testing::PrintToString(expected);
                }
            EXPECT_EQ(wrong, 0u) << when << ": Tiled's tile (" << pick.column << ", " << pick.row << "), gid "
                                 << pick.gid << "; first " << first;
        }
    }
};

// The same texels before and after the GL context is really lost and the
// map restored from its file.
TEST_F(PackTilesDesertDrawingTest, EachCellShowsTheTexelsOfItsTileBeforeAndAfterAContextLoss) {
    std::vector<unsigned char> picture;
    unsigned pictureWidth = 0, pictureHeight = 0;
    ASSERT_EQ(lodepng::decode(picture, pictureWidth, pictureHeight, tiledExample("tmw_desert_spacing.png")), 0u);
    zeq::TILE* map = loadMap(import(tiledExample("desert.tmx")), kTiledExamples);
    ASSERT_NE(map, nullptr);
    expectPickedCellsShowTheirTexels(*map, picture, pictureWidth, "before");
    // As a host does when its activity stops.
    game->onStop();
    ASSERT_NO_FATAL_FAILURE(loseContextAndRestore());
    ASSERT_TRUE(map->isLoaded());
    expectPickedCellsShowTheirTexels(*map, picture, pictureWidth, "after a context loss");
}

}  // namespace
