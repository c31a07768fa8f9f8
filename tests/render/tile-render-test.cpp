// Tile maps drawn by the main loop on the real GL context: every layer's
// tiles show their bricks' texels at their cells, layers hide, edits
// change single tiles, the map moves and scales as a whole, layer offsets
// move one layer, the background lies under the tiles, the draw order
// decides which of two overlapping bricks is seen, and damaged maps are
// refused or stop drawing with their messages.
#include <gtest/gtest.h>

#include "core_zeq/mesh-zeq.h"
#include "render/tile-obj.h"
#include "support/log-capture.h"
#include "test-assets.h"
#include "tile-fixture.h"

namespace {

using render_test::kNoBrick;
using render_test::MAP_PLACEMENT;
using render_test::SAMPLE;
using render_test::LAYER_LAYOUT;
using render_test::MAP_LAYOUT;
using test_support::pixelNear;
using test_support::RGBA8;

constexpr int kTolerance = render_test::kTolerance;

// Six columns by four rows, 48 x 32 pixels around the origin: layer 0 full,
// layer 1 over the right half, layer 2 a few tiles moved one tile left.
MAP_LAYOUT threeLayers() {
    MAP_LAYOUT layout;
    layout.layers.push_back({{"012356", "123567", "235670", "356714"}});
    // Layers 0 and 1 share the default depth, so where both have a brick the later one is seen.
    layout.layers.push_back({{"...45.", "....76", "...4..", "....5."}});
    layout.layers.push_back({{"7.....", "......", "..3...", "6....."}, -8, 0, 0});
    return layout;
}

class TileRenderTest : public render_test::TILE_TEST {
protected:
    // Every sample of every layer shows what the oracle says; each layer
    // is on top somewhere, so each is seen.
    void expectMapDrawn(const MAP_LAYOUT& layout, const MAP_PLACEMENT& placement) {
        // Needs a frame drawn with the map placed, edited and hidden just as layout and placement
        // say; nothing here sets the map up.
        for (unsigned layer = 0; layer < layout.layers.size(); ++layer) {
            unsigned onTop = 0;
            for (const SAMPLE& s : samplesOf(layout, placement, layer)) {
                SAMPLE top{};
                float u = 0, v = 0;
                // Samples for which the oracle finds no brick are passed over, as where the only
                // brick belongs to a hidden layer. Tests that expect the cleared colour there
                // check it themselves.
                if (!brickUnder(layout, placement, s.world, top, u, v) || !onSurface(s.world)) continue;
                // Adds 1 only if the sample's own layer is the one seen; samples covered by
                // another layer are still compared, with that layer's colour.
                onTop += top.layer == layer;
                EXPECT_TRUE(pixelNear(pixelAtWorld(s.world), expectedAt(layout, placement, s.world), kTolerance))
                    << "layer " << layer << " column " << s.column << " row " << s.row << " at (" << s.world.x
                    << ", " << s.world.y << ")";
            }
            // A hidden layer is not on top anywhere, so only visible ones must have been seen.
            const bool hidden = layer < placement.hidden.size() && placement.hidden[layer];
            if (!hidden) {
                EXPECT_GT(onTop, 0u) << "layer " << layer << " is seen somewhere";
            }
        }
    }
};

TEST_F(TileRenderTest, EveryLayerShowsItsBricksAtTheirCellsAndNothingBeyondTheMap) {
    const MAP_LAYOUT layout = threeLayers();
    zeq::TILE* map = loadMap(layout);
    EXPECT_STREQ("tile", map->getTypeClassName());
    EXPECT_EQ(3u, map->getTotalLayer());
    frame();
    EXPECT_TRUE(map->isRender);
    expectMapDrawn(layout, {});
    // The quadrants brick keeps the picture's orientation: red top left.
    const zeq::VEC2 quadrants = render_test::cellCentreOf(layout, 5, 0);
    EXPECT_TRUE(pixelNear(pixelAtWorld({quadrants.x - 2, quadrants.y + 2}), render_test::kRed, kTolerance));
    EXPECT_TRUE(pixelNear(pixelAtWorld({quadrants.x + 2, quadrants.y - 2}), render_test::kWhite, kTolerance));
    // The point (-26, 0) lies in the column that layer 2 has beyond the grid, x from -32 to -24,
    // but that column's two middle rows are empty.
    for (const zeq::VEC2 outside : {zeq::VEC2(-26, 0), zeq::VEC2(26, 0), zeq::VEC2(0, 18), zeq::VEC2(0, -18)})
        EXPECT_TRUE(pixelNear(pixelAtWorld(outside), render_test::kCleared, 0)) << outside.x << ", " << outside.y;
}

TEST_F(TileRenderTest, AHiddenLayerDisappearsAndShowsWhatLiesBelow) {
    const MAP_LAYOUT layout = threeLayers();
    zeq::TILE* map = loadMap(layout);
    map->setLayerVisible(1, false);
    map->setLayerVisible(5, false);  // no such layer: nothing happens
    EXPECT_EQ(3u, map->getTotalLayer());
    frame();
    MAP_PLACEMENT placement;
    placement.hidden = {false, true, false};
    expectMapDrawn(layout, placement);
    // Column 4 of the lowest row has brick 1 in layer 0 and brick 5 in layer 1 above it.
    const zeq::VEC2 underYellow = render_test::cellCentreOf(layout, 4, 0);
    EXPECT_TRUE(pixelNear(pixelAtWorld(underYellow), render_test::brickPixel(1, 0.5f, 0.5f), kTolerance))
        << "layer 0's green, not layer 1's yellow";

    map->setLayerVisible(1, true);
    map->setLayerVisible(0, false);
    frame();
    placement.hidden = {true, false, false};
    expectMapDrawn(layout, placement);
    // With layer 0 hidden nothing is left here: layer 1 is empty in this cell, and so is column 1
    // of layer 2, which the offset brings to it.
    EXPECT_TRUE(pixelNear(pixelAtWorld(render_test::cellCentreOf(layout, 0, 0)), render_test::kCleared, 0));
}

TEST_F(TileRenderTest, EditsChangeOneTileAndBadEditsChangeNothing) {
    // Not const: each edit made to the map is repeated in the layout, so that the oracle expects
    // the edited picture.
    MAP_LAYOUT layout = threeLayers();
    zeq::TILE* map = loadMap(layout);
    frame();
    const zeq::VEC2 target = render_test::cellCentreOf(layout, 2, 1);
    const zeq::VEC2 screen = screenOf(target);
    const int x = static_cast<int>(screen.x), y = static_cast<int>(screen.y);

    // Bricks count from 0, so the count itself is the first number that does not exist.
    EXPECT_FALSE(map->setTileID(x, y, render_test::kBrickCount, 0)) << "a brick the map does not have";
    EXPECT_FALSE(map->setTileID(x, y, 6, 3)) << "a layer the map does not have";
    EXPECT_FALSE(map->setTileID(200, 200, 6, 0)) << "a point on no tile";
    EXPECT_EQ(nullptr, map->infoTileEdited) << "no copy for edits that change nothing";
    EXPECT_EQ(zeq::TILE::kNoIndex, map->disableRenderTile(x, y, 3));
    EXPECT_EQ(zeq::TILE::kNoIndex, map->enableRenderTile(200, 200, -1));
    // Switching tiles off or on without a match makes no copy either.
    EXPECT_EQ(nullptr, map->infoTileEdited);

    ASSERT_TRUE(map->setTileID(x, y, 6, 0));
    // The strings run from the top and rows from the bottom: row 1 of four is string 4 - 1 - 1 =
    // 2.
    layout.layers[0].rows[2][2] = '6';
    frame();
    expectMapDrawn(layout, {});
    // The edit went to the map's copy; the mesh still has the 5 of the layout at index 2 * 4 + 1 =
    // 9.
    EXPECT_EQ(5u, map->getMesh()->getInfoTile()->layers[0].lsIndexTile[2 * 4 + 1].idBrick) << "the asset stays";

    // Off on every layer at the point of a tile that layer 1 covers, then on
    // again; layer 2, one tile to the left, has its column 5 there, and is
    // the last layer changed.
    const zeq::VEC2 covered = screenOf(render_test::cellCentreOf(layout, 4, 2));
    // Layer -1 means every layer. The index returned is layer 2's, 5 * 4 + 2 = 22, although that
    // layer has no brick there.
    EXPECT_EQ(5u * 4 + 2, map->disableRenderTile(static_cast<int>(covered.x), static_cast<int>(covered.y), -1));
    MAP_LAYOUT disabled = layout;
    // String 1 is row 2. Layer 0 loses its 6 and layer 1 its 7; layer 2 was empty here and needs
    // no change.
    disabled.layers[0].rows[1][4] = '.';
    disabled.layers[1].rows[1][4] = '.';
    frame();
    expectMapDrawn(disabled, {});
    EXPECT_TRUE(pixelNear(pixelAtWorld(render_test::cellCentreOf(layout, 4, 2)), render_test::kCleared, 0));
    EXPECT_EQ(zeq::TILE::kBrickDisabled, map->getTileInfo()->layers[1].lsIndexTile[4 * 4 + 2].idBrick);
    // Asked for layer 1 alone, the call returns the index in that layer's own grid, 18, and the
    // tile gets back the 7 it had before.
    EXPECT_EQ(4u * 4 + 2, map->enableRenderTile(static_cast<int>(covered.x), static_cast<int>(covered.y), 1));
    disabled.layers[1].rows[1][4] = '7';
    frame();
    expectMapDrawn(disabled, {});
    EXPECT_EQ(zeq::TILE::kBrickDisabled, map->getTileInfo()->layers[0].lsIndexTile[4 * 4 + 2].idBrick)
        << "only layer 1 was switched on again";
}

TEST_F(TileRenderTest, AMovedAndScaledMapDrawsEveryTileAtItsPlaceAndLayerOffsetsScaleWithIt) {
    const MAP_LAYOUT layout = threeLayers();
    zeq::TILE* map = loadMap(layout);
    map->position = zeq::VEC3(-5, 3, 1);
    map->scale = zeq::VEC3(0.75f, 1.5f, 1);
    frame();
    // The oracle needs the same numbers as the map; the two are set separately and have to be
    // changed together.
    MAP_PLACEMENT placement;
    placement.position = zeq::VEC2(-5, 3);
    placement.scale = zeq::VEC2(0.75f, 1.5f);
    expectMapDrawn(layout, placement);
    float w = 0, h = 0;
    map->getTileSize(w, h);
    // A tile of 8 by 8 becomes 6 by 12, and the grid of 48 by 32 becomes 36 by 48. Layer 2's
    // offset does not add to the map's size.
    EXPECT_FLOAT_EQ(6, w);
    EXPECT_FLOAT_EQ(12, h);
    map->getMapSize(w, h);
    EXPECT_FLOAT_EQ(36, w);
    EXPECT_FLOAT_EQ(48, h);
}

TEST_F(TileRenderTest, ATurnedMapTurnsAsOnePictureAndPicksTheTileUnderATouch) {
    // A quarter turn, which swaps the axes, and a slanted angle, where both sine and cosine count.
    for (const float angle : {1.5707964f, 0.5f}) {
        const MAP_LAYOUT layout = threeLayers();
        zeq::TILE* map = loadMap(layout, "turned.tile");
        map->position = zeq::VEC3(2, -3, 1);
        map->scale = zeq::VEC3(0.75f, 1, 1);
        map->angle.z = angle;
        frame();
        MAP_PLACEMENT placement;
        placement.position = zeq::VEC2(2, -3);
        placement.scale = zeq::VEC2(0.75f, 1);
        placement.angle = angle;
        expectMapDrawn(layout, placement);
        // Layer 0 is full, so every cell of the grid is picked once per sample point, also where
        // another layer covers it.
        for (const SAMPLE& s : samplesOf(layout, placement, 0)) {
            const zeq::VEC2 screen = screenOf(s.world);
            unsigned short brick = 0;
            EXPECT_EQ(s.column * layout.rows() + s.row, map->getTileID(screen.x, screen.y, 0, &brick))
                << "angle " << angle << " column " << s.column << " row " << s.row;
            EXPECT_EQ(s.brick, brick);
        }
        zeq::TILE_OBJ* object = map->buildTileRenderizable(5 * 4 + 0, 0);
        // The object takes over the map's angle, and its position is the cell's centre after
        // scaling, turning and moving.
        EXPECT_FLOAT_EQ(angle, object->angle.z);
        const zeq::VEC2 cell = placement.toWorld(render_test::cellCentreOf(layout, 5, 0));
        // Sine and cosine may round differently in the map and in the oracle, so the comparison
        // allows a small difference.
        EXPECT_NEAR(cell.x, object->position.x, 1e-4f);
        EXPECT_NEAR(cell.y, object->position.y, 1e-4f);
        frame();
        // The layout still has the tile that has become an object, so the object has to fill its
        // place in the turned picture.
        expectMapDrawn(layout, placement);
        // Keeps this pass out of the next one's picture: release lets go of the tile object, and
        // the flag stops the map, which stays in the device's list.
        map->release();
        map->enableRender = false;
    }
}

TEST_F(TileRenderTest, TheBackgroundFillsTheMapUnderItsTilesOnPlainAndShiftedGrids) {
    // The same colour as the layout's 0xFF000080, whose bytes are alpha, red, green and blue.
    const RGBA8 background{0, 0, 128, 255};
    for (const bool shifted : {false, true}) {
        MAP_LAYOUT layout;
        layout.shiftedRows = shifted;
        layout.backgroundColor = 0xFF000080;
        layout.layers.push_back({{"0.1.", ".2.3"}});
        zeq::TILE* map = loadMap(layout, shifted ? "shifted.tile" : "plain.tile");
        frame();
        expectMapDrawn(layout, {});
        // The empty cells show the background; a shifted grid's background
        // reaches half a tile further right and half a tile above and below.
        for (const zeq::VEC2 empty : {render_test::cellCentreOf(layout, 1, 1), render_test::cellCentreOf(layout, 0, 0)})
            EXPECT_TRUE(pixelNear(pixelAtWorld(empty), background, kTolerance)) << "shifted " << shifted;
        // The plain grid ends at x 16 and y 8, the shifted one's background at 20 and 12, so 17
        // across and 10 up tell them apart.
        EXPECT_TRUE(pixelNear(pixelAtWorld({17, 0}), shifted ? background : render_test::kCleared, kTolerance));
        EXPECT_TRUE(pixelNear(pixelAtWorld({0, 10}), shifted ? background : render_test::kCleared, kTolerance));
        // The left edge stays at -16 on both grids, as even rows move to the right only.
        EXPECT_TRUE(pixelNear(pixelAtWorld({-17, 0}), render_test::kCleared, 0));
        // Otherwise the plain map would still be drawn under the shifted one in the second pass.
        map->enableRender = false;
    }
}

TEST_F(TileRenderTest, ABackgroundTextureIsStretchedOverTheWholeMap) {
    MAP_LAYOUT layout;
    layout.backgroundTexture = "quadrants.png";
    layout.backgroundColor = 0xFF000080;  // the texture wins
    // A single tile, from (-8, -8) to (0, 0), leaves the rest of the background open to be
    // checked.
    layout.layers.push_back({{"....", ".7.."}});
    loadMap(layout);
    frame();
    // The map spans 32 x 16 around the origin; the picture's quadrants fill its quarters.
    EXPECT_TRUE(pixelNear(pixelAtWorld({-12, 6}), render_test::kRed, kTolerance));
    EXPECT_TRUE(pixelNear(pixelAtWorld({12, 6}), render_test::kGreen, kTolerance));
    EXPECT_TRUE(pixelNear(pixelAtWorld({4, -6}), render_test::kWhite, kTolerance));
    EXPECT_TRUE(pixelNear(pixelAtWorld({-4, -4}), render_test::brickPixel(7, 0, 0), kTolerance)) << "a tile over it";
    EXPECT_TRUE(pixelNear(pixelAtWorld({-14, -6}), render_test::kBlue, kTolerance));
    EXPECT_TRUE(pixelNear(pixelAtWorld({-17, 0}), render_test::kCleared, 0));
}

TEST_F(TileRenderTest, EachLayerDrawsWithItsOwnAnimationsEffect) {
    const MAP_LAYOUT layout = threeLayers();
    // The effect is set on the written asset, so the steps of loadMap are repeated here, its depth
    // of 1 included.
    asset_writer::ASSET asset = render_test::tileMapAsset(layout);
    // Layer 1's effect takes half of full green away; the others draw plainly.
    asset.animations[1].effect = render_test::pixelEffect("font.ps", 0, 1, {{1, 0.5f, 1, 0}}, {{1, 0.5f, 1, 0}});
    zeq::TILE* map = make<zeq::TILE>(false, false);
    ASSERT_TRUE(map->load(write("effect.tile", asset).c_str()));
    map->position = zeq::VEC3(0, 0, 1);
    frame();
    unsigned dimmed = 0;
    for (unsigned layer = 0; layer < layout.layers.size(); ++layer)
        for (const SAMPLE& s : samplesOf(layout, {}, layer)) {
            SAMPLE top{};
            float u = 0, v = 0;
            // Covered samples are left out, since the colour expected depends on the effect of the
            // layer that is seen.
            if (!brickUnder(layout, {}, s.world, top, u, v) || top.layer != layer) continue;
            RGBA8 expected = render_test::brickPixel(top.brick, u, v);
            if (layer == 1) {
                // Takes 128 off and stops at 0, as an unsigned byte would wrap round: 255 becomes
                // 127, and 100 becomes 0.
                expected.g = static_cast<std::uint8_t>(expected.g > 128 ? expected.g - 128 : 0);
                // Counts only samples whose colour really changes. A brick without green looks the
                // same with and without the effect and would prove nothing.
                dimmed += expected.g != render_test::brickPixel(top.brick, u, v).g;
            }
            EXPECT_TRUE(pixelNear(pixelAtWorld(s.world), expected, kTolerance))
                << "layer " << layer << " column " << s.column << " row " << s.row;
        }
    EXPECT_GT(dimmed, 0u);
}

// Bricks two pixels larger than their cells on every side overlap their
// neighbours, so which one is drawn last shows in the overlap.
struct ORDER_CASE {
    const char* name;
    std::uint8_t xAscending, yDescending;
    // The brick expected on top in each overlap, which is the later drawn of the two neighbours.
    std::uint32_t seenBetweenColumns, seenBetweenRows;
};

class TileDrawOrderTest : public TileRenderTest, public ::testing::WithParamInterface<ORDER_CASE> {};

TEST_P(TileDrawOrderTest, RowsAndColumnsAreDrawnInTheMapsOrder) {
    MAP_LAYOUT layout;
    layout.layers.push_back({{"67", "05"}});
    // On this 16 by 16 map the columns overlap for x from -2 to 2 and the rows for y from -2 to 2.
    // Each point checked below lies in one of these strips and outside the other, so that only two
    // bricks compete for it.
    layout.brickOverhang = 2;
    layout.renderXAscending = GetParam().xAscending;
    layout.renderYDescending = GetParam().yDescending;
    loadMap(layout);
    frame();
    // Between the two columns of the lower row, and between the two rows of the left column.
    EXPECT_TRUE(pixelNear(pixelAtWorld({-1, -5}), render_test::brickPixel(GetParam().seenBetweenColumns, 0, 0),
                          kTolerance));
    EXPECT_TRUE(pixelNear(pixelAtWorld({-5, -1}), render_test::brickPixel(GetParam().seenBetweenRows, 0, 0),
                          kTolerance));
}

// In the first case columns go from left to right, so 5 is drawn after 0 and covers it, and rows
// go upwards, so 6 covers 0. Turning either order round brings out the 0 in that overlap only.
INSTANTIATE_TEST_SUITE_P(Orders, TileDrawOrderTest,
                         ::testing::Values(ORDER_CASE{"columnsUpRowsUp", 1, 0, 5, 6},
                                           ORDER_CASE{"columnsDownRowsUp", 0, 0, 0, 6},
                                           ORDER_CASE{"columnsUpRowsDown", 1, 1, 5, 0},
                                           ORDER_CASE{"columnsDownRowsDown", 0, 1, 0, 0}),
                         [](const ::testing::TestParamInfo<ORDER_CASE>& info) { return info.param.name; });

TEST_F(TileRenderTest, DamagedMapsAreRefusedOrStopDrawingWithTheirMessage) {
    // Created before the first load, so that the messages of all the maps below reach it.
    test_support::LOG_CAPTURE log;
    MAP_LAYOUT layout = threeLayers();
    // Three layers with one animation still load; it is drawing that needs an animation for each
    // layer and refuses.
    layout.animations = 1;
    zeq::TILE* oneAnimation = loadMap(layout, "one-animation.tile");
    ASSERT_TRUE(oneAnimation->isLoaded());
    EXPECT_FALSE(oneAnimation->render());
    EXPECT_TRUE(log.contains("Tile should have one animation per layer. It does not have!"));

    zeq::TILE* sprite = make<zeq::TILE>(false, false);
    asset_writer::ASSET spriteAsset = render_test::spriteAsset({render_test::colourName(0xFF0000)});
    spriteAsset.animations.push_back(asset_writer::animation("still", 0, 0, 1, 0));
    EXPECT_FALSE(sprite->load(write("sprite.spt", spriteAsset).c_str()));
    EXPECT_TRUE(log.contains("type of file is not tile!\ntype: sprite"));
    EXPECT_FALSE(sprite->isLoaded());
    // A refused file leaves no name behind, so the map looks as if nothing had been loaded.
    EXPECT_EQ(nullptr, sprite->getFileName());

    // More bricks than frames: a tile could name a frame that is not there.
    asset_writer::ASSET tooManyBricks = render_test::tileMapAsset(threeLayers());
    // Leaves 7 frames for the 8 bricks that the map's record names.
    tooManyBricks.frames.pop_back();
    zeq::TILE* missingFrame = make<zeq::TILE>(false, false);
    EXPECT_FALSE(missingFrame->load(write("short.tile", tooManyBricks).c_str()));
    EXPECT_TRUE(log.contains("names 8 bricks but has 7 frames"));
    // Drawing after a failed load has to answer false, and the map has no layers of the refused
    // file.
    EXPECT_FALSE(missingFrame->render());
    EXPECT_EQ(0u, missingFrame->getTotalLayer());

    asset_writer::ASSET noRecord = render_test::tileMapAsset(threeLayers());
    // The type of the asset stays that of a tile map; only the record describing the grid is gone.
    noRecord.details.clear();
    zeq::TILE* recordless = make<zeq::TILE>(false, false);
    EXPECT_FALSE(recordless->load(write("no-record.tile", noRecord).c_str()));
    EXPECT_TRUE(log.contains("has no tile-map record"));
    EXPECT_FALSE(recordless->isLoaded());
}

TEST_F(TileRenderTest, A2dScreenMapDrawsAtItsScreenPointAndItsTilesAndObjectsStayThere) {
    const MAP_LAYOUT layout = threeLayers();
    zeq::TILE* world = loadMap(layout, "world.tile");
    frame();
    const std::vector<RGBA8> atWorldOrigin = picture();
    // From here on only the screen map and its object are drawn, so the pictures compared below
    // hold nothing of the world map.
    world->enableRender = false;

    // The screen point (32, 32) of the 64 x 64 surface is the world's origin.
    zeq::TILE* screen = make<zeq::TILE>(false, true);
    // Reads the file that loadMap wrote above, so the world map has to be loaded first.
    ASSERT_TRUE(screen->load(dir.file("world.tile").c_str()));
    screen->position = zeq::VEC3(32, 32, 1);
    frame();
    EXPECT_EQ(0u, differing(atWorldOrigin, picture()));
    // The map's centre is on the world's origin, so the screen point of a world cell is also the
    // point of the screen map's own cell.
    const zeq::VEC2 cell = screenOf(render_test::cellCentreOf(layout, 5, 0));
    unsigned short brick = 0;
    EXPECT_EQ(5u * 4 + 0, screen->getTileID(cell.x, cell.y, 0, &brick));
    EXPECT_EQ(render_test::kQuadrantsBrick, brick);

    zeq::TILE_OBJ* object = screen->buildTileRenderizable(5 * 4 + 0, 0);
    EXPECT_TRUE(object->is2dScreen);
    EXPECT_FLOAT_EQ(cell.x, object->position.x) << "in screen coordinates, as the object draws";
    EXPECT_FLOAT_EQ(cell.y, object->position.y);
    frame();
    EXPECT_TRUE(object->isRender);
    // The object now stands in for the tile, and not one pixel may differ from the picture of the
    // world map.
    EXPECT_EQ(0u, differing(atWorldOrigin, picture()));
}

TEST_F(TileRenderTest, A3dMapDrawsEachTileAtItsPlaceInTheScene) {
    MAP_LAYOUT layout;
    // Brick 4 is left out on purpose of the check: its four colours meet at the centre, which is
    // the point read for each tile.
    layout.layers.push_back({{"0156", "7235"}});
    zeq::TILE* map = make<zeq::TILE>(true, false);
    ASSERT_TRUE(map->load(write("flat.tile", render_test::tileMapAsset(layout)).c_str()));
    map->scale = zeq::VEC3(0.125f, 0.125f, 1);  // 4 x 2 units in front of the camera
    frame();
    // Stops the test if the map was not drawn, as the pixels read below would say nothing about
    // its tiles.
    ASSERT_TRUE(map->isRender);
    for (unsigned column = 0; column < layout.columns(); ++column)
        for (unsigned row = 0; row < layout.rows(); ++row) {
            const zeq::VEC2 centre = render_test::cellCentreOf(layout, column, row);
            // Tile centres are scaled like the map: column 0, row 0 goes from (-12, -4) to (-1.5,
            // -0.5), at the depth where the map stands.
            const render_test::PIXEL p = pixelOf3d(zeq::VEC3(centre.x * 0.125f, centre.y * 0.125f, map->position.z));
            EXPECT_TRUE(pixelNear(test_support::readPixel(p.x, p.y),
                                  render_test::brickPixel(layout.brickAt(0, column, row), 0.5f, 0.5f), kTolerance))
                << "column " << column << " row " << row;
        }
}

TEST_F(TileRenderTest, TheMapsBoxCoversItsTilesBeforeItsScaleAndDecidesWhetherItIsDrawn) {
    MAP_LAYOUT shifted;
    shifted.shiftedRows = true;
    shifted.layers.push_back({{"0123", "4567"}});
    struct BOX_CASE {
        MAP_LAYOUT layout;
        // The box's centre and half sizes are before scaling; width is twice the farthest reach
        // from the origin.
        float centreX, halfX, halfY, width;
    } cases[] = {{threeLayers(), 0, 24, 16, 48}, {shifted, 2, 18, 12, 40}};
    // The shifted grid runs from x -16 to 20: its centre is 2 and its half width 18, but measured
    // from the origin it reaches 20 to either side, hence 40. The plain grid is centred, so its 48
    // is just twice 24; the offset of its layer 2 does not count.
    for (const BOX_CASE& c : cases) {
        zeq::TILE* map = loadMap(c.layout, c.layout.shiftedRows ? "shifted.tile" : "plain.tile");
        map->scale = zeq::VEC3(0.5f, 2, 1);
        frame();
        const zeq::CUBE& box = *map->getInfoPhysics()->lsCube.at(0);
        EXPECT_FLOAT_EQ(c.centreX, box.absCenter.x);
        EXPECT_FLOAT_EQ(c.halfX, box.halfDim.x);
        EXPECT_FLOAT_EQ(c.halfY, box.halfDim.y);
        EXPECT_FLOAT_EQ(c.width * 0.5f, map->aabb.x) << "measured from the origin, then scaled once";
        // Twice the half height gives the full height, and the second 2 is the map's scale: 32
        // becomes 64 and 24 becomes 48.
        EXPECT_FLOAT_EQ(c.halfY * 2 * 2, map->aabb.y);
        EXPECT_TRUE(map->isRender);
        // The view ends at x 32, and a quarter of the width is half the width after scaling by
        // 0.5. The plain map moves to 32 + 12 + 1 = 45, so its box starts at 33, one unit out of
        // view.
        map->position.x = 32 + c.width * 0.25f + 1;  // just off the right edge of the view
        frame();
        EXPECT_FALSE(map->isRender);
        map->enableRender = false;
    }
}

}  // namespace
