// `zeq-pack info` on what the packer itself wrote and on every sample of
// write-sample-assets, run as processes: the kind and version, the frames
// with their subsets and textures, the animations with their stages and
// play modes, the collision shapes and the kind's own record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "run-pack.h"
#include "support/temp-dir.h"
#include "test-fonts.h"
#include "test-pictures.h"

namespace {

using namespace pack_test;

// Side of the test pictures in pixels. The sizes in the expected lines, such as 16x16 and half
// size 8, are written out as text and have to change with it.
constexpr unsigned kSide = 16;

// Runs the packer as a process inside a temporary folder, so the tests name files relative to it
// and the output opens with the bare file name.
class PackInfoTest : public ::testing::Test {
protected:
    // The info of `file`, which must succeed.
    std::string info(const std::string& file) {
        const RUN run = runPack({"info", file}, dir.path());
        // Non-fatal, because ASSERT macros cannot be used in a function that returns a value. The
        // text comes back even after a failure, and anything written to stderr counts as one.
        EXPECT_EQ(run.status, 0) << describe(run);
        EXPECT_EQ(run.err, "");
        return run.out;
    }

    // A failure here ends only this helper, so tests wrap the call in ASSERT_NO_FATAL_FAILURE to
    // avoid asking for the info of a file that was not written.
    void pack(const std::vector<std::string>& arguments) {
        const RUN run = runPack(arguments, dir.path());
        ASSERT_EQ(run.status, 0) << describe(run);
    }

    // googletest builds a new fixture for each test, so no test sees files another one packed.
    test_support::TEMP_DIR dir;
};

// Every expected line must be a whole line of the output.
::testing::AssertionResult hasLines(const std::string& output, const std::vector<std::string>& expected) {
    // Lines are compared whole, leading spaces included. Neither their order nor extra lines
    // matter, and one output line can satisfy several equal expectations. The first missing line
    // is reported together with the full output.
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    for (const std::string& line : expected)
        if (std::find(lines.begin(), lines.end(), line) == lines.end())
            return ::testing::AssertionFailure() << "no line \"" << line << "\" in\n" << output;
    return ::testing::AssertionSuccess();
}

TEST_F(PackInfoTest, TellsWhatAPackedSpriteHolds) {
    writePng(dir.file("walk-0.png"), kSide, kSide, halves(kRed, kGreen, kSide));
    // Half as wide as the first picture. The collision cube expected below, half size 8 8 0, is
    // that of the 16x16 one.
    writePng(dir.file("walk-1.png"), kSide / 2, kSide, halves(kBlue, kSeeThrough, kSide));
    // Each --anim reads name, frame range, seconds per frame and play mode, then optionally a
    // pixel and a vertex shader. The empty field in "paused::scale.vs" leaves out the pixel shader
    // and still names a vertex shader.
    ASSERT_NO_FATAL_FAILURE(pack({"sprite", "walk.spt", "--frame", "walk-0.png", "--frame", "walk-1.png", "--anim",
                                  "walk:0-1:0.25:ping-pong", "--anim", "glow:1-1:1:back-once:wave.ps:scale.vs",
                                  "--anim", "grow:0-0:0:paused::scale.vs"}));
    const std::string out = info("walk.spt");
    // Position 0 means the output must begin with this text. What follows the version on that line
    // is left unchecked.
    EXPECT_EQ(out.find("walk.spt: sprite (\"Sprite zeq\"), version 5, "), 0u) << out;
    EXPECT_TRUE(
        hasLines(out, {
                          "draw mode: triangles, culling back faces, front faces clockwise",
                          "frames: 2",
                          "  frame 0: 6 vertices (2D), 1 subset",
                          "    subset 0: vertices 0+6, 'walk-0.png'",
                          "    subset 0: vertices 0+6, 'walk-1.png'",
                          "animations: 3",
                          "  walk: frames 0-1, 0.25 s each, ping-pong",
                          "  glow: frames 1-1, 1 s each, back-once; pixel 'wave.ps' (2 variables, ping-pong over 2 s); "
                          "vertex 'scale.vs' (1 variable, ping-pong over 2 s)",
                          "  grow: frames 0-0, 0 s each, paused; vertex 'scale.vs' (1 variable, ping-pong over 2 s)",
                          "collision: 1 cube, 0 spheres, 0 complex cubes, 0 triangles",
                          "  cube: half size 8 8 0, centre 0 0 0",
                      }));
}

TEST_F(PackInfoTest, TellsTheEmbeddedPicturesOfASheet) {
    // The picture is 32x16, so the 2x1 grid cuts it into two cells of 16x16, the size each
    // embedded picture is told with.
    writePng(dir.file("cells.png"), 2 * kSide, kSide, halves(kRed, kSeeThrough, kSide));
    ASSERT_NO_FATAL_FAILURE(
        pack({"sprite", "cells.spt", "--sheet", "cells.png", "--grid", "2x1", "--embed", "--depth", "4"}));
    // No --anim was given, so the animation expected here is the packer's default one over both
    // frames.
    EXPECT_TRUE(
        hasLines(info("cells.spt"), {
                                        "frames: 2",
                                        "    subset 0: vertices 0+6, embedded 'cells.spt:0' 16x16 RGBA at 4 bits",
                                        "    subset 0: vertices 0+6, embedded 'cells.spt:1' 16x16 RGBA at 4 bits",
                                        "  default: frames 0-1, 0.1 s each, loop",
                                    }));
}

TEST_F(PackInfoTest, TellsWhatAPackedMeshHolds) {
    // The OBJ gets a shorter name, but the material library keeps its own, since an OBJ refers to
    // its library by file name.
    std::filesystem::copy_file(std::string(PACK_TEST_DATA) + "/two-colour-cube.obj", dir.file("cube.obj"));
    std::filesystem::copy_file(std::string(PACK_TEST_DATA) + "/two-colour-cube.mtl", dir.file("two-colour-cube.mtl"));
    // The cube reaches 1 from its centre in the model, so a scale of 2 gives the half size 2 2 2
    // expected below.
    ASSERT_NO_FATAL_FAILURE(pack({"mesh", "cube.msh", "cube.obj", "--scale", "2"}));
    const std::string out = info("cube.msh");
    EXPECT_EQ(out.find("cube.msh: mesh (\"Mesh 3d zeq\"), version 5, "), 0u) << out;
    EXPECT_TRUE(hasLines(out, {
                                  "frames: 1, normals stored",
                                  "  default: frames 0-0, 0.1 s each, paused",
                                  "collision: 1 cube, 0 spheres, 0 complex cubes, 0 triangles",
                                  "  cube: half size 2 2 2, centre 0 0 0",
                              }));
    // Searched as a piece of a line, because the counts in front of it are not pinned down by this
    // test.
    EXPECT_NE(out.find(", 4 subsets\n"), std::string::npos) << out;
    // The four colours account for the four subsets. Only the start of each texture name is
    // matched, up to the bar, and the rest is left open.
    for (const char* colour : {"#00FF00", "#0000FF", "#FF0000", "#808080"})
        EXPECT_NE(out.find(std::string("'#M") + colour + "|"), std::string::npos) << colour << " in\n" << out;
}

// A font's letters read alike frame after frame: they are told as one run,
// and the letters as text while that is short, else as ranges of codes.
TEST_F(PackInfoTest, TellsAPackedFontInShort) {
    ASSERT_NO_FATAL_FAILURE(pack({"font", "sans.fnt", kDejaVuSans, "--height", "32", "--embed"}));
    const std::string out = info("sans.fnt");
    EXPECT_EQ(out.find("sans.fnt: font (\"Font zeq\"), version 5, "), 0u) << out;
    // Frame 0 stands apart from the run 1-224 because its subset line says the atlas is embedded,
    // while the later frames just name it. The codes 30-254 make 254 - 30 + 1 = 225 letters.
    EXPECT_TRUE(hasLines(out, {
                                  "frames: 225, normals stored",
                                  "  frame 0: 4 vertices, 6 indices (3D), 1 subset",
                                  "    subset 0: indices 0+6, embedded 'sans.fnt:0' 512x256 RGBA at 8 bits",
                                  "  frames 1-224: 4 vertices, 6 indices (3D), 1 subset",
                                  "    subset 0: indices 0+6, 'sans.fnt:0'",
                                  "  font-1: frames 0-0, 0 s each, once; pixel 'font.ps' (1 variable, ping-pong over 1 s)",
                                  "font 'DejaVuSans.ttf': 225 letters (codes 30-254), 32 pixels high, spacing 0 0",
                              }));
    // The point of the runs: told one by one, 225 frames would take hundreds of lines.
    EXPECT_LT(std::count(out.begin(), out.end(), '\n'), 12) << out;

    // Three letters, one and three more make 7. Without --embed every frame names the same PNG, so
    // frame 0 reads like the others and a single run 0-6 covers them all.
    ASSERT_NO_FATAL_FAILURE(pack({"font", "abc.fnt", kDejaVuSans, "--height", "16", "--chars", "65-67,97,200-202"}));
    EXPECT_TRUE(hasLines(info("abc.fnt"), {
                                              "  frames 0-6: 4 vertices, 6 indices (3D), 1 subset",
                                              "    subset 0: indices 0+6, 'abc.fnt.png'",
                                              "font 'DejaVuSans.ttf': 7 letters (codes 65-67,97,200-202), 16 pixels "
                                              "high, spacing 0 0",
                                          }));
    // Two letters are few enough to be told as the text "AB", where the seven above were told as
    // ranges of codes.
    ASSERT_NO_FATAL_FAILURE(pack({"font", "ab.fnt", kDejaVuSans, "--height", "16", "--chars", "65,66"}));
    EXPECT_TRUE(hasLines(info("ab.fnt"), {"font 'DejaVuSans.ttf': 2 letters \"AB\", 16 pixels high, spacing 0 0"}));
}

// A sample's file name and some of the lines its info must contain, written with their exact
// indentation because hasLines compares whole lines.
struct SAMPLE_CASE {
    const char* file;
    std::vector<std::string> lines;
};

// Lets googletest print the sample's file name in place of the raw bytes of the struct.
void PrintTo(const SAMPLE_CASE& c, std::ostream* out) { *out << c.file; }

// The samples' own records, as sample-assets.cpp describes them.
const SAMPLE_CASE kSamples[] = {
    {"tile-map-layers-objects-properties.zeq",
     {"tile map: 2x2 tiles of 16x16, 2 layers, 2 bricks, 3 objects, 2 properties"}},
    {"font-letters-v4.fnt", {"font 'sample': 2 letters \"AB\", 16 pixels high, spacing 1 2", "frames: 2"}},
    {"particle-stages.ptl", {"particles: 2 stages: 20 over 1 s, 5 over 5 s"}},
    {"shape-collision-cube-sphere-complex-triangle.zeq",
     {"collision: 2 cubes, 1 sphere, 1 complex cube, 1 triangle", "  cube: half size 1 1 1, centre 0 0 0"}},
    {"sprite-animation-effects.spt",
     {"  tinted: frames 0-1, 0.5 s each, loop; pixel 'tint.ps' (1 variable, ping-pong over 2 s)",
      "  no-effect-block: frames 1-1, 0 s each, paused"}},
    {"sprite-embedded-images-depth4-depth3.spt",
     {"    subset 0: vertices 0+6, embedded 'half' 2x2 RGB at 4 bits",
      "    subset 0: vertices 0+6, embedded 'third' 2x2 RGB at 3 bits"}},
    {"mesh-indexed-stored-normals-uv.msh",
     {"frames: 1, normals stored", "  frame 0: 4 vertices, 6 indices (3D), 1 subset"}},
    {"mesh-old-extra-info-v3.msh", {"    subset 0: vertices 0+3, 'default'"}},
    {"user-mesh-triangle-fan.zeq", {"draw mode: triangle fan, culling front faces, front faces counter-clockwise"}},
};

class PackInfoSampleTest : public PackInfoTest, public ::testing::WithParamInterface<SAMPLE_CASE> {};

TEST_P(PackInfoSampleTest, TellsTheKindVersionAndRecordOfEverySample) {
    // The quotes keep a path with spaces in one piece for the shell. Every case writes the full
    // set of samples into its own folder and then reads just one of them.
    const std::string command = std::string("'") + WRITE_SAMPLE_ASSETS + "' '" + dir.path() + "' > /dev/null";
    // Fatal, since without the samples the info call below would only add a second, misleading
    // failure.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const SAMPLE_CASE& c = GetParam();
    const std::string out = info(c.file);
    EXPECT_TRUE(hasLines(out, c.lines));
}

INSTANTIATE_TEST_SUITE_P(Samples, PackInfoSampleTest, ::testing::ValuesIn(kSamples), [](const auto& info) {
    // googletest accepts only letters, digits and underscores in a test name, so
    // "font-letters-v4.fnt" becomes "font_letters_v4". The extension is dropped, so the samples'
    // names must differ before their first dot.
    std::string name = info.param.file;
    name = name.substr(0, name.find('.'));
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

// Every file write-sample-assets makes is told, its first line naming the
// kind its name begins with and the version its name says.
TEST_F(PackInfoTest, EverySampleOpensWithItsKindAndVersion) {
    const std::string command = std::string("'") + WRITE_SAMPLE_ASSETS + "' '" + dir.path() + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // Pairs the first word of a sample's file name with the kind info prints. They differ for
    // "user", told as "mesh user", and for "tile", told as "tile map". A sample with a new first
    // word needs an entry here.
    const std::vector<std::pair<std::string, std::string>> kinds = {
        {"mesh", "mesh"},         {"user", "mesh user"}, {"sprite", "sprite"}, {"font", "font"},
        {"particle", "particle"}, {"tile", "tile map"},  {"shape", "shape"}};
    std::size_t told = 0;
    // The order of a directory walk is unspecified, so each file is checked by itself and the
    // trace names the one that failed.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        const std::string file = entry.path().filename().string();
        SCOPED_TRACE(file);
        const std::string out = info(file);
        // The part before the first hyphen: "sprite-animation-effects.spt" gives "sprite".
        const std::string word = file.substr(0, file.find('-'));
        const auto kind = std::find_if(kinds.begin(), kinds.end(), [&](const auto& k) { return k.first == word; });
        // Guards the uses of kind below, which would otherwise dereference the end iterator for an
        // unknown word.
        ASSERT_NE(kind, kinds.end());
        // A name without a version mark is expected to be version 5, while
        // "mesh-old-extra-info-v3.msh" gives 3. The dot in the pattern ties the mark to the end of
        // the name, just before the extension.
        const std::string version = file.find("-v3.") != std::string::npos   ? "3"
                                    : file.find("-v4.") != std::string::npos ? "4"
                                                                             : "5";
        // The opening bracket closes off the kind, so a "mesh" sample told as "mesh user" does not
        // pass.
        EXPECT_EQ(out.find(file + ": " + kind->second + " ("), 0u) << out;
        EXPECT_NE(out.find("), version " + version + ", "), std::string::npos) << out;
        ++told;
    }
    // With an empty folder the loop would check nothing and pass, so a minimum number of files is
    // required.
    EXPECT_GE(told, 13u);
}

}  // namespace
