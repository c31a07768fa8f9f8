// The desktop host's command line: what each option sets, and every kind of
// bad line refused with status 2 and one line on stderr naming the argument.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "host-run.h"
#include "support/temp-dir.h"

namespace {

using desktop_test::HOST_RUN;
using desktop_test::kGameName;
using desktop_test::refusalLine;
using desktop_test::runHost;
using zeq_desktop::DESKTOP_OPTIONS;
using zeq_desktop::SURFACE_KIND;

// Only the name is filled in, as a game's code would do before parsing; every other field still
// holds the struct's own default.
DESKTOP_OPTIONS presetOptions() {
    DESKTOP_OPTIONS options;
    options.gameName = kGameName;
    return options;
}

TEST(DesktopOptionsTest, NoArgumentsKeepTheDefaults) {
    DESKTOP_OPTIONS options = presetOptions();
    const HOST_RUN run = runHost({}, options, nullptr);
    ASSERT_TRUE(run.parsed) << run.err;
    EXPECT_EQ(0, run.status);
    EXPECT_EQ(SURFACE_KIND::automatic, options.surface);
    EXPECT_EQ(1280, options.width);
    EXPECT_EQ(720, options.height);
    // -1 cannot be confused with a request, since --frames accepts 0 and refuses negative numbers.
    EXPECT_EQ(-1, options.frames);
    EXPECT_EQ(1, options.captureEvery);
    EXPECT_EQ(0, options.fixedFps);
    // 0 can stand for no loss at all because --lose-context-at refuses 0. In the same way a
    // fixedFps of 0 lies outside the 20 to 300 the option accepts.
    EXPECT_EQ(0, options.loseContextAt);
    EXPECT_TRUE(options.captureDirectory.empty());
    EXPECT_TRUE(options.writableDirectory.empty());
    EXPECT_TRUE(options.assetDirectories.empty());
    EXPECT_EQ("", run.err);
}

TEST(DesktopOptionsTest, EveryOptionLandsInItsFieldAndAssetFoldersFollowThePresetOnes) {
    // The folders must really exist, because --assets refuses a missing one, and these objects
    // keep them for the whole test.
    test_support::TEMP_DIR first, second;
    DESKTOP_OPTIONS options = presetOptions();
    options.assetDirectories = {"preset"};
    const HOST_RUN run = runHost({"--headless", "--size", "640x480", "--frames", "10", "--capture", "shots",
                                  "--every", "3", "--fixed-fps", "300", "--assets", first.path(), "--assets",
                                  second.path(), "--writable", "data", "--lose-context-at", "4"},
                                 options, nullptr);
    ASSERT_TRUE(run.parsed) << run.err;
    EXPECT_EQ(SURFACE_KIND::headless, options.surface);
    EXPECT_EQ(640, options.width);
    EXPECT_EQ(480, options.height);
    EXPECT_EQ(10, options.frames);
    EXPECT_EQ("shots", options.captureDirectory);
    EXPECT_EQ(3, options.captureEvery);
    EXPECT_EQ(300, options.fixedFps);
    // Repeating --assets adds folders in the order given, after those set in code, rather than
    // replacing them.
    EXPECT_EQ((std::vector<std::string>{"preset", first.path(), second.path()}), options.assetDirectories);
    EXPECT_EQ("data", options.writableDirectory);
    EXPECT_EQ(4, options.loseContextAt);
}

// Each value here is the last one accepted: 16384 wide, 1 high, 0 frames and 20 fps. The upper end
// of the rate, 300, is covered by the test above, and the table of bad lines holds the neighbours
// just outside.
TEST(DesktopOptionsTest, WindowAndTheEdgesOfEachRangeAreAccepted) {
    DESKTOP_OPTIONS options = presetOptions();
    const HOST_RUN run =
        runHost({"--window", "--size", "16384x1", "--frames", "0", "--fixed-fps", "20"}, options, nullptr);
    ASSERT_TRUE(run.parsed) << run.err;
    EXPECT_EQ(SURFACE_KIND::window, options.surface);
    EXPECT_EQ(16384, options.width);
    EXPECT_EQ(1, options.height);
    EXPECT_EQ(0, options.frames);
    EXPECT_EQ(20, options.fixedFps);
}

TEST(DesktopOptionsTest, HelpListsTheOptionsOnStandardOutputAndAsksForStatus0) {
    DESKTOP_OPTIONS options = presetOptions();
    const HOST_RUN run = runHost({"--help"}, options, nullptr);
    // Help also ends without a parsed line, as a refusal does; only the status, 0 instead of 2,
    // tells the two apart.
    EXPECT_FALSE(run.parsed);
    EXPECT_EQ(0, run.status);
    for (const char* option : {"--headless", "--window", "--size", "--frames", "--capture", "--every", "--fixed-fps",
                               "--assets", "--writable", "--lose-context-at", "--touch-at", "--key-at"})
        EXPECT_NE(std::string::npos, run.out.find(option)) << option;
    EXPECT_EQ("", run.err);
}

struct BAD_LINE {
    // Becomes the end of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    std::vector<std::string> words;
    std::string named;  // the argument the message must name
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the struct's namespace.
// Without it a failing row would be printed as raw bytes instead of the command line.
void PrintTo(const BAD_LINE& line, std::ostream* out) {
    for (const std::string& word : line.words) *out << word << ' ';
}

class BadCommandLineTest : public ::testing::TestWithParam<BAD_LINE> {};

TEST_P(BadCommandLineTest, IsRefusedWithStatus2AndOneLineNamingTheArgument) {
    // Each row starts from fresh options, so nothing stored before one refusal can reach the next
    // row.
    DESKTOP_OPTIONS options = presetOptions();
    const HOST_RUN run = runHost(GetParam().words, options, nullptr);
    const std::string line = refusalLine(run);
    EXPECT_NE(std::string::npos, line.find(GetParam().named)) << line;
    // The refusal belongs on stderr alone; standard output stays empty, unlike for --help.
    EXPECT_EQ("", run.out);
}

// Each row breaks one rule, several of them by a single step: 16385 against 16384, 19 and 301
// against 20 to 300. "0x480" has to be read as width 0 and height 480; a number parser that
// guesses the base would take it for hexadecimal 1152. When --headless and --window clash, the
// message names the later one. --every refuses 0 although --frames accepts it.
INSTANTIATE_TEST_SUITE_P(
    DesktopOptions, BadCommandLineTest,
    ::testing::Values(
        BAD_LINE{"unknownOption", {"--bogus"}, "--bogus"},
        BAD_LINE{"strayWord", {"stray"}, "stray"},
        BAD_LINE{"headlessAndWindow", {"--headless", "--window"}, "--window"},
        BAD_LINE{"sizeWithoutValue", {"--size"}, "--size"},
        BAD_LINE{"sizeWithoutHeight", {"--size", "640"}, "--size"},
        BAD_LINE{"sizeZeroWidth", {"--size", "0x480"}, "--size"},
        BAD_LINE{"sizeNegative", {"--size", "-64x48"}, "--size"},
        BAD_LINE{"sizeThreeParts", {"--size", "64x48x2"}, "--size"},
        BAD_LINE{"sizeAbsurd", {"--size", "100000x100000"}, "--size"},
        BAD_LINE{"sizeJustOverTheCap", {"--size", "16385x16"}, "--size"},
        BAD_LINE{"framesNegative", {"--frames", "-1"}, "--frames"},
        BAD_LINE{"framesNotANumber", {"--frames", "ten"}, "--frames"},
        BAD_LINE{"everyNegative", {"--every", "-2"}, "--every"},
        BAD_LINE{"everyZero", {"--every", "0"}, "--every"},
        BAD_LINE{"fpsBelowTheEngine", {"--fixed-fps", "19"}, "--fixed-fps"},
        BAD_LINE{"fpsAboveTheEngine", {"--fixed-fps", "301"}, "--fixed-fps"},
        BAD_LINE{"fpsNotWhole", {"--fixed-fps", "59.94"}, "--fixed-fps"},
        BAD_LINE{"missingAssetFolder", {"--assets", "/no/such/folder"}, "--assets"},
        BAD_LINE{"loseContextAtZero", {"--lose-context-at", "0"}, "--lose-context-at"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
