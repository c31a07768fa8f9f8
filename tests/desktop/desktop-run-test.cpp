// The desktop host running the test game headless in this process, as a
// game's main() does: the frames it runs, the captures and figures it
// writes, the fixed frame time, a context loss and restore, the engine
// ending itself, the default writable folder, options refused at run time,
// and the game always destroyed while a GL context is current.
#include <gtest/gtest.h>
#include <lodepng.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "host-run.h"
#include "support/temp-dir.h"
#include "test-game.h"

namespace {

using desktop_test::GAME_RECORD;
using desktop_test::GAME_SCRIPT;
using desktop_test::HOST_RUN;
using desktop_test::kGameName;
using desktop_test::linesOf;
using zeq_desktop::DESKTOP_OPTIONS;

constexpr int kWidth = 96;
constexpr int kHeight = 64;
constexpr int kTolerance = 2;

// One folder for the whole process: the engine fixes the path of its
// inflated-asset file the first time it needs it, so the writable folder a
// first run used must outlive every later run.
const test_support::TEMP_DIR& processFolder() {
    static const test_support::TEMP_DIR folder;
    return folder;
}

struct PIXEL {
    unsigned char r, g, b, a;
};

std::ostream& operator<<(std::ostream& out, const PIXEL& p) {
    return out << '(' << int(p.r) << ',' << int(p.g) << ',' << int(p.b) << ',' << int(p.a) << ')';
}

::testing::AssertionResult isColour(const PIXEL& p, unsigned rgb) {
    const int expected[] = {int(rgb >> 16 & 0xFF), int(rgb >> 8 & 0xFF), int(rgb & 0xFF), 255};
    const int actual[] = {p.r, p.g, p.b, p.a};
    for (int i = 0; i < 4; ++i)
        if (std::abs(expected[i] - actual[i]) > kTolerance)
            return ::testing::AssertionFailure() << p << " is not #" << std::hex << rgb;
    return ::testing::AssertionSuccess();
}

// A capture file as the test reads it: size checked, pixels top row first.
struct CAPTURE {
    unsigned width = 0, height = 0;
    std::vector<unsigned char> rgba;
    PIXEL at(unsigned x, unsigned y) const {
        const size_t i = (static_cast<size_t>(y) * width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
    PIXEL centre() const { return at(width / 2, height / 2); }
    PIXEL corner() const { return at(1, 1); }
};

CAPTURE readCapture(const std::string& path) {
    CAPTURE capture;
    const unsigned status = lodepng::decode(capture.rgba, capture.width, capture.height, path);
    EXPECT_EQ(0u, status) << path << ": " << lodepng_error_text(status);
    EXPECT_EQ(static_cast<unsigned>(kWidth), capture.width);
    EXPECT_EQ(static_cast<unsigned>(kHeight), capture.height);
    if (capture.rgba.size() != static_cast<size_t>(kWidth) * kHeight * 4) capture.rgba.assign(kWidth * kHeight * 4, 0);
    return capture;
}

std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

class DesktopRunTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Mesa's shader cache thread and llvmpipe's workers outlive the
        // context, where LeakSanitizer's scan of them crashes; these runs
        // compile afresh on the calling thread.
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
        setenv("LP_NUM_THREADS", "0", 0);
        std::filesystem::create_directories(assets());
        std::string error;
        ASSERT_TRUE(desktop_test::writeSquareAsset(assets(), error)) << error;
    }
    static std::string assets() { return processFolder().file("assets"); }
    static std::string writable() { return processFolder().file("writable"); }

    // The test game headless at the test size, with the given extra words.
    HOST_RUN run(const std::vector<std::string>& extra, GAME_SCRIPT script = {}, bool withWritable = true) {
        std::vector<std::string> words = {"--headless", "--size", std::to_string(kWidth) + "x" + std::to_string(kHeight),
                                          "--assets", assets()};
        if (withWritable) words.insert(words.end(), {"--writable", writable()});
        words.insert(words.end(), extra.begin(), extra.end());
        DESKTOP_OPTIONS options;
        options.gameName = kGameName;
        const zeq_desktop::GAME_FACTORY factory = desktop_test::testGameFactory(record, script);
        return desktop_test::runHost(words, options, &factory);
    }
    std::string captureFile(int frame) const {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06d.png", frame);
        return shots + "/" + name;
    }

    test_support::TEMP_DIR scratch;
    const std::string shots = scratch.file("shots/deeper");  // made by the host, parents too
    GAME_RECORD record;
};

TEST_F(DesktopRunTest, RunsItsFramesCapturesEveryKthAndReportsTheFigures) {
    const HOST_RUN result = run({"--frames", "7", "--capture", shots, "--every", "3"});
    ASSERT_EQ(0, result.status) << result.err;
    EXPECT_EQ(7, record.framesRun);
    EXPECT_EQ((std::vector<std::string>{"frame-000003.png", "frame-000006.png"}), filesIn(shots));
    for (int frame : {3, 6}) {
        const CAPTURE capture = readCapture(captureFile(frame));
        EXPECT_TRUE(isColour(capture.centre(), desktop_test::kSquareRgb)) << "frame " << frame;
        EXPECT_TRUE(isColour(capture.corner(), desktop_test::kClearRgb)) << "frame " << frame;
        // Top row first: the square is centred, so look just above and below its edges.
        const unsigned above = kHeight / 2 - desktop_test::kSquareHalf - 2;
        EXPECT_TRUE(isColour(capture.at(kWidth / 2, above), desktop_test::kClearRgb));
        EXPECT_TRUE(isColour(capture.at(kWidth / 2, above + 4), desktop_test::kSquareRgb));
    }
    const std::vector<std::string> lines = linesOf(result.out);
    ASSERT_EQ(2u, lines.size()) << result.out;
    const std::regex figures(R"(frames 7: median \d+\.\d\d ms, 95th percentile \d+\.\d\d ms, worst \d+\.\d\d ms)");
    EXPECT_TRUE(std::regex_match(lines[0], figures)) << lines[0];
    EXPECT_EQ("captures: " + shots + " (2 files)", lines[1]);
    EXPECT_TRUE(record.destroyed);
    EXPECT_TRUE(record.destroyedWithContext);
}

TEST_F(DesktopRunTest, HeadlessRunsSixHundredFramesUnlessToldOtherwise) {
    const HOST_RUN result = run({});
    ASSERT_EQ(0, result.status) << result.err;
    EXPECT_EQ(600, record.framesRun);
    EXPECT_EQ(0u, result.out.find("frames 600: ")) << result.out;
    EXPECT_EQ(std::string::npos, result.out.find("captures:")) << "no capture folder, no captures line";
}

struct FIXED_FPS_CASE {
    int fps;
    int stallAtFrame;  // a frame that takes longer than the engine's stall limit
};

void PrintTo(const FIXED_FPS_CASE& c, std::ostream* out) { *out << c.fps << " fps, stall at " << c.stallAtFrame; }

class FixedFpsTest : public DesktopRunTest, public ::testing::WithParamInterface<FIXED_FPS_CASE> {};

// The scene's first frame is where the engine forces 60 fps by itself, and a
// frame of more than a second is one where it zeroes the delta: neither may
// show through.
TEST_P(FixedFpsTest, EveryFrameGetsExactlyOneOverF) {
    GAME_SCRIPT script;
    script.stallAtFrame = GetParam().stallAtFrame;
    const HOST_RUN result = run({"--frames", "6", "--fixed-fps", std::to_string(GetParam().fps)}, script);
    ASSERT_EQ(0, result.status) << result.err;
    ASSERT_EQ(6u, record.deltas.size());
    const float expected = 1.0f / static_cast<float>(GetParam().fps);
    for (size_t i = 0; i < record.deltas.size(); ++i) EXPECT_EQ(expected, record.deltas[i]) << "frame " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(DesktopRun, FixedFpsTest,
                         ::testing::Values(FIXED_FPS_CASE{25, 0}, FIXED_FPS_CASE{20, 0}, FIXED_FPS_CASE{300, 0},
                                           FIXED_FPS_CASE{30, 3}));

TEST_F(DesktopRunTest, LosingTheContextStopsRestoresFrameByFrameAndThenDrawsAgain) {
    const int lossFrame = 4;
    const int frames = 16;
    const HOST_RUN result = run({"--frames", std::to_string(frames), "--capture", shots, "--lose-context-at",
                                 std::to_string(lossFrame), "--fixed-fps", "60"});
    ASSERT_EQ(0, result.status) << result.err;
    const std::vector<std::string> lines = linesOf(result.out);
    ASSERT_GE(lines.size(), 2u) << result.out;
    EXPECT_EQ("desktop: context lost", lines[0]);
    std::smatch restored;
    ASSERT_TRUE(std::regex_match(lines[1], restored, std::regex(R"(desktop: context restored after (\d+) frames)")))
        << lines[1];
    const int restoreFrames = std::stoi(restored[1]);
    ASSERT_GT(restoreFrames, 1);
    ASSERT_LT(lossFrame + restoreFrames, frames) << "the run must go on after the restore";

    // The restore frames are frames of the run, in which the scene only
    // hears about the progress.
    EXPECT_EQ(frames - restoreFrames, record.framesRun);
    ASSERT_FALSE(record.restorePercents.empty());
    EXPECT_EQ(0, record.restorePercents.front());
    EXPECT_EQ(100, record.restorePercents.back());
    EXPECT_TRUE(isColour(readCapture(captureFile(lossFrame - 1)).centre(), desktop_test::kSquareRgb));
    // The first restore call only sets GL up again; each later one clears
    // the screen to show the progress on.
    EXPECT_FALSE(isColour(readCapture(captureFile(lossFrame)).centre(), desktop_test::kSquareRgb));
    for (int frame = lossFrame + 1; frame < lossFrame + restoreFrames; ++frame)
        EXPECT_TRUE(isColour(readCapture(captureFile(frame)).centre(), desktop_test::kClearRgb))
            << "restore frame " << frame << " shows the cleared screen";
    for (int frame = lossFrame + restoreFrames; frame <= frames; ++frame)
        EXPECT_TRUE(isColour(readCapture(captureFile(frame)).centre(), desktop_test::kSquareRgb))
            << "frame " << frame << " after the restore draws the square again";
    EXPECT_EQ(static_cast<size_t>(frames), filesIn(shots).size());
    EXPECT_TRUE(record.destroyedWithContext);
}

TEST_F(DesktopRunTest, AGameThatEndsItsLastSceneEndsTheRun) {
    GAME_SCRIPT script;
    script.endAtFrame = 5;
    const HOST_RUN result = run({"--frames", "100"}, script);
    ASSERT_EQ(0, result.status) << result.err;
    EXPECT_EQ(5, record.framesRun);
    EXPECT_EQ(0u, result.out.find("frames 5: ")) << "the frame that found the engine stopped drew nothing\n"
                                                  << result.out;
    EXPECT_TRUE(record.destroyedWithContext);
}

struct WRITABLE_CASE {
    const char* name;
    const char* dataHome;  // XDG_DATA_HOME, relative to the process folder unless absolute or empty
    bool dataHomeIsAbsolute;
    const char* expected;  // relative to the process folder
};

void PrintTo(const WRITABLE_CASE& c, std::ostream* out) { *out << c.name; }

class DefaultWritableTest : public DesktopRunTest, public ::testing::WithParamInterface<WRITABLE_CASE> {};

TEST_P(DefaultWritableTest, IsTheGamesFolderUnderTheUsersDataFolderMadeWithItsParents) {
    const WRITABLE_CASE& c = GetParam();
    const std::string root = processFolder().path();
    const std::string dataHome = c.dataHomeIsAbsolute ? root + "/" + c.dataHome : c.dataHome;
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    setenv("HOME", (root + "/home").c_str(), 1);
    const HOST_RUN result = run({"--frames", "2"}, {}, /*withWritable=*/false);
    setenv("HOME", oldHome.c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    ASSERT_EQ(0, result.status) << result.err;
    const std::string expected = root + "/" + c.expected;
    EXPECT_TRUE(std::filesystem::is_directory(expected)) << expected;
    EXPECT_EQ(expected, record.writableDirectory);
    EXPECT_EQ(2, record.framesRun) << "the square's asset inflates into that folder";
}

INSTANTIATE_TEST_SUITE_P(
    DesktopRun, DefaultWritableTest,
    ::testing::Values(WRITABLE_CASE{"xdg", "xdg/data", true, "xdg/data/zeq-desktop-test"},
                      WRITABLE_CASE{"xdgWithSlash", "xdg/slash/", true, "xdg/slash/zeq-desktop-test"},
                      WRITABLE_CASE{"emptyXdg", "", false, "home/.local/share/zeq-desktop-test"},
                      WRITABLE_CASE{"relativeXdgIgnored", "relative/data", false,
                                    "home/.local/share/zeq-desktop-test"}),
    [](const auto& info) { return std::string(info.param.name); });

struct BAD_RUN {
    const char* name;
    void (*spoil)(DESKTOP_OPTIONS& options, const std::string& scratch);
    const char* named;
};

void PrintTo(const BAD_RUN& c, std::ostream* out) { *out << c.name; }

class BadRunTest : public DesktopRunTest, public ::testing::WithParamInterface<BAD_RUN> {};

// Options a game filled in code get the command line's checks, before any
// surface or game is made.
TEST_P(BadRunTest, IsRefusedWithStatus2BeforeTheGameIsMade) {
    const std::string file = scratch.write("a-file", "not a folder");
    DESKTOP_OPTIONS options;
    options.gameName = kGameName;
    options.surface = zeq_desktop::SURFACE_KIND::headless;
    options.writableDirectory = writable();
    GetParam().spoil(options, file);
    const zeq_desktop::GAME_FACTORY factory = desktop_test::testGameFactory(record);
    ::testing::internal::CaptureStderr();
    const int status = zeq_desktop::runDesktop(factory, options);
    const std::vector<std::string> lines = linesOf(::testing::internal::GetCapturedStderr());
    EXPECT_EQ(2, status);
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(0u, lines[0].rfind(std::string(kGameName) + ": " + GetParam().named, 0)) << lines[0];
    EXPECT_EQ(0, record.gamesMade);
}

INSTANTIATE_TEST_SUITE_P(
    DesktopRun, BadRunTest,
    ::testing::Values(
        BAD_RUN{"missingAssets", [](DESKTOP_OPTIONS& o, const std::string&) { o.assetDirectories = {"/no/such"}; },
                "--assets"},
        BAD_RUN{"assetsIsAFile", [](DESKTOP_OPTIONS& o, const std::string& f) { o.assetDirectories = {f}; },
                "--assets"},
        BAD_RUN{"writableIsAFile", [](DESKTOP_OPTIONS& o, const std::string& f) { o.writableDirectory = f; },
                "--writable"},
        BAD_RUN{"captureUnderAFile",
                [](DESKTOP_OPTIONS& o, const std::string& f) { o.captureDirectory = f + "/shots"; }, "--capture"},
        BAD_RUN{"fpsOutOfRange", [](DESKTOP_OPTIONS& o, const std::string&) { o.fixedFps = 10; }, "--fixed-fps"},
        BAD_RUN{"fpsNotWhole", [](DESKTOP_OPTIONS& o, const std::string&) { o.fixedFps = 59.94f; }, "--fixed-fps"},
        BAD_RUN{"zeroWidth", [](DESKTOP_OPTIONS& o, const std::string&) { o.width = 0; }, "--size"},
        BAD_RUN{"hugeSize", [](DESKTOP_OPTIONS& o, const std::string&) { o.height = 100000; }, "--size"},
        BAD_RUN{"everyZero", [](DESKTOP_OPTIONS& o, const std::string&) { o.captureEvery = 0; }, "--every"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DesktopRunTest, AFactoryThatMakesNoGameEndsWithStatus1) {
    DESKTOP_OPTIONS options;
    options.gameName = kGameName;
    options.surface = zeq_desktop::SURFACE_KIND::headless;
    options.writableDirectory = writable();
    ::testing::internal::CaptureStderr();
    const int status = zeq_desktop::runDesktop([] { return std::unique_ptr<zeq::CORE_MANAGER>(); }, options);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(1, status);
    EXPECT_NE(std::string::npos, err.find("made no game")) << err;
}

}  // namespace
