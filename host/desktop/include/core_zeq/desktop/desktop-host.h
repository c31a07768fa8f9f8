// The desktop host: the platform side that Android's activity owns on a
// phone, for Linux. It makes the GL surface (an SDL2 window with an OpenGL ES
// 2.0 context, or an off-screen surface on Mesa's surfaceless EGL platform),
// creates the game, drives one engine frame per displayed frame, turns mouse,
// keyboard and game-controller input into the engine's events, loses and
// restores the GL context the way a phone does, and destroys the game while
// its context is still current.
//
// Java: with --jvm (the default where the build found a JDK) the host embeds
// a JVM (jvm-host.h) and gives the Java bridge its environment, so the
// engine makes the calls a phone makes, answered by the desktop's Java host
// classes: files from the --assets folders and the working folder, images
// the engine cannot decode through javax.imageio, sounds through
// javax.sound.sampled (silent but timed where there is no audio device), and
// quitting through InstanceActivityEngine.run, which ends the run after the
// frame that cleared it. End-of-sound notices come on a Java audio thread;
// the host queues them and hands them to DEVICE::streamStopped on its own
// thread between frames. With --no-jvm, or when no JVM can be had (one
// warning line says why), the bridge keeps no environment and the engine
// finds its files on the file system itself, with no sound.
//
// Command line (parseDesktopOptions):
//   --headless | --window     surface kind; default: a window when DISPLAY or
//                             WAYLAND_DISPLAY is set, else headless. A window
//                             or GLES context that cannot be made (no display
//                             named, SDL left with only its offscreen or
//                             dummy driver, no OpenGL ES context) falls back
//                             to headless with one warning line saying why
//   --size WxH                surface size in pixels, 1 to 16384 each
//                             (default 1280x720)
//   --frames N                frames to run, then quit (default: 600 headless,
//                             no limit in a window); 0: no limit
//   --capture DIR             write frames as PNG files DIR/frame-NNNNNN.png
//                             (frame numbers count from 1; DIR is created)
//   --every K                 capture the frames whose number is a multiple
//                             of K (default 1)
//   --fixed-fps F             every frame lasts exactly 1/F s of game time, F a
//                             whole number from 20 to 300 (the engine's range
//                             of forced frame rates); a window also shows at
//                             most F frames a second, headless runs flat out
//   --assets DIR              add DIR to the search list (repeatable; DIR must
//                             exist), after the folders the game preset
//   --writable DIR            writable directory (default: $XDG_DATA_HOME/<game>/
//                             or ~/.local/share/<game>/, created if missing)
//   --jvm | --no-jvm          embed a JVM for the Java host classes, or not
//                             (default: --jvm when the build found a JDK; in
//                             an AddressSanitizer build only when ASAN_OPTIONS
//                             has handle_segv=0, which the JVM needs);
//                             $CORE_ZEQ_LIBJVM names the libjvm to load
//   --lose-context-at N       lose the GL context at frame N as a phone does,
//                             in either mode: onStop(), context destroyed and
//                             made anew, and frame N is the first restore frame
//   --touch-at N:X,Y          finger 0 goes down at surface pixel (X, Y) just
//                             before frame N and up there before frame N+1
//                             (repeatable; X and Y whole pixels inside the
//                             surface), as a click of the left button would
//   --key-at N:KEY            the key goes down just before frame N and up
//                             before frame N+1 (repeatable); KEY is a key name
//                             as SDL writes it (B, Up, Return, Space, F1, ...)
//                             and reaches the game as its Android code from the
//                             keyboard table below. F9 is refused (the host
//                             keeps it); a scripted Escape reaches the game
//                             and quits nothing
//   Scripted input is given in either mode, in frame order. At one frame
//   releases come first, then presses in the order of
//   DESKTOP_OPTIONS::scriptedInput, where the command line puts its touches
//   before its keys, each in the order given. What falls due while the
//   context is lost or being restored is given before the first frame after
//   the restore, so no press loses its release; a release given so late
//   still comes at least one frame after its press.
// A bad option or value prints one line naming the argument to stderr and
// exits with status 2.
//
// Standard output, at the end of a run:
//   frames N: median X ms, 95th percentile Y ms, worst Z ms
//   captures: DIR (M files)          (when captures were written)
// and during a run, at each context loss (F9, minimised, --lose-context-at):
//   desktop: context lost
//   desktop: context restored after N frames
// Frame times are engine frame plus swap (window) or glFinish (headless),
// on a steady clock; writing a capture is not counted.
//
// Keyboard (SDL key → Android KeyEvent code given to onKeyDown / onKeyUp):
//   A..Z → 29..54            0..9 → 7..16            F1..F12 → 131..142
//   Up 19, Down 20, Left 21, Right 22               Return 66, keypad Enter 160
//   Space 62, Tab 61, Backspace 67, Delete 112, Escape 111
//   Left/right Shift 59/60, Ctrl 113/114, Alt 57/58
//   , 55   . 56   / 76   ; 74   ' 75   [ 71   ] 72   \ 73   - 69   = 70   ` 68
//   Home 122, End 123, Page Up 92, Page Down 93, Insert 124
//   Keys are SDL key codes (what the keyboard layout names, not the physical
//   place). A held key gives one onKeyDown (auto-repeat is not forwarded).
//   Other keys are not forwarded. F9 is kept by the host (it forces a
//   context loss); Escape quits after the game has seen it, unless
//   DESKTOP_OPTIONS::escapeQuits is false. key-map.h holds these tables.
//
// Game controllers (SDL GameController button → Android code given to
// onKeyDownJoystick / onKeyUpJoystick; player = the lowest number from 0 that
// no connected controller holds, kept until that controller goes):
//   A 96, B 97, X 99, Y 100, Left shoulder 102, Right shoulder 103,
//   Left stick 106, Right stick 107, Start 108, Back 109, Guide 110,
//   D-pad up/down/left/right 19/20/21/22
//   Sticks go to onMoveJoystick(player, lx, ly, rx, ry) in -1..1, y down
//   positive, at every axis motion; triggers are not forwarded. A connection
//   goes to onInfoDeviceJoystick(player, SDL device index, name, "").
//
// Mouse: the left button is finger 0 (onTouchDown, onTouchMove while held,
// onTouchUp) in surface pixels (window coordinates scaled to the drawable,
// so high-DPI screens give pixels too); the second press of a double click
// also gives onDoubleClick(x, y, 0) after its onTouchDown; each wheel event
// is one onTouchZoom(notches): positive away from the user, negative towards.
//
// Resize: a new drawable size reaches the engine as a new surface does on a
// phone: initGl with the new size, the 3D projection, and the 2D screen: an
// expected screen size that was the old surface size (the engine's own
// default) follows the surface, while a design size the game gave through
// scaleToScreen is scaled to the new surface again with its mode.
//
// Context loss: minimising or hiding the window, or F9, calls onStop(),
// destroys the GL context, and once the window is back (at once for F9) makes
// a new context and calls onLostDevice() once a frame, drawing and showing
// each of those frames, until it returns true. Those frames count as frames
// (numbering, --frames, captures, figures); the time spent hidden does not.
// Input that arrives while the context is gone is dropped, as a stopped
// activity gets none.
//
// Quitting: after --frames frames, when the window is closed, on Escape's
// release (after the game got its key-down and key-up) unless escapeQuits is
// false, on SIGINT or SIGTERM (between frames), or when the engine stopped
// itself (a scene ended with no next scene; that last, undrawn frame is not
// counted). The game is destroyed with a GL context current, then the
// context.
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

// automatic: a JVM where the build and the sanitizer allow one (see above).
enum class JVM_MODE { automatic, on, off };

// A touch or key press the host makes itself (--touch-at, --key-at).
struct SCRIPTED_INPUT {
    enum class KIND { touch, key };
    KIND kind = KIND::touch;
    int frame = 1;       // pressed just before this frame, released before the next
    int x = 0, y = 0;    // touch: surface pixels, y down from the top
    int keyCode = 0;     // key: the Android KeyEvent code the game gets
};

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
    int loseContextAt = 0;          // 0: never; else the frame that starts a restore
    JVM_MODE jvm = JVM_MODE::automatic;
    std::vector<SCRIPTED_INPUT> scriptedInput;
};

// Reads the command line into `options` (whose gameName and other fields
// the caller may preset; an option not given keeps the preset value). False after printing one line that names the bad
// argument to stderr; `exitCode` then holds the status main() should return
// (0 for --help, 2 for a usage error).
bool parseDesktopOptions(int argc, char** argv, DESKTOP_OPTIONS& options, int& exitCode);

using GAME_FACTORY = std::function<std::unique_ptr<zeq::CORE_MANAGER>()>;

// Makes the surface, then the game (so that its constructor and scenes run
// with a current context), runs it until it quits, destroys it with its
// context still current, and returns the process exit status: 0 after a
// normal end, 1 when the game cannot run (no GL context at all, no game from
// the factory, a failed frame or capture), 2 for bad options (any value the
// command line would refuse, an asset folder that does not exist, a
// writable or capture folder that cannot be made), after one line on stderr.
int runDesktop(const GAME_FACTORY& makeGame, const DESKTOP_OPTIONS& options);

// parseDesktopOptions with options.gameName = gameName, then runDesktop.
int runDesktopMain(int argc, char** argv, const char* gameName, const GAME_FACTORY& makeGame);

}  // namespace zeq_desktop
