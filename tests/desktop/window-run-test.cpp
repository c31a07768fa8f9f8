// The desktop host's window on a private Xvfb server, used as a person
// would: xdotool clicks, drags, double-clicks, scrolls and types into it,
// hides and shows it, presses F9 and resizes it, and SDL's virtual joystick
// plays a game controller, all from inside the game's own frames, and the
// test checks what reached the game and what the window showed. A server
// that cannot start fails the test.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "run-fixture.h"
#include "sanitizer-options.h"
#include "xvfb-server.h"

namespace {

using desktop_test::GAME_SCRIPT;
using desktop_test::HOST_RUN;
using desktop_test::isColour;
using desktop_test::linesOf;

constexpr unsigned kWidth = 160;
constexpr unsigned kHeight = 120;
constexpr int kFrameLimit = 400;  // far more than the scripts need: they end with Escape

// xdotool on the test game's window, found by its title.
std::string onWindow(const std::string& actions) {
    return std::string("xdotool search --sync --name '^") + desktop_test::kGameName + "$' " + actions;
}

size_t count(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

class WindowRunTest : public desktop_test::HOST_RUN_TEST {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(server.start(error)) << error;
        const char* old = std::getenv("DISPLAY");
        oldDisplay = old ? old : "";
        setenv("DISPLAY", server.display().c_str(), 1);
    }
    void TearDown() override {
        if (oldDisplay.empty())
            unsetenv("DISPLAY");
        else
            setenv("DISPLAY", oldDisplay.c_str(), 1);
    }
    // With DISPLAY set the automatic choice is a window too.
    HOST_RUN run(const GAME_SCRIPT& script, bool askForWindow) {
        // SDL's D-Bus connection and Mesa's GLX driver, which SDL_Quit
        // unloads, keep blocks no call of the host can free; the headless
        // runs check the host's own frame code for leaks.
        const desktop_test::LEAKS_NOT_CHECKED thirdPartyLeaks;
        std::vector<std::string> words = {"--size", desktop_test::sizeText(kWidth, kHeight), "--frames",
                                          std::to_string(kFrameLimit), "--capture", shots};
        if (askForWindow) words.push_back("--window");
        const HOST_RUN result = runGame(words, script);
        EXPECT_EQ(std::string::npos, result.err.find("running headless")) << result.err;
        EXPECT_TRUE(record.failedCommands.empty()) << record.failedCommands.front();
        EXPECT_LT(record.framesRun, kFrameLimit) << "Escape should have ended the run";
        EXPECT_TRUE(record.destroyedWithContext);
        return result;
    }

    desktop_test::XVFB_SERVER server;
    std::string oldDisplay;
};

TEST_F(WindowRunTest, MouseAndKeysReachTheGameAsTouchesAndAndroidKeyCodes) {
    GAME_SCRIPT script;
    script.commandAtFrame[3] = onWindow("mousemove --window %1 40 30 click 1");
    script.commandAtFrame[5] = onWindow("mousemove --window %1 60 50 mousedown 1 mousemove --window %1 70 55 "
                                        "mouseup 1");
    script.commandAtFrame[7] = onWindow("mousemove --window %1 20 10 click --repeat 2 --delay 50 1");
    script.commandAtFrame[9] = onWindow("click 4 click 5");
    script.commandAtFrame[11] = onWindow("key --window %1 a Up F9");
    script.commandAtFrame[30] = onWindow("key --window %1 Escape");
    const HOST_RUN result = run(script, /*askForWindow=*/false);
    ASSERT_EQ(0, result.status) << result.err;

    const std::vector<std::string>& input = record.input;
    EXPECT_EQ(1u, count(input, "down 0 40 30")) << "a click is finger 0 down and up where it was";
    EXPECT_EQ(1u, count(input, "up 0 40 30"));
    const auto drag = std::find(input.begin(), input.end(), "down 0 60 50");
    ASSERT_NE(input.end(), drag);
    EXPECT_TRUE(std::find(drag, input.end(), "move 0 70 55") != input.end()) << "a drag moves finger 0";
    EXPECT_EQ(1u, count(input, "up 0 70 55"));
    EXPECT_EQ(2u, count(input, "down 0 20 10")) << "both presses of a double click";
    EXPECT_EQ(1u, count(input, "double 20 10 0"));
    EXPECT_EQ(1u, count(input, "zoom 1")) << "wheel away";
    EXPECT_EQ(1u, count(input, "zoom -1")) << "wheel towards";
    for (const char* key : {"keyDown 29", "keyUp 29", "keyDown 19", "keyUp 19", "keyDown 111", "keyUp 111"})
        EXPECT_EQ(1u, count(input, key)) << key;
    EXPECT_EQ(0u, count(input, "keyDown 139")) << "F9 is the host's";
    EXPECT_NE(std::string::npos, result.out.find("desktop: context lost")) << "F9 loses the context";
}

// SDL's virtual joystick stands in for a game controller: the host opens it
// as SDL reports it, and its buttons and sticks reach the game as player 0.
TEST_F(WindowRunTest, AGameControllerIsAJoystickPlayerWithAndroidButtonCodes) {
    SDL_Joystick* pad = nullptr;
    int padIndex = -1;
    GAME_SCRIPT script;
    script.actionAtFrame[3] = [&] {
        padIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                             SDL_CONTROLLER_BUTTON_MAX, 0);
        pad = padIndex >= 0 ? SDL_JoystickOpen(padIndex) : nullptr;
    };
    script.actionAtFrame[5] = [&] {
        if (pad == nullptr) return;
        SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, SDL_JOYSTICK_AXIS_MAX);
    };
    script.actionAtFrame[7] = [&] {
        if (pad != nullptr) SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 0);
    };
    script.actionAtFrame[9] = [&] {
        if (pad != nullptr) SDL_JoystickClose(pad);
        SDL_JoystickDetachVirtual(padIndex);
    };
    script.commandAtFrame[12] = onWindow("key --window %1 Escape");
    const HOST_RUN result = run(script, /*askForWindow=*/true);
    ASSERT_EQ(0, result.status) << result.err;
    ASSERT_GE(padIndex, 0) << "SDL made no virtual joystick";

    const std::vector<std::string>& input = record.input;
    const auto info = std::find_if(input.begin(), input.end(), [](const std::string& line) {
        return line.rfind("joyInfo 0 ", 0) == 0;
    });
    ASSERT_NE(input.end(), info) << "the connection is announced";
    EXPECT_EQ(0u, info->rfind("joyInfo 0 " + std::to_string(padIndex) + " ", 0)) << *info;
    EXPECT_EQ(1u, count(input, "joyDown 0 96")) << "button A";
    EXPECT_EQ(1u, count(input, "joyUp 0 96"));
    EXPECT_EQ(1u, count(input, "joyMove 0 100 0 0 0")) << "left stick fully right";
}

TEST_F(WindowRunTest, HidingF9AndResizingLoseRestoreAndRedrawTheWindow) {
    GAME_SCRIPT script;
    script.commandAtFrame[3] = onWindow("windowunmap --sync %1 sleep 0.2 windowmap --sync %1");
    script.commandAtFrame[20] = onWindow("key --window %1 F9");
    script.commandAtFrame[40] = onWindow("windowsize --sync %1 200 100");
    script.commandAtFrame[50] = onWindow("key --window %1 Escape");
    const HOST_RUN result = run(script, /*askForWindow=*/true);
    ASSERT_EQ(0, result.status) << result.err;

    const std::vector<std::string> lines = linesOf(result.out);
    const std::regex restored(R"(desktop: context restored after \d+ frames)");
    EXPECT_EQ(2u, count(lines, "desktop: context lost")) << result.out;
    EXPECT_EQ(2, std::count_if(lines.begin(), lines.end(),
                               [&](const std::string& line) { return std::regex_match(line, restored); }))
        << result.out;
    EXPECT_EQ(200, record.surfaceWidth) << "the engine draws on the resized surface";
    EXPECT_EQ(100, record.surfaceHeight);

    // Frames before the first loss, and the last one after the resize, show
    // the square in the middle of whatever size the window had.
    const desktop_test::CAPTURE first = desktop_test::readCapture(captureFile(2), kWidth, kHeight);
    EXPECT_TRUE(isColour(first.centre(), desktop_test::kSquareRgb));
    EXPECT_TRUE(isColour(first.corner(), desktop_test::kClearRgb));
    const std::vector<std::string> files = desktop_test::filesIn(shots);
    ASSERT_FALSE(files.empty());
    const desktop_test::CAPTURE last = desktop_test::readCapture(shots + "/" + files.back(), 200, 100);
    EXPECT_TRUE(isColour(last.centre(), desktop_test::kSquareRgb)) << files.back();
    EXPECT_TRUE(isColour(last.corner(), desktop_test::kClearRgb)) << files.back();
}

}  // namespace
