// The desktop host running the test game headless in this process, as a
// game's main() does: the frames it runs, the captures and figures it
// writes, the fixed frame time, a context loss and restore, the engine
// ending itself, the default writable folder, options refused at run time,
// and the game always destroyed while a GL context is current.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "run-fixture.h"
#include "sanitizer-options.h"

namespace {

using desktop_test::GAME_SCRIPT;
using desktop_test::HOST_RUN;
using desktop_test::isColour;
using desktop_test::kGameName;
using desktop_test::linesOf;
using zeq_desktop::DESKTOP_OPTIONS;

constexpr unsigned kWidth = 96;
constexpr unsigned kHeight = 64;

class DesktopRunTest : public desktop_test::HOST_RUN_TEST {
protected:
    // The test game headless at the test size.
    HOST_RUN run(const std::vector<std::string>& extra, const GAME_SCRIPT& script = {}, bool withWritable = true) {
        std::vector<std::string> words = {"--headless", "--size", desktop_test::sizeText(kWidth, kHeight)};
        words.insert(words.end(), extra.begin(), extra.end());
        return runGame(words, script, withWritable);
    }
    desktop_test::CAPTURE capture(int frame) const {
        return desktop_test::readCapture(captureFile(frame), kWidth, kHeight);
    }
};

TEST_F(DesktopRunTest, RunsItsFramesCapturesEveryKthAndReportsTheFigures) {
    const HOST_RUN result = run({"--frames", "7", "--capture", shots, "--every", "3"});
    ASSERT_EQ(0, result.status) << result.err;
    EXPECT_EQ(7, record.framesRun);
    EXPECT_EQ((std::vector<std::string>{"frame-000003.png", "frame-000006.png"}), desktop_test::filesIn(shots));
    for (int frame : {3, 6}) {
        const desktop_test::CAPTURE shot = capture(frame);
        EXPECT_TRUE(isColour(shot.centre(), desktop_test::kSquareRgb)) << "frame " << frame;
        EXPECT_TRUE(isColour(shot.corner(), desktop_test::kClearRgb)) << "frame " << frame;
        // The square is centred: just outside its top edge is cleared, just inside is red.
        const unsigned above = kHeight / 2 - static_cast<unsigned>(desktop_test::kSquareHalf) - 2;
        EXPECT_TRUE(isColour(shot.at(kWidth / 2, above), desktop_test::kClearRgb));
        EXPECT_TRUE(isColour(shot.at(kWidth / 2, above + 4), desktop_test::kSquareRgb));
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

struct NO_WINDOW_CASE {
    const char* name;
    bool askForWindow;    // --window, else the automatic choice
    const char* display;  // DISPLAY, or null to leave it unset
    const char* why;      // what the warning must say; null: no warning
};

void PrintTo(const NO_WINDOW_CASE& c, std::ostream* out) { *out << c.name; }

class NoWindowTest : public DesktopRunTest, public ::testing::WithParamInterface<NO_WINDOW_CASE> {};

// SDL would otherwise settle for its invisible "offscreen" driver. Without
// a display the automatic choice is headless, and says nothing.
TEST_P(NoWindowTest, RunsHeadlessAndWarnsOnceWhenAWindowWasAskedFor) {
    const NO_WINDOW_CASE& c = GetParam();
    const char* oldDisplay = std::getenv("DISPLAY");
    const std::string kept = oldDisplay ? oldDisplay : "";
    if (c.display)
        setenv("DISPLAY", c.display, 1);
    else
        unsetenv("DISPLAY");
    const char* oldWayland = std::getenv("WAYLAND_DISPLAY");
    const std::string keptWayland = oldWayland ? oldWayland : "";
    unsetenv("WAYLAND_DISPLAY");
    std::vector<std::string> words = {"--size", desktop_test::sizeText(kWidth, kHeight), "--frames", "2", "--capture",
                                      shots};
    if (c.askForWindow) words.push_back("--window");
    HOST_RUN result;
    {
        // SDL's D-Bus connection, opened while SDL looks for the display, is
        // never freed; the other headless runs check the host itself.
        const desktop_test::LEAKS_NOT_CHECKED sdlLeaks;
        result = runGame(words);
    }
    if (oldDisplay) setenv("DISPLAY", kept.c_str(), 1);
    if (oldWayland) setenv("WAYLAND_DISPLAY", keptWayland.c_str(), 1);

    ASSERT_EQ(0, result.status) << result.err;
    const std::vector<std::string> lines = linesOf(result.err);
    const auto warnings = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("no window") != std::string::npos;
    });
    if (c.why == nullptr) {
        EXPECT_EQ(0, warnings) << result.err;
    } else {
        EXPECT_EQ(1, warnings) << result.err;
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(0u, lines[0].rfind(std::string(kGameName) + ": no window (", 0)) << lines[0];
        EXPECT_NE(std::string::npos, lines[0].find(c.why)) << lines[0];
        EXPECT_NE(std::string::npos, lines[0].find("running headless")) << lines[0];
    }
    EXPECT_EQ(2, record.framesRun);
    EXPECT_TRUE(isColour(capture(2).centre(), desktop_test::kSquareRgb)) << "drawn off-screen";
}

INSTANTIATE_TEST_SUITE_P(DesktopRun, NoWindowTest,
                         ::testing::Values(NO_WINDOW_CASE{"automaticWithoutDisplay", false, nullptr, nullptr},
                                           NO_WINDOW_CASE{"windowWithoutDisplay", true, nullptr,
                                                          "neither DISPLAY nor WAYLAND_DISPLAY"},
                                           NO_WINDOW_CASE{"windowOnAnUnreachableDisplay", true, ":65000", "SDL_Init"}),
                         [](const auto& info) { return std::string(info.param.name); });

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
                                           FIXED_FPS_CASE{30, 3}),
                         [](const auto& info) {
                             return "fps" + std::to_string(info.param.fps) +
                                    (info.param.stallAtFrame ? "WithAStall" : "");
                         });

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
    EXPECT_TRUE(isColour(capture(lossFrame - 1).centre(), desktop_test::kSquareRgb));
    // The first restore call only sets GL up again; the host shows the new
    // surface black rather than whatever its memory held. Each later call
    // clears the screen to show the progress on.
    EXPECT_TRUE(isColour(capture(lossFrame).centre(), desktop_test::kBlackRgb)) << "the frame of the loss";
    for (int frame = lossFrame + 1; frame < lossFrame + restoreFrames; ++frame)
        EXPECT_TRUE(isColour(capture(frame).centre(), desktop_test::kClearRgb))
            << "restore frame " << frame << " shows the cleared screen";
    for (int frame = lossFrame + restoreFrames; frame <= frames; ++frame)
        EXPECT_TRUE(isColour(capture(frame).centre(), desktop_test::kSquareRgb))
            << "frame " << frame << " after the restore draws the square again";
    EXPECT_EQ(static_cast<size_t>(frames), desktop_test::filesIn(shots).size());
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
    const std::string root = processRoot();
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

// The name is the one folder the game may write under the user's data
// folder; a path there would write elsewhere.
TEST_F(DesktopRunTest, AGameNameThatIsAPathIsRefusedBeforeAnyFolderIsMade) {
    for (const char* name : {"../escape", "a/b", "..", "."}) {
        DESKTOP_OPTIONS options;
        options.gameName = name;
        options.surface = zeq_desktop::SURFACE_KIND::headless;
        ::testing::internal::CaptureStderr();
        const int status = zeq_desktop::runDesktop(desktop_test::testGameFactory(record), options);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(2, status) << name;
        EXPECT_NE(std::string::npos, err.find("is not a folder name")) << err;
    }
    EXPECT_EQ(0, record.gamesMade);
}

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
