// Maps made in Tiled imported by the real zeq-pack and read back: the same
// small map in every layer encoding and both file forms gives the same
// grid, bricks from an embedded sliced tileset and an external one, layer
// offsets and depths; drawn by the engine it shows each tile's picture,
// transparency over the layer below; objects of every shape and custom
// properties of every owner land in the map's frame; a tile's own collision
// shapes become its "physic-N" shapes; a tileset of single pictures gives
// a brick per picture; groups add their offsets; hexagonal and staggered
// maps pick their tiles where Tiled draws them.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "asset-writer/asset-reader.h"
#include "core_zeq/math-library.h"
#include "render/tile-obj.h"
#include "tiles-fixture.h"

namespace {

using namespace pack_test;
using test_support::pixelNear;
using test_support::RGBA8;

constexpr unsigned kSide = 8;  // pixels of every fixture tile
constexpr std::uint32_t kNoBrick = 0xFFFF;
constexpr std::uint32_t kShiftedRows = 1;
constexpr std::uint32_t kBricks = 6;  // 4 of tiles.png, 2 of more.png
constexpr int kTolerance = 2;

// The grid maps: 3x2, rows from the top as Tiled shows them, global ids.
const std::vector<std::vector<std::uint32_t>> kGround = {{1, 2, 0}, {3, 4, 5}};
const std::vector<std::vector<std::uint32_t>> kTop = {{0, 0, 6}, {0, 0, 0}};

std::uint32_t brickOfGid(std::uint32_t gid) { return gid == 0 ? kNoBrick : gid - 1; }

class PackTilesEncodingTest : public ::testing::TestWithParam<const char*> {
protected:
    test_support::TEMP_DIR dir;
};

TEST_P(PackTilesEncodingTest, EveryEncodingGivesTheSameGridBricksAndLayers) {
    const std::string out = dir.file("map.tile");
    const RUN run = runPack({"tiles", out, tiledFixture(GetParam())}, dir.path());
    ASSERT_EQ(run.status, 0) << describe(run);
    const asset_writer::TILE_MAP map = readTileMap(out);
    EXPECT_EQ(map.header.countWidthTile, 3u);
    EXPECT_EQ(map.header.countHeightTile, 2u);
    EXPECT_EQ(map.header.widthTile, kSide);
    EXPECT_EQ(map.header.heightTile, kSide);
    EXPECT_EQ(map.header.typeMap, 0u);
    EXPECT_EQ(map.header.backgroundColor, 0xFF204060u);
    // right-down: columns from the left, rows from the top, which is the
    // engine's last row.
    EXPECT_EQ(map.header.renderXAscending, 1);
    EXPECT_EQ(map.header.renderYDescending, 1);
    EXPECT_EQ(map.bricks.size(), kBricks);
    ASSERT_EQ(map.layers.size(), 2u);
    EXPECT_EQ(map.layers[0].placement.offsetX, 0);
    EXPECT_EQ(map.layers[0].placement.offsetY, 0);
    EXPECT_EQ(map.layers[0].placement.z, 0);
    // Tiled's offset (-4, 2) is y down; the later layer lies nearer.
    EXPECT_EQ(map.layers[1].placement.offsetX, -4);
    EXPECT_EQ(map.layers[1].placement.offsetY, -2);
    EXPECT_LT(map.layers[1].placement.z, map.layers[0].placement.z);
    const std::vector<std::vector<std::uint32_t>>* expected[] = {&kGround, &kTop};
    for (unsigned l = 0; l < 2; ++l) {
        ASSERT_EQ(map.layers[l].tiles.size(), 6u);
        for (unsigned c = 0; c < 3; ++c)
            for (unsigned r = 0; r < 2; ++r) {
                // Stored column by column, the engine's row 0 the lowest.
                const util::BTILE_INDEX_TILE& tile = map.layers[l].tiles[c * 2 + (1 - r)];
                const zeq::VEC2 centre = TILED_GRID{3, 2, kSide, kSide, kSide}.centre(c, r);
                EXPECT_EQ(tile.idBrick, brickOfGid((*expected[l])[r][c])) << "layer " << l << " tile " << c << "," << r;
                EXPECT_EQ(tile.x, centre.x) << "layer " << l << " tile " << c << "," << r;
                EXPECT_EQ(tile.y, centre.y) << "layer " << l << " tile " << c << "," << r;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Encodings, PackTilesEncodingTest,
                         ::testing::Values("grid-csv.tmx", "grid-base64.tmx", "grid-zlib.tmx", "grid-gzip.tmx",
                                           "grid-xml.tmx", "grid.json", "grid-compressed.tmj", "grid-csv-file.tmx.gz"),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

class PackTilesTest : public PACK_TILES_TEST {};

class PackTilesDrawingTest : public PACK_TILES_TEST, public ::testing::WithParamInterface<const char*> {};

// The bricks carry the pictures of their tiles: the sheet's margin and
// spacing cut away, the right way up, and an upper layer's transparent
// pixels show the layer below. The sheet is a PNG or, read by stb_image as
// the engine reads it, a BMP.
TEST_P(PackTilesDrawingTest, TheMapDrawsEachTilesPictureAndLayersOverEachOther) {
    const std::string asset = import(tiledFixture(GetParam()));
    ASSERT_NE(loadMap(asset, tiledFixture("")), nullptr);
    frame();
    const RGBA8 red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255},
        grey{128, 128, 128, 255}, yellow{255, 255, 0, 255}, cyan{0, 255, 255, 255}, background{0x20, 0x40, 0x60, 255};
    struct PROBE {
        float x, y;
        RGBA8 colour;
        const char* what;
    };
    const PROBE probes[] = {
        {-8, 4, red, "tile (0, 0)"},
        {-11.5f, 7.5f, red, "tile (0, 0) by its corner, not the sheet's margin"},
        {-4.5f, 0.5f, red, "tile (0, 0) by its other corner, not the sheet's spacing"},
        {-2, 4, green, "tile (1, 0)"},
        {-8, -4, blue, "tile (0, 1)"},
        {-2, -2, white, "tile (1, 1), upper half"},
        {-2, -6, grey, "tile (1, 1), lower half"},
        {8, -6, yellow, "tile (2, 1), the external tileset's first"},
        {10, 4, background, "the background where no tile is"},
        // The upper layer's tile at Tiled's (2, 0), moved by (-4, 2) with y
        // down: x 0 to 8, y -2 to 6, its left half cyan, its right half clear.
        {2, 4, cyan, "the upper layer's tile over tile (1, 0)"},
        {2, -1, cyan, "the upper layer's tile over tile (1, 1)"},
        {6, -1, yellow, "tile (2, 1) through the upper tile's transparent half"},
        {6, 4, background, "the background through the upper tile's transparent half"},
    };
    for (const PROBE& probe : probes)
        EXPECT_TRUE(pixelNear(pixelAt2d(probe.x, probe.y), probe.colour, kTolerance)) << probe.what;
}

INSTANTIATE_TEST_SUITE_P(Pictures, PackTilesDrawingTest, ::testing::Values("grid-zlib.tmx", "grid-bmp.tmx"),
                         [](const auto& info) { return std::string(info.index == 0 ? "png" : "bmp"); });

struct OBJECT_CASE {
    std::uint16_t kind;
    const char* name;
    std::vector<zeq::VEC2> points;
};

struct PROPERTY_CASE {
    const char* owner;
    const char* name;
    std::uint16_t type;
    const char* value;
};

// objects.tmx is 4x2 tiles of 8: Tiled's pixel (x, y) is (x - 16, 8 - y)
// here. Worked out by hand from the file.
const OBJECT_CASE kObjects[] = {
    {1, "door", {{-4, 0}, {8, 16}}},
    {2, "coin", {{-14, 6}, {2, 2}}},
    {4, "pond", {{4, -2}, {4, 2}}},
    {3, "ramp", {{-16, -8}, {-8, -8}, {-8, 0}}},
    {5, "roof", {{0, 8}, {16, 8}, {16, 4}, {0, 4}}},
    {6, "path", {{-16, 0}, {16, 0}}},
    {7, "spawn", {{14, 6}}},
    // 8x4 turned a quarter clockwise about its top-left corner.
    {5, "turned", {{-16, 8}, {-16, 0}, {-20, 0}, {-20, 8}}},
    // A tile object stands on its (x, y).
    {1, "crate", {{12, -4}, {8, 8}}},
};

const PROPERTY_CASE kProperties[] = {
    {"map", "title", 0, "Dunes"},          {"map", "level", 1, "3"},
    {"map", "gravity", 2, "9.5"},          {"map", "hard", 3, "true"},
    {"map", "tint", 4, "#ff102030"},       {"map", "music", 5, "theme.ogg"},
    {"layer:Ground", "solid", 3, "true"},  {"object:0", "class", 0, "portal"},
    {"object:0", "leads", 0, "cave"},      {"brick:1", "kind", 0, "grass"},
    {"tileset:colours", "author", 0, "us"},
};

TEST_F(PackTilesTest, ObjectsOfEveryShapeAndPropertiesOfEveryOwnerAreKeptInTheMapsFrame) {
    const RUN run = runPack({"tiles", "map.tile", tiledFixture("objects.tmx")}, dir.path());
    ASSERT_EQ(run.status, 0) << describe(run);
    EXPECT_NE(run.out.find("note: " + tiledFixture("objects.tmx") + ":62: object 'crate': shows a tile; only its "
                                                                   "rectangle is kept"),
              std::string::npos)
        << describe(run);
    const asset_writer::TILE_MAP map = readTileMap(dir.file("map.tile"));
    // left-up: columns from the right, rows from the bottom.
    EXPECT_EQ(map.header.renderXAscending, 0);
    EXPECT_EQ(map.header.renderYDescending, 0);
    ASSERT_GE(map.objects.size(), std::size(kObjects));
    for (std::size_t i = 0; i < std::size(kObjects); ++i) {
        const OBJECT_CASE& expected = kObjects[i];
        const asset_writer::TILE_OBJECT& object = map.objects[i];
        EXPECT_EQ(object.name, expected.name);
        EXPECT_EQ(object.typeObj, expected.kind) << expected.name;
        ASSERT_EQ(object.points.size(), expected.points.size()) << expected.name;
        for (std::size_t p = 0; p < expected.points.size(); ++p) {
            EXPECT_NEAR(object.points[p].x, expected.points[p].x, 1e-4) << expected.name << " point " << p;
            EXPECT_NEAR(object.points[p].y, expected.points[p].y, 1e-4) << expected.name << " point " << p;
        }
    }
    ASSERT_EQ(map.properties.size(), std::size(kProperties));
    for (std::size_t i = 0; i < std::size(kProperties); ++i) {
        const PROPERTY_CASE& expected = kProperties[i];
        EXPECT_EQ(map.properties[i].owner, expected.owner);
        EXPECT_EQ(map.properties[i].name, expected.name);
        EXPECT_EQ(map.properties[i].typeProperty, expected.type) << expected.name;
        EXPECT_EQ(map.properties[i].value, expected.value) << expected.name;
    }
}

// Both file forms of one map give the same record, told alike by info.
TEST_F(PackTilesTest, TheJsonFormOfAMapGivesTheSameRecordAsItsXmlForm) {
    import(tiledFixture("objects.tmx"), "xml.tile");
    import(tiledFixture("objects.json"), "json.tile");
    const RUN xml = runPack({"info", "xml.tile"}, dir.path());
    const RUN json = runPack({"info", "json.tile"}, dir.path());
    ASSERT_EQ(xml.status, 0) << describe(xml);
    ASSERT_EQ(json.status, 0) << describe(json);
    const auto record = [](const std::string& info) { return info.substr(info.find("tile map:")); };
    ASSERT_NE(xml.out.find("tile map:"), std::string::npos) << xml.out;
    EXPECT_EQ(record(xml.out), record(json.out));
    for (const char* line : {"  plain grid, drawn from the bottom row up, columns right to left\n",
                             "  layer 0: offset 0 0, depth 0, 7 of 8 tiles show a brick (bricks 0-3)\n",
                             "  object 7 'turned': polygon (-16, 8) (-16, 0) (-20, 0) (-20, 8)\n",
                             "  property 'level' of 'map' (int): '3'\n"})
        EXPECT_NE(xml.out.find(line), std::string::npos) << line << xml.out;
}

// Tile 1 of the tileset holds an 8x4 box on its lower half and a polygon
// over the whole tile: the box and the two triangles covering the polygon
// become the shapes of a TILE_OBJ made from a tile showing brick 1.
TEST_F(PackTilesTest, ATilesOwnCollisionShapesBecomeItsPhysicShapes) {
    zeq::TILE* map = loadMap(import(tiledFixture("objects.tmx")), tiledFixture(""));
    ASSERT_NE(map, nullptr);
    // Tiled's tile (0, 1) shows gid 2: column 0, the engine's row 0.
    zeq::TILE_OBJ* object = map->buildTileRenderizable(0, 0);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->brickId, 1u);
    const zeq::INFO_PHYSICS* shapes = object->getInfoPhysics();
    ASSERT_EQ(shapes->lsCube.size(), 1u);
    EXPECT_EQ(shapes->lsCube[0]->absCenter.x, 0);
    EXPECT_EQ(shapes->lsCube[0]->absCenter.y, -2);
    EXPECT_EQ(shapes->lsCube[0]->halfDim.x, 4);
    EXPECT_EQ(shapes->lsCube[0]->halfDim.y, 2);
    ASSERT_EQ(shapes->lsTriangle.size(), 2u);
    double area = 0;
    for (const auto& triangle : shapes->lsTriangle) {
        const zeq::VEC3 *p = triangle->point;
        for (int i = 0; i < 3; ++i) {
            EXPECT_LE(std::fabs(p[i].x), 4.0f);
            EXPECT_LE(std::fabs(p[i].y), 4.0f);
        }
        area += std::fabs((p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y)) / 2;
    }
    EXPECT_NEAR(area, kSide * kSide, 1e-3) << "the triangles cover the tile once";
}

// A tileset of single pictures: one brick per picture, in the order of
// their ids however sparse, each a quad of its picture's size standing on
// the cell's bottom-left corner moved by the tile offset (2, 1), y down.
// What the layer and the tileset hold that the asset does not is noted.
TEST_F(PackTilesTest, ATilesetOfSinglePicturesGivesOneBrickPerPictureAtItsOwnSize) {
    const RUN run = runPack({"tiles", "map.tile", tiledFixture("collection.tmx")}, dir.path());
    ASSERT_EQ(run.status, 0) << describe(run);
    const std::string where = tiledFixture("collection.tmx");
    for (const std::string& note : {where + ":17: layer 'Faded': the opacity 0.5 is not kept",
                                    where + ":17: layer 'Faded': hidden in Tiled",
                                    where + ":17: layer 'Faded': the parallax factor is not kept",
                                    where + ":17: layer 'Faded': the tint #ff8040 is not kept",
                                    where + ":3: tileset 'pictures': tile animations are not kept"})
        EXPECT_NE(run.out.find("note: " + note), std::string::npos) << note << "\n" << describe(run);
    asset_writer::ASSET asset(util::TYPE_MESH_UNKNOWN);
    bool more = false;
    std::string error;
    ASSERT_TRUE(asset_writer::readFile(dir.file("map.tile"), asset, more, error)) << error;
    ASSERT_EQ(asset.frames.size(), 2u);
    struct BRICK {
        const char* texture;
        float width, height;
    };
    const BRICK bricks[] = {{"more.png", 16, 8}, {"tiles.png", 19, 19}};
    for (unsigned b = 0; b < 2; ++b) {
        const asset_writer::FRAME& frame = asset.frames[b];
        ASSERT_EQ(frame.subsets.size(), 1u);
        EXPECT_STREQ(frame.subsets[0].header.texture, bricks[b].texture);
        const float x0 = -4 + 2, y0 = -4 - 1, x1 = x0 + bricks[b].width, y1 = y0 + bricks[b].height;
        EXPECT_EQ(frame.positions, (std::vector<float>{x0, y0, x0, y1, x1, y0, x1, y0, x0, y1, x1, y1})) << "brick " << b;
        EXPECT_EQ(frame.uv, (std::vector<float>{0, 1, 0, 0, 1, 1, 1, 1, 0, 0, 1, 0})) << "brick " << b;
    }
    const asset_writer::TILE_MAP map = readTileMap(dir.file("map.tile"));
    ASSERT_EQ(map.layers.size(), 1u);
    // Tiled's tile (0, 0) shows id 3, the second picture; (1, 0) id 0.
    EXPECT_EQ(map.layers[0].tiles.at(0).idBrick, 1u);
    EXPECT_EQ(map.layers[0].tiles.at(1).idBrick, 0u);
}

// A tileset drawn at the grid's size stretches each picture over its cell,
// and the tile's collision shapes with it.
TEST_F(PackTilesTest, ATilesetDrawnAtGridSizeStretchesItsPicturesAndShapesOverTheCell) {
    const std::string out = import(tiledFixture("stretched.tmx"));
    asset_writer::ASSET asset(util::TYPE_MESH_UNKNOWN);
    bool more = false;
    std::string error;
    ASSERT_TRUE(asset_writer::readFile(out, asset, more, error)) << error;
    ASSERT_EQ(asset.frames.size(), 1u);
    EXPECT_EQ(asset.frames[0].positions, (std::vector<float>{-4, -4, -4, 4, 4, -4, 4, -4, -4, 4, 4, 4}));
    const asset_writer::TILE_MAP map = readTileMap(out);
    ASSERT_EQ(map.objects.size(), 1u);
    // The picture's lower half, 19 x 9.5 pixels, over the cell's lower half.
    EXPECT_EQ(map.objects[0].name, "physic-0");
    EXPECT_EQ(map.objects[0].typeObj, 1);
    ASSERT_EQ(map.objects[0].points.size(), 2u);
    EXPECT_NEAR(map.objects[0].points[0].x, 0, 1e-5);
    EXPECT_NEAR(map.objects[0].points[0].y, -2, 1e-5);
    EXPECT_NEAR(map.objects[0].points[1].x, 8, 1e-5);
    EXPECT_NEAR(map.objects[0].points[1].y, 4, 1e-5);
}

// A tile object hangs from its tileset's alignment point: its (x, y) is
// the picture's centre, or its top-right corner, as the tileset says.
TEST_F(PackTilesTest, TileObjectsHangFromTheirTilesetsAlignmentPoint) {
    std::filesystem::copy_file(tiledFixture("tiles.png"), dir.file("tiles.png"));
    std::filesystem::copy_file(tiledFixture("more.png"), dir.file("more.png"));
    dir.write("aligned.tmx",
              "<map orientation=\"orthogonal\" width=\"4\" height=\"2\" tilewidth=\"8\" tileheight=\"8\">\n"
              " <tileset firstgid=\"1\" name=\"c\" tilewidth=\"8\" tileheight=\"8\" spacing=\"1\" margin=\"1\" "
              "objectalignment=\"center\"><image source=\"tiles.png\"/></tileset>\n"
              " <tileset firstgid=\"5\" name=\"m\" tilewidth=\"8\" tileheight=\"8\" objectalignment=\"topright\">"
              "<image source=\"more.png\"/></tileset>\n"
              " <layer name=\"L\" width=\"4\" height=\"2\"><data encoding=\"csv\">1,1,1,1,1,1,1,1</data></layer>\n"
              " <objectgroup name=\"o\">\n"
              "  <object id=\"1\" name=\"centred\" gid=\"2\" x=\"16\" y=\"8\" width=\"8\" height=\"8\"/>\n"
              "  <object id=\"2\" name=\"hung\" gid=\"6\" x=\"8\" y=\"0\" width=\"8\" height=\"8\"/>\n"
              " </objectgroup>\n</map>\n");
    const asset_writer::TILE_MAP map = readTileMap(import(dir.file("aligned.tmx")));
    ASSERT_EQ(map.objects.size(), 2u);
    // The map's frame puts Tiled's (16, 8) at the origin.
    const std::vector<zeq::VEC2> expected[] = {{{0, 0}, {8, 8}}, {{-12, 4}, {8, 8}}};
    for (unsigned i = 0; i < 2; ++i) {
        EXPECT_EQ(map.objects[i].typeObj, 1) << i;
        ASSERT_EQ(map.objects[i].points.size(), 2u) << i;
        for (unsigned p = 0; p < 2; ++p) {
            EXPECT_EQ(map.objects[i].points[p].x, expected[i][p].x) << map.objects[i].name << " point " << p;
            EXPECT_EQ(map.objects[i].points[p].y, expected[i][p].y) << map.objects[i].name << " point " << p;
        }
    }
}

// Groups nest layers: their offsets add up to each layer's, and layers
// keep the order they are drawn in; a class property gives one property a
// member, in both file forms.
TEST_F(PackTilesTest, GroupsAddTheirOffsetsToTheirLayersAndClassPropertiesGiveTheirMembers) {
    std::filesystem::copy_file(tiledFixture("tiles.png"), dir.file("tiles.png"));
    dir.write("groups.tmx",
              "<map orientation=\"orthogonal\" width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\">\n"
              " <properties><property name=\"spawn\" type=\"class\" propertytype=\"Point\"><properties>"
              "<property name=\"x\" type=\"int\" value=\"3\"/><property name=\"y\" type=\"int\" value=\"4\"/>"
              "</properties></property></properties>\n"
              " <tileset firstgid=\"1\" name=\"c\" tilewidth=\"8\" tileheight=\"8\" spacing=\"1\" margin=\"1\">"
              "<image source=\"tiles.png\"/></tileset>\n"
              " <group name=\"outer\" offsetx=\"2\" offsety=\"3\"><group name=\"inner\" offsetx=\"10\" offsety=\"20\">"
              "<layer name=\"deep\" offsetx=\"1\" offsety=\"1\" width=\"1\" height=\"1\"><data encoding=\"csv\">1</data>"
              "</layer></group></group>\n"
              " <layer name=\"top\" width=\"1\" height=\"1\"><data encoding=\"csv\">2</data></layer>\n</map>\n");
    dir.write("groups.json",
              "{\"orientation\": \"orthogonal\", \"width\": 1, \"height\": 1, \"tilewidth\": 8, \"tileheight\": 8,\n"
              " \"properties\": [{\"name\": \"spawn\", \"type\": \"class\", \"propertytype\": \"Point\","
              " \"value\": {\"x\": 3, \"y\": 4}}],\n"
              " \"tilesets\": [{\"firstgid\": 1, \"name\": \"c\", \"tilewidth\": 8, \"tileheight\": 8, \"spacing\": 1,"
              " \"margin\": 1, \"image\": \"tiles.png\"}],\n"
              " \"layers\": [{\"type\": \"group\", \"name\": \"outer\", \"offsetx\": 2, \"offsety\": 3, \"layers\": [\n"
              "   {\"type\": \"group\", \"name\": \"inner\", \"offsetx\": 10, \"offsety\": 20, \"layers\": [\n"
              "     {\"type\": \"tilelayer\", \"name\": \"deep\", \"offsetx\": 1, \"offsety\": 1, \"width\": 1,"
              " \"height\": 1, \"data\": [1]}]}]},\n"
              "  {\"type\": \"tilelayer\", \"name\": \"top\", \"width\": 1, \"height\": 1, \"data\": [2]}]}\n");
    for (const char* file : {"groups.tmx", "groups.json"}) {
        const std::string asset = import(dir.file(file), std::string(file) + ".tile");
        const asset_writer::TILE_MAP map = readTileMap(asset);
        ASSERT_EQ(map.layers.size(), 2u) << file;
        EXPECT_EQ(map.layers[0].placement.offsetX, 13) << file;
        EXPECT_EQ(map.layers[0].placement.offsetY, -24) << file;
        EXPECT_EQ(map.layers[0].tiles.at(0).idBrick, 0u) << file;
        EXPECT_EQ(map.layers[1].placement.offsetX, 0) << file;
        EXPECT_EQ(map.layers[1].tiles.at(0).idBrick, 1u) << file;
        ASSERT_EQ(map.properties.size(), 2u) << file;
        EXPECT_EQ(map.properties[0].name, "spawn.x") << file;
        EXPECT_EQ(map.properties[0].value, "3") << file;
        EXPECT_EQ(map.properties[0].typeProperty, 1) << file;
        EXPECT_EQ(map.properties[1].name, "spawn.y") << file;
        EXPECT_EQ(map.properties[1].owner, "map") << file;
    }
}

struct STAGGER_CASE {
    const char* name;
    const char* file;
    unsigned rows;
    unsigned rowPitch;
    bool oddRowsShifted;  // Tiled's rows 1, 3, ... (from the top) move right
    std::vector<std::uint32_t> gids;  // row by row from the top, 3 a row
};

void PrintTo(const STAGGER_CASE& c, std::ostream* out) { *out << c.name; }

const STAGGER_CASE kStaggered[] = {
    // Rows (8 + 4) / 2 apart, the odd ones shifted.
    {"hexagonal", "hex.tmx", 4, 6, true, {1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4}},
    // Rows 8 / 2 apart, the even ones shifted.
    {"staggered", "staggered.tmx", 5, 4, false, {1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 1, 1, 1}},
};

class PackTilesStaggerTest : public PACK_TILES_TEST, public ::testing::WithParamInterface<STAGGER_CASE> {};

// Each tile is found where Tiled draws it: column c of row r in the cell at
// (c * 8 + shift, r * pitch) from the map's top-left corner, 8 pixels
// square. Points a quarter of a tile left and right of each centre tell a
// shift of half a tile from none.
TEST_P(PackTilesStaggerTest, EveryTileIsPickedWhereTiledDrawsIt) {
    const STAGGER_CASE& c = GetParam();
    const std::string asset = import(tiledFixture(c.file));
    const asset_writer::TILE_MAP record = readTileMap(asset);
    EXPECT_EQ(record.header.typeMap, kShiftedRows);
    EXPECT_EQ(record.header.widthTile, kSide);
    EXPECT_EQ(record.header.heightTile, c.rowPitch);
    zeq::TILE* map = loadMap(asset, tiledFixture(""));
    ASSERT_NE(map, nullptr);
    frame();
    const TILED_GRID grid{3, c.rows, kSide, kSide, c.rowPitch, true, c.oddRowsShifted};
    const float quarter = kSide / 4.0f;
    for (unsigned r = 0; r < c.rows; ++r)
        for (unsigned col = 0; col < 3; ++col) {
            const zeq::VEC2 centre = grid.centre(col, r);
            for (const float dx : {-quarter, quarter}) {
                const zeq::VEC2 screen = screenOf(zeq::VEC2(centre.x + dx, centre.y));
                unsigned short brick = 0;
                const unsigned entry = map->getTileID(screen.x, screen.y, 0, &brick);
                EXPECT_EQ(entry, col * c.rows + (c.rows - 1 - r)) << "Tiled's tile (" << col << ", " << r << ") " << dx;
                EXPECT_EQ(brick, brickOfGid(c.gids[r * 3 + col])) << "Tiled's tile (" << col << ", " << r << ") " << dx;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Grids, PackTilesStaggerTest, ::testing::ValuesIn(kStaggered),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
