// Which tile lies under a screen point, on plain and half-shifted grids of
// even and odd sizes, at the origin and moved and scaled: the answer agrees
// with the tile drawn there. Also the tiles found by brick, the sizes and
// the layer depths, and what each query answers for a map not loaded or a
// layer it does not have.
#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <variant>

#include "core_zeq/mesh-zeq.h"
#include "tile-fixture.h"

namespace {

using render_test::cellCentreOf;
using render_test::kNoBrick;
using render_test::MAP_PLACEMENT;
using render_test::SAMPLE;
using render_test::MAP_LAYOUT;
using test_support::pixelNear;

constexpr unsigned kNoTile = zeq::TILE::kNoTile;
// Put into the brick before a call to show whether the call wrote to it; the bricks of these maps
// have single-digit numbers.
constexpr unsigned short kUntouched = 0xABCD;

MAP_LAYOUT evenMap(bool shifted) {
    MAP_LAYOUT layout;
    layout.shiftedRows = shifted;
    layout.layers.push_back({{"012356", "123567", "235670", "356714"}});
    // Layer 1 nearer than layer 0, layer 2 farther: seen only off layer 0.
    layout.layers.push_back({{"...45.", "....76", "...4..", "....5."}, 0, 0, -1});
    // Moved one tile to the left, column 0 spans x from -32 to -24 and stands clear of layer 0,
    // which starts at -24. Its 7 and 6 are what can be seen of this layer; the 3 is covered.
    layout.layers.push_back({{"7.....", "......", "..3...", "6....."}, -8, 0, 3});
    return layout;
}

// Five by three: the middle of the map is the middle of a tile, not a corner.
MAP_LAYOUT oddMap(bool shifted) {
    MAP_LAYOUT layout;
    layout.shiftedRows = shifted;
    layout.layers.push_back({{"01235", "56701", "23567"}});
    // Moved by half a tile on both axes, so its bricks straddle the corners of layer 0's tiles,
    // and picking has to use the offset of the layer asked about. At equal depth this later layer
    // is the one seen.
    layout.layers.push_back({{"4....", "..6..", "....7"}, 4, -4, 0});
    return layout;
}

struct PICK_CASE {
    const char* name;
    bool odd, shifted;
    MAP_PLACEMENT placement;
};

// GoogleTest finds this by its name and prints the case's name in messages instead of the bytes of
// the struct.
void PrintTo(const PICK_CASE& c, std::ostream* out) { *out << c.name; }

class TilePickTest : public render_test::TILE_TEST, public ::testing::WithParamInterface<PICK_CASE> {};

// Checks two things at each sample: the pick in the sample's own layer, even where another layer
// covers it, and the drawn colour where that layer is on top.
TEST_P(TilePickTest, TheTileUnderAScreenPointIsTheTileDrawnThere) {
    const PICK_CASE& c = GetParam();
    const MAP_LAYOUT layout = c.odd ? oddMap(c.shifted) : evenMap(c.shifted);
    zeq::TILE* map = loadMap(layout);
    // Position and scale are copied from the placement by hand, the angle is not; a turned case
    // would need angle.z set here as well.
    map->position = zeq::VEC3(c.placement.position.x, c.placement.position.y, 1);
    map->scale = zeq::VEC3(c.placement.scale.x, c.placement.scale.y, 1);
    frame();
    for (unsigned layer = 0; layer < layout.layers.size(); ++layer) {
        // The colour check can be skipped for single samples, so this count makes sure that each
        // layer had at least one.
        unsigned checkedOnTop = 0;
        for (const SAMPLE& s : samplesOf(layout, c.placement, layer)) {
            const zeq::VEC2 screen = screenOf(s.world);
            unsigned short brick = kUntouched;
            EXPECT_EQ(s.column * layout.rows() + s.row, map->getTileID(screen.x, screen.y, layer, &brick))
                << "layer " << layer << " column " << s.column << " row " << s.row;
            EXPECT_EQ(s.brick, brick);
            SAMPLE top{};
            float u = 0, v = 0;
            // brickUnder comes first because it fills in top. Samples off the surface are left out
            // of the colour check only: moved by -5, layer 2's column 0 is centred at x -33,
            // beyond the view's left edge at -32.
            if (!brickUnder(layout, c.placement, s.world, top, u, v) || top.layer != layer || !onSurface(s.world))
                continue;
            ++checkedOnTop;
            EXPECT_TRUE(pixelNear(pixelAtWorld(s.world), render_test::brickPixel(brick, u, v), render_test::kTolerance))
                << "the brick picked is the brick seen, layer " << layer << " column " << s.column << " row " << s.row;
        }
        EXPECT_GT(checkedOnTop, 0u);
    }
}

// After the name come odd, shifted and the placement as position, scale, angle and hidden layers.
// Unequal scales would show up swapped axes. The name becomes part of the test's name, so it has
// to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Maps, TilePickTest,
    ::testing::Values(PICK_CASE{"evenAtOrigin", false, false, {}}, PICK_CASE{"oddAtOrigin", true, false, {}},
                      PICK_CASE{"shiftedEvenAtOrigin", false, true, {}},
                      PICK_CASE{"shiftedOddAtOrigin", true, true, {}},
                      PICK_CASE{"evenMoved", false, false, {{-5, 3}, {1, 1}, 0, {}}},
                      PICK_CASE{"evenScaled", false, false, {{0, 0}, {0.75f, 1.5f}, 0, {}}},
                      PICK_CASE{"oddMovedAndScaled", true, false, {{6, -4}, {1.25f, 0.5f}, 0, {}}},
                      PICK_CASE{"shiftedMovedAndScaled", false, true, {{-3, 2}, {0.75f, 1.25f}, 0, {}}}),
    [](const ::testing::TestParamInfo<PICK_CASE>& info) { return info.param.name; });

class TileQueryTest : public render_test::TILE_TEST {
protected:
    // Lets the tests name points in world units, while getTileID is given the screen point it
    // works with.
    unsigned pick(const zeq::TILE& map, zeq::VEC2 world, unsigned layer, unsigned short* brick = nullptr) const {
        const zeq::VEC2 screen = screenOf(world);
        return map.getTileID(screen.x, screen.y, layer, brick);
    }
};

TEST_F(TileQueryTest, TheMapsCentreAndEdgesBelongToItAndPointsJustBeyondDoNot) {
    zeq::TILE* map = loadMap(evenMap(false));
    // Six by four tiles of 8 around the origin: the centre is the corner of
    // columns 2 and 3, rows 1 and 2; a point on an edge between tiles goes
    // to the tile on its left or below.
    EXPECT_EQ(2u * 4 + 1, pick(*map, {0, 0}, 0));
    EXPECT_EQ(0u, pick(*map, {-24, -16}, 0));
    // The outer right and top edges still belong to the last tile, index 23. brickUnder leaves
    // these edges out, so the two can be compared only inside tiles, where samplesOf puts its
    // points.
    EXPECT_EQ(5u * 4 + 3, pick(*map, {24, 16}, 0));
    for (const zeq::VEC2 beyond : {zeq::VEC2(24.5f, 0), zeq::VEC2(-24.5f, 0), zeq::VEC2(0, 16.5f), zeq::VEC2(0, -16.5f)}) {
        unsigned short brick = kUntouched;
        EXPECT_EQ(kNoTile, pick(*map, beyond, 0, &brick)) << beyond.x << ", " << beyond.y;
        // A pick that finds no tile leaves the caller's brick as it was.
        EXPECT_EQ(kUntouched, brick);
    }
}

TEST_F(TileQueryTest, ShiftedRowsMoveTheirColumnsByHalfATile) {
    MAP_LAYOUT layout;
    layout.shiftedRows = true;
    layout.layers.push_back({{"0123", "4567"}});
    zeq::TILE* map = loadMap(layout);
    // Row 0 (the lower, even) spans x from -12 to 20, row 1 from -16 to 16.
    EXPECT_EQ(kNoTile, pick(*map, {-14, -4}, 0));
    // The same x that misses row 0 hits column 0 of row 1, which starts 4 further left.
    EXPECT_EQ(0u * 2 + 1, pick(*map, {-14, 4}, 0));
    EXPECT_EQ(3u * 2 + 0, pick(*map, {18, -4}, 0));
    EXPECT_EQ(kNoTile, pick(*map, {18, 4}, 0));
    // Row 0 starts at -12, so x -2 is 10 units in and falls into column 1; the boundary to column
    // 2 is at 4 here and at 0 in row 1.
    EXPECT_EQ(1u * 2 + 0, pick(*map, {-2, -4}, 0)) << "a column boundary moved by half a tile";
    EXPECT_EQ(1u * 2 + 1, pick(*map, {-2, 4}, 0));
    float w = 0, h = 0;
    map->getMapSize(w, h);
    // The shift adds half a tile to the width, 32 + 4, and half a tile both above and below to the
    // height, 16 + 8.
    EXPECT_FLOAT_EQ(36, w);
    EXPECT_FLOAT_EQ(24, h);
}

TEST_F(TileQueryTest, LayersAndMapsThatAreNotThereAnswerTheFailureValues) {
    zeq::TILE* map = loadMap(evenMap(false));
    unsigned short brick = kUntouched;
    EXPECT_EQ(kNoTile, pick(*map, {0, 0}, 3, &brick));
    EXPECT_EQ(kUntouched, brick);
    EXPECT_TRUE(map->getTilePositionsByID(5, 3).empty());
    EXPECT_FLOAT_EQ(0, map->getZLayer(3));
    map->setZLayer(3, 9);
    // Setting the depth of a missing layer must not even make the copy that edits are written to.
    EXPECT_EQ(nullptr, map->infoTileEdited);

    zeq::TILE* empty = make<zeq::TILE>(false, false);
    EXPECT_EQ(kNoTile, empty->getTileID(32, 32, 0, &brick));
    EXPECT_EQ(kUntouched, brick);
    EXPECT_EQ(zeq::TILE::kNoIndex, empty->disableRenderTile(32, 32, -1));
    EXPECT_FALSE(empty->setTileID(32, 32, 0, 0));
    EXPECT_EQ(nullptr, empty->buildTileRenderizable(0, 0));
    EXPECT_TRUE(empty->getTilePositionsByID(0, -1).empty());
    // Two different values, neither of them zero, show that both size calls leave their outputs
    // alone on a map that is not loaded.
    float w = 7, h = 9;
    empty->getTileSize(w, h);
    empty->getMapSize(w, h);
    EXPECT_EQ(7, w);
    EXPECT_EQ(9, h);
    EXPECT_EQ(nullptr, empty->getTileInfo());
    EXPECT_FALSE(empty->render());
}

TEST_F(TileQueryTest, PointsThatAreNoNumbersAndMapsOfNoSizePickNothing) {
    zeq::TILE* map = loadMap(evenMap(false));
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Comparisons with NaN are false, so a bounds check that only rejects what is too small or too
    // large would let it through to the cast to an index.
    for (const zeq::VEC2 screen : {zeq::VEC2(nan, 32), zeq::VEC2(32, nan), zeq::VEC2(inf, 32), zeq::VEC2(32, -inf)})
        EXPECT_EQ(kNoTile, map->getTileID(screen.x, screen.y, 0, nullptr)) << screen.x << ", " << screen.y;
    EXPECT_EQ(zeq::TILE::kNoIndex, map->disableRenderTile(std::numeric_limits<int>::min(), 32, -1));
    // Bringing a point back into the map's space divides by the scale, so a zero has to be caught
    // before that.
    map->scale = zeq::VEC3(0, 1, 1);
    EXPECT_EQ(kNoTile, pick(*map, {0, 0}, 0)) << "a map scaled to nothing covers no point";
    map->scale = zeq::VEC3(1, 1, 1);

    asset_writer::ASSET flat = render_test::tileMapAsset(evenMap(false));
    // The last detail has to be the tile-map record, or std::get throws. The file still loads with
    // a tile width of 0; picking and editing are what must cope with it.
    std::get<asset_writer::TILE_MAP>(flat.details.back()).header.widthTile = 0;
    zeq::TILE* noWidth = make<zeq::TILE>(false, false);
    ASSERT_TRUE(noWidth->load(write("no-width.tile", flat).c_str()));
    EXPECT_EQ(kNoTile, pick(*noWidth, {0, 0}, 0));
    EXPECT_FALSE(noWidth->setTileID(32, 32, 1, 0));
    frame();  // draws, with nothing to see of its tiles
}

TEST_F(TileQueryTest, PickingAndFindingByBrickSeeTheEditsOfTheMap) {
    MAP_LAYOUT layout = evenMap(false);
    zeq::TILE* map = loadMap(layout);
    // Brick 5 lies on the diagonal of layer 0 and once in layer 1.
    struct WANTED {
        unsigned column, row;
    };
    // In the order the map returns them, by column and then by row, so that the loop can compare
    // entry by entry.
    const WANTED layer0[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}};
    std::vector<zeq::TILE_POSITION> found = map->getTilePositionsByID(5, 0);
    ASSERT_EQ(4u, found.size());
    for (unsigned i = 0; i < found.size(); ++i) {
        EXPECT_EQ(layer0[i].column * 4 + layer0[i].row, found[i].indexTile);
        EXPECT_FLOAT_EQ(cellCentreOf(layout, layer0[i].column, layer0[i].row).x, found[i].x);
        EXPECT_FLOAT_EQ(cellCentreOf(layout, layer0[i].column, layer0[i].row).y, found[i].y);
    }
    found = map->getTilePositionsByID(5, -1);
    // Layer -1 asks for all layers: four tiles of layer 0, then column 4, rows 0 and 3, of layer
    // 1.
    ASSERT_EQ(6u, found.size());
    EXPECT_EQ(4u * 4 + 0, found[4].indexTile) << "layer 1's after layer 0's, by column then row";
    EXPECT_EQ(4u * 4 + 3, found[5].indexTile);

    const zeq::VEC2 screen = screenOf(cellCentreOf(layout, 2, 1));
    ASSERT_TRUE(map->setTileID(static_cast<int>(screen.x), static_cast<int>(screen.y), 7, 0));
    unsigned short brick = 0;
    EXPECT_EQ(2u * 4 + 1, map->getTileID(screen.x, screen.y, 0, &brick));
    EXPECT_EQ(7, brick) << "the brick the map now shows";
    // The edit turned one of four 5s into a 7, which joins the three that layer 0 had.
    EXPECT_EQ(3u, map->getTilePositionsByID(5, 0).size());
    EXPECT_EQ(4u, map->getTilePositionsByID(7, 0).size());
}

TEST_F(TileQueryTest, LayerDepthsAreReadFromTheCopyAndPlaceTheMapAsItsLayersDraw) {
    zeq::TILE* map = loadMap(evenMap(false));
    EXPECT_FLOAT_EQ(-1, map->getZLayer(1));
    // Written to the map's own copy of the tile info; the mesh keeps the -1 it was loaded with.
    map->setZLayer(1, 5);
    EXPECT_FLOAT_EQ(5, map->getZLayer(1));
    EXPECT_FLOAT_EQ(-1, map->getMesh()->getInfoTile()->layers[1].z) << "the asset stays";
    ASSERT_TRUE(map->renderLayer(1));
    // Drawing a layer leaves its depth in the map's position.z, so the 1 set by loadMap does not
    // last beyond the first draw.
    EXPECT_FLOAT_EQ(5, map->position.z);
    frame();
    // A whole frame draws layer 2 last, and its depth is 3.
    EXPECT_FLOAT_EQ(3, map->position.z) << "the last layer drawn";
}

}  // namespace
