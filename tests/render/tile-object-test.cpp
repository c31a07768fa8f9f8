// Tiles turned into objects: the object takes the brick the map showed,
// the map stops drawing that tile, the object draws the same picture where
// the map drew it (on a moved and scaled map too) and wherever it is moved
// afterwards, and it carries the shapes of the map's objects named after
// its brick. Bad tiles give an object with no brick that draws nothing.
#include <gtest/gtest.h>

#include <algorithm>

#include "core_zeq/device.h"
#include "render/tile-obj.h"
#include "tile-fixture.h"

namespace {

using render_test::cellCentreOf;
using render_test::MAP_LAYOUT;
using test_support::pixelNear;

constexpr std::uint16_t kRectangle = util::BTILE_OBJ_TYPE_RECTANGLE, kCircle = util::BTILE_OBJ_TYPE_CIRCLE,
                        kTriangle = util::BTILE_OBJ_TYPE_TRIANGLE;

// Brick 4 (the quadrants) sits at column 5, row 0 of layer 0, nothing above it.
MAP_LAYOUT mapWithShapes() {
    MAP_LAYOUT layout;
    // Rows are written from the top, so the last string is row 0 and its sixth character is the 4
    // at column 5.
    layout.layers.push_back({{"012356", "123567", "235670", "356714"}});
    layout.layers.push_back({{"...5..", "......", "......", "......"}});
    // A rectangle is given as centre and full size, a circle as centre and radius, a triangle as
    // its three corners.
    layout.objects = {
        {kRectangle, "physic-4", {{1, 2}, {6, 4}}},
        {kCircle, "physic-4", {{-1, 0}, {3, 0}}},
        {kTriangle, "physic-4", {{0, 0}, {2, 0}, {0, 2}}},
        {kRectangle, "physic-4", {{1, 2}}},           // too few points: skipped
        {9, "physic-4", {{1, 2}, {3, 4}}},            // a kind the map does not interpret
        {kRectangle, "physic-40", {{0, 0}, {8, 8}}},  // another brick's
        {kRectangle, "physic-5", {{0, 1}, {4, 2}}},
    };
    return layout;
}

class TileObjectTest : public render_test::TILE_TEST {
protected:
    std::vector<test_support::RGBA8> screen() const { return picture(); }
    // Counts instead of searching, so an object entered twice in the device's list would fail the
    // tests that expect 1.
    size_t registered(const zeq::RENDERIZABLE* object) const {
        const auto& list = game->device->lsRenderizable2dw;
        return static_cast<size_t>(std::count(list.begin(), list.end(), object));
    }
};

TEST_F(TileObjectTest, ATileTurnedIntoAnObjectDrawsTheSamePictureAndCarriesItsBricksShapes) {
    const MAP_LAYOUT layout = mapWithShapes();
    zeq::TILE* map = loadMap(layout);
    frame();
    const std::vector<test_support::RGBA8> before = screen();

    // Tiles are numbered column by column from the bottom: column * rows + row, here 5 * 4 + 0 =
    // 20.
    zeq::TILE_OBJ* object = map->buildTileRenderizable(5 * 4 + 0, 0);
    ASSERT_NE(nullptr, object);
    EXPECT_STREQ("tile-obj", object->getTypeClassName());
    EXPECT_EQ(4u, object->brickId);
    // The map marks the tile in its own tile info, which is what stops it drawing the brick a
    // second time under the object.
    EXPECT_EQ(zeq::TILE::kBrickMoved, map->getTileInfo()->layers[0].lsIndexTile[5 * 4].idBrick);
    EXPECT_EQ(1u, registered(object));
    // The object borrows the map's mesh and the effect of layer 0's animation instead of having
    // its own.
    EXPECT_EQ(map->getMesh(), object->getMesh());
    EXPECT_EQ(&map->getAnimation(0)->fx, object->getFx());
    const zeq::VEC2 cell = cellCentreOf(layout, 5, 0);
    EXPECT_FLOAT_EQ(cell.x, object->position.x);
    EXPECT_FLOAT_EQ(cell.y, object->position.y);

    const zeq::INFO_PHYSICS& shapes = *object->getInfoPhysics();
    ASSERT_EQ(1u, shapes.lsCube.size());
    EXPECT_FLOAT_EQ(1, shapes.lsCube[0]->absCenter.x);
    EXPECT_FLOAT_EQ(2, shapes.lsCube[0]->absCenter.y);
    // The layout's full size 6 by 4 arrives as half sizes 3 and 2.
    EXPECT_FLOAT_EQ(3, shapes.lsCube[0]->halfDim.x);
    EXPECT_FLOAT_EQ(2, shapes.lsCube[0]->halfDim.y);
    EXPECT_FLOAT_EQ(0.5f, shapes.lsCube[0]->halfDim.z);
    ASSERT_EQ(1u, shapes.lsSphere.size());
    EXPECT_FLOAT_EQ(-1, shapes.lsSphere[0]->absCenter.x);
    EXPECT_FLOAT_EQ(3, shapes.lsSphere[0]->ray);
    ASSERT_EQ(1u, shapes.lsTriangle.size());
    EXPECT_FLOAT_EQ(2, shapes.lsTriangle[0]->point[1].x);
    EXPECT_FLOAT_EQ(2, shapes.lsTriangle[0]->point[2].y);
    // With the single cube, sphere and triangle above, this shows that the short rectangle, the
    // unknown kind and the shapes of "physic-40" left nothing behind.
    EXPECT_TRUE(shapes.lsCubeComplex.empty());

    frame();
    EXPECT_TRUE(object->isRender);
    EXPECT_EQ(0u, differing(before, screen())) << "the object draws what the map drew";

    // Two tiles up, from (20, -12) to (20, 4), where the map has its brick 7 at column 5, row 2.
    // The red and white corners read below can therefore only come from the object lying over it.
    object->position.y += 16;
    frame();
    EXPECT_TRUE(pixelNear(pixelAtWorld(cell), render_test::kCleared, 0)) << "the map no longer draws the tile";
    EXPECT_TRUE(pixelNear(pixelAtWorld({cell.x - 2, cell.y + 18}), render_test::kRed, render_test::kTolerance));
    EXPECT_TRUE(pixelNear(pixelAtWorld({cell.x + 2, cell.y + 14}), render_test::kWhite, render_test::kTolerance));

    // Changing the brick replaces the shapes as well: the one rectangle of "physic-5", centred at
    // height 1, takes the place of all three of brick 4.
    object->setBrickID(5);
    ASSERT_EQ(1u, object->getInfoPhysics()->lsCube.size());
    EXPECT_FLOAT_EQ(1, object->getInfoPhysics()->lsCube[0]->absCenter.y);
    EXPECT_TRUE(object->getInfoPhysics()->lsSphere.empty());
    frame();
    EXPECT_TRUE(pixelNear(pixelAtWorld({cell.x, cell.y + 16}), render_test::brickPixel(5, 0, 0),
                          render_test::kTolerance));
}

TEST_F(TileObjectTest, AnObjectOfAMovedAndScaledMapIsPlacedAndScaledAsTheMapDrewIt) {
    const MAP_LAYOUT layout = mapWithShapes();
    zeq::TILE* map = loadMap(layout);
    map->position = zeq::VEC3(-3, 4, 1);
    map->scale = zeq::VEC3(0.75f, 1.25f, 1);
    frame();
    const std::vector<test_support::RGBA8> before = screen();
    zeq::TILE_OBJ* object = map->buildTileRenderizable(5 * 4 + 0, 0);
    const zeq::VEC2 cell = cellCentreOf(layout, 5, 0);
    // The cell's centre (20, -12) is scaled before it is moved: -3 + 15 = 12 across and 4 - 15 =
    // -11 up.
    EXPECT_FLOAT_EQ(-3 + cell.x * 0.75f, object->position.x);
    EXPECT_FLOAT_EQ(4 + cell.y * 1.25f, object->position.y);
    EXPECT_FLOAT_EQ(0.75f, object->scale.x);
    frame();
    EXPECT_EQ(0u, differing(before, screen()));
    // The shapes are scaled with the object as the main loop measures it:
    // the triangle's extent, 2 by 2, alone decides its size.
    float w = 0, h = 0;
    ASSERT_TRUE(object->getWidthHeight(&w, &h));
    EXPECT_FLOAT_EQ(2 * 0.75f, w);
    EXPECT_FLOAT_EQ(2 * 1.25f, h);
}

TEST_F(TileObjectTest, ATileEditedOrEmptyGivesTheBrickItShowsOrNone) {
    const MAP_LAYOUT layout = mapWithShapes();
    zeq::TILE* map = loadMap(layout);
    const zeq::VEC2 screenPoint = screenOf(cellCentreOf(layout, 0, 3));
    // setTileID takes whole pixels; the centre of the tile leaves room for the fraction the cast
    // drops.
    ASSERT_TRUE(map->setTileID(static_cast<int>(screenPoint.x), static_cast<int>(screenPoint.y), 4, 0));
    zeq::TILE_OBJ* edited = map->buildTileRenderizable(0 * 4 + 3, 0);
    EXPECT_EQ(4u, edited->brickId) << "the brick drawn there, not the asset's 0";
    // One rectangle, one circle and one triangle, those of the brick set by the edit.
    EXPECT_EQ(3u, edited->getInfoPhysics()->lsCube.size() + edited->getInfoPhysics()->lsSphere.size() +
                      edited->getInfoPhysics()->lsTriangle.size());

    // The first call marked the tile as moved, so the same index now has no brick to give.
    zeq::TILE_OBJ* again = map->buildTileRenderizable(0 * 4 + 3, 0);
    EXPECT_EQ(zeq::TILE_OBJ::kNoBrick, again->brickId) << "the brick is gone already";
    zeq::TILE_OBJ* emptyTile = map->buildTileRenderizable(0 * 4 + 0, 1);
    EXPECT_EQ(zeq::TILE_OBJ::kNoBrick, emptyTile->brickId);
    // Six columns by four rows end at index 23, so 24 is the first beyond them; the layers are 0
    // and 1.
    zeq::TILE_OBJ* pastTheMap = map->buildTileRenderizable(24, 0);
    zeq::TILE_OBJ* noLayer = map->buildTileRenderizable(0, 2);
    zeq::TILE_OBJ* negativeLayer = map->buildTileRenderizable(0, -1);
    for (zeq::TILE_OBJ* none : {again, emptyTile, pastTheMap, noLayer, negativeLayer}) {
        EXPECT_EQ(zeq::TILE_OBJ::kNoBrick, none->brickId);
        EXPECT_FALSE(none->render());
        EXPECT_TRUE(none->getInfoPhysics()->lsCube.empty());
    }
    // All six calls are counted: objects without a brick are kept by the map too.
    EXPECT_EQ(6u, map->lsTileObj.size());
    // The calls with a wrong layer used index 0 as well, and none of them may mark this tile.
    EXPECT_EQ(3u, map->getTileInfo()->layers[0].lsIndexTile[0].idBrick) << "column 0, row 0 kept its brick";

    map->release();
    EXPECT_TRUE(map->lsTileObj.empty());
    // The pointer serves only as an address to look for here; registered does not follow it.
    EXPECT_EQ(0u, registered(edited)) << "released with the map";
    // Releasing empties the map but leaves it in the device's list.
    EXPECT_EQ(1u, registered(map));
}

}  // namespace
