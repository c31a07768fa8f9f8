// Drives a made game on a surface, one engine frame per displayed frame, as
// an Android activity's render thread does: input between frames, the fixed
// frame time, scripted input, captures, context loss and restore, resizes,
// and the frame times. Stops at the frame limit, on a quit from the surface,
// or when the engine stopped itself.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "frame-capture.h"
#include "frame-stats.h"
#include "scripted-input.h"
#include "surface.h"

namespace zeq {
class CORE_MANAGER;
}

namespace zeq_desktop {

class JVM_HOST;

struct DRIVE_SETTINGS {
    int frameLimit = 0;       // 0: none
    unsigned fixedFps = 0;    // 0: real time
    int loseContextAt = 0;    // 0: never
    // Hold each frame to 1/fixedFps of wall-clock time, so a person watching
    // sees game time pass at its own speed even where vsync does not block.
    bool paceToFixedFps = false;
    std::vector<SCRIPTED_INPUT> scriptedInput;
    // Null: no JVM. Else its environment goes to the engine with every
    // frame, and between frames its sounds' clock moves on, their end
    // notices reach the engine and a cleared InstanceActivityEngine.run ends the run.
    JVM_HOST* jvm = nullptr;
};

class FRAME_DRIVER {
public:
    FRAME_DRIVER(SURFACE& surface, zeq::CORE_MANAGER& game, const DRIVE_SETTINGS& settings, FRAME_CAPTURE& capture)
        : surface(surface), game(game), settings(settings), capture(capture), script(settings.scriptedInput) {}

    // False with `error` when a frame, a capture or a new context failed.
    bool run(std::string& error);
    const FRAME_STATS& stats() const { return frameStats; }

private:
    enum class CONTEXT { current, lost, restoring };

    SURFACE& surface;
    zeq::CORE_MANAGER& game;
    DRIVE_SETTINGS settings;
    FRAME_CAPTURE& capture;
    FRAME_STATS frameStats;
    INPUT_SCRIPT script;
    CONTEXT context = CONTEXT::current;
    int restoreFrames = 0;
    std::optional<std::chrono::steady_clock::time_point> lastFrameStart;  // of the last engine frame

    void loseContext();
    bool drawFrame(int number, std::string& error);
    // False when the Java side asked to quit.
    bool betweenFrames(bool engineFrame);
    void keepFixedFrameTime();
    void pace(std::chrono::steady_clock::time_point& due) const;
};

// What a phone host does when the surface changes size (desktop-host.h).
void resizeEngineSurface(zeq::CORE_MANAGER& game, int width, int height);

}  // namespace zeq_desktop
