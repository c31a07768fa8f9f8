// The animations of a packed asset from the command line's
//   --anim NAME:FIRST-LAST:INTERVAL:MODE[:PIXEL_STAGE[:VERTEX_STAGE]]
// INTERVAL is seconds per frame (0: the frame never changes); MODE is a
// play mode by name; a stage is any stage of the engine's
// built-in shader library, by any name the engine accepts for it
// ("color keying.ps", "color-keying.ps", "ps-color-keying.ps"); an empty
// pixel stage leaves room for a vertex stage alone. A stage's variables
// move from their defaults to their maxima and back, over and over.
// Depends on the asset writer and the engine's shader library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "asset-writer/asset-writer.h"

namespace zeq_pack {

// Seconds a stage's variables take from their defaults to their maxima.
constexpr float kEffectSeconds = 2;
// Seconds per frame of the animation made when no --anim is given.
constexpr float kDefaultInterval = 0.1f;

// The command-line name of a play mode, or null for a value that is none.
const char* playModeName(std::int32_t mode);
// Every name, for the help text.
std::string playModeNames();

// One animation per text, checked against the asset's `frameCount` frames;
// with no text, one animation "default" over all frames, looping when there
// are several. Throws PACK_ERROR naming the --anim text at fault.
std::vector<asset_writer::ANIMATION> animations(const std::vector<std::string>& texts, std::size_t frameCount);

}  // namespace zeq_pack
