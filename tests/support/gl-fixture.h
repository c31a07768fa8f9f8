// Headless GL for tests: one OpenGL ES 2.0 context per test process on
// Mesa's surfaceless EGL platform (no display, no GPU: llvmpipe), drawing
// into a pbuffer surface, so framebuffer 0 is a real, readable RGBA8 colour
// buffer with a depth buffer of 16 bits or more. Also pixel readback of the
// bound framebuffer (framebuffer 0 or an FBO) and comparisons with a
// tolerance that say which pixel differs and how.
//
// The context behaves as OpenGL ES 2.0, not as the 3.2 Mesa would give:
// ES 3 calls fail here as they do on the ES 2.0 phones the engine targets.
//
// Nothing here runs before a test calls it: gtest_discover_tests starts the
// test programs at build time only to list their tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

namespace test_support {

struct RGBA8 {
    uint8_t r, g, b, a;
};

std::ostream& operator<<(std::ostream& out, const RGBA8& pixel);

// Creates the process's context on first use (a 64x64 pbuffer) and makes
// it current; fails with what EGL said when EGL cannot give one.
// Use as ASSERT_TRUE(ensureGlContext()).
[[nodiscard]] ::testing::AssertionResult ensureGlContext();

// Size of the pbuffer that framebuffer 0 draws into.
int glSurfaceWidth();
int glSurfaceHeight();

// Destroys the context and its surface and makes a genuinely new pair
// current, so every GL name of the old context is invalid afterwards: the
// situation of an Android host whose context was lost.
[[nodiscard]] ::testing::AssertionResult loseGlContext();

// After a loss: creates programs in the new context until one gets `name`
// again (at most 4096), so that a stray delete of a stale name would hit a
// live program. The caller deletes what it got; the last one is `name` when
// the context reuses it.
std::vector<unsigned> takeProgramNamesUpTo(unsigned name);

// Pixels of the currently bound framebuffer, read with glReadPixels.
// readRegion gives `width * height` pixels row by row, bottom row first
// (GL's order): the pixel (x + i, y + j) is at index j * width + i.
// Reading an empty region, an incomplete framebuffer, or outside the
// pbuffer while framebuffer 0 is bound adds a test failure and gives no
// pixels (readPixel then gives all zeros).
RGBA8 readPixel(int x, int y);
std::vector<RGBA8> readRegion(int x, int y, int width, int height);
// readRegion of the whole glSurfaceWidth() x glSurfaceHeight() surface.
std::vector<RGBA8> readSurface();

// Every channel of `actual` within `tolerance` of `expected`.
::testing::AssertionResult pixelNear(RGBA8 actual, RGBA8 expected, int tolerance);
// Every pixel of the region within `tolerance` of `expected`; the message
// names the first pixel that is not and how many are not. A region that
// cannot be read (see above) fails.
::testing::AssertionResult regionNear(int x, int y, int width, int height, RGBA8 expected, int tolerance);

// Size in bytes of GL buffer `name` as bound to `target` (GLES2 cannot read
// a buffer's contents back, but it can tell its size); -1 if GL answers nothing.
int bufferSize(unsigned target, unsigned name);

// Base of the tests that draw: the context is current, framebuffer 0 is
// bound, the viewport covers the surface, scissor test is off, colour and
// depth writes are on and both are cleared (colour to 0, depth to 1), and
// no GL error is pending.
class GL_TEST : public ::testing::Test {
protected:
    void SetUp() override;
};

}  // namespace test_support
