// Scripted input (--touch-at, --key-at): what the command line reads, every
// bad value refused with status 2 and one line naming the option, values a
// game set in code checked against the surface, and, in real headless runs
// of the test game, each press and release given just before its frame, in
// order, and held back across a context loss instead of being dropped.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "run-fixture.h"

// Found by argument-dependent lookup, so they live with the type.
namespace zeq_desktop {

bool operator==(const SCRIPTED_INPUT& a, const SCRIPTED_INPUT& b) {
    return a.kind == b.kind && a.frame == b.frame && a.x == b.x && a.y == b.y && a.keyCode == b.keyCode;
}

void PrintTo(const SCRIPTED_INPUT& input, std::ostream* out) {
    if (input.kind == SCRIPTED_INPUT::KIND::touch)
        *out << "touch at " << input.frame << ": " << input.x << "," << input.y;
    else
        *out << "key at " << input.frame << ": " << input.keyCode;
}

}  // namespace zeq_desktop

namespace {

using desktop_test::GAME_SCRIPT;
using desktop_test::HOST_RUN;
using desktop_test::kGameName;
using desktop_test::linesOf;
using desktop_test::refusalLine;
using desktop_test::runHost;
using zeq_desktop::DESKTOP_OPTIONS;
using zeq_desktop::SCRIPTED_INPUT;

constexpr int kAndroidB = 30;
constexpr int kAndroidUp = 19;
constexpr int kAndroidSpace = 62;

DESKTOP_OPTIONS presetOptions() {
    DESKTOP_OPTIONS options;
    options.gameName = kGameName;
    return options;
}

SCRIPTED_INPUT touch(int frame, int x, int y) {
    SCRIPTED_INPUT input;
    input.kind = SCRIPTED_INPUT::KIND::touch;
    input.frame = frame;
    input.x = x;
    input.y = y;
    return input;
}

SCRIPTED_INPUT key(int frame, int code) {
    SCRIPTED_INPUT input;
    input.kind = SCRIPTED_INPUT::KIND::key;
    input.frame = frame;
    input.keyCode = code;
    return input;
}

TEST(ScriptedInputOptionsTest, TouchesAndKeysAreReadInTheirOrderWithKeysMappedToAndroidCodes) {
    DESKTOP_OPTIONS options = presetOptions();
    const HOST_RUN run = runHost({"--touch-at", "3:10,20", "--key-at", "5:B", "--touch-at", "7:0,0", "--key-at",
                                  "9:up", "--key-at", "9:Space"},
                                 options, nullptr);
    ASSERT_TRUE(run.parsed) << run.err;
    // Touches first, then keys: the delivery orders them by frame anyway.
    EXPECT_EQ((std::vector<SCRIPTED_INPUT>{touch(3, 10, 20), touch(7, 0, 0), key(5, kAndroidB), key(9, kAndroidUp),
                                           key(9, kAndroidSpace)}),
              options.scriptedInput);
}

TEST(ScriptedInputOptionsTest, NoneIsScriptedWithoutTheOptions) {
    DESKTOP_OPTIONS options = presetOptions();
    const HOST_RUN run = runHost({"--frames", "3"}, options, nullptr);
    ASSERT_TRUE(run.parsed) << run.err;
    EXPECT_TRUE(options.scriptedInput.empty());
}

struct BAD_SCRIPT {
    const char* name;
    std::vector<std::string> words;
    const char* said;  // a part of the message besides the option's name
};

void PrintTo(const BAD_SCRIPT& line, std::ostream* out) { *out << line.name; }

class BadScriptTest : public ::testing::TestWithParam<BAD_SCRIPT> {};

TEST_P(BadScriptTest, IsRefusedWithStatus2AndOneLineNamingTheOption) {
    DESKTOP_OPTIONS options = presetOptions();
    const HOST_RUN run = runHost(GetParam().words, options, nullptr);
    const std::string line = refusalLine(run);
    EXPECT_NE(std::string::npos, line.find(GetParam().words.front())) << line;
    EXPECT_NE(std::string::npos, line.find(GetParam().said)) << line;
    EXPECT_TRUE(options.scriptedInput.empty());
}

INSTANTIATE_TEST_SUITE_P(
    ScriptedInput, BadScriptTest,
    ::testing::Values(BAD_SCRIPT{"touchWithoutValue", {"--touch-at"}, "--touch-at"},
                      BAD_SCRIPT{"touchWithoutFrame", {"--touch-at", "10,20"}, "not N:X,Y"},
                      BAD_SCRIPT{"touchFrameZero", {"--touch-at", "0:10,20"}, "not N:X,Y"},
                      BAD_SCRIPT{"touchFrameNotANumber", {"--touch-at", "one:10,20"}, "not N:X,Y"},
                      BAD_SCRIPT{"touchFrameTooLate", {"--touch-at", "2147483647:1,1"}, "not N:X,Y"},
                      BAD_SCRIPT{"touchWithoutY", {"--touch-at", "3:10"}, "not X,Y"},
                      BAD_SCRIPT{"touchNegative", {"--touch-at", "3:-1,5"}, "not X,Y"},
                      BAD_SCRIPT{"touchFraction", {"--touch-at", "3:1.5,5"}, "not X,Y"},
                      BAD_SCRIPT{"touchBeyondAnySurface", {"--touch-at", "3:5,16384"}, "not X,Y"},
                      BAD_SCRIPT{"touchTrailing", {"--touch-at", "3:5,6,7"}, "not X,Y"},
                      BAD_SCRIPT{"keyWithoutName", {"--key-at", "4:"}, "no key name"},
                      BAD_SCRIPT{"keyUnknown", {"--key-at", "4:NoSuchKey"}, "no key name"},
                      BAD_SCRIPT{"keyWithoutFrame", {"--key-at", "B"}, "not N:KEY"},
                      BAD_SCRIPT{"keyTheHostKeeps", {"--key-at", "4:F9"}, "no F9 key"},
                      BAD_SCRIPT{"keyNotForwarded", {"--key-at", "4:CapsLock"}, "no CapsLock key"}),
    [](const auto& info) { return std::string(info.param.name); });

class ScriptedRunTest : public desktop_test::HOST_RUN_TEST {
protected:
    static constexpr unsigned kWidth = 96;
    static constexpr unsigned kHeight = 64;

    // A headless run of the test game that notes "frame N" among its input
    // in every one of its first `frames` frames.
    HOST_RUN runMarked(int frames, const std::vector<std::string>& extra) {
        GAME_SCRIPT script;
        for (int frame = 1; frame <= frames; ++frame)
            script.actionAtFrame[frame] = [this, frame] { record.input.push_back("frame " + std::to_string(frame)); };
        std::vector<std::string> words = {"--headless", "--size", desktop_test::sizeText(kWidth, kHeight),
                                          "--frames", std::to_string(frames), "--fixed-fps", "60"};
        words.insert(words.end(), extra.begin(), extra.end());
        return runGame(words, script);
    }
    // The input after the mark of frame `from`, up to the mark of frame `to`, without marks.
    std::vector<std::string> between(int from, int to) const {
        std::vector<std::string> lines;
        bool inside = false;
        for (const std::string& line : record.input) {
            if (line == "frame " + std::to_string(to)) break;
            if (inside && line.rfind("frame ", 0) != 0) lines.push_back(line);
            if (line == "frame " + std::to_string(from)) inside = true;
        }
        return lines;
    }
};

TEST_F(ScriptedRunTest, EachPressComesJustBeforeItsFrameAndItsReleaseBeforeTheNext) {
    const HOST_RUN result =
        runMarked(12, {"--touch-at", "6:40,30", "--key-at", "8:B", "--key-at", "9:Up", "--touch-at", "9:95,63"});
    ASSERT_EQ(0, result.status) << result.err;
    EXPECT_EQ(12, record.framesRun);
    EXPECT_TRUE(between(1, 5).empty());
    EXPECT_EQ((std::vector<std::string>{"down 0 40 30"}), between(5, 6));
    EXPECT_EQ((std::vector<std::string>{"up 0 40 30"}), between(6, 7));
    EXPECT_EQ((std::vector<std::string>{"keyDown 30"}), between(7, 8));
    // A release before the presses of the same frame, touches before keys.
    EXPECT_EQ((std::vector<std::string>{"keyUp 30", "down 0 95 63", "keyDown 19"}), between(8, 9));
    EXPECT_EQ((std::vector<std::string>{"up 0 95 63", "keyUp 19"}), between(9, 10));
    EXPECT_TRUE(between(10, 12).empty());
}

TEST_F(ScriptedRunTest, InputDueDuringALostContextComesRightAfterTheRestore) {
    const int lossFrame = 5;
    const HOST_RUN result = runMarked(30, {"--lose-context-at", std::to_string(lossFrame), "--touch-at", "4:10,10",
                                           "--key-at", "6:B"});
    ASSERT_EQ(0, result.status) << result.err;
    // The scene runs no frame while the context is rebuilt, so its frames
    // number on from 4: the touch's release and the key fall due in the
    // restore and come before the scene's next frame.
    EXPECT_EQ((std::vector<std::string>{"down 0 10 10"}), between(3, 4));
    EXPECT_EQ((std::vector<std::string>{"up 0 10 10", "keyDown 30"}), between(4, 5));
    EXPECT_EQ((std::vector<std::string>{"keyUp 30"}), between(5, 6));
    ASSERT_FALSE(record.restorePercents.empty());
    EXPECT_EQ(100, record.restorePercents.back());
}

struct BAD_SCRIPTED_RUN {
    const char* name;
    SCRIPTED_INPUT input;
    const char* said;
};

void PrintTo(const BAD_SCRIPTED_RUN& c, std::ostream* out) { *out << c.name; }

class BadScriptedRunTest : public ScriptedRunTest, public ::testing::WithParamInterface<BAD_SCRIPTED_RUN> {};

// A game that scripts its input in code gets the same checks, and a touch
// is checked against the surface it will be given on.
TEST_P(BadScriptedRunTest, IsRefusedWithStatus2BeforeTheGameIsMade) {
    DESKTOP_OPTIONS options;
    options.gameName = kGameName;
    options.surface = zeq_desktop::SURFACE_KIND::headless;
    options.width = kWidth;
    options.height = kHeight;
    options.writableDirectory = writable();
    options.scriptedInput = {touch(2, 1, 1), GetParam().input};
    ::testing::internal::CaptureStderr();
    const int status = zeq_desktop::runDesktop(desktop_test::testGameFactory(record), options);
    const std::vector<std::string> lines = linesOf(::testing::internal::GetCapturedStderr());
    EXPECT_EQ(2, status);
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(0u, lines[0].rfind(std::string(kGameName) + ": ", 0)) << lines[0];
    EXPECT_NE(std::string::npos, lines[0].find(GetParam().said)) << lines[0];
    EXPECT_EQ(0, record.gamesMade);
}

INSTANTIATE_TEST_SUITE_P(
    ScriptedInput, BadScriptedRunTest,
    ::testing::Values(BAD_SCRIPTED_RUN{"touchAtTheRightEdge", touch(3, 96, 10), "--touch-at: 96,10: outside the 96x64"},
                      BAD_SCRIPTED_RUN{"touchBelowTheBottom", touch(3, 5, 64), "--touch-at: 5,64: outside"},
                      BAD_SCRIPTED_RUN{"touchLeftOfTheSurface", touch(3, -1, 5), "--touch-at: -1,5: outside"},
                      BAD_SCRIPTED_RUN{"touchAtFrameZero", touch(0, 1, 1), "--touch-at: frame 0"},
                      BAD_SCRIPTED_RUN{"keyAtFrameZero", key(0, kAndroidB), "--key-at: frame 0"},
                      BAD_SCRIPTED_RUN{"keyWithANegativeCode", key(3, -4), "--key-at: -4"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
