/*
 * Runs the caller's draw function once untimed and reads the surface back before any timing
 * starts. The blend and depth state is set once, ahead of that check, so the timed frames rely on
 * drawFrame leaving it as it is.
 */
#include "support/bare-loop.h"

#include <GLES2/gl2.h>

#include <algorithm>

namespace bench_support {

void runBareLoop(benchmark::State& state, const std::vector<test_support::RGBA8>& enginePicture,
                 const std::function<void()>& drawFrame, long itemsPerFrame) {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBlendEquation(GL_FUNC_ADD);
    glEnable(GL_DEPTH_TEST);
    drawFrame();
    const std::vector<test_support::RGBA8> barePicture = test_support::readSurface();
    const auto samePixel = [](const test_support::RGBA8& a, const test_support::RGBA8& b) {
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    };
    // Passing both end iterators makes pictures of different lengths unequal, instead of reading
    // past the shorter one.
    if (!std::equal(barePicture.begin(), barePicture.end(), enginePicture.begin(), enginePicture.end(), samePixel)) {
        state.SkipWithError("the bare loop does not draw the engine's picture");
        return;
    }
    for (auto _ : state) drawFrame();
    state.SetItemsProcessed(state.iterations() * itemsPerFrame);
}

}  // namespace bench_support
