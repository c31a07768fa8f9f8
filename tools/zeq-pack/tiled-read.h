// Which reader a Tiled file goes to: TMX or JSON by its name (.tmx, .tmj,
// .json, each perhaps with .gz) or else by its first character, its bytes
// inflated first when they are gzip-compressed. Works on bytes alone, so
// the fuzz target calls it as the packer does.
// Depends on the TMX and JSON readers and the gzip reader.
#pragma once

#include <cstddef>
#include <string>

#include "tiled-map.h"

namespace zeq_pack {

// A Tiled file inflating past this is no map.
constexpr std::size_t kMostTiledFileBytes = std::size_t{256} << 20;

TILED_MAP readTiledMap(const std::string& path, const std::string& bytes, const TILED_FILES& files);

}  // namespace zeq_pack
