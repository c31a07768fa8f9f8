// What the Tiled import tests share: the fixture maps of test-data/tiled,
// the tile map record of an asset file read back with the asset reader,
// and the engine on the GL fixture with an imported map loaded into a 2D
// world TILE, its tileset pictures found on the search list.
#pragma once

#include <string>

#include "asset-writer/asset-writer.h"
#include "core_zeq/math-library.h"
#include "pack-fixture.h"
#include "render/tile.h"

namespace pack_test {

// A map fixture of test-data/tiled.
std::string tiledFixture(const std::string& name);

// Where Debian's tiled package puts its example maps.
constexpr const char* kTiledExamples = "/usr/share/doc/tiled/examples";
std::string tiledExample(const std::string& name);

// A Tiled grid as Tiled lays it out: tile (c, r), r from the top, fills
// the tileWidth x tileHeight cell whose top-left corner is at
// (c * tileWidth + shift, r * rowPitch), shift half a tile in the shifted
// rows (none in a plain grid, where rowPitch is tileHeight).
struct TILED_GRID {
    unsigned columns, rows, tileWidth, tileHeight, rowPitch;
    bool shifted = false;
    bool oddRowsShifted = true;

    // The centre of that cell in the engine's frame, which puts Tiled's
    // pixel (x, y) at (x - columns * tileWidth / 2, top - y), top being half
    // the rows' pitches and half the overhang of a cell past its pitch.
    zeq::VEC2 centre(unsigned c, unsigned r) const;
};

// The asset file's kind and tile map block, read with the asset reader;
// a file that cannot be read, or has no tile map, fails the test.
asset_writer::TILE_MAP readTileMap(const std::string& path);

class PACK_TILES_TEST : public PACK_RENDER_TEST {
protected:
    // zeq-pack tiles OUT MAP in the test's folder; the run must succeed.
    std::string import(const std::string& map, const std::string& out = "map.tile");
    // A 2D-world map of `asset` at the origin, pictures looked up in
    // `pictures` too; null (with a failure) when it does not load.
    zeq::TILE* loadMap(const std::string& asset, const std::string& pictures);
    zeq::VEC2 screenOf(zeq::VEC2 world) const;
};

}  // namespace pack_test
