// The one drawable a zeq-view picture shows, made by the scene when it
// starts: an asset through SPRITE (2D, fitted to the view) or MESH (3D,
// with the device camera framing its bounds), a GIF through GIF_VIEW, or a
// picture (image, font atlas) on a textured quad that a MESH draws. Made only
// through the engine's public interface, as a game would make it. Depends
// on the engine's drawables, mesh and texture managers and device.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core_zeq/renderizable.h"
#include "core_zeq/scene.h"
#include "engine-log.h"
#include "input-kind.h"
#include "view-error.h"
#include "view-request.h"

namespace zeq_view {

struct SUBJECT_SOURCE {
    const VIEW_REQUEST& request;
    INPUT_KIND kind;
    const ENGINE_LOG& log;               // for the engine's reason when it refuses the file
    std::vector<std::string>& warnings;  // things worth telling that do not stop the picture
};

// Throws VIEW_ERROR (bad input) when the engine cannot load the file or a
// --frame / --anim does not fit it.
std::unique_ptr<zeq::RENDERIZABLE> makeSubject(const SUBJECT_SOURCE& source, const zeq::SCENE& scene);

// The three parts of makeSubject.
std::unique_ptr<zeq::RENDERIZABLE> makeAssetSubject(const SUBJECT_SOURCE& source, const zeq::SCENE& scene);
std::unique_ptr<zeq::RENDERIZABLE> makeGifSubject(const SUBJECT_SOURCE& source, const zeq::SCENE& scene);
std::unique_ptr<zeq::RENDERIZABLE> makePictureSubject(const SUBJECT_SOURCE& source, const zeq::SCENE& scene);

// "<file>: <what>", with the engine's logged reason appended when there is one.
VIEW_ERROR engineRefused(const SUBJECT_SOURCE& source, const std::string& what);

}  // namespace zeq_view
