// `zeq-pack info`: what an asset file of any kind holds, read back without
// a GL context: kind and version, draw mode, frames with their subsets and
// textures, animations with their stages and play modes, collision shapes,
// and the record of its kind (letters, particle stages, tile map) in short.
// Depends on the asset reader and the animation options (mode names).
#pragma once

#include <ostream>
#include <string>

namespace zeq_pack {

// Throws PACK_ERROR naming the file when it cannot be read as an asset.
void printInfo(const std::string& path, std::ostream& out);

}  // namespace zeq_pack
