/*
 * Connects process signals and an off-screen context to the SURFACE interface.
 */
#include "headless-surface.h"

#include <GLES2/gl2.h>

namespace zeq_desktop {

namespace {

// A signal handler may portably write this type; the handler does nothing else.
volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int) { stopRequested = 1; }

}  // namespace

HEADLESS_SURFACE::HEADLESS_SURFACE(int width, int height) : surfaceWidth(width), surfaceHeight(height) {
    // Clears a stop left by an earlier surface, which would otherwise end this run at its first
    // poll().
    stopRequested = 0;
    struct sigaction stop {};
    stop.sa_handler = requestStop;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGINT, &stop, &previousInterrupt);
    sigaction(SIGTERM, &stop, &previousTerminate);
}

HEADLESS_SURFACE::~HEADLESS_SURFACE() {
    sigaction(SIGINT, &previousInterrupt, nullptr);
    sigaction(SIGTERM, &previousTerminate, nullptr);
}

SURFACE_EVENTS HEADLESS_SURFACE::poll(zeq::CORE_MANAGER*, bool) {
    SURFACE_EVENTS events;
    events.quit = stopRequested != 0;
    return events;
}

bool HEADLESS_SURFACE::createContext(std::string& error) {
    if (gl.create(surfaceWidth, surfaceHeight)) return true;
    error = gl.error();
    return false;
}

// Waits for the drawing itself, as no swap does here.
void HEADLESS_SURFACE::present() { glFinish(); }

}  // namespace zeq_desktop
