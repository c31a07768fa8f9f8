// A Tiled map as the engine's tile map asset. The grid: orthogonal maps
// become the plain grid; staggered and hexagonal maps whose rows are
// staggered become the grid of half-shifted rows where Tiled's shifted rows
// are the ones the engine shifts (the engine shifts its lowest row and every
// second one above it), with the row pitch as the tile height. Rows are
// turned upside down (the engine's row 0 is the lowest), Tiled's render
// order becomes the drawing order, each layer keeps its offset (y up) and
// gets a depth one step nearer than the layer below it, and one paused
// animation per layer, named after it, draws it. Objects, properties and the
// background colour are kept; what the asset cannot hold is refused
// (PACK_ERROR naming file and place), what it holds in part is kept and
// said in `notes`.
// Depends on the asset writer, the engine's tile grid and the Tiled pieces.
#pragma once

#include <string>
#include <vector>

#include "asset-writer/asset-writer.h"
#include "tiled-bricks.h"
#include "tiled-map.h"

namespace zeq_pack {

// The depth between two layers: a later layer, drawn over the one before,
// lies nearer (the 2D world's larger z is farther away).
constexpr float kLayerDepthStep = 1;

struct TILED_IMPORT {
    asset_writer::ASSET asset{util::TYPE_MESH_TILE_MAP};
    std::vector<std::string> notes;
};

TILED_IMPORT convertTiledMap(const TILED_MAP& map, const TILED_PICTURES& pictures);

}  // namespace zeq_pack
