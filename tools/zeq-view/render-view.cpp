#include "render-view.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "core_zeq/desktop/headless-gl.h"
#include "core_zeq/device.h"
#include "core_zeq/platform/common-jni.h"
#include "view-game.h"

namespace zeq_view {

namespace {

// Frames whose time the engine drops: a frame after a load of a second or
// more counts as a stall and lasts no time at all.
constexpr long kStallAllowance = 120;

// The engine inflates every asset into a temporary file of its writable
// folder; this run's folder is its own and goes when the run ends.
class SCRATCH_FOLDER {
public:
    SCRATCH_FOLDER() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zeq-view-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw VIEW_ERROR(kExitCannotRun,
                             "cannot make a temporary folder in " + std::filesystem::temp_directory_path().string());
        folder = pattern;
    }
    ~SCRATCH_FOLDER() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    SCRATCH_FOLDER(const SCRATCH_FOLDER&) = delete;
    SCRATCH_FOLDER& operator=(const SCRATCH_FOLDER&) = delete;

    const std::string& path() const { return folder; }

private:
    std::string folder;
};

// One frame through the main loop, at the fixed frame time; the engine
// time that frame played.
double runFrame(VIEW_GAME& game, const ENGINE_LOG& log) {
    game.device->setFakeFps(1, kFixedFps);
    if (game.loop(nullptr, nullptr) != 0)
        throw VIEW_ERROR(kExitCannotRun, log.explain("the engine's main loop cannot run"));
    if (game.scene.failure()) throw *game.scene.failure();
    return game.device->delta;
}

// The subject is made in the first frame and steps by every frame's time
// before it is drawn, so the picture shows it after a whole number of
// frames: the requested time rounded to the nearest frame, at least one.
void playFor(VIEW_GAME& game, const VIEW_REQUEST& request, const ENGINE_LOG& log) {
    const double seconds = request.seconds.value_or(0);
    const double halfFrame = 0.5 / kFixedFps;
    const long frameLimit = std::lround(seconds * kFixedFps) + kStallAllowance;
    double played = 0;
    for (long frames = 0; frames == 0 || played < seconds - halfFrame; ++frames) {
        if (frames == frameLimit) throw VIEW_ERROR(kExitCannotRun, "the engine's frame time does not advance");
        played += runFrame(game, log);
    }
    if (game.device->count2dRendered + game.device->count3dRendered == 0)
        throw badInput(request.file, log.explain("the engine drew nothing of it"));
}

}  // namespace

std::vector<std::uint8_t> renderView(const VIEW_REQUEST& request, INPUT_KIND kind, const ENGINE_LOG& log,
                                     std::vector<std::string>& warnings) {
    zeq_desktop::HEADLESS_GL context;
    if (!context.create(request.width, request.height))
        throw VIEW_ERROR(kExitCannotRun, "no OpenGL ES 2.0 context: " + context.error());
    const SCRATCH_FOLDER scratch;
    std::vector<std::uint8_t> pixels;
    {
        VIEW_GAME game(SUBJECT_SOURCE{request, kind, log, warnings});
        util::COMMON_JNI::getInstance()->writableDirectory = scratch.path();
        game.initGl(request.width, request.height);
        game.device->clearColor = request.background;
        game.setScene(&game.scene);
        playFor(game, request, log);
        pixels = zeq_desktop::readFramebufferTopDown(request.width, request.height);
    }
    return pixels;
}

}  // namespace zeq_view
