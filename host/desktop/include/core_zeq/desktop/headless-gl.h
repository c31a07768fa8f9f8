// An OpenGL ES 2.0 context with no display and no GPU: Mesa's surfaceless
// EGL platform (llvmpipe) drawing into an RGBA8 pbuffer with a 16-bit or
// deeper depth buffer, so framebuffer 0 is real and readable. Used by the
// desktop host's headless mode and by the tools that render to PNG.
//
// The context behaves as OpenGL ES 2.0 (Mesa would otherwise give 3.2 and
// accept calls that the phones the engine targets reject); a value of
// MESA_GLES_VERSION_OVERRIDE already in the environment wins.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zeq_desktop {

class HEADLESS_GL {
public:
    HEADLESS_GL() = default;
    ~HEADLESS_GL();
    HEADLESS_GL(const HEADLESS_GL&) = delete;
    HEADLESS_GL& operator=(const HEADLESS_GL&) = delete;

    // Opens the display (once; it stays open for the process) and makes a
    // context and surface of this size current. False with error() saying what EGL refused.
    bool create(int width, int height);
    // Makes the context made by create() current again after another one
    // was; false when there is none or EGL refuses.
    bool makeCurrent();
    // Context and surface go; every GL name made in them is invalid.
    void destroy();
    bool isCurrent() const;
    int width() const { return surfaceWidth; }
    int height() const { return surfaceHeight; }
    const std::string& error() const { return lastError; }

private:
    void* display = nullptr;   // EGLDisplay
    void* config = nullptr;    // EGLConfig
    void* surface = nullptr;   // EGLSurface
    void* context = nullptr;   // EGLContext
    int surfaceWidth = 0;
    int surfaceHeight = 0;
    std::string lastError;

    bool openDisplay();
    bool fail(const char* call);
};

// Framebuffer 0 (or whatever framebuffer is bound) as RGBA8 rows, top row
// first, as an image file stores them, and opaque, as a screen shows them.
std::vector<std::uint8_t> readFramebufferTopDown(int width, int height);

// Writes RGBA8 rows (top row first) as a PNG. False with `error` set.
bool writePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height,
              std::string& error);

}  // namespace zeq_desktop
