// The XML form of Tiled maps (TMX) and tilesets (TSX), read with pugixml
// into a TILED_MAP. External tilesets are asked of `files`, so the reader
// works on bytes alone and never opens a file itself. Throws PACK_ERROR
// naming the file, line and part at fault.
// Depends on pugixml and the layer data decoder.
#pragma once

#include <string>

#include "tiled-map.h"

namespace zeq_pack {

TILED_MAP readTmx(const std::string& path, const std::string& bytes, const TILED_FILES& files);

// A tileset file (TSX) on its own, as an external tileset of firstgid
// `firstGid`.
TILED_TILESET readTsx(const std::string& path, const std::string& bytes, std::uint32_t firstGid);

}  // namespace zeq_pack
