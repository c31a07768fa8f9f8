// The desktop host: the platform side that Android's activity owns on a
// phone, for Linux. It makes the GL surface (an SDL2 window with an OpenGL ES
// 2.0 context, or an off-screen surface on Mesa's surfaceless EGL platform),
// creates the game, drives one engine frame per displayed frame, turns mouse,
// keyboard and game-controller input into the engine's events, loses and
// restores the GL context the way a phone does, and destroys the game while
// its context is still current.
//
// There is no JVM: the Java bridge keeps no environment, so the engine finds
// its files on the file system (the --assets folders and the working folder).
//
// Command line (parseDesktopOptions):
//   --headless | --window     surface kind; default: a window when DISPLAY or
//                             WAYLAND_DISPLAY is set, else headless
//   --size WxH                surface size in pixels (default 1280x720)
//   --frames N                headless: frames to run (default 600); window:
//                             quit after N frames (default 0: until closed)
//   --capture DIR             write frames as PNG files DIR/frame-NNNNN.png
//   --every K                 capture every K-th frame (default 1)
//   --fixed-fps F             every frame lasts exactly 1/F s of game time
//   --assets DIR              add DIR to the search list (repeatable)
//   --writable DIR            writable directory (default: $XDG_DATA_HOME/<game>/
//                             or ~/.local/share/<game>/, created if missing)
//
// Keyboard (SDL key → Android KeyEvent code given to onKeyDown / onKeyUp):
//   A..Z → 29..54            0..9 → 7..16            F1..F12 → 131..142
//   Up 19, Down 20, Left 21, Right 22               Return 66, keypad Enter 160
//   Space 62, Tab 61, Backspace 67, Delete 112, Escape 111
//   Left/right Shift 59/60, Ctrl 113/114, Alt 57/58
//   , 55   . 56   / 76   ; 74   ' 75   [ 71   ] 72   \ 73   - 69   = 70   ` 68
//   Home 122, End 123, Page Up 92, Page Down 93, Insert 124
//   Other keys are not forwarded. F9 is kept by the host (it forces a
//   context loss); Escape quits after the game has seen it, unless
//   DESKTOP_OPTIONS::escapeQuits is false.
//
// Game controllers (SDL GameController button → Android code given to
// onKeyDownJoystick / onKeyUpJoystick, player = order of connection from 0):
//   A 96, B 97, X 99, Y 100, Left shoulder 102, Right shoulder 103,
//   Left stick 106, Right stick 107, Start 108, Back 109, Guide 110,
//   D-pad up/down/left/right 19/20/21/22
//   Sticks go to onMoveJoystick(player, lx, ly, rx, ry) in -1..1, y down
//   positive; a connection goes to onInfoDeviceJoystick(player, index, name, "").
//
// Mouse: the left button is finger 0 (onTouchDown, onTouchMove while held,
// onTouchUp) in surface pixels; a double click is onDoubleClick(x, y, 0);
// the wheel is onTouchZoom(+1 per notch away from the user, -1 towards).
//
// Context loss: minimising or hiding the window, or F9, calls onStop(),
// destroys the GL context, and once the window is back makes a new context
// and calls onLostDevice() once a frame until it returns true.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zeq {
class CORE_MANAGER;
}

namespace zeq_desktop {

enum class SURFACE_KIND { automatic, headless, window };

struct DESKTOP_OPTIONS {
    std::string gameName = "core_zeq-game";   // names the default writable folder and the window
    SURFACE_KIND surface = SURFACE_KIND::automatic;
    int width = 1280;
    int height = 720;
    int frames = -1;                // -1: the surface kind's default (see above)
    std::string captureDirectory;   // empty: no captures
    int captureEvery = 1;
    float fixedFps = 0;             // 0: real frame timing
    std::vector<std::string> assetDirectories;
    std::string writableDirectory;  // empty: the per-user default
    bool escapeQuits = true;
};

// Reads the command line into `options` (whose gameName and other fields
// the caller may preset). False after printing one line that names the bad
// argument to stderr; `exitCode` then holds the status main() should return
// (0 for --help, 2 for a usage error).
bool parseDesktopOptions(int argc, char** argv, DESKTOP_OPTIONS& options, int& exitCode);

using GAME_FACTORY = std::function<std::unique_ptr<zeq::CORE_MANAGER>()>;

// Makes the surface, then the game (so that its constructor and scenes run
// with a current context), runs it until it quits, destroys it with its
// context still current, and returns the process exit status: 0 after a
// normal end, 1 when the game cannot run (no GL context at all, a failed
// frame), 2 for bad options (an asset folder that does not exist, a
// capture folder that cannot be made).
int runDesktop(const GAME_FACTORY& makeGame, const DESKTOP_OPTIONS& options);

// parseDesktopOptions with options.gameName = gameName, then runDesktop.
int runDesktopMain(int argc, char** argv, const char* gameName, const GAME_FACTORY& makeGame);

}  // namespace zeq_desktop
