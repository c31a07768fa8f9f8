// What zeq-pack tiles does with maps it cannot hold or cannot read, run as
// a process on small maps written for each case: one line naming the file,
// the line or place and the feature, exit status 2, nothing on stdout and no
// output file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <zlib.h>

#include "run-pack.h"
#include "support/temp-dir.h"
#include "tiles-fixture.h"

namespace {

using namespace pack_test;

// Small builder functions put together TMX and JSON text, and a table pairs each such map with a
// part of the message it must cause. The parameterised test writes one map into a temporary folder
// already holding the fixture pictures, runs the tool there and compares the folder's names before
// and after. Two further tests use the same fixture without the table: one on the search for
// external tilesets, one on the limit on tiles. The expected messages hold line numbers, so the
// builders' line breaks and the table depend on each other.
constexpr int kExitFailure = 2;

// A 3x2 map of 8-pixel tiles with the fixtures' 4-tile sheet embedded on
// lines 3 to 5; `attributes` go on the <map> line (line 2), `body` from
// line 6 on.
std::string tmx(const std::string& attributes, const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<map width=\"3\" height=\"2\" tilewidth=\"8\" tileheight=\"8\" " + attributes + ">\n"
           " <tileset firstgid=\"1\" name=\"colours\" tilewidth=\"8\" tileheight=\"8\" spacing=\"1\" margin=\"1\">\n"
           "  <image source=\"tiles.png\"/>\n"
           " </tileset>\n" + body + "</map>\n";
}

// Must stay above kBadMaps, as kGround must: globals of one file are initialised from top to
// bottom, and the table's rows read both strings while they are being built.
const std::string kOrthogonal = "orientation=\"orthogonal\"";

// Wraps a whole <data> element, so a case can choose its encoding or damage it. The size is fixed
// at the 3x2 of tmx(); a layer of another size has to be written out by hand.
std::string layer(const std::string& data, const std::string& name = "Ground") {
    return " <layer name=\"" + name + "\" width=\"3\" height=\"2\">\n  " + data + "\n </layer>\n";
}

// Takes the global ids row by row from the top, three a row, so the value at index 4 is tile (4 %
// 3, 4 / 3) = (1, 1). The number of values is not checked here, which lets cases pass five or
// seven.
std::string csvLayer(const std::string& values, const std::string& name = "Ground") {
    return layer("<data encoding=\"csv\">" + values + "</data>", name);
}

const std::string kGround = csvLayer("1,2,0,3,4,1");

// The same map in JSON, its layers given.
std::string json(const std::string& layers, const std::string& more = "") {
    // `layers` goes inside the array, and an empty string leaves the array empty. `more` follows
    // the closed array, so it must begin with a comma. It may repeat an earlier key: the case with
    // "width": "three" expects the later value to be the one that counts.
    return "{\"orientation\": \"orthogonal\", \"width\": 3, \"height\": 2, \"tilewidth\": 8, \"tileheight\": 8,\n"
           " \"tilesets\": [{\"firstgid\": 1, \"name\": \"colours\", \"tilewidth\": 8, \"tileheight\": 8, \"spacing\": 1,"
           " \"margin\": 1, \"image\": \"tiles.png\"}],\n \"layers\": [" + layers + "]" + more + "}\n";
}

// One row of the table: a map to write and the complaint it must cause.
struct BAD_MAP {
    // Becomes the end of the test's name, where GoogleTest accepts only letters, digits and
    // underscores and wants no duplicates.
    const char* name;
    const char* file;      // the map's name in the test's folder
    // An owning string, unlike its neighbours, because tmx() and json() return temporaries that a
    // pointer would outlive.
    std::string contents;
    // Starts with the map's name and may stop short of the line's end, leaving the rest of the
    // wording free.
    const char* message;   // a part of the one line printed after "zeq-pack: "
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name as the parameter,
// not a dump of the struct.
void PrintTo(const BAD_MAP& c, std::ostream* out) { *out << c.name; }

// Flip and rotation flags sit in the top bits of a global id: 2147483652 is 2^31 + 4 and 268435457
// is 2^28 + 1. The engine counts rows from the bottom, so with 2 rows Tiled's even row 0 is the
// engine's row 1, while the odd row is its row 0; halfPixelRows uses the odd index and fails only
// on its pitch, (8 + 3) / 2. The base64 of 8 bytes holds two 4-byte ids where six need 24. In
// overlappingTilesets, first id 3 falls within the sheet's 1 to 4.
const BAD_MAP kBadMaps[] = {
    // what the engine's tile maps cannot hold
    {"isometric", "map.tmx", tmx("orientation=\"isometric\"", kGround),
     "map.tmx:2: isometric (diamond) maps are not kept"},
    {"flippedTile", "map.tmx", tmx(kOrthogonal, kGround + csvLayer("1,2,0,3,2147483652,1", "Walls")),
     "map.tmx:9: layer 'Walls', tile (1, 1): a flipped or rotated tile is not kept"},
    {"rotatedHexTile", "map.tmx", tmx(kOrthogonal, csvLayer("268435457,2,0,3,4,1")),
     "map.tmx:6: layer 'Ground', tile (0, 0): a flipped or rotated tile"},
    {"imageLayer", "map.tmx", tmx(kOrthogonal, kGround + " <imagelayer name=\"Sky\"><image source=\"tiles.png\"/></imagelayer>\n"),
     "map.tmx:9: imagelayer 'Sky': image layers are not kept"},
    {"infiniteMap", "map.tmx",
     tmx(kOrthogonal + " infinite=\"1\"",
         layer("<data encoding=\"csv\"><chunk x=\"0\" y=\"0\" width=\"16\" height=\"16\">1</chunk></data>")),
     "map.tmx:2: infinite maps (stored in chunks) are not read"},
    {"chunksInAFiniteMap", "map.tmx",
     tmx(kOrthogonal, layer("<data encoding=\"csv\"><chunk x=\"0\" y=\"0\" width=\"16\" height=\"16\">1</chunk></data>")),
     "map.tmx:6: layer 'Ground': an infinite map's chunks are not read"},
    {"infiniteJsonMap", "map.json", json("", ", \"infinite\": true"), "map.json: infinite maps"},
    {"chunksInJson", "map.json", json("{\"type\": \"tilelayer\", \"name\": \"Ground\", \"chunks\": []}"),
     "map.json: layers[0] 'Ground': an infinite map's chunks are not read"},
    {"imageLayerInJson", "map.json", json("{\"type\": \"imagelayer\", \"name\": \"Sky\"}"),
     "map.json: layers[0] 'Sky': image layers are not kept"},
    {"staggeredColumns", "map.tmx", tmx("orientation=\"hexagonal\" staggeraxis=\"x\" staggerindex=\"odd\"", kGround),
     "map.tmx:2: a hexagonal map staggered along x (shifted columns) is not kept"},
    {"staggerOfTheWrongRows", "map.tmx", tmx("orientation=\"staggered\" staggeraxis=\"y\" staggerindex=\"even\"", kGround),
     "map.tmx:2: a staggered map with stagger index 'even' and 2 rows shifts the rows the engine leaves in place"},
    {"halfPixelRows", "map.tmx",
     tmx("orientation=\"hexagonal\" staggeraxis=\"y\" staggerindex=\"odd\" hexsidelength=\"3\"", kGround),
     "map.tmx:2: the rows lie 11/2 pixels apart"},
    {"textObject", "map.tmx",
     tmx(kOrthogonal, kGround + " <objectgroup name=\"Signs\">\n  <object id=\"4\" name=\"label\" x=\"1\" y=\"1\">"
                                "<text>Hi</text></object>\n </objectgroup>\n"),
     "map.tmx:10: object 'label': text objects are not kept"},
    {"turnedEllipse", "map.tmx",
     tmx(kOrthogonal, kGround + " <objectgroup name=\"Pools\">\n  <object id=\"5\" x=\"1\" y=\"1\" width=\"4\" "
                                "height=\"2\" rotation=\"30\"><ellipse/></object>\n </objectgroup>\n"),
     "map.tmx:10: object #5: a turned ellipse cannot be kept"},
    {"templateObject", "map.tmx",
     tmx(kOrthogonal, kGround + " <objectgroup name=\"Things\">\n  <object id=\"6\" template=\"crate.tx\" x=\"1\" "
                                "y=\"1\"/>\n </objectgroup>\n"),
     "map.tmx:10: object #6: objects from templates are not read"},
    {"colourKey", "map.tmx",
     "<map orientation=\"orthogonal\" width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\">\n"
     " <tileset firstgid=\"1\" name=\"keyed\" tilewidth=\"8\" tileheight=\"8\">\n"
     "  <image source=\"tiles.png\" trans=\"ff00ff\"/>\n </tileset>\n</map>\n",
     "map.tmx:3: image 'tiles.png': a transparent colour key is not kept"},
    {"fillModeOtherThanStretching", "map.tmx",
     "<map orientation=\"orthogonal\" width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\">\n"
     " <tileset firstgid=\"1\" name=\"fitted\" tilewidth=\"8\" tileheight=\"8\" tilerendersize=\"grid\" "
     "fillmode=\"preserve-aspect-fit\">\n  <image source=\"tiles.png\"/>\n </tileset>\n</map>\n",
     "map.tmx:2: tileset 'fitted': the fill mode 'preserve-aspect-fit' is not kept"},
    {"unknownObjectAlignment", "map.tmx",
     "<map orientation=\"orthogonal\" width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\">\n"
     " <tileset firstgid=\"1\" name=\"odd\" tilewidth=\"8\" tileheight=\"8\" spacing=\"1\" margin=\"1\" "
     "objectalignment=\"sideways\">\n  <image source=\"tiles.png\"/>\n </tileset>\n"
     " <layer name=\"L\"><data encoding=\"csv\">1</data></layer>\n"
     " <objectgroup name=\"o\"><object id=\"1\" gid=\"1\" x=\"0\" y=\"8\" width=\"8\" height=\"8\"/></objectgroup>\n</map>\n",
     "map.tmx:2: tileset 'odd': unknown object alignment 'sideways'"},
    // what cannot be read
    {"brokenXml", "map.tmx", tmx(kOrthogonal, " <layer name=\"Ground\">\n  <data encoding=\"csv\">1,2</dat>\n"),
     "map.tmx:7: broken XML"},
    {"notAMap", "map.tmx", "<tileset name=\"alone\"/>\n", "map.tmx:1: the document is <tileset>, not <map>"},
    {"brokenJson", "map.json", "{\"width\": 3,\n \"height\": }\n", "map.json:2: broken JSON"},
    {"numberPastEveryDouble", "map.json", json("", ", \"margin\": 7e999"), "map.json: broken JSON"},
    {"jsonOfTheWrongType", "map.json", json("", ", \"width\": \"three\""), "map.json: width is not a whole number"},
    {"missingTileset", "map.tmx",
     "<map orientation=\"orthogonal\" width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\">\n"
     " <tileset firstgid=\"1\" source=\"gone.tsx\"/>\n</map>\n",
     "map.tmx:2: tileset 'gone.tsx': no such tileset file"},
    {"missingPicture", "map.tmx",
     "<map orientation=\"orthogonal\" width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\">\n"
     " <tileset firstgid=\"1\" name=\"lost\" tilewidth=\"8\" tileheight=\"8\">\n"
     "  <image source=\"gone.png\"/>\n </tileset>\n <layer name=\"L\"><data encoding=\"csv\">1</data></layer>\n</map>\n",
     "map.tmx:3: image 'gone.png': no such picture"},
    {"pictureThatWillNotDecode", "map.tmx",
     "<map orientation=\"orthogonal\" width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\">\n"
     " <tileset firstgid=\"1\" name=\"broken\" tilewidth=\"8\" tileheight=\"8\">\n"
     "  <image source=\"broken.png\"/>\n </tileset>\n <layer name=\"L\"><data encoding=\"csv\">1</data></layer>\n</map>\n",
     "map.tmx:3: image 'broken.png': cannot read it as PNG"},
    {"otherPictureThatWillNotDecode", "map.tmx",
     "<map orientation=\"orthogonal\" width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\">\n"
     " <tileset firstgid=\"1\" name=\"broken\" tilewidth=\"8\" tileheight=\"8\">\n"
     "  <image source=\"broken.jpg\"/>\n </tileset>\n <layer name=\"L\"><data encoding=\"csv\">1</data></layer>\n</map>\n",
     "map.tmx:3: image 'broken.jpg': cannot read it as a picture"},
    {"csvTooShort", "map.tmx", tmx(kOrthogonal, csvLayer("1,2,0,3,4")),
     "map.tmx:6: layer 'Ground': the data holds 5 tiles; the layer has 6"},
    {"csvTooLong", "map.tmx", tmx(kOrthogonal, csvLayer("1,2,0,3,4,1,1")),
     "map.tmx:6: layer 'Ground': the data holds more than the layer's 6 tiles"},
    {"base64TooShort", "map.tmx", tmx(kOrthogonal, layer("<data encoding=\"base64\">AQAAAAIAAAA=</data>")),
     "map.tmx:6: layer 'Ground': the data holds 8 bytes; 6 tiles need 24"},
    {"xmlTilesTooFew", "map.tmx", tmx(kOrthogonal, layer("<data><tile gid=\"1\"/></data>")),
     "map.tmx:6: layer 'Ground': the data holds 1 tiles; the layer has 6"},
    {"jsonDataTooShort", "map.json", json("{\"type\": \"tilelayer\", \"name\": \"Ground\", \"data\": [1, 2]}"),
     "map.json: layers[0] 'Ground': the data holds 2 tiles; the layer has 6"},
    {"damagedZlib", "map.tmx",
     tmx(kOrthogonal, layer("<data encoding=\"base64\" compression=\"zlib\">eJxjZGBgYGKAAAAAAAAA</data>")),
     "map.tmx:6: layer 'Ground': the compressed data"},
    {"zstd", "map.tmx", tmx(kOrthogonal, layer("<data encoding=\"base64\" compression=\"zstd\">AAAA</data>")),
     "map.tmx:6: layer 'Ground': layer data compression 'zstd' is not read"},
    {"notBase64", "map.tmx", tmx(kOrthogonal, layer("<data encoding=\"base64\">AQ!A</data>")),
     "map.tmx:6: layer 'Ground': the base64 data holds '!'"},
    {"tileIdPastEveryTileset", "map.tmx", tmx(kOrthogonal, csvLayer("1,2,0,3,4,9")),
     "map.tmx:6: layer 'Ground', tile (2, 1): tile id 9 is past every tileset of the map"},
    {"overlappingTilesets", "map.tmx",
     tmx(kOrthogonal, " <tileset firstgid=\"3\" source=\"more.tsx\"/>\n" + kGround),
     "map.tmx:6: tileset 'more.tsx': its first id 3 falls among the ids of map.tmx:3: tileset 'colours'"},
    {"layerOfAnotherSize", "map.tmx",
     tmx(kOrthogonal, " <layer name=\"Ground\" width=\"2\" height=\"2\">\n  <data encoding=\"csv\">1,1,1,1</data>\n </layer>\n"),
     "map.tmx:6: layer 'Ground': the layer is 2x2 tiles, the map 3x2"},
    {"numberThatIsNot", "map.tmx", "<map orientation=\"orthogonal\" width=\"x3\" height=\"2\"/>\n",
     "map.tmx:1: <map> width 'x3' is not a whole number"},
    {"noLayer", "map.tmx", tmx(kOrthogonal, ""), "map.tmx:2: the map has no tile layer"},
};

// Serves both the table's TEST_P and the plain TEST_F tests below. The latter have no parameter,
// so GetParam() must not be called from SetUp() or from them.
class PackTilesErrorTest : public ::testing::TestWithParam<BAD_MAP> {
protected:
    // Maps name their pictures and tilesets relative to themselves, so the files have to lie
    // beside the map. The names gone.tsx and gone.png are used for missing files and must not be
    // added here. A copy that fails throws, which fails the test before the tool runs.
    void SetUp() override {
        std::filesystem::copy_file(tiledFixture("tiles.png"), dir.file("tiles.png"));
        std::filesystem::copy_file(tiledFixture("broken.png"), dir.file("broken.png"));
        std::filesystem::copy_file(tiledFixture("broken.jpg"), dir.file("broken.jpg"));
        std::filesystem::copy_file(tiledFixture("more.tsx"), dir.file("more.tsx"));
        std::filesystem::copy_file(tiledFixture("more.png"), dir.file("more.png"));
    }

    // Names at the top level of the folder, in a set because directory_iterator gives no fixed
    // order and two listings must compare equal.
    std::set<std::string> listing() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            names.insert(entry.path().filename().string());
        return names;
    }

    // GoogleTest builds a new fixture object for each test, so every case starts from its own
    // TEMP_DIR.
    test_support::TEMP_DIR dir;
};

TEST_P(PackTilesErrorTest, OneLineNamingFileAndPlaceStatusTwoAndNothingWritten) {
    const BAD_MAP& c = GetParam();
    dir.write(c.file, c.contents);
    // Taken after the map is written and before the run; any earlier, the map itself would count
    // as a change.
    const std::set<std::string> before = listing();
    // The map is passed by its bare name with the folder given separately, which is why the
    // expected messages begin with "map.tmx" and not with a full path.
    const RUN run = runPack({"tiles", "out.tile", c.file}, dir.path());
    EXPECT_EQ(run.status, kExitFailure) << describe(run);
    EXPECT_EQ(run.err.find("zeq-pack: "), 0u) << describe(run);
    EXPECT_NE(run.err.find(std::string("zeq-pack: ") + c.message), std::string::npos)
        << "expected \"" << c.message << "\"\n" << describe(run);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << "one line\n" << describe(run);
    EXPECT_EQ(run.out, "");
    // Comparing whole listings catches a leftover under any name, not just out.tile.
    EXPECT_EQ(listing(), before) << "the folder changed";
}

// Has to follow kBadMaps, whose rows are copied when this is initialised.
INSTANTIATE_TEST_SUITE_P(Table, PackTilesErrorTest, ::testing::ValuesIn(kBadMaps),
                         [](const auto& info) { return std::string(info.param.name); });

// External tilesets are looked for next to the map, then in --tileset-dir,
// and a folder that does not exist is named.
TEST_F(PackTilesErrorTest, TilesetsAreFoundInTheTilesetFolderAndAMissingFolderIsNamed) {
    std::filesystem::create_directory(dir.file("sets"));
    // The copy gets a new name because SetUp() already put more.tsx beside the map; under that
    // name the first run would find it without the option.
    std::filesystem::copy_file(tiledFixture("more.tsx"), dir.file("sets/extra.tsx"));
    // Leaves more.png only in sets/, beside the copied tileset, so the successful run cannot take
    // it from the map's folder.
    std::filesystem::rename(dir.file("more.png"), dir.file("sets/more.png"));
    dir.write("map.tmx",
              "<map orientation=\"orthogonal\" width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\">\n"
              " <tileset firstgid=\"1\" source=\"extra.tsx\"/>\n"
              " <layer name=\"L\"><data encoding=\"csv\">2</data></layer>\n</map>\n");
    const RUN missing = runPack({"tiles", "out.tile", "map.tmx"}, dir.path());
    EXPECT_EQ(missing.status, kExitFailure) << describe(missing);
    EXPECT_NE(missing.err.find("map.tmx:2: tileset 'extra.tsx': no such tileset file"), std::string::npos)
        << describe(missing);
    const RUN found = runPack({"tiles", "out.tile", "map.tmx", "--tileset-dir", "sets"}, dir.path());
    ASSERT_EQ(found.status, 0) << describe(found);
    // The layer's single id 2, less the first id 1, is brick 1.
    EXPECT_EQ(readTileMap(dir.file("out.tile")).layers.at(0).tiles.at(0).idBrick, 1u);
    // Writes to another name, since out.tile exists from the successful run and could not show
    // that this one wrote nothing.
    const RUN noFolder = runPack({"tiles", "out2.tile", "map.tmx", "--tileset-dir", "nowhere"}, dir.path());
    EXPECT_EQ(noFolder.status, kExitFailure) << describe(noFolder);
    EXPECT_NE(noFolder.err.find("--tileset-dir 'nowhere': no such folder"), std::string::npos) << describe(noFolder);
    EXPECT_FALSE(std::filesystem::exists(dir.file("out2.tile")));
}

// Standard base64 of `bytes`, padded.
std::string base64(const std::vector<unsigned char>& bytes) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Packs three bytes into 24 bits, the first one highest, with zeros for bytes past the
        // end. For 1, 0, 0 this is 0x010000, whose 6-bit groups 0, 16, 0, 0 give "AQAA".
        const unsigned n = bytes[i] << 16 | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0) |
                           (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        out += kAlphabet[n >> 18 & 63];
        out += kAlphabet[n >> 12 & 63];
        // A last group of two bytes ends in one '=', a group of one byte in two. The eight bytes 1
        // 0 0 0 2 0 0 0 come out as "AQAAAAIAAAA=", the text used by the base64TooShort case.
        out += i + 1 < bytes.size() ? kAlphabet[n >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
    }
    return out;
}

// Layers that inflate from a few kilobytes each: a map's layers may hold
// 2^24 tiles together, so the third empty layer of 2400 x 2400 is refused
// before its data is read.
TEST_F(PackTilesErrorTest, TheLayersOfAMapHoldAtMostSoManyTilesTogether) {
    // One layer has 2400 * 2400 = 5,760,000 tiles. Two make 11,520,000 and fit under 16,777,216;
    // the third brings 17,280,000. The map text below spells out 2400 again, so the two must
    // change together.
    constexpr unsigned kSide = 2400;
    // Four bytes for each tile's id, all 0, which means an empty cell; about 23 MB that compresses
    // very well.
    const std::vector<unsigned char> zeros(std::size_t{kSide} * kSide * 4, 0);
    std::vector<unsigned char> packed(compressBound(zeros.size()));
    // Goes in as the buffer's capacity and comes back as the length really written, so the buffer
    // must be cut to it before encoding, or the unused tail would be encoded too.
    uLongf packedSize = packed.size();
    ASSERT_EQ(compress2(packed.data(), &packedSize, zeros.data(), zeros.size(), Z_BEST_COMPRESSION), Z_OK);
    packed.resize(packedSize);
    const std::string empty = "<data encoding=\"base64\" compression=\"zlib\">" + base64(packed) + "</data>";
    std::string map = "<map orientation=\"orthogonal\" width=\"2400\" height=\"2400\" tilewidth=\"8\" tileheight=\"8\">\n";
    for (const char* name : {"one", "two", "three"})
        map += " <layer name=\"" + std::string(name) + "\" width=\"2400\" height=\"2400\">" + empty + "</layer>\n";
    dir.write("big.tmx", map + "</map>\n");
    const RUN run = runPack({"tiles", "out.tile", "big.tmx"}, dir.path());
    EXPECT_EQ(run.status, kExitFailure) << describe(run);
    // Compares the whole of stderr, so this also proves that a single line was printed and that
    // the first two layers drew no complaint.
    EXPECT_EQ(run.err, "zeq-pack: big.tmx:4: layer 'three': the map's layers hold more than 16777216 tiles together\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.tile")));
}

}  // namespace
