#include "support/engine-frames.h"

#include <GLES2/gl2.h>

#include <string>

#include "core_zeq/device.h"
#include "support/gl-fixture.h"

namespace bench_support {

bool haveGlContext(benchmark::State& state) {
    if (test_support::ensureGlContext()) return true;
    state.SkipWithError("no GL context");
    return false;
}

void runEngineFrames(benchmark::State& state, test_support::IDLE_GAME& game, int drawnObjects, long itemsPerFrame) {
    for (auto _ : state) {
        game.loop(nullptr, nullptr);
        glFinish();
    }
    const int drawn = game.device->count2dRendered;
    if (drawn != drawnObjects) {
        const std::string fault =
            "the engine drew " + std::to_string(drawn) + " of " + std::to_string(drawnObjects) + " objects";
        state.SkipWithError(fault.c_str());
    }
    state.SetItemsProcessed(state.iterations() * itemsPerFrame);
}

}  // namespace bench_support
