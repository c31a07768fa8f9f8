// Tile maps through a real loss of the GL context: stopped, the context
// replaced, restored call by call, and then the same pixels, with every
// edit made before the loss (bricks changed and switched off, a hidden
// layer, a moved layer depth, a tile turned into an object) kept. A map
// whose file changed its grid meanwhile drops its edits.
#include <gtest/gtest.h>

#include "render/tile-obj.h"
#include "support/log-capture.h"
#include "tile-fixture.h"

namespace {

using render_test::cellCentreOf;
using render_test::MAP_LAYOUT;

// The strings of a layer run from the top row down, while the tests count rows from the bottom:
// cell (2, 1) of the first layer is the third character of "235670", brick 5.
MAP_LAYOUT editedMap() {
    MAP_LAYOUT layout;
    layout.backgroundColor = 0xFF404040;
    layout.layers.push_back({{"0.2356", "123.67", "235670", "356714"}});
    layout.layers.push_back({{"...45.", "....76", "...4..", "....5."}});
    layout.layers.push_back({{"7.....", "......", "..3...", "6....."}, -8, 0, 0});
    return layout;
}

class TileRestoreTest : public render_test::TILE_TEST {
protected:
    // Returns void because the ASSERT macros leave a function with a plain return.
    void editEverything(zeq::TILE& map, const MAP_LAYOUT& layout) {
        const zeq::VEC2 a = screenOf(cellCentreOf(layout, 2, 1)), b = screenOf(cellCentreOf(layout, 4, 2));
        // Brick 7 replaces the file's 5, so a later read tells a kept edit from a dropped one.
        ASSERT_TRUE(map.setTileID(static_cast<int>(a.x), static_cast<int>(a.y), 7, 0));
        ASSERT_NE(zeq::TILE::kNoIndex, map.disableRenderTile(static_cast<int>(b.x), static_cast<int>(b.y), 1));
        map.setLayerVisible(2, false);
        map.setZLayer(1, 1);  // behind layer 0 now
        // Tile indices run column by column: column times the row count, plus row. With four rows,
        // column 5 and row 0 give 20.
        zeq::TILE_OBJ* object = map.buildTileRenderizable(5 * 4 + 0, 0);
        ASSERT_NE(nullptr, object);
        object->position.x -= 40;
    }
};

TEST_F(TileRestoreTest, AfterALostContextTheEditedMapDrawsTheSamePixels) {
    const MAP_LAYOUT layout = editedMap();
    zeq::TILE* map = loadMap(layout);
    editEverything(*map, layout);
    frame();
    const std::vector<test_support::RGBA8> before = picture();
    // The map owns the object; this raw pointer is used again after the restore, so the map has to
    // keep the same object instead of building a new one.
    zeq::TILE_OBJ* object = map->lsTileObj.at(0).get();
    EXPECT_TRUE(test_support::pixelNear(pixelAtWorld({cellCentreOf(layout, 5, 0).x - 42, cellCentreOf(layout, 5, 0).y + 2}),
                                        render_test::kRed, render_test::kTolerance))
        << "the moved object shows before the loss";

    // Stopping comes before the context goes: the mesh pointers must already be null and both
    // render calls must refuse to draw.
    game->onStop();
    EXPECT_EQ(nullptr, map->getMesh());
    EXPECT_EQ(nullptr, object->getMesh()) << "no pointer into the emptied mesh manager";
    EXPECT_FALSE(object->render());
    EXPECT_FALSE(map->render());
    loseContextAndRestore();
    ASSERT_TRUE(map->isLoaded());
    EXPECT_EQ(map->getMesh(), object->getMesh());
    frame();
    EXPECT_EQ(0u, differing(before, picture())) << "the same pixels, edits included";
    const zeq::VEC2 a = screenOf(cellCentreOf(layout, 2, 1));
    // Starts at 0, so the 7 expected below can only come from the call, which returns the tile
    // index and hands the brick back through this pointer.
    unsigned short brick = 0;
    EXPECT_EQ(2u * 4 + 1, map->getTileID(a.x, a.y, 0, &brick));
    EXPECT_EQ(7, brick);
    EXPECT_FLOAT_EQ(1, map->getZLayer(1));
}

TEST_F(TileRestoreTest, AMapWhoseFileChangedItsGridMeanwhileDropsItsEdits) {
    MAP_LAYOUT layout = editedMap();
    zeq::TILE* map = loadMap(layout, "changing.tile");
    editEverything(*map, layout);
    // Proves that edits were recorded; without it the null check after the restore could pass with
    // nothing dropped.
    ASSERT_NE(nullptr, map->infoTileEdited);
    game->onStop();
    // One more character per row makes the grid 7 columns wide but leaves 4 rows, so cell (2, 1)
    // still has index 9.
    for (render_test::LAYER_LAYOUT& layer : layout.layers)
        for (std::string& row : layer.rows) row += "1";
    write("changing.tile", render_test::tileMapAsset(layout));
    test_support::LOG_CAPTURE log;
    loseContextAndRestore();
    ASSERT_TRUE(map->isLoaded());
    EXPECT_TRUE(log.contains("changed its grid: its edits are dropped"));
    EXPECT_EQ(nullptr, map->infoTileEdited);
    EXPECT_EQ(7u, map->getTileInfo()->countWidthTile);
    // Computed again from the widened layout, as the cell may now lie elsewhere on the screen.
    const zeq::VEC2 a = screenOf(cellCentreOf(layout, 2, 1));
    unsigned short brick = 0;
    EXPECT_EQ(2u * 4 + 1, map->getTileID(a.x, a.y, 0, &brick));
    EXPECT_EQ(5, brick) << "the file's brick, not the dropped edit";
    frame();
    EXPECT_TRUE(test_support::pixelNear(pixelAtWorld(cellCentreOf(layout, 2, 1)), render_test::brickPixel(5, 0, 0),
                                        render_test::kTolerance));
}

}  // namespace
