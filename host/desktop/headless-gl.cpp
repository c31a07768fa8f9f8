/*
 * Makes an off-screen OpenGL ES context through EGL, reads its pixels back and writes pixels as
 * PNG. create() drops the former context, opens the display if needed, then makes the surface,
 * makes the context and binds both; when the context cannot be made or bound, destroy() removes
 * what was made before it. Failures leave their text in lastError. readFramebufferTopDown() needs
 * a current context, while writePng() works on plain memory and takes rows in the order the reader
 * returns them.
 */
#include "core_zeq/desktop/headless-gl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <lodepng.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gles-version.h"

namespace zeq_desktop {

namespace {

constexpr EGLint kColourChannelBits = 8;
constexpr EGLint kMinDepthBits = 16;
constexpr EGLint kGlesClientVersion = 2;
constexpr int kBytesPerPixel = 4;
constexpr std::uint8_t kOpaque = 255;
constexpr const char* kGlesVersionVariable = "MESA_GLES_VERSION_OVERRIDE";
constexpr const char* kGlesVersion = "2.0";

// The class keeps its EGL handles as void pointers, so its header includes no EGL; they are cast
// back here.
EGLDisplay asDisplay(void* handle) { return static_cast<EGLDisplay>(handle); }

}  // namespace

void keepContextsAtGles2() { setenv(kGlesVersionVariable, kGlesVersion, /*overwrite=*/0); }

// The display is left initialised. Mesa hands every caller in the process
// the same surfaceless display, so eglTerminate would also end the contexts
// of any other user of it (a second HEADLESS_GL, a test's own context); and
// Mesa's driver, unloaded by it, leaks what it held.
HEADLESS_GL::~HEADLESS_GL() { destroy(); }

// Must directly follow the failed call: eglGetError reports on the latest EGL call of this thread
// and resets the code. It returns false so that callers can pass the failure on in one statement.
bool HEADLESS_GL::fail(const char* call) {
    char text[160];
    std::snprintf(text, sizeof text, "%s failed (EGL error 0x%04x)", call, static_cast<unsigned>(eglGetError()));
    lastError = text;
    return false;
}

bool HEADLESS_GL::openDisplay() {
    if (display != nullptr) return true;
    keepContextsAtGles2();
    // An extension function is looked up at run time, as the EGL library need not export it for
    // linking.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) {
        lastError = "eglGetPlatformDisplayEXT is not available (Mesa's EGL is not installed)";
        return false;
    }
    EGLDisplay opened = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (opened == EGL_NO_DISPLAY) return fail("eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA)");
    if (!eglInitialize(opened, nullptr, nullptr)) return fail("eglInitialize");
    display = opened;
    if (!eglBindAPI(EGL_OPENGL_ES_API)) return fail("eglBindAPI(EGL_OPENGL_ES_API)");
    const EGLint attributes[] = {EGL_SURFACE_TYPE,   EGL_PBUFFER_BIT,    EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                 EGL_RED_SIZE,       kColourChannelBits, EGL_GREEN_SIZE,      kColourChannelBits,
                                 EGL_BLUE_SIZE,      kColourChannelBits, EGL_ALPHA_SIZE,      kColourChannelBits,
                                 EGL_DEPTH_SIZE,     kMinDepthBits,      EGL_NONE};
    EGLConfig chosen = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(asDisplay(display), attributes, &chosen, 1, &count)) return fail("eglChooseConfig");
    // eglChooseConfig succeeds even when nothing matches, so the count needs its own test. There
    // is no EGL error to report then, which is why the message is set directly.
    if (count == 0) {
        lastError = "no EGL config with a pbuffer, OpenGL ES 2, RGBA8 and a 16-bit depth buffer";
        return false;
    }
    config = chosen;
    return true;
}

bool HEADLESS_GL::create(int width, int height) {
    // Comes before the size check, so a refused size also ends the former context. Before the
    // display is first opened this does nothing.
    destroy();
    if (width <= 0 || height <= 0) {
        lastError = "surface size must be positive";
        return false;
    }
    if (!openDisplay()) return false;
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface madeSurface = eglCreatePbufferSurface(asDisplay(display), config, surfaceAttributes);
    if (madeSurface == EGL_NO_SURFACE) return fail("eglCreatePbufferSurface");
    // Stored before the context is made, so that destroy() can free the surface if a later step
    // fails.
    surface = madeSurface;
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, kGlesClientVersion, EGL_NONE};
    EGLContext madeContext = eglCreateContext(asDisplay(display), config, EGL_NO_CONTEXT, contextAttributes);
    if (madeContext == EGL_NO_CONTEXT) {
        // The error is recorded before destroy(), whose own EGL calls would replace the code.
        fail("eglCreateContext");
        destroy();
        return false;
    }
    context = madeContext;
    if (!makeCurrent()) {
        destroy();
        return false;
    }
    // Set only after the last step has succeeded: after a failed create() both sizes read 0.
    surfaceWidth = width;
    surfaceHeight = height;
    return true;
}

bool HEADLESS_GL::makeCurrent() {
    if (context == nullptr) {
        lastError = "no context was made";
        return false;
    }
    if (!eglMakeCurrent(asDisplay(display), surface, surface, context)) return fail("eglMakeCurrent");
    return true;
}

void HEADLESS_GL::destroy() {
    if (display == nullptr) return;
    // EGL puts off deleting a context or surface that is still current, so unbinding comes first
    // and lets both go at once.
    eglMakeCurrent(asDisplay(display), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context != nullptr) eglDestroyContext(asDisplay(display), context);
    if (surface != nullptr) eglDestroySurface(asDisplay(display), surface);
    context = nullptr;
    surface = nullptr;
    surfaceWidth = 0;
    surfaceHeight = 0;
}

bool HEADLESS_GL::isCurrent() const {
    // EGL keeps the current context per thread, so this answers for the calling thread.
    return context != nullptr && eglGetCurrentContext() == static_cast<EGLContext>(context);
}

std::vector<std::uint8_t> readFramebufferTopDown(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    const std::size_t rowBytes = static_cast<std::size_t>(width) * kBytesPerPixel;
    std::vector<std::uint8_t> bottomUp(rowBytes * static_cast<std::size_t>(height));
    // Keeps rows tightly packed, whatever alignment was set before. With 8, a row of 3 pixels
    // would be padded from 12 bytes to 16, and reading several rows would run past the buffer. The
    // setting stays at 1 afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // GL reads the bottom row first; image files start at the top.
    std::vector<std::uint8_t> topDown(bottomUp.size());
    // With a height of 3, rows 0, 1, 2 are copied from rows 2, 1, 0.
    for (int row = 0; row < height; ++row)
        std::memcpy(&topDown[static_cast<std::size_t>(row) * rowBytes],
                    &bottomUp[static_cast<std::size_t>(height - 1 - row) * rowBytes], rowBytes);
    // A screen shows no alpha: what the framebuffer holds there is only what
    // the blending arithmetic left, and a picture of the frame must look as
    // the window does, not half transparent.
    for (std::size_t alpha = kBytesPerPixel - 1; alpha < topDown.size(); alpha += kBytesPerPixel)
        topDown[alpha] = kOpaque;
    return topDown;
}

bool writePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height,
              std::string& error) {
    // The positive test runs first, so no negative value is converted to size_t. A picture of 2 by
    // 3 must have exactly 24 bytes.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kBytesPerPixel) {
        error = "image size does not match its pixels";
        return false;
    }
    const unsigned status = lodepng::encode(path, rgba, static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (status != 0) {
        error = std::string("cannot write ") + path + ": " + lodepng_error_text(status);
        return false;
    }
    return true;
}

}  // namespace zeq_desktop
