// A GIF shown by the engine's GIF view, fitted to the view with its aspect
// kept: playing from its first frame for --time seconds, each frame for its
// own delay, or held on the frame --frame names (the first without either).
// Depends on GIF_VIEW, the framing helpers and the search list.
#include <cstdint>
#include <filesystem>
#include <string>

#include "core_zeq/animation.h"
#include "core_zeq/device.h"
#include "core_zeq/file-util.h"
#include "render/gif-view.h"
#include "view-framing.h"
#include "view-subject.h"

namespace zeq_view {

namespace {

void holdGifFrame(zeq::GIF_VIEW& gif, unsigned frame, const SUBJECT_SOURCE& source) {
    const auto frames = static_cast<unsigned>(gif.lsTexture.size());
    if (frame >= frames)
        throw badInput("--frame " + std::to_string(frame), source.request.file + " has " + std::to_string(frames) +
                                                               " frame(s), 0 to " + std::to_string(frames - 1));
    zeq::ANIMATION& animation = *gif.getAnimation();
    animation.typeAnim = zeq::TYPE_ANIMATION_PAUSED;
    animation.indexFrame = static_cast<std::int32_t>(frame);
}

}  // namespace

std::unique_ptr<zeq::RENDERIZABLE> makeGifSubject(const SUBJECT_SOURCE& source, const zeq::SCENE& scene) {
    const VIEW_REQUEST& request = source.request;
    if (request.animation)
        throw badInput("--anim " + *request.animation, request.file + " is a GIF; only assets have named animations");
    // The texture manager finds a file by its base name on the search list,
    // so the GIF's folder joins the list first.
    util::addPath(std::filesystem::absolute(request.file).c_str());
    auto gif = std::make_unique<zeq::GIF_VIEW>(&scene, false, false);
    // Width and height 0: the quad takes the GIF's own size.
    if (!gif->load(request.file.c_str(), 0, 0)) throw engineRefused(source, "the engine cannot decode this GIF");
    if (!request.seconds) holdGifFrame(*gif, request.frame.value_or(0), source);
    gif->alwaysRenderize = true;
    const zeq::VEC3 half = gif->getInfoPhysics()->lsCube[0]->halfDim;
    const zeq::DEVICE& device = *zeq::COMMON_DEVICE::device;
    fitToView(*gif, zeq::VEC2(-half.x, -half.y), zeq::VEC2(half.x, half.y), device.backBufferWidth,
              device.backBufferHeight);
    return gif;
}

}  // namespace zeq_view
