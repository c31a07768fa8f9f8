// What kind of input FILE is, decided before any GL work: an image, a GIF,
// a TrueType font, or an asset file (the mesh manager then reads which kind
// of asset). Images and fonts are told by their extension, as the engine's
// texture loader tells them; anything else must be a deflated stream, as
// every asset file is. Depends on the file system only.
#pragma once

#include <string>

namespace zeq_view {

enum class INPUT_KIND { ASSET, IMAGE, GIF, FONT };

// Throws VIEW_ERROR (bad input) naming the file when it is missing, not a
// readable file, or of no kind the engine draws.
INPUT_KIND classifyInput(const std::string& path);

}  // namespace zeq_view
