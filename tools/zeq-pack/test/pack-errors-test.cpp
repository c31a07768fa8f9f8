// What zeq-pack does with bad arguments and bad inputs, run as a process:
// one line on stderr that names the argument and says what is wrong, exit
// status 2, nothing on stdout, and the folder exactly as it was: no output
// file and no temporary file left behind, an existing output untouched.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "asset-writer/asset-writer.h"
#include "run-pack.h"
#include "support/temp-dir.h"
#include "test-fonts.h"
#include "test-pictures.h"

namespace {

using namespace pack_test;

constexpr int kExitFailure = 2;
// The side of frame.png; sheet.png is twice as wide and high. The expected messages for --grid
// spell out the resulting 32x32 sheet and its upper limit of 32, so a change here has to be
// carried into the table.
constexpr unsigned kSide = 16;
// One more vertex than 16-bit indices reach, in triangles of their own.
constexpr unsigned kTooManyVertices = 65538;
// Past DejaVuSans' table directory, short of its tables.
constexpr std::size_t kCutFontBytes = 3000;

// One refused command line. The name doubles as the test's name, so it may hold only letters,
// digits and underscores, and no two rows may share one.
struct BAD_CASE {
    const char* name;
    // The words after the program name, with files given relative to the test's folder. An empty
    // list runs the program without a command.
    std::vector<std::string> arguments;
    // Chosen long enough to tell this refusal from its neighbours, yet it may leave out the start
    // or the end of the line.
    const char* message;  // a part of the one line printed
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of BAD_CASE. It makes
// a failing case show its name where the default would dump the struct's raw bytes.
void PrintTo(const BAD_CASE& c, std::ostream* out) { *out << c.name; }

// The files named here come from SetUp(), except those that are meant to be missing. Many rows sit
// just past a limit: 257 for a height of at most 256, a name of 32 characters where 31 fit,
// --count 5 for the four cells of a 2x2 grid, 3x2 on a sheet 32 pixels wide, which 3 does not
// divide. A row should have one fault only, or the message may come from another check than the
// one it is for. Rows on frame ranges repeat --frame, so that 0-1 exist and 0-2 is outside.
const BAD_CASE kBadCases[] = {
    // inputs
    {"missingFrame", {"sprite", "out.spt", "--frame", "missing.png"}, "--frame 'missing.png': no such file"},
    {"frameIsNoPng", {"sprite", "out.spt", "--frame", "text.png"}, "--frame 'text.png': cannot read it as PNG"},
    {"frameIsAFolder", {"sprite", "out.spt", "--frame", "folder"}, "--frame 'folder': not a file"},
    {"missingSheet",
     {"sprite", "out.spt", "--sheet", "missing.png", "--grid", "2x2"},
     "--sheet 'missing.png': no such file"},
    {"missingModel", {"mesh", "out.msh", "missing.obj"}, "missing.obj: no such file"},
    {"modelIsNoModel", {"mesh", "out.msh", "text.png"}, "text.png: cannot import it"},
    {"modelTooLarge",
     {"mesh", "out.msh", "large.obj"},
     "large.obj: 65538 vertices and 65538 indices; a frame holds at most 65536"},
    {"missingInfoFile", {"info", "missing.spt"}, "missing.spt: no such file"},
    {"infoOfAPicture", {"info", "frame.png"}, "frame.png: not an asset file"},
    {"infoOfACutAsset", {"info", "cut.spt"}, "cut.spt: frame 0's positions is cut short"},
    {"missingFont", {"font", "out.fnt", "missing.ttf", "--height", "32"}, "missing.ttf: no such file"},
    {"fontIsAFolder", {"font", "out.fnt", "folder", "--height", "32"}, "folder: not a file"},
    {"fontIsText",
     {"font", "out.fnt", "text.ttf", "--height", "32"},
     "text.ttf: table directory: not a TrueType font"},
    {"fontCutShort",
     {"font", "out.fnt", "cut.ttf", "--height", "32"},
     "cut.ttf: table 'GPOS': lies past the end of the file"},
    {"fontWithoutTables",
     {"font", "out.fnt", "no-tables.ttf", "--height", "32"},
     "no-tables.ttf: table 'head': missing"},
    {"fontWithBrokenGlyphs",
     {"font", "out.fnt", "broken-glyphs.ttf", "--height", "32"},
     "broken-glyphs.ttf: table 'glyf': glyph 0 places a component by matching points"},
    // --height and --chars
    {"heightMissing", {"font", "out.fnt", kDejaVuSans}, "--height is required"},
    {"heightZero", {"font", "out.fnt", kDejaVuSans, "--height", "0"}, "--height '0': '0' is not a number above 0"},
    {"heightWord", {"font", "out.fnt", kDejaVuSans, "--height", "tall"}, "--height 'tall': 'tall' is not a number"},
    {"heightTooTall",
     {"font", "out.fnt", kDejaVuSans, "--height", "257"},
     "--height '257': letters are 1 to 256 pixels high"},
    {"heightBelowOnePixel",
     {"font", "out.fnt", kDejaVuSans, "--height", "0.5"},
     "--height '0.5': letters are 1 to 256 pixels high"},
    {"charsPastLastSlot",
     {"font", "out.fnt", kDejaVuSans, "--height", "32", "--chars", "32-126,160-255"},
     "--chars '32-126,160-255': '255' is not a whole number from 30 to 254"},
    {"charsBelowBaked",
     {"font", "out.fnt", kDejaVuSans, "--height", "32", "--chars", "0-126"},
     "--chars '0-126': '0' is not a whole number from 30 to 254"},
    {"charsBackwards",
     {"font", "out.fnt", kDejaVuSans, "--height", "32", "--chars", "90-65"},
     "--chars '90-65': '90-65': FIRST is above LAST"},
    {"charsEmptyPiece",
     {"font", "out.fnt", kDejaVuSans, "--height", "32", "--chars", "65-90,,97"},
     "--chars '65-90,,97': an empty range between commas"},
    {"charsEmpty", {"font", "out.fnt", kDejaVuSans, "--height", "32", "--chars", ""}, "--chars '': expected FIRST-LAST"},
    {"charsWords",
     {"font", "out.fnt", kDejaVuSans, "--height", "32", "--chars", "A-Z"},
     "--chars 'A-Z': 'A' is not a whole number from 30 to 254"},
    // --anim
    {"animFieldsMissing",
     {"sprite", "out.spt", "--frame", "frame.png", "--anim", "walk:0-0"},
     "--anim 'walk:0-0': expected NAME:FIRST-LAST:INTERVAL:MODE"},
    {"animFieldsTooMany",
     {"sprite", "out.spt", "--frame", "frame.png", "--anim", "w:0-0:1:loop:wave.ps:scale.vs:x"},
     "--anim 'w:0-0:1:loop:wave.ps:scale.vs:x': expected"},
    {"animNameEmpty",
     {"sprite", "out.spt", "--frame", "frame.png", "--anim", ":0-0:1:loop"},
     "the name must have 1 to 31 characters"},
    {"animNameTooLong",
     {"sprite", "out.spt", "--frame", "frame.png", "--anim", std::string(32, 'n') + ":0-0:1:loop"},
     "the name must have 1 to 31 characters"},
    {"animNameTwice",
     {"sprite", "out.spt", "--frame", "frame.png", "--anim", "w:0-0:1:loop", "--anim", "w:0-0:2:loop"},
     "--anim 'w:0-0:2:loop': a second animation named 'w'"},
    {"animRangeNoDash",
     {"sprite", "out.spt", "--frame", "frame.png", "--anim", "w:0:1:loop"},
     "expected a frame range FIRST-LAST"},
    {"animRangeNotNumbers",
     {"sprite", "out.spt", "--frame", "frame.png", "--anim", "w:a-b:1:loop"},
     "'a' is not a whole number"},
    {"animRangeBackwards",
     {"sprite", "out.spt", "--frame", "frame.png", "--frame", "frame.png", "--anim", "w:1-0:1:loop"},
     "FIRST is above LAST"},
    {"animRangeOutsideFrames",
     {"sprite", "out.spt", "--frame", "frame.png", "--frame", "frame.png", "--anim", "w:0-2:1:loop"},
     "--anim 'w:0-2:1:loop': frames 0-2 are outside the asset's frames 0-1"},
    {"animRangeOutsideMesh",
     {"mesh", "out.msh", "cube.obj", "--anim", "w:0-1:1:loop"},
     "frames 0-1 are outside the asset's frames 0-0"},
    {"animIntervalNegative",
     {"sprite", "out.spt", "--frame", "frame.png", "--anim", "w:0-0:-1:loop"},
     "'-1' is not a number of 0 or more"},
    {"animIntervalWord",
     {"sprite", "out.spt", "--frame", "frame.png", "--anim", "w:0-0:fast:loop"},
     "'fast' is not a number of 0 or more"},
    {"animModeUnknown",
     {"sprite", "out.spt", "--frame", "frame.png", "--anim", "w:0-0:1:spin"},
     "unknown play mode 'spin' (one of paused, once, loop"},
    {"animStageUnknown",
     {"sprite", "out.spt", "--frame", "frame.png", "--anim", "w:0-0:1:loop:glitter.ps"},
     "no built-in stage 'glitter.ps'"},
    {"animVertexStageFirst",
     {"sprite", "out.spt", "--frame", "frame.png", "--anim", "w:0-0:1:loop:scale.vs"},
     "'scale.vs' is a vertex stage"},
    {"animPixelStageSecond",
     {"sprite", "out.spt", "--frame", "frame.png", "--anim", "w:0-0:1:loop:wave.ps:tint.ps"},
     "'tint.ps' is a pixel stage"},
    // sheets and sizes
    {"gridUneven",
     {"sprite", "out.spt", "--sheet", "sheet.png", "--grid", "3x2"},
     "--grid '3x2': the 32x32 sheet does not split into equal cells"},
    {"gridNoX", {"sprite", "out.spt", "--sheet", "sheet.png", "--grid", "2"}, "--grid '2': expected WIDTHxHEIGHT"},
    {"gridZero",
     {"sprite", "out.spt", "--sheet", "sheet.png", "--grid", "0x2"},
     "--grid '0x2': '0' is not a whole number from 1 to 32"},
    {"gridMissing", {"sprite", "out.spt", "--sheet", "sheet.png"}, "--sheet: needs --grid CxR"},
    {"gridWithoutSheet",
     {"sprite", "out.spt", "--frame", "frame.png", "--grid", "2x2"},
     "--grid: only goes with --sheet"},
    {"countTooLarge",
     {"sprite", "out.spt", "--sheet", "sheet.png", "--grid", "2x2", "--count", "5"},
     "--count '5': '5' is not a whole number from 1 to 4"},
    {"countWithoutSheet",
     {"sprite", "out.spt", "--frame", "frame.png", "--count", "1"},
     "--count: only goes with --sheet"},
    {"depthUnknown",
     {"sprite", "out.spt", "--frame", "frame.png", "--embed", "--depth", "5"},
     "--depth '5': the depth is 8, 4 or 3"},
    {"depthWithoutEmbed",
     {"sprite", "out.spt", "--frame", "frame.png", "--depth", "4"},
     "--depth: only goes with --embed"},
    {"sizeZero",
     {"sprite", "out.spt", "--frame", "frame.png", "--size", "0x4"},
     "--size '0x4': '0' is not a number above 0"},
    {"sizeNoX", {"sprite", "out.spt", "--frame", "frame.png", "--size", "4"}, "--size '4': expected WIDTHxHEIGHT"},
    {"scaleNegative", {"mesh", "out.msh", "cube.obj", "--scale", "-1"}, "--scale '-1': '-1' is not a number above 0"},
    // the command line itself
    {"framesAndSheet",
     {"sprite", "out.spt", "--frame", "frame.png", "--sheet", "sheet.png", "--grid", "2x2"},
     "sprite: give either --frame files or one --sheet"},
    {"noPictures", {"sprite", "out.spt"}, "sprite: give either --frame files or one --sheet"},
    {"unknownOption", {"sprite", "out.spt", "--frame", "frame.png", "--bogus"}, "--bogus"},
    {"noOut", {"sprite", "--frame", "frame.png"}, "OUT is required"},
    {"noModel", {"mesh", "out.msh"}, "MODEL is required"},
    {"unknownCommand", {"pack", "out.spt"}, "pack"},
    {"noCommand", {}, "give a command: sprite, mesh, font, particle, tiles or info"},
    // where the output goes
    {"outInMissingFolder",
     {"sprite", "nowhere/out.spt", "--frame", "frame.png"},
     "nowhere/out.spt: cannot write beside it"},
    {"outIsAFolder", {"sprite", "folder", "--frame", "frame.png"}, "folder: is a folder, not a file to write"},
    // the atlas beside a font may not be written without the font, nor the font without it
    {"fontOutIsAFolder",
     {"font", "folder", kDejaVuSans, "--height", "8"},
     "folder: is a folder, not a file to write"},
    {"fontAtlasIsAFolder",
     {"font", "atlas.fnt", kDejaVuSans, "--height", "8"},
     "atlas.fnt.png: is a folder, not a file to write"},
    {"fontOutWithMark",
     {"font", "a#b.fnt", kDejaVuSans, "--height", "8"},
     "a#b.fnt: a texture file name with '#' would be read as a mark"},
};

// Fills a folder with sound inputs and with inputs broken in one way each. GoogleTest builds a new
// fixture object for each test, so the files are written afresh and no test sees what another one
// left.
class PackErrorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sound pictures. Rows about options use them so that the refusal comes from the
        // option and not from the picture; split 2x2, the sheet has cells of the same size as the
        // frame.
        writePng(dir.file("frame.png"), kSide, kSide, halves(kRed, kBlue, kSide));
        writePng(dir.file("sheet.png"), 2 * kSide, 2 * kSide, halves(kRed, kBlue, 2 * kSide));
        // A PNG by name only. It serves as a bad picture and, in the mesh command, as a model that
        // cannot be imported.
        dir.write("text.png", "not a picture\n");
        std::filesystem::create_directory(dir.file("folder"));
        // A folder under the name that the font command gives the atlas of atlas.fnt. OUT itself
        // is free there, so the refusal has to come from the second output.
        std::filesystem::create_directory(dir.file("atlas.fnt.png"));
        dir.write("text.ttf", "not a font\n");
        // The three damaged fonts fail at different depths: a table that runs past the end of the
        // file, a required table that is absent, and glyph data that cannot be used.
        writeCutFont(dir.file("cut.ttf"), kCutFontBytes);
        writeFontWithoutTables(dir.file("no-tables.ttf"));
        writeFontWithBrokenGlyphs(dir.file("broken-glyphs.ttf"));
        // The model gets a short name, but its material file keeps its own, since an OBJ file
        // refers to its material library by file name.
        std::filesystem::copy_file(std::string(PACK_TEST_DATA) + "/two-colour-cube.obj", dir.file("cube.obj"));
        std::filesystem::copy_file(std::string(PACK_TEST_DATA) + "/two-colour-cube.mtl",
                                   dir.file("two-colour-cube.mtl"));
        writeLargeModel(dir.file("large.obj"));
        // Kept with the inputs because `info` must open it as an asset before it can find the cut.
        writeCutAsset(dir.file("cut.spt"));
    }

    // Triangles that share no corner, so no vertex can be merged away.
    static void writeLargeModel(const std::string& path) {
        // Column v % 256 and row v / 256 together give every vertex a place of its own: vertex 0
        // lies at 0 0, vertex 257 at 1 1, vertex 65537 at 1 256. The third coordinate only takes
        // the points out of one plane.
        std::ofstream obj(path);
        for (unsigned v = 0; v < kTooManyVertices; ++v)
            obj << "v " << v % 256 << " " << v / 256 << " " << v % 7 << "\n";
        // OBJ counts vertices from 1, hence the + 1. The count is 3 * 21846, the first multiple of
        // three above 65536, so the last face is 65536 65537 65538 and no vertex is left over.
        for (unsigned v = 0; v < kTooManyVertices; v += 3) obj << "f " << v + 1 << " " << v + 2 << " " << v + 3 << "\n";
    }

    // A sprite whose stream ends inside its first frame's positions.
    static void writeCutAsset(const std::string& path) {
        // The asset is complete and valid up to here; only the written file is cut. A small one
        // will do: one animation over frame 0 and one triangle.
        asset_writer::ASSET asset(util::TYPE_MESH_SPRITE);
        asset.animations.push_back(asset_writer::animation("still", 0, 0, 1, 0));
        asset_writer::FRAME frame;
        frame.stride = util::kStride2d;
        frame.subsets.push_back(asset_writer::vertexSubset("frame.png", 0, 3));
        // Two floats for each of three vertices, which has to agree with the 2D stride and with
        // the subset's count of 3.
        frame.positions = {0, 0, 0, 1, 1, 0};
        frame.uv = {0, 0, 0, 1, 1, 0};
        asset.frames.push_back(frame);
        // Encoded once in memory just to learn the full length, from which the place of the cut is
        // worked out.
        asset_writer::ENCODED encoded;
        std::string error;
        // ASSERT_TRUE leaves only this helper, which is why it returns void. The failure is still
        // fatal, and GoogleTest then skips the test body after SetUp().
        ASSERT_TRUE(asset_writer::encode(asset, encoded, error)) << error;
        asset_writer::WRITE_OPTIONS options;
        // The positions and then the texture coordinates close the stream: 6 + 6 floats of 4
        // bytes, 48 in all. Stepping back 48 and forward 4 drops the last 44 bytes and keeps just
        // the first float of the positions. With the + 4 gone the stream would end before them;
        // with 24 or more they would be whole and the error would name something else.
        options.cutAt = encoded.bytes.size() - (frame.positions.size() + frame.uv.size()) * sizeof(float) + 4;
        ASSERT_TRUE(asset_writer::writeFile(asset, path, options, error)) << error;
    }

    // Also the working folder of every run below, which is what lets the arguments be bare file
    // names.
    test_support::TEMP_DIR dir;
};

// Adds the table row to the same prepared folder. The tests that need no row use PackErrorTest
// directly, as TEST_F and TEST_P cannot share one fixture class.
class PackBadCaseTest : public PackErrorTest, public ::testing::WithParamInterface<BAD_CASE> {};

TEST_P(PackBadCaseTest, OneLineNamingTheArgumentStatusTwoAndNothingWritten) {
    expectRefused(GetParam().arguments, dir.path(), GetParam().message);
}

// Without this name function the cases would be numbered, and a new row in the middle would rename
// those after it.
INSTANTIATE_TEST_SUITE_P(Table, PackBadCaseTest, ::testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PackErrorTest, AFailedRunLeavesAnEarlierOutputAsItWas) {
    // Written before the listing is taken, so `before` holds out.spt and has to match after both
    // the failed and the successful run.
    const std::string earlier = dir.write("out.spt", "an earlier asset");
    const std::set<std::string> before = listing(dir.path());
    // One --frame gives only frame 0, so 0-3 is out of range. The picture itself is good, so
    // nothing but the animation stops the run.
    const RUN run = runPack({"sprite", "out.spt", "--frame", "frame.png", "--anim", "w:0-3:1:loop"}, dir.path());
    EXPECT_EQ(run.status, kExitFailure) << describe(run);
    // The listing is unchanged even when the contents differ, as the second run shows, so the old
    // contents need a check of their own.
    EXPECT_EQ(test_support::readFile(earlier), "an earlier asset");
    EXPECT_EQ(listing(dir.path()), before);

    // The same command without the bad animation. It shows that the output could have been
    // replaced, so the first half did not pass merely because writing here is impossible.
    const RUN replaced = runPack({"sprite", "out.spt", "--frame", "frame.png"}, dir.path());
    EXPECT_EQ(replaced.status, 0) << describe(replaced);
    EXPECT_NE(test_support::readFile(earlier), "an earlier asset");
    EXPECT_EQ(listing(dir.path()), before) << "the new file took the old one's place, and nothing else is left";
}

// The disk fills up while the asset is written: the half-written temporary
// file goes and the earlier output stays.
TEST_F(PackErrorTest, AWriteThatFailsHalfwayLeavesNoTemporaryFile) {
    // Handed to runPack() as the limit on the size of a written file. It must stay well below the
    // size of the asset, or the run would succeed.
    constexpr std::size_t kLimit = 1024;
    // Noise hardly compresses, and --embed puts the 32x32 pixels into the asset itself. A picture
    // named by file would leave an asset too small to reach the limit.
    writePng(dir.file("noise.png"), 2 * kSide, 2 * kSide, noise(7));
    const std::string earlier = dir.write("out.spt", "an earlier asset");
    const std::set<std::string> before = listing(dir.path());
    const RUN run = runPack({"sprite", "out.spt", "--frame", "noise.png", "--embed"}, dir.path(), kLimit);
    EXPECT_EQ(run.status, kExitFailure) << describe(run);
    // The system's own text for a write past the file size limit. Checking it proves that the run
    // got as far as writing and was not refused earlier for its arguments.
    EXPECT_NE(run.err.find("zeq-pack: out.spt: cannot write it: File too large"), std::string::npos) << describe(run);
    EXPECT_EQ(test_support::readFile(earlier), "an earlier asset");
    // A temporary file left behind would show up as an extra name here.
    EXPECT_EQ(listing(dir.path()), before);
}

}  // namespace
