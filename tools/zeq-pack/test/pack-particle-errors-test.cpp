// What `zeq-pack particle` does with stages files and pictures it must
// refuse, run as a process: one line on stderr naming the file, the stage
// and the member at fault (or the JSON parser's position), exit status 2,
// nothing on stdout and the folder exactly as it was, no output file.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "run-pack.h"
#include "support/temp-dir.h"
#include "test-pictures.h"

namespace {

using namespace pack_test;

// Side in pixels of both PNGs that SetUp writes; no message in the table depends on it.
constexpr unsigned kSide = 4;

// One refused run of the packer, filled by position in the table, so the order of the fields
// matters. The text pointers are set from string literals, which outlive every test.
struct BAD_STAGES {
    // Becomes the last part of the gtest test name, so it must be unique in the table and hold
    // only letters, digits and underscores.
    const char* name;
    const char* stages;  // written as stages.json; null: not written
    // The command line after the program's name. File names are relative, since the packer is run
    // in the test's own folder.
    std::vector<std::string> arguments;
    const char* message;  // a part of the one line printed
};

// gtest finds this by argument lookup, so it has to stay in the namespace of BAD_STAGES; without
// it a failure would print the row as raw bytes.
void PrintTo(const BAD_STAGES& c, std::ostream* out) { *out << c.name; }

// Must stay above kBadStages: objects in one file are initialized in order, and the rows copy this
// vector. Rows whose fault is in the command line or a named file give their own arguments
// instead.
const std::vector<std::string> kUsual = {"particle", "out.ptl", "--stages", "stages.json", "--texture", "spark.png"};

// Several rows sit just past a limit. 200001 is one over the particle cap, and 2147483648 is 2^31,
// one more than a signed 32-bit int holds. 1e39 fits a double but not a float; 3.4028236e38 is
// just beyond about 3.40282357e38, where rounding to float starts to give infinity. 1e400 is too
// big even for a double, so the JSON parser itself stops and the message names no stage or member.
const BAD_STAGES kBadStages[] = {
    // members
    {"unknownField", R"([{}, {}, {"minSped": 1}])", kUsual, "stages.json: stage 2: unknown field \"minSped\""},
    {"stringForANumber", R"([{"minSpeed": "fast"}])", kUsual,
     "stages.json: stage 0: \"minSpeed\": expected a number, not a string"},
    {"numberForAVector", R"([{"minColor": 1}])", kUsual, "stage 0: \"minColor\": expected [x, y, z], not a number"},
    {"vectorOfTwo", R"([{"maxOffsetPosition": [1, 2]}])", kUsual,
     "stage 0: \"maxOffsetPosition\": expected [x, y, z], not an array of 2"},
    {"vectorOfFour", R"([{"minDirection": [1, 2, 3, 4]}])", kUsual,
     "\"minDirection\": expected [x, y, z], not an array of 4"},
    {"textInAVector", R"([{"minColor": [1, "a", 3]}])", kUsual, "\"minColor\": y: expected a number, not a string"},
    {"negativeCount", R"([{"totalParticle": -1}])", kUsual,
     "stage 0: \"totalParticle\": -1 is not a whole number from 0 to 200000, the most particles the engine runs"},
    {"fractionalCount", R"([{"totalParticle": 2.5}])", kUsual, "\"totalParticle\": 2.5 is not a whole number"},
    {"countPastTheCap", R"([{"totalParticle": 200001}])", kUsual, "\"totalParticle\": 200001 is not a whole number"},
    {"twoToThe31Particles", R"([{"totalParticle": 2147483648}])", kUsual,
     "\"totalParticle\": 2147483648 is not a whole number from 0 to 200000"},
    {"countAsText", R"([{"totalParticle": "10"}])", kUsual, "\"totalParticle\": a string is not a whole number"},
    {"negativeLife", R"([{}, {"maxLifeTime": -0.5}])", kUsual,
     "stage 1: \"maxLifeTime\": -0.5 is negative; a time or a size is 0 or more"},
    {"negativeSize", R"([{"minSize": -3}])", kUsual, "\"minSize\": -3 is negative"},
    {"negativeAriseTime", R"([{"ariseTime": -1}])", kUsual, "\"ariseTime\": -1 is negative"},
    // A float would be infinite, which the engine refuses as it refuses NaN.
    {"pastAFloat", R"([{"maxSpeed": 1e39}])", kUsual, "stage 0: \"maxSpeed\": 1e+39 does not fit a float"},
    {"justPastAFloat", R"([{"minSpeed": -3.4028236e38}])", kUsual, "\"minSpeed\": -3.4028236e+38 does not fit a float"},
    {"pastADouble", R"([{"maxSpeed": 1e400}])", kUsual, "stages.json: number overflow parsing '1e400'"},
    {"flagPastAByte", R"([{"growing": 256}])", kUsual,
     "\"growing\": expected true, false or a whole number from 0 to 255, not 256"},
    {"negativeFlag", R"([{"revive": -1}])", kUsual,
     "\"revive\": expected true, false or a whole number from 0 to 255, not -1"},
    {"flagAsText", R"([{"invertAlpha": "yes"}])", kUsual,
     "\"invertAlpha\": expected true, false or a whole number from 0 to 255, not a string"},
    {"unknownOperator", R"([{"operatorShader": "%"}])", kUsual,
     "\"operatorShader\": expected one of \"+\", \"-\", \"*\", \"/\", not \"%\""},
    {"operatorOfTwo", R"([{"operatorShader": "**"}])", kUsual, "not \"**\""},
    {"operatorNul", R"([{"operatorShader": "\u0000"}])", kUsual, "\"operatorShader\": expected one of"},
    {"operatorAsNumber", R"([{"operatorShader": 42}])", kUsual,
     "\"operatorShader\": expected one of \"+\", \"-\", \"*\", \"/\", not a number"},
    {"memberTwice", R"([{}, {"growing": 1, "growing": 0}])", kUsual,
     "stages.json: stage 1: field \"growing\" is given twice"},
    // the file's shape
    {"stageNotAnObject", R"([{}, 3])", kUsual, "stages.json: stage 1: expected an object of fields, not a number"},
    {"notAnArray", R"({"totalParticle": 3})", kUsual, "stages.json: expected an array of stages, not an object"},
    {"brokenJson", "[{\"minSpeed\": 1,\n \"maxSpeed\": }]", kUsual,
     "stages.json: parse error at line 2, column 14: syntax error while parsing value - unexpected '}'"},
    {"emptyFile", "", kUsual,
     "stages.json: parse error at line 1, column 1: syntax error while parsing value - unexpected end of input"},
    // the files named
    {"missingStages", nullptr, kUsual, "stages.json: no such file"},
    {"stagesIsAFolder",
     nullptr,
     {"particle", "out.ptl", "--stages", "folder", "--texture", "spark.png"},
     "folder: not a file"},
    {"missingTexture",
     "[{}]",
     {"particle", "out.ptl", "--stages", "stages.json", "--texture", "missing.png"},
     "missing.png: no such file"},
    {"textureIsNoPng",
     "[{}]",
     {"particle", "out.ptl", "--stages", "stages.json", "--texture", "text.png"},
     "text.png: cannot read it as PNG"},
    {"textureNameWithMark",
     "[{}]",
     {"particle", "out.ptl", "--stages", "stages.json", "--texture", "a#b.png"},
     "a#b.png: a texture file name with '#' would be read as a mark"},
    // the command line
    {"noStagesOption", "[{}]", {"particle", "out.ptl", "--texture", "spark.png"}, "--stages is required"},
    {"noTextureOption", "[{}]", {"particle", "out.ptl", "--stages", "stages.json"}, "--texture is required"},
    {"outNotNamedPtl",
     "[{}]",
     {"particle", "fx.bin", "--stages", "stages.json", "--texture", "spark.png"},
     "fx.bin: the engine reads a particle asset only from a name ending in ptl"},
    {"outTooShortForPtl",
     "[{}]",
     {"particle", ".ptl", "--stages", "stages.json", "--texture", "spark.png"},
     ".ptl: the engine reads a particle asset only from a name ending in ptl"},
    {"outIsAFolder",
     "[{}]",
     {"particle", "folder.ptl", "--stages", "stages.json", "--texture", "spark.png"},
     "folder.ptl: is a folder, not a file to write"},
};

// gtest builds a new fixture, and so a new folder, for each test. Both the table test and the
// plain TEST_F below use it, so SetUp must not call GetParam(), which has no value in the TEST_F.
class PackParticleBadTest : public ::testing::TestWithParam<BAD_STAGES> {
protected:
    // Makes every input except stages.json, which each test writes or leaves out itself.
    // missing.png is left absent on purpose for the missingTexture row.
    void SetUp() override {
        writePng(dir.file("spark.png"), kSide, kSide, halves(kWhite, kRed, kSide));
        // A real picture under this name, so the refusal can only come from the '#' and not from a
        // missing or broken file.
        writePng(dir.file("a#b.png"), kSide, kSide, halves(kWhite, kRed, kSide));
        // Exists but holds plain text, which separates "cannot read it as PNG" from "no such
        // file".
        dir.write("text.png", "not a picture\n");
        std::filesystem::create_directory(dir.file("folder"));
        // The name ends in ptl, so it meets the rule on output names and the run is refused for
        // being a folder.
        std::filesystem::create_directory(dir.file("folder.ptl"));
    }

    test_support::TEMP_DIR dir;
};

TEST_P(PackParticleBadTest, OneLineNamingTheFaultStatusTwoAndNothingWritten) {
    const BAD_STAGES& c = GetParam();
    // Tests the pointer and not the length: a null row gets no file, while emptyFile gets one of
    // zero bytes. It has to be written before expectRefused runs the packer on the folder.
    if (c.stages) dir.write("stages.json", c.stages);
    expectRefused(c.arguments, dir.path(), c.message);
}

// The row's name replaces gtest's default index, so a failure reads as ".../unknownField" and one
// row can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Table, PackParticleBadTest, ::testing::ValuesIn(kBadStages),
                         [](const auto& info) { return std::string(info.param.name); });

// The same folder with a stages file the engine runs: the table's faults
// are the files', not the folder's.
TEST_F(PackParticleBadTest, TheSameFolderWithGoodStagesPacks) {
    // Each value is the accepted neighbour of a refused row: 200000 against 200001, a life time of
    // 0 against -0.5, true against "yes", and "/" against "%".
    dir.write("stages.json",
              R"([{"totalParticle": 200000, "maxLifeTime": 0, "growing": true, "operatorShader": "/"}])");
    // The upper-case ending shows that the check on the output name ignores case, where fx.bin is
    // refused.
    const RUN run = runPack({"particle", "out.PTL", "--stages", "stages.json", "--texture", "spark.png"}, dir.path());
    EXPECT_EQ(run.status, 0) << describe(run);
    // The size is read from the disk after the run, so the printed byte count is held against the
    // real file. If the file is absent, file_size throws and gtest reports that as a failure.
    EXPECT_EQ(run.out, "wrote out.PTL: particle, 1 frame, 1 animation, " +
                           std::to_string(std::filesystem::file_size(dir.file("out.PTL"))) + " bytes\n");
    // A successful run must leave stderr empty, so even a warning fails here.
    EXPECT_EQ(run.err, "");
}

}  // namespace
