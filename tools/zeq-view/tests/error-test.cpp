// Bad invocations of zeq-view: each ends with exit status 2, one line on
// stderr that names the bad argument or file, and no picture written.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "core_zeq/type-animation.h"
#include "view-fixture.h"
#include "view-inputs.h"

namespace view_test {

namespace {

// Arguments name the test's input files by these words; OUT is where a
// picture would go.
constexpr const char* kPng = "PNG";
constexpr const char* kSprite = "SPRITE";
constexpr const char* kGif = "GIF";
// Has no known extension, and its first byte 'n' is 0x6E, whose low nibble is 14 and not 8, so
// classifyInput finds no kind for it.
constexpr const char* kText = "TEXT";
constexpr const char* kBrokenAsset = "BROKEN_ASSET";
// Classified as an image by its extension alone, so the refusal comes later, when the engine tries
// to decode it.
constexpr const char* kBrokenPng = "BROKEN_PNG";
// Cases about a missing or misplaced output leave this word out; the test still checks that
// nothing appeared at output().
constexpr const char* kOut = "OUT";

// One row of the table: the command line to run, with input words still to be replaced, and what
// its error line must contain.
struct BAD_CASE {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<const char*> expected;  // fragments of the one line
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BAD_CASE; without it a failing case would be printed as raw bytes.
void PrintTo(const BAD_CASE& c, std::ostream* out) { *out << c.name; }

// Joins the fixture's temporary folder and tool runner with one table row per test.
class BadInvocationTest : public VIEW_TEST, public ::testing::WithParamInterface<BAD_CASE> {
protected:
    // Writes the inputs afresh for each case, whether or not the case uses them, and maps each
    // word to its path.
    std::map<std::string, std::string> makeInputs() const {
        asset_writer::ASSET sprite = spriteAsset({0xFF0000, 0x00FF00});
        // The animation spans frames 0 to 1, so holdFrame counts 1 - 0 + 1 = 2 frames and --frame
        // 2 is the first one refused.
        sprite.animations.push_back(asset_writer::animation("blink", 0, 1, 0.5f, zeq::TYPE_ANIMATION_FORWARD_LOOP));
        // A deflated stream, so it is taken for an asset, holding no asset.
        const std::string text = "not an asset";
        asset_writer::BYTES deflated;
        std::string error;
        // An ASSERT_ macro would not compile here, because it returns without a value from a
        // function that must return a map.
        EXPECT_TRUE(asset_writer::deflate(asset_writer::BYTES(text.begin(), text.end()), 9, deflated, error));
        return {{kPng, writePng("blue.png", 4, 4, {0, 0, 255})},
                {kSprite, writeAsset("blink.spt", sprite)},
                {kGif, std::string(CORE_ZEQ_TEST_DATA) + "/images/three-frames.gif"},
                {kText, dir.write("notes.txt", "not a picture\n")},
                {kBrokenAsset, dir.write("broken.spt", std::string(deflated.begin(), deflated.end()))},
                {kBrokenPng, dir.write("broken.png", "\x89PNG\r\n\x1a\n cut short")},
                {kOut, output()}};
    }
};

// Runs one row and checks the exit status, the shape of the message, its content, and that no
// output file was left behind.
TEST_P(BadInvocationTest, FailsWithOneLineAndNoPicture) {
    const BAD_CASE& c = GetParam();
    const std::map<std::string, std::string> inputs = makeInputs();
    std::vector<std::string> arguments;
    // Only an argument equal to a whole key is replaced: PNG becomes the path of blue.png, while
    // --frame or 0x10 goes through unchanged.
    for (const std::string& word : c.arguments) arguments.push_back(inputs.count(word) ? inputs.at(word) : word);
    const RUN result = run(arguments);
    EXPECT_EQ(2, result.exitCode) << result.errors;
    // Must stop the test on empty output: size() - 1 would wrap around to npos, which is also what
    // find returns, and the one-line check below would pass.
    ASSERT_FALSE(result.errors.empty());
    // The first newline has to be the last character, as in "abc\n", where size 4 gives position
    // 3; a second line or a missing final newline fails.
    EXPECT_EQ(result.errors.size() - 1, result.errors.find('\n')) << "one line: " << result.errors;
    // Position 0 means the line starts with the tool's name, which main puts before each
    // VIEW_ERROR it reports.
    EXPECT_EQ(0u, result.errors.find("zeq-view: ")) << result.errors;
    // Fragments are looked up separately, so their order in the line does not matter.
    for (const char* fragment : c.expected) EXPECT_NE(std::string::npos, result.errors.find(fragment)) << result.errors;
    EXPECT_FALSE(std::filesystem::exists(output()));
}

// The frame cases sit right on the limit: 3 for a GIF of frames 0 to 2, 1 for a single picture.
// The "(" expected of the refused asset shows that ENGINE_LOG::explain added the engine's own
// reason in brackets, so that row also fails if the log capture stops working.
INSTANTIATE_TEST_SUITE_P(
    Table, BadInvocationTest,
    ::testing::Values(
        BAD_CASE{"missingFile", {"/no/such/picture.png", "-o", kOut}, {"/no/such/picture.png", "no such file"}},
        BAD_CASE{"folderAsFile", {"/tmp", "-o", kOut}, {"/tmp", "not a regular file"}},
        BAD_CASE{"unknownKind", {kText, "-o", kOut}, {"notes.txt", "unknown kind"}},
        BAD_CASE{"assetTheEngineRefuses", {kBrokenAsset, "-o", kOut}, {"broken.spt", "cannot load this asset", "("}},
        BAD_CASE{"imageTheEngineCannotDecode", {kBrokenPng, "-o", kOut}, {"broken.png", "cannot decode"}},
        BAD_CASE{"outputMissing", {kPng}, {"--output", "required"}},
        BAD_CASE{"outputWithoutPath", {kPng, "-o"}, {"-o"}},
        BAD_CASE{"outputFolderMissing",
                 {kPng, "-o", "/no/such/folder/out.png"},
                 {"-o /no/such/folder/out.png", "does not exist"}},
        BAD_CASE{"unknownOption", {kPng, "--zoom", "2", "-o", kOut}, {"--zoom"}},
        BAD_CASE{"sizeWithoutCross", {kPng, "--size", "64", "-o", kOut}, {"--size 64", "WIDTHxHEIGHT"}},
        BAD_CASE{"sizeZero", {kPng, "--size", "0x10", "-o", kOut}, {"--size 0x10", "1 to"}},
        BAD_CASE{"sizeTooLarge", {kPng, "--size", "100000x10", "-o", kOut}, {"--size 100000x10", "1 to"}},
        BAD_CASE{"sizeNegative", {kPng, "--size", "-4x4", "-o", kOut}, {"--size"}},
        BAD_CASE{"colourName", {kPng, "--background", "red", "-o", kOut}, {"--background red", "#RRGGBB"}},
        BAD_CASE{"colourTooShort", {kPng, "--background", "#12345", "-o", kOut}, {"--background #12345", "#RRGGBB"}},
        BAD_CASE{"colourNotHex", {kPng, "--background", "#12345G", "-o", kOut}, {"--background #12345G"}},
        BAD_CASE{"gifFramePastTheEnd", {kGif, "--frame", "3", "-o", kOut}, {"--frame 3", "has 3 frame(s)"}},
        BAD_CASE{
            "spriteFramePastTheEnd", {kSprite, "--frame", "2", "-o", kOut}, {"--frame 2", "'blink'", "2 frame(s)"}},
        BAD_CASE{"imageFramePastTheEnd", {kPng, "--frame", "1", "-o", kOut}, {"--frame 1", "single picture"}},
        BAD_CASE{"frameNotANumber", {kSprite, "--frame", "one", "-o", kOut}, {"--frame one"}},
        BAD_CASE{"unknownAnimation", {kSprite, "--anim", "run", "-o", kOut}, {"--anim run", "blink"}},
        BAD_CASE{"animationOfAnImage", {kPng, "--anim", "run", "-o", kOut}, {"--anim run", "only assets"}},
        BAD_CASE{"timeOfAnImage", {kPng, "--time", "1", "-o", kOut}, {"--time", "only assets"}},
        BAD_CASE{"frameWithAnimation", {kSprite, "--frame", "0", "--anim", "blink", "-o", kOut}, {"--frame", "--anim"}},
        BAD_CASE{"negativeTime", {kSprite, "--time", "-1", "-o", kOut}, {"--time"}},
        BAD_CASE{"timeNotANumber", {kSprite, "--time", "1s", "-o", kOut}, {"--time 1s", "seconds"}},
        BAD_CASE{"timeTooLong", {kSprite, "--time", "100000", "-o", kOut}, {"--time 100000", "at most"}}),
    caseName<BAD_CASE>);

}  // namespace

}  // namespace view_test
