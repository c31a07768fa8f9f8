// `zeq-pack tiles`: a tile map asset from a map made in the Tiled editor,
// TMX (XML) or JSON, gzip-compressed or not (.tmx.gz). External tilesets
// and pictures are looked up next to the file that names them, then in
// --tileset-dir. The tileset pictures are named by file name in the asset,
// to be found on the engine's search paths at run time.
// Depends on the Tiled readers and converter and the picture reader.
#pragma once

#include <string>

#include "tiled-convert.h"

namespace zeq_pack {

struct TILES_OPTIONS {
    std::string out;
    std::string map;
    std::string tilesetDir;  // empty: none
};

// Throws PACK_ERROR naming the file and the place at fault.
TILED_IMPORT packTiles(const TILES_OPTIONS& options);

}  // namespace zeq_pack
