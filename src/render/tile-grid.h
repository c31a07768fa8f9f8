// The grid a tile map lays its tiles on. A map is centred on its own origin:
// with W columns and H rows of T = (tile width, tile height) world units, the
// plain grid covers x from -W*T.x/2 to W*T.x/2 and y from -H*T.y/2 to
// H*T.y/2; column 0 is the leftmost, row 0 the lowest (the 2D world's y grows
// upward). A map of half-shifted rows moves every even row (0, 2, ...) right
// by half a tile. Writers of tile-map assets place each tile at cellCentre()
// of the unscaled grid, so that what TILE draws and what TILE::getTileID
// picks agree. Depends on the tile-map record and the math library.
#pragma once

#include "core_zeq/asset-records.h"
#include "core_zeq/math-library.h"

namespace zeq {

struct TILE_GRID {
    unsigned columns = 0;
    unsigned rows = 0;
    VEC2 tileSize{0, 0};      // world units, scale applied
    bool shiftedRows = false;

    // The grid of `map` drawn at `scale` (x and y taken).
    static TILE_GRID of(const util::BTILE_HEADER_MAP& map, const VEC3& scale);

    // At least one tile of a positive size: only such a grid can be searched.
    bool searchable() const;
    // How far a row is moved right: half a tile for even rows of a shifted grid.
    float rowShift(unsigned row) const;
    // Centre of the tile of (column, row), relative to the map's origin.
    VEC2 cellCentre(unsigned column, unsigned row) const;
    // The tile under `point` (relative to the map's origin), the edges of
    // the grid included; a point between tiles belongs to the tile on its
    // left or below. False when no tile lies there or the grid is not
    // searchable.
    bool cellAt(const VEC2& point, unsigned& column, unsigned& row) const;
    // Entry of (column, row) in a layer's tiles, stored column by column.
    unsigned long long entryOf(unsigned column, unsigned row) const {
        return static_cast<unsigned long long>(column) * rows + row;
    }
};

}  // namespace zeq
