// runDesktop: checks the options, tells the engine where its files are,
// makes the surface (a window, or headless when there is no display or the
// window cannot be had), makes the game, drives it, and tears both down in
// the order a phone would: the game while its context is current, then the
// context.
#include "core_zeq/desktop/desktop-host.h"

#include <cstdio>
#include <memory>
#include <string>

#include "core_zeq/core-manager.h"
#include "engine-setup.h"
#include "frame-capture.h"
#include "frame-driver.h"
#include "headless-surface.h"
#include "jvm-host.h"
#include "option-checks.h"
#include "scripted-input.h"
#include "window-surface.h"

namespace zeq_desktop {

namespace {

constexpr int kExitOk = 0;
constexpr int kExitCannotRun = 1;
constexpr int kExitBadOptions = 2;
constexpr int kHeadlessDefaultFrames = 600;
constexpr int kWindowDefaultFrames = 0;  // until closed

int complain(const DESKTOP_OPTIONS& options, int status, const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", options.gameName.c_str(), text.c_str());
    return status;
}

// The same rules as the command line, for options a game filled in code.
std::string checkOptions(const DESKTOP_OPTIONS& options) {
    if (options.gameName.empty()) return "the game has no name (it names the writable folder)";
    // The name is one folder under the user's data folder, never a path.
    if (options.gameName.find('/') != std::string::npos || options.gameName == "." || options.gameName == "..")
        return "the game's name '" + options.gameName + "' is not a folder name (it names the writable folder)";
    std::string problem = checkSurfaceSize(options.width, options.height);
    if (!problem.empty()) return "--size: " + problem;
    if (options.frames < -1) return "--frames: " + std::to_string(options.frames) + ": must be 0 or more";
    if (options.captureEvery < 1) return "--every: " + std::to_string(options.captureEvery) + ": must be 1 or more";
    if (options.fixedFps != 0 && !(problem = checkFixedFps(options.fixedFps)).empty()) return "--fixed-fps: " + problem;
    if (options.loseContextAt < 0)
        return "--lose-context-at: " + std::to_string(options.loseContextAt) + ": must be 0 (never) or more";
    for (const std::string& folder : options.assetDirectories)
        if (!(problem = checkAssetDirectory(folder)).empty()) return "--assets: " + problem;
    for (const SCRIPTED_INPUT& input : options.scriptedInput)
        if (!(problem = checkScriptedInput(input, options.width, options.height)).empty()) return problem;
    return {};
}

// A window when one is asked for or a display is there; headless when that
// fails, with one line saying why.
std::unique_ptr<SURFACE> makeSurface(const DESKTOP_OPTIONS& options, bool& isWindow, std::string& error) {
    const bool wantWindow = options.surface == SURFACE_KIND::window ||
                            (options.surface == SURFACE_KIND::automatic && environmentNamesDisplay());
    isWindow = false;
    if (wantWindow) {
        std::string why;
        std::unique_ptr<SURFACE> window =
            WINDOW_SURFACE::open(options.gameName, options.width, options.height, options.escapeQuits, why);
        if (window) {
            isWindow = true;
            return window;
        }
        std::fprintf(stderr, "%s: no window (%s); running headless\n", options.gameName.c_str(), why.c_str());
    }
    auto headless = std::make_unique<HEADLESS_SURFACE>(options.width, options.height);
    if (!headless->createContext(error)) {
        error = "no OpenGL ES 2.0 context: " + error;
        return nullptr;
    }
    return headless;
}

// The JVM the options ask for, or null (with one line saying why, when one
// was wanted and cannot be had).
JVM_HOST* startJvm(const DESKTOP_OPTIONS& options) {
    if (options.jvm == JVM_MODE::off || (options.jvm == JVM_MODE::automatic && !JVM_HOST::wantedByDefault()))
        return nullptr;
    std::string why;
    JVM_HOST* jvm = JVM_HOST::start(why);
    if (jvm == nullptr)
        std::fprintf(stderr, "%s: no JVM (%s); files from the file system, no sound\n", options.gameName.c_str(),
                     why.c_str());
    return jvm;
}

DRIVE_SETTINGS settingsFor(const DESKTOP_OPTIONS& options, bool isWindow) {
    DRIVE_SETTINGS settings;
    settings.frameLimit =
        options.frames >= 0 ? options.frames : (isWindow ? kWindowDefaultFrames : kHeadlessDefaultFrames);
    settings.fixedFps = static_cast<unsigned>(options.fixedFps);
    settings.loseContextAt = options.loseContextAt;
    settings.paceToFixedFps = isWindow;
    settings.scriptedInput = options.scriptedInput;
    return settings;
}

}  // namespace

int runDesktop(const GAME_FACTORY& makeGame, const DESKTOP_OPTIONS& options) {
    std::string problem = checkOptions(options);
    if (!problem.empty()) return complain(options, kExitBadOptions, problem);
    const std::string writable =
        options.writableDirectory.empty() ? defaultWritableDirectory(options.gameName) : options.writableDirectory;
    if (!prepareEngine(writable, options.assetDirectories, problem))
        return complain(options, kExitBadOptions, "--writable: " + problem);
    FRAME_CAPTURE capture(options.captureDirectory, options.captureEvery);
    if (!capture.prepare(problem)) return complain(options, kExitBadOptions, "--capture: " + problem);

    bool isWindow = false;
    std::unique_ptr<SURFACE> surface = makeSurface(options, isWindow, problem);
    if (!surface) return complain(options, kExitCannotRun, problem);

    // After the surface, whose warning line comes first; before the game,
    // whose constructor may load through the bridge already.
    JVM_HOST* jvm = startJvm(options);
    if (jvm != nullptr) jvm->attachEngine();

    // Made with the context current, so its constructor and scenes may load.
    std::unique_ptr<zeq::CORE_MANAGER> game = makeGame ? makeGame() : nullptr;
    if (!game) return complain(options, kExitCannotRun, "the game factory made no game");
    game->initGl(surface->width(), surface->height());

    DRIVE_SETTINGS settings = settingsFor(options, isWindow);
    settings.jvm = jvm;
    FRAME_DRIVER driver(*surface, *game, settings, capture);
    const bool ran = driver.run(problem);

    // The game's destructor frees GL objects and runs DEVICE::quit: it needs
    // a current context, a new one if the run ended while the old was lost.
    std::string ignored;
    if (!surface->hasContext()) surface->createContext(ignored);
    game.reset();
    surface.reset();

    std::printf("%s\n", driver.stats().summary().c_str());
    if (capture.written() > 0) std::printf("captures: %s (%d files)\n", capture.directory().c_str(), capture.written());
    std::fflush(stdout);
    return ran ? kExitOk : complain(options, kExitCannotRun, problem);
}

int runDesktopMain(int argc, char** argv, const char* gameName, const GAME_FACTORY& makeGame) {
    DESKTOP_OPTIONS options;
    if (gameName != nullptr && *gameName != 0) options.gameName = gameName;
    int exitCode = 0;
    if (!parseDesktopOptions(argc, argv, options, exitCode)) return exitCode;
    return runDesktop(makeGame, options);
}

}  // namespace zeq_desktop
