// A tiny game for the desktop host's runs: one scene that clears to blue and
// draws one red square sprite (an asset file written with the asset writer)
// at the centre of the 2D world, and records what the host did to it: the
// frame delta of every frame it ran, its restore progress, the writable
// directory it saw, the input it was given, the surface size, and whether
// the game was destroyed with a GL context current. It can also end itself,
// stall one frame, or run a command (xdotool, in the window tests) in a frame.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core_zeq/core-manager.h"
#include "core_zeq/desktop/desktop-host.h"

namespace desktop_test {

constexpr const char* kSquareAsset = "square.spt";
constexpr float kSquareHalf = 16;   // 2D units, which are pixels at scale 1
constexpr unsigned kSquareRgb = 0xFF0000;
constexpr unsigned kClearRgb = 0x0000FF;
constexpr unsigned kBlackRgb = 0x000000;

// Writes the square's asset into `folder`; false with a message.
bool writeSquareAsset(const std::string& folder, std::string& error);

struct GAME_SCRIPT {
    int endAtFrame = 0;    // the scene asks to end in its frame N (0: never)
    int stallAtFrame = 0;  // the scene sleeps past the engine's stall limit in its frame N
    std::map<int, std::string> commandAtFrame;  // shell commands, run to their end in that frame
    std::map<int, std::function<void()>> actionAtFrame;  // run in that frame, after its command
};

struct GAME_RECORD {
    int gamesMade = 0;
    int framesRun = 0;                // frames in which the scene started or looped
    std::vector<float> deltas;        // the device's delta in each of them
    std::vector<int> restorePercents;
    std::string writableDirectory;    // the Java bridge's, when the scene started
    // "down 0 X Y", "up", "move", "double X Y 0", "zoom N", "keyDown K", "keyUp K", "joyDown P K", "joyUp P K",
    // "joyMove P LX LY RX RY" (hundredths), "joyInfo P INDEX NAME"
    std::vector<std::string> input;
    std::vector<std::string> failedCommands;
    int surfaceWidth = 0, surfaceHeight = 0;  // the back buffer in the last frame
    bool destroyed = false;
    bool destroyedWithContext = false;
};

// A factory for runDesktop whose games write into `record`.
zeq_desktop::GAME_FACTORY testGameFactory(GAME_RECORD& record, GAME_SCRIPT script = {});

}  // namespace desktop_test
