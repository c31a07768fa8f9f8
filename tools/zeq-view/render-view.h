// One zeq-view picture, rendered headless: an OpenGL ES 2.0 context of the
// requested size, the engine run through its own main loop at a fixed frame
// time until the subject has played as long as asked, and framebuffer 0
// read back. Depends on the desktop host's headless context and on the
// engine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine-log.h"
#include "input-kind.h"
#include "view-request.h"

namespace zeq_view {

// Every frame lasts exactly 1 / kFixedFps seconds of engine time.
constexpr unsigned kFixedFps = 60;

// RGBA8 rows, top row first, fully opaque. Throws VIEW_ERROR.
std::vector<std::uint8_t> renderView(const VIEW_REQUEST& request, INPUT_KIND kind, const ENGINE_LOG& log,
                                     std::vector<std::string>& warnings);

}  // namespace zeq_view
