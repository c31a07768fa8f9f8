// Tile maps shown by zeq-view: the whole grid fills the view with its aspect
// kept, each tile its brick's colour at its cell, and a half-shifted grid
// framed with the half tile its shifted rows reach beyond the others.
// Choosing a frame or an animation of a tile map is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "view-fixture.h"
#include "view-inputs.h"

namespace view_test {

namespace {

constexpr int kTolerance = 2;
constexpr unsigned kTileSide = 8;
const std::vector<std::uint32_t> kBrickColours = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};

// Two columns and two rows; brick b at column b % 2, row b / 2 (row 0 the lower).
asset_writer::ASSET twoByTwo(bool shifted) {
    asset_writer::ASSET asset(util::TYPE_MESH_TILE_MAP);
    asset_writer::TILE_MAP map;
    map.header.countWidthTile = 2;
    map.header.countHeightTile = 2;
    map.header.widthTile = kTileSide;
    map.header.heightTile = kTileSide;
    map.header.typeMap = shifted ? util::kTileMapShiftedRows : 0;
    map.header.renderXAscending = 1;
    map.bricks.resize(kBrickColours.size());
    const float t = kTileSide;
    asset_writer::TILE_LAYER layer;
    for (std::uint32_t column = 0; column < 2; ++column)
        for (std::uint32_t row = 0; row < 2; ++row) {
            const float shift = shifted && row == 0 ? t / 2 : 0;
            layer.tiles.push_back({row * 2 + column, (column - 0.5f) * t + shift, (row - 0.5f) * t});
        }
    map.layers.push_back(layer);
    asset.details.push_back(map);
    asset.animations.push_back(asset_writer::animation("layer", 0, 0, 1, 0));
    for (std::uint32_t colour : kBrickColours)
        asset.frames.push_back(asset_writer::squareFrame(colourName(colour).c_str(), t / 2, true));
    return asset;
}

// Brick `brick`'s colour at (x, y) of the picture.
::testing::AssertionResult brickAt(const PICTURE& picture, unsigned x, unsigned y, std::size_t brick) {
    const RGB got = picture.at(x, y);
    if (near(got, rgbOf(kBrickColours[brick]), kTolerance)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "brick " << brick << " expected at (" << x << ", " << y << "), found "
                                         << got;
}

class TileViewTest : public VIEW_TEST {};

TEST_F(TileViewTest, ThePlainGridFillsTheViewWithEachBrickAtItsCell) {
    PICTURE picture;
    ASSERT_NO_FATAL_FAILURE(render({writeAsset("map.tile", twoByTwo(false)), "--size", "64x64"}, picture));
    // Row 0 is the lower row: bricks 0 and 1 at the bottom of the picture.
    EXPECT_TRUE(brickAt(picture, 16, 48, 0));
    EXPECT_TRUE(brickAt(picture, 48, 48, 1));
    EXPECT_TRUE(brickAt(picture, 16, 16, 2));
    EXPECT_TRUE(brickAt(picture, 48, 16, 3));
    // The grid reaches every corner of the view.
    EXPECT_TRUE(brickAt(picture, 1, 62, 0));
    EXPECT_TRUE(brickAt(picture, 62, 1, 3));
}

TEST_F(TileViewTest, AShiftedGridIsFramedWithTheHalfTileItsShiftedRowsReach) {
    PICTURE picture;
    ASSERT_NO_FATAL_FAILURE(render({writeAsset("shifted.tile", twoByTwo(true)), "--size", "60x40"}, picture));
    // 20 x 16 map units fill 60 x 40 at a factor of 2.5 (60 / 20 > 40 / 16):
    // 50 pixels wide from x 5, 2.5 pixels a unit. The lower row runs from 15
    // to 55 (half a tile in), the upper from 5 to 45; the upper row is the
    // top half of the picture.
    EXPECT_TRUE(brickAt(picture, 20, 30, 0));
    EXPECT_TRUE(brickAt(picture, 50, 30, 1));
    EXPECT_TRUE(brickAt(picture, 10, 10, 2));
    EXPECT_TRUE(brickAt(picture, 40, 10, 3));
    const RGB lowerLeft = picture.at(10, 30), upperRight = picture.at(50, 10);
    for (std::uint32_t colour : kBrickColours) {
        EXPECT_FALSE(near(lowerLeft, rgbOf(colour), kTolerance)) << "no tile left of the shifted row";
        EXPECT_FALSE(near(upperRight, rgbOf(colour), kTolerance)) << "no tile right of the upper row";
    }
}

TEST_F(TileViewTest, AFrameOrAnAnimationOfATileMapIsRefused) {
    const std::string map = writeAsset("map.tile", twoByTwo(false));
    for (const std::vector<std::string>& options : {std::vector<std::string>{"--frame", "0"},
                                                    std::vector<std::string>{"--anim", "layer"}}) {
        std::vector<std::string> arguments = {map, "-o", output()};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const RUN result = run(arguments);
        EXPECT_EQ(2, result.exitCode) << result.errors;
        EXPECT_NE(std::string::npos, result.errors.find(options[0])) << result.errors;
        EXPECT_NE(std::string::npos, result.errors.find("is a tile map")) << result.errors;
    }
}

}  // namespace

}  // namespace view_test
