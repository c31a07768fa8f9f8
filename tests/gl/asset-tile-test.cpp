// The tile-map block read back through MESH_ZEQ::load: the header, bricks,
// layers with their tiles, objects and properties field by field; the deep
// copy a tile map edits; and damaged blocks, each failing with its record's
// message without a large allocation. Tile-map messages carry no file name
// and the log prints a text once per process, so each is expected by one case.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "gl/asset-load-fixture.h"

namespace {

using asset_writer::ASSET;

// Writes a small tile map into an asset, loads it and checks it against a fresh result of
// tileMap(), which serves as both the input and the expected answer. The same check,
// expectTileMap(), is run on the loaded map and on a clone whose original has been changed and
// freed. A separate test builds the object and property headers directly in memory, and a table of
// damaged files drives the failure suite. The counts here are small but differ between columns and
// rows, and several literal checks and cut offsets depend on them.
constexpr std::uint32_t kColumns = 3;
constexpr std::uint32_t kRows = 2;
constexpr std::uint32_t kLayers = 2;
constexpr std::uint32_t kBrickIdPerColumn = 100;
constexpr std::uint32_t kBrickIdPerLayer = 1000;

// A tile's brick id tells its layer, column and row apart.
std::uint32_t brickId(std::uint32_t layer, std::uint32_t column, std::uint32_t row) {
    // Layer 1, column 2, row 1 gives 1000 + 200 + 1 = 1201. Ids stay distinct while there are
    // fewer than 100 rows and 10 columns. They are far above the two bricks the map holds, and the
    // load is expected to keep them as they are.
    return layer * kBrickIdPerLayer + column * kBrickIdPerColumn + row;
}

asset_writer::TILE_MAP tileMap() {
    // Only descriptive header fields are set. The numbers of bricks, layers, objects and
    // properties are left alone here, and the loaded map is expected to show them as the sizes of
    // the lists below.
    asset_writer::TILE_MAP map;
    map.header.countWidthTile = kColumns;
    map.header.countHeightTile = kRows;
    map.header.widthTile = 16;
    map.header.heightTile = 8;
    map.header.typeMap = util::kTileMapShiftedRows;
    map.header.backgroundColor = 0x80FF0010;
    std::strcpy(map.header.backgroundTexture, "sky.png");
    map.header.renderXAscending = 1;
    map.header.renderYDescending = 0;
    map.bricks.resize(2);
    // One marked byte in the second brick only, so bricks that were swapped or read from the wrong
    // offset show up.
    map.bricks[1].data[7] = 0xAB;
    for (std::uint32_t l = 0; l < kLayers; ++l) {
        asset_writer::TILE_LAYER layer;
        // Layer 0 is placed at 1.5, -2.5, 0.25 and layer 1 at 2.5, -3.5, 0.5, so no two layers
        // share a value.
        layer.placement = {1.5f + l, -2.5f - l, 0.25f * (l + 1)};
        // Tile (c, r) ends up at index c * kRows + r: column 2, row 1 becomes 2 * 2 + 1 = 5, at x
        // 32 and y 8.
        for (std::uint32_t c = 0; c < kColumns; ++c)   // column by column
            for (std::uint32_t r = 0; r < kRows; ++r)
                layer.tiles.push_back({brickId(l, c, r), float(c) * 16, float(r) * 8});
        map.layers.push_back(layer);
    }
    // The second object has an empty name and no points, and its type number 9 has to come back
    // unchanged.
    map.objects = {{util::BTILE_OBJ_TYPE_RECTANGLE, "door", {{4, 5}, {16, 32}}}, {9, "", {}}};
    // The value is five bytes with no terminator; the second property stores nothing.
    map.properties = {{4, "speed", "12345", "player"}, {0, "", "", ""}};
    return map;
}

ASSET tileAsset() {
    ASSET asset(util::TYPE_MESH_TILE_MAP);
    asset.animations.push_back(asset_writer::animation("still", 0, 0, 0, 0));
    asset_writer::FRAME frame;
    frame.stride = util::kStride2d;
    frame.subsets.push_back(asset_writer::vertexSubset(util::kTextureNone, 0, 3));
    frame.positions = {0, 0, 1, 0, 1, 1};
    frame.uv = {0, 0, 1, 0, 1, 1};
    asset.frames.push_back(frame);
    // The frame is there for more than drawing: finding it after the load shows that reading the
    // map stopped at the right byte.
    asset.details.push_back(tileMap());
    return asset;
}

// Every field of `info` against what tileMap() wrote.
void expectTileMap(const util::BTILE_INFO& info) {
    const asset_writer::TILE_MAP written = tileMap();
    // The comparison stops before layerCount because tileMap() does not fill in the counts, so the
    // written header cannot serve as the expected value for them. They are checked one by one
    // instead.
    EXPECT_EQ(std::memcmp(static_cast<const util::BTILE_HEADER_MAP*>(&info), &written.header,
                          offsetof(util::BTILE_HEADER_MAP, layerCount)),
              0);
    EXPECT_EQ(info.layerCount, kLayers);
    EXPECT_EQ(info.countBrick, 2u);
    EXPECT_EQ(info.typeMap, util::kTileMapShiftedRows);
    EXPECT_EQ(info.backgroundColor, 0x80FF0010u);
    EXPECT_STREQ(info.backgroundTexture, "sky.png");
    EXPECT_EQ(info.renderXAscending, 1);
    EXPECT_EQ(info.renderYDescending, 0);
    ASSERT_NE(info.brickInfo, nullptr);
    EXPECT_EQ(info.brickInfo[1].data[7], 0xAB);
    EXPECT_EQ(info.brickInfo[0].data[7], 0);
    ASSERT_NE(info.layers, nullptr);
    for (std::uint32_t l = 0; l < kLayers; ++l) {
        SCOPED_TRACE(l);
        const util::BTILE_LAYER& layer = info.layers[l];
        EXPECT_EQ(layer.offsetX, 1.5f + l);
        EXPECT_EQ(layer.offsetY, -2.5f - l);
        EXPECT_EQ(layer.z, 0.25f * (l + 1));
        ASSERT_NE(layer.lsIndexTile, nullptr);
        for (std::uint32_t i = 0; i < kColumns * kRows; ++i) {
            EXPECT_EQ(layer.lsIndexTile[i].idBrick, written.layers[l].tiles[i].idBrick) << i;
            EXPECT_EQ(layer.lsIndexTile[i].x, written.layers[l].tiles[i].x) << i;
            EXPECT_EQ(layer.lsIndexTile[i].y, written.layers[l].tiles[i].y) << i;
        }
        EXPECT_EQ(layer.lsIndexTile[5].idBrick, brickId(l, 2, 1));   // column 2, row 1
    }
    ASSERT_EQ(info.lsObj.size(), 2u);
    EXPECT_EQ(info.lsObj[0]->typeObj, util::BTILE_OBJ_TYPE_RECTANGLE);
    EXPECT_EQ(info.lsObj[0]->name, "door");
    // Points are held through pointers, so the size must be confirmed before the first two are
    // dereferenced.
    ASSERT_EQ(info.lsObj[0]->lsPoint.size(), 2u);
    EXPECT_EQ(info.lsObj[0]->lsPoint[0]->x, 4.0f);
    EXPECT_EQ(info.lsObj[0]->lsPoint[0]->y, 5.0f);
    EXPECT_EQ(info.lsObj[0]->lsPoint[1]->x, 16.0f);
    EXPECT_EQ(info.lsObj[0]->lsPoint[1]->y, 32.0f);
    EXPECT_EQ(info.lsObj[1]->typeObj, util::BTILE_OBJ_TYPE(9));
    EXPECT_EQ(info.lsObj[1]->name, "");
    EXPECT_TRUE(info.lsObj[1]->lsPoint.empty());
    ASSERT_EQ(info.lsProperty.size(), 2u);
    EXPECT_EQ(info.lsProperty[0]->typeProperty, 4);
    EXPECT_EQ(info.lsProperty[0]->name, "speed");
    EXPECT_EQ(info.lsProperty[0]->value, std::string("12345"));
    // The length catches a terminator or a neighbouring byte taken into the value, as the
    // property's strings follow each other without separators of their own.
    EXPECT_EQ(info.lsProperty[0]->value.size(), 5u);
    EXPECT_EQ(info.lsProperty[0]->owner, "player");
    EXPECT_EQ(info.lsProperty[1]->typeProperty, 0);
    EXPECT_TRUE(info.lsProperty[1]->name.empty() && info.lsProperty[1]->value.empty() &&
                info.lsProperty[1]->owner.empty());
}

class ASSET_TILE_TEST : public MESH_ZEQ_TEST {};

TEST_F(ASSET_TILE_TEST, TileMapRoundTrips) {
    write(tileAsset());
    zeq::MESH_ZEQ mesh;
    ASSERT_TRUE(mesh.load(path.c_str()));
    EXPECT_EQ(mesh.getInfoFont(), nullptr);
    ASSERT_NE(mesh.getInfoTile(), nullptr);
    expectTileMap(*mesh.getInfoTile());
    EXPECT_EQ(mesh.getTotalFrame(), 1u);   // the block consumed exactly its bytes
    mesh.release();
    EXPECT_EQ(mesh.getInfoTile(), nullptr);
}

TEST_F(ASSET_TILE_TEST, CloneIsADeepCopy) {
    write(tileAsset());
    zeq::MESH_ZEQ mesh;
    ASSERT_TRUE(mesh.load(path.c_str()));
    util::BTILE_INFO& original = *mesh.getInfoTile();
    // The caller owns what clone() returns, hence the unique_ptr. It also lets the copy outlive
    // the data released below.
    const std::unique_ptr<util::BTILE_INFO> copy(original.clone());
    ASSERT_NE(copy, nullptr);
    // Changing and then freeing everything the original owns leaves the copy whole.
    original.layers[1].lsIndexTile[5].idBrick = 0;
    // One value is changed in each kind of storage the map owns: tiles, layers, bricks, object
    // points and property strings. A clone sharing the tiles of layer 1, for example, would show 0
    // where expectTileMap() wants 1201.
    original.layers[0].offsetX = 99;
    original.brickInfo[1].data[7] = 0;
    original.lsObj[0]->lsPoint[0]->x = 99;
    original.lsProperty[0]->value = "changed";
    // From here on the reference named original is dangling and must not be used; only the copy is
    // still valid.
    mesh.release();
    expectTileMap(*copy);
}

// A writer's headers for stored records announce exactly what follows them.
TEST(BTILE_FILE_HEADERS, BuiltFromAnObjectAndAProperty) {
    util::BTILE_OBJ object(util::BTILE_OBJ_TYPE_TRIANGLE, "spike");
    // The coordinates do not matter, only that three points exist for the header to count.
    for (int i = 0; i < 3; ++i) object.lsPoint.push_back(std::make_unique<zeq::VEC2>());
    const util::BTILE_OBJ_HEADER objectHeader(&object);
    // Lengths count characters without a terminator, so "spike" gives 5 and, further down,
    // "boss-1" gives 6.
    EXPECT_EQ(objectHeader.lenName, 5);
    EXPECT_EQ(objectHeader.typeObj, util::BTILE_OBJ_TYPE_TRIANGLE);
    EXPECT_EQ(objectHeader.totalPoint, 3);
    util::BTILE_PROPERTY property(7);
    property.name = "hp";
    property.value = "100";
    property.owner = "boss-1";
    const util::BTILE_PROPERTY_HEADER propertyHeader(&property);
    EXPECT_EQ(propertyHeader.typeProperty, 7);
    EXPECT_EQ(propertyHeader.lenName, 2);
    EXPECT_EQ(propertyHeader.lenValue, 3);
    EXPECT_EQ(propertyHeader.lenOwner, 6);
}

// ------------------------------------------------------------- failures

class ASSET_TILE_FAILURE_TEST : public MESH_ZEQ_TEST, public ::testing::WithParamInterface<FAILURE_CASE> {};

// The texts have no file name in them, so two cases expecting the same text would not both find it
// logged in one process.
TEST_P(ASSET_TILE_FAILURE_TEST, FailsWithTheMessageOfTheRecordAndNoLargeAllocation) { expectLoadFails(GetParam()); }

// Held in 64 bits, the type of an override value, so it stays 4294967295 here; the same 32 bits
// read as a signed number are -1, as one message below shows.
constexpr std::int64_t kHuge32 = 0xFFFFFFFF;
constexpr std::int64_t kHuge16 = 0xFFFF;

std::vector<FAILURE_CASE> failureCases() {
    const auto tiles = tileAsset;
    const std::string header = "tile.countWidthTile";   // the first field of the map header
    // The first layer begins after the header and the two bricks tileMap() writes, so the 2 must
    // follow the size of its brick list. Cutting four bytes further leaves one float of the
    // layer's placement.
    const std::size_t layerStart = sizeof(util::BTILE_HEADER_MAP) + 2 * sizeof(util::BTILE_BRICK_INFO);
    // In HugeTileLayer both sides are 4294967295, and their product is 1 modulo 2^32: a 32-bit
    // tile count would look harmless, yet the tile read has to fail. LayerCountMismatch sets both
    // numbers so that its message is fixed, 2 against 3. HugePropertyOwner damages the second
    // property, so the first must be read in full before the failure.
    return {
        {"CutMapHeader", tiles, {}, {}, header, 50, true, {"failed to read from  detail tile!"}},
        {"LayerCountMismatch", tiles, {}, {{"tile.layerCount", 2}, {"detail[0].totalInfo", 3}}, "", 0, true,
         {"expected layerCount == totalBounding. [2]!=[3]"}},
        // Printed as the signed numbers the message format names.
        {"LayerCountAboveInt32", tiles, {}, {{"tile.layerCount", kHuge32}}, "", 0, true,
         {"expected layerCount == totalBounding. [-1]!=[2]"}},
        {"HugeBrickCount", tiles, {}, {{"tile.countBrick", kHuge32}}, "", 0, true,
         {"failed to read brick infor editor tile from  detail tile!"}},
        {"CutLayerOffset", tiles, {}, {}, header, layerStart + 4, true, {"failed to read layer offset from tile!"}},
        {"HugeTileLayer", tiles, {}, {{"tile.countWidthTile", kHuge32}, {"tile.countHeightTile", kHuge32}}, "", 0,
         true, {"failed to read indexed tile from  detail tile!"}},
        {"HugeObjectCount", tiles, {}, {{"tile.totalObj", kHuge32}}, "", 0, true, {"failed to read detail tile header!"}},
        {"HugeObjectName", tiles, {}, {{"tile.obj[0].lenName", kHuge16}}, "", 0, true,
         {"failed to read name at detail tile header!"}},
        {"HugePropertyCount", tiles, {}, {{"tile.totalProperty", kHuge32}}, "", 0, true,
         {"failed to read detail property tile header!"}},
        {"HugePropertyName", tiles, {}, {{"tile.property[0].lenName", kHuge16}}, "", 0, true,
         {"failed to read property name at detail tile header!"}},
        {"HugePropertyValue", tiles, {}, {{"tile.property[0].lenValue", kHuge16}}, "", 0, true,
         {"failed to read property value at detail tile header!"}},
        {"HugePropertyOwner", tiles, {}, {{"tile.property[1].lenOwner", kHuge16}}, "", 0, true,
         {"failed to read property owner at detail tile header!"}},
    };
}

INSTANTIATE_TEST_SUITE_P(Corrupt, ASSET_TILE_FAILURE_TEST, ::testing::ValuesIn(failureCases()),
                         [](const ::testing::TestParamInfo<FAILURE_CASE>& info) { return std::string(info.param.name); });

}  // namespace
