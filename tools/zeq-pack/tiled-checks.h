// What both Tiled readers refuse or require alike, so a map says the same
// in either file form: each throws PACK_ERROR naming `where` (or the part's
// own `where`) with what is wrong and what to do in Tiled.
// Depends on the Tiled map model.
#pragma once

#include <cstdint>
#include <string>

#include "tiled-map.h"

namespace zeq_pack {

[[noreturn]] void refuseImageLayer(const std::string& where);
[[noreturn]] void refuseChunks(const std::string& where);
[[noreturn]] void refuseInfiniteMap(const std::string& where);
[[noreturn]] void refuseTemplate(const std::string& where);
[[noreturn]] void refuseColourKey(const std::string& where);

// How a tileset's tiles are sized when drawn: "tile" (their own size, the
// default) or "grid" (stretched over their cell); a fill mode other than
// stretching is refused. True for "grid".
bool drawnAtGridSize(const std::string& renderSize, const std::string& fillMode, const std::string& where);

// A tileset's first global id, which must be 1 or more.
std::uint32_t requireFirstGid(std::uint32_t firstGid, const std::string& where);
// At most kMostTiles tiles a layer.
void requireMapSize(const TILED_MAP& map, const std::string& where);
// A layer as large as its map.
void requireLayerSize(const TILED_LAYER& layer, const TILED_MAP& map);
// Before one more layer of the map is read: its layers together may hold
// kMostTiles tiles, which bounds what a small compressed file inflates to.
void requireRoomForLayer(const TILED_MAP& map, const std::string& where);
// A layer's data holds exactly its `tiles` tiles; `count` is how many it
// holds, or more than `tiles` as soon as one too many is read.
void requireTileCount(unsigned long long count, unsigned long long tiles, const std::string& where);

}  // namespace zeq_pack
