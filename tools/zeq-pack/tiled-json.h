// The JSON form of Tiled maps (.tmj, .json) and tilesets (.tsj), read with
// nlohmann-json into a TILED_MAP. External tilesets are asked of `files`;
// a TSX one is read by the XML reader. Parts are named in messages by the
// file and their place in it ("layers[2] 'Ground'"), parse errors by line.
// Throws PACK_ERROR.
// Depends on nlohmann-json, the XML reader and the layer data decoder.
#pragma once

#include <string>

#include "tiled-map.h"

namespace zeq_pack {

TILED_MAP readTiledJson(const std::string& path, const std::string& bytes, const TILED_FILES& files);

}  // namespace zeq_pack
