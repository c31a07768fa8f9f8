#include "frame-driver.h"

#include <GLES2/gl2.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "core_zeq/core-manager.h"
#include "core_zeq/device.h"
#include "jvm-host.h"

namespace zeq_desktop {

namespace {

using CLOCK = std::chrono::steady_clock;

// The engine treats a frame of a second or more as a stall and gives it a
// delta of 0, forced frame rate or not. With a fixed frame time every frame
// must get 1/F, so when this much real time has gone since the last frame
// began (a slow load, a capture, a restore, a sanitizer build), the engine's
// clock is started afresh, losing that time as the engine's stall rule would.
constexpr CLOCK::duration kStallGuard = std::chrono::milliseconds(500);

double millisBetween(CLOCK::time_point from, CLOCK::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

void say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

}  // namespace

void resizeEngineSurface(zeq::CORE_MANAGER& game, int width, int height) {
    zeq::DEVICE& device = *game.device;
    zeq::CAMERA& camera = device.camera;
    const bool expectedWasSurface =
        camera.expectedScreen.x == device.backBufferWidth && camera.expectedScreen.y == device.backBufferHeight;
    game.initGl(width, height);
    device.setProjectionMode(true, static_cast<float>(width), static_cast<float>(height));
    // Before the first frame the engine has not settled its 2D screen yet;
    // that frame does it from the new size.
    if (!device.variablesInitialized) return;
    // The first frame sets the expected 2D screen to the surface so the 2D
    // screen scale is 1; a game's own design size is fitted again instead.
    if (expectedWasSurface)
        camera.expectedScreen = zeq::VEC2(static_cast<float>(width), static_cast<float>(height));
    else
        device.scaleToScreen(camera.expectedScreen.x, camera.expectedScreen.y, camera.scaleMode);
    // The visible extents of the 3D view depend on the aspect ratio.
    game._updateDimFrustum();
}

void FRAME_DRIVER::keepFixedFrameTime() {
    zeq::DEVICE& device = *game.device;
    const CLOCK::time_point now = CLOCK::now();
    // Pausing and resuming is the engine's own way to restart its clock; a
    // game that paused itself stays paused. The first frame always restarts
    // it, since the game may have been made long before.
    const bool stalled = !lastFrameStart || now - *lastFrameStart >= kStallGuard;
    if (stalled && device.timeScale == 1) {
        device.pauseTimer();
        device.resumeTimer();
    }
    lastFrameStart = now;
    // One frame is asked for; the engine keeps the rate for a while longer,
    // which the next frame's call renews.
    device.setFakeFps(1, settings.fixedFps);
}

void FRAME_DRIVER::loseContext() {
    game.onStop();
    surface.destroyContext();
    context = CONTEXT::lost;
    say("desktop: context lost");
}

bool FRAME_DRIVER::drawFrame(int number, std::string& error) {
    const CLOCK::time_point start = CLOCK::now();
    // The engine keeps whatever environment these calls give it.
    JNIEnv* env = settings.jvm != nullptr ? settings.jvm->env() : nullptr;
    if (context == CONTEXT::restoring) {
        ++restoreFrames;
        if (game.onLostDevice(env, nullptr, surface.width(), surface.height())) {
            context = CONTEXT::current;
            char line[80];
            std::snprintf(line, sizeof line, "desktop: context restored after %d frames", restoreFrames);
            say(line);
        }
    } else {
        if (settings.fixedFps != 0) keepFixedFrameTime();
        if (game.loop(env, nullptr) != 0) {
            error = "frame " + std::to_string(number) + " failed: the engine's loop returned -1";
            return false;
        }
        // A scene ended with no next one: this frame drew nothing.
        if (!game.device->isRunning) return true;
    }
    const CLOCK::time_point drawn = CLOCK::now();
    if (capture.due(number) && !capture.write(number, surface.width(), surface.height(), error)) return false;
    const CLOCK::time_point presenting = CLOCK::now();
    surface.present();
    frameStats.add(millisBetween(start, drawn) + millisBetween(presenting, CLOCK::now()));
    return true;
}

bool FRAME_DRIVER::betweenFrames(bool engineFrame) {
    if (settings.jvm == nullptr) return true;
    // The sounds' clock runs on game time: the engine's delta is the time a
    // frame takes, so it is also the time to the next one. Restore frames
    // run no game time.
    settings.jvm->betweenFrames(game, engineFrame ? game.device->delta : 0.0f);
    return settings.jvm->activityRunning();
}

void FRAME_DRIVER::pace(CLOCK::time_point& due) const {
    if (!settings.paceToFixedFps || settings.fixedFps == 0) return;
    due += std::chrono::duration_cast<CLOCK::duration>(std::chrono::duration<double>(1.0 / settings.fixedFps));
    const CLOCK::time_point now = CLOCK::now();
    // A frame that overran starts the schedule again rather than being
    // followed by a burst of unpaced ones.
    if (due < now)
        due = now;
    else
        std::this_thread::sleep_until(due);
}

bool FRAME_DRIVER::run(std::string& error) {
    int frame = 0;
    CLOCK::time_point due = CLOCK::now();
    while (settings.frameLimit == 0 || frame < settings.frameLimit) {
        const bool waitForWindow = context == CONTEXT::lost && !surface.canShow();
        const SURFACE_EVENTS events = surface.poll(context == CONTEXT::lost ? nullptr : &game, waitForWindow);
        if (events.quit) return true;
        const int number = frame + 1;
        if (context == CONTEXT::current && (events.loseContext || number == settings.loseContextAt)) loseContext();
        if (context == CONTEXT::lost) {
            // Hidden time is no frame: nothing is drawn or counted.
            if (!surface.canShow()) continue;
            if (!surface.createContext(error)) {
                error = "cannot make a new GL context: " + error;
                return false;
            }
            // A new surface holds whatever its memory held, and the engine's
            // first restore step draws nothing: show black, as a phone does.
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            context = CONTEXT::restoring;
            restoreFrames = 0;
        }
        zeq::DEVICE& device = *game.device;
        if (surface.width() != static_cast<int>(device.backBufferWidth) ||
            surface.height() != static_cast<int>(device.backBufferHeight))
            resizeEngineSurface(game, surface.width(), surface.height());
        // Held back while the context is away, as a person's input is dropped then.
        if (context == CONTEXT::current) script.deliver(number, game);
        const bool engineFrame = context == CONTEXT::current;
        if (!drawFrame(number, error)) return false;
        if (!game.device->isRunning) return true;
        frame = number;
        if (!betweenFrames(engineFrame)) return true;
        pace(due);
    }
    return true;
}

}  // namespace zeq_desktop
