#include "support/gl-fixture.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>

#include "core_zeq/desktop/headless-gl.h"

namespace test_support {

namespace {

constexpr int kDefaultSurfaceSize = 64;

// Mesa's on-disk shader cache writes from a thread of its own that may still
// be busy when the process exits, where LeakSanitizer's scan of it crashes;
// it would also make tests write into the user's home. Tests compile afresh.
constexpr const char* kShaderCacheVariable = "MESA_SHADER_CACHE_DISABLE";
constexpr const char* kShaderCacheDisabled = "true";
// For the same reason llvmpipe rasterises on the calling thread: the tests
// draw a few thousand pixels, and no worker thread is left for the scan.
constexpr const char* kLlvmpipeThreadsVariable = "LP_NUM_THREADS";
constexpr const char* kLlvmpipeThreads = "0";

struct GL_SESSION {
    zeq_desktop::HEADLESS_GL gl;
    // Why the first context could not be had; kept so that every later
    // test fails with the same reason instead of retrying.
    std::string unusable;
};

GL_SESSION& session() {
    static GL_SESSION state;
    return state;
}

// Reads outside the pbuffer leave the bytes undefined, and an incomplete
// framebuffer reads nothing at all: either would compare garbage. An empty
// region would make every comparison pass, so it is refused too.
std::string whyUnreadable(int x, int y, int width, int height) {
    if (eglGetCurrentContext() == EGL_NO_CONTEXT) return "no GL context is current";
    std::ostringstream why;
    if (width <= 0 || height <= 0) {
        why << "empty region " << width << "x" << height;
        return why.str();
    }
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        why << "the bound framebuffer is incomplete, status 0x" << std::hex << status;
        return why.str();
    }
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    const bool inside = x >= 0 && y >= 0 && x + width <= glSurfaceWidth() && y + height <= glSurfaceHeight();
    if (bound == 0 && !inside)
        why << "region (" << x << ", " << y << ") " << width << "x" << height << " is not inside the "
            << glSurfaceWidth() << "x" << glSurfaceHeight() << " surface";
    return why.str();
}

// Fills `pixels` and returns "" or leaves it empty and says why.
std::string readInto(int x, int y, int width, int height, std::vector<RGBA8>& pixels) {
    std::string why = whyUnreadable(x, y, width, height);
    if (!why.empty()) return why;
    pixels.resize(static_cast<size_t>(width) * height);
    // Rows of RGBA8 are 4-byte multiples, so the default pack alignment of 4
    // never pads them and the vector has exactly GL's layout.
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return "";
}

int channelDistance(RGBA8 a, RGBA8 b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const RGBA8& pixel) {
    return out << "(" << int(pixel.r) << ", " << int(pixel.g) << ", " << int(pixel.b) << ", " << int(pixel.a)
               << ")";
}

::testing::AssertionResult ensureGlContext() {
    GL_SESSION& state = session();
    if (!state.unusable.empty()) return ::testing::AssertionFailure() << "no GL context: " << state.unusable;
    if (state.gl.isCurrent()) return ::testing::AssertionSuccess();
    if (state.gl.width() != 0) {
        if (state.gl.makeCurrent()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << state.gl.error();
    }
    setenv(kShaderCacheVariable, kShaderCacheDisabled, /*overwrite=*/0);
    setenv(kLlvmpipeThreadsVariable, kLlvmpipeThreads, /*overwrite=*/0);
    if (state.gl.create(kDefaultSurfaceSize, kDefaultSurfaceSize)) return ::testing::AssertionSuccess();
    state.unusable = state.gl.error();
    return ::testing::AssertionFailure() << "no GL context: " << state.unusable;
}

int glSurfaceWidth() { return kDefaultSurfaceSize; }
int glSurfaceHeight() { return kDefaultSurfaceSize; }

::testing::AssertionResult loseGlContext() {
    ::testing::AssertionResult current = ensureGlContext();
    if (!current) return current;
    session().gl.destroy();
    return ensureGlContext();
}

std::vector<unsigned> takeProgramNamesUpTo(unsigned name) {
    constexpr std::size_t kMaxNames = 4096;
    std::vector<unsigned> taken;
    while (taken.size() < kMaxNames && (taken.empty() || taken.back() < name)) taken.push_back(glCreateProgram());
    return taken;
}

RGBA8 readPixel(int x, int y) {
    const std::vector<RGBA8> pixels = readRegion(x, y, 1, 1);
    return pixels.empty() ? RGBA8{} : pixels.front();
}

std::vector<RGBA8> readRegion(int x, int y, int width, int height) {
    std::vector<RGBA8> pixels;
    const std::string why = readInto(x, y, width, height, pixels);
    if (!why.empty()) ADD_FAILURE() << "cannot read pixels: " << why;
    return pixels;
}

std::vector<RGBA8> readSurface() { return readRegion(0, 0, glSurfaceWidth(), glSurfaceHeight()); }

::testing::AssertionResult pixelNear(RGBA8 actual, RGBA8 expected, int tolerance) {
    if (channelDistance(actual, expected) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "actual " << actual << " differs by more than " << tolerance << " from expected " << expected;
}

int bufferSize(unsigned target, unsigned name) {
    GLint size = -1;
    glBindBuffer(target, name);
    glGetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
    glBindBuffer(target, 0);
    return size;
}

::testing::AssertionResult regionNear(int x, int y, int width, int height, RGBA8 expected, int tolerance) {
    std::vector<RGBA8> pixels;
    const std::string why = readInto(x, y, width, height, pixels);
    if (!why.empty()) return ::testing::AssertionFailure() << "cannot read pixels: " << why;
    size_t mismatches = 0;
    size_t first = 0;
    for (size_t i = 0; i < pixels.size(); ++i) {
        if (channelDistance(pixels[i], expected) <= tolerance) continue;
        if (mismatches == 0) first = i;
        ++mismatches;
    }
    if (mismatches == 0) return ::testing::AssertionSuccess();
    const int firstX = x + static_cast<int>(first % width);
    const int firstY = y + static_cast<int>(first / width);
    return ::testing::AssertionFailure()
           << mismatches << " of " << pixels.size() << " pixels of region (" << x << ", " << y << ") "
           << width << "x" << height << " differ by more than " << tolerance << "; first at (" << firstX
           << ", " << firstY << "): actual " << pixels[first] << ", expected " << expected;
}

void GL_TEST::SetUp() {
    ASSERT_TRUE(ensureGlContext());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, glSurfaceWidth(), glSurfaceHeight());
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    // The state a fresh context starts with, which the engine's own set-up
    // (culling, depth test, blending) changes for whatever test runs next.
    glDisable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glBlendEquation(GL_FUNC_ADD);
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);
    glClearColor(0, 0, 0, 0);
    glClearDepthf(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Errors a previous test left behind are not this test's.
    while (glGetError() != GL_NO_ERROR) {
    }
}

}  // namespace test_support
