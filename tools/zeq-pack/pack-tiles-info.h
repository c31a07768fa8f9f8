// What `zeq-pack info` tells of a tile map block: the grid, its background
// and drawing order, each layer's placement and how many of its tiles show
// a brick, then every object with its kind and points and every property
// with its owner, type and value.
// Depends on the asset writer's tile-map description.
#pragma once

#include <ostream>

#include "asset-writer/asset-writer.h"

namespace zeq_pack {

void printTileMap(const asset_writer::TILE_MAP& map, std::ostream& out);

}  // namespace zeq_pack
