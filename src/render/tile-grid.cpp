#include "render/tile-grid.h"

#include <cmath>

namespace zeq {

namespace {

constexpr float kHalf = 0.5f;

// The cell of `offset` world units from the grid's low edge, `size` units
// each: a point on the edge between two cells goes to the lower one, and the
// grid's own edges to its first and last cells.
bool cellOf(double offset, double size, unsigned count, unsigned& cell) {
    const double extent = size * count;
    if (!(offset >= 0 && offset <= extent)) return false;  // NaN too
    const double index = std::ceil(offset / size) - 1;
    cell = index < 0 ? 0u : index >= count ? count - 1 : static_cast<unsigned>(index);
    return true;
}

}  // namespace

TILE_GRID TILE_GRID::of(const util::BTILE_HEADER_MAP& map, const VEC3& scale) {
    TILE_GRID grid;
    grid.columns = map.countWidthTile;
    grid.rows = map.countHeightTile;
    grid.tileSize = VEC2(scale.x * static_cast<float>(map.widthTile), scale.y * static_cast<float>(map.heightTile));
    grid.shiftedRows = map.typeMap == util::kTileMapShiftedRows;
    return grid;
}

bool TILE_GRID::searchable() const {
    return columns > 0 && rows > 0 && tileSize.x > 0 && tileSize.y > 0 && std::isfinite(tileSize.x) &&
           std::isfinite(tileSize.y);
}

float TILE_GRID::rowShift(unsigned row) const { return shiftedRows && row % 2 == 0 ? tileSize.x * kHalf : 0; }

VEC2 TILE_GRID::cellCentre(unsigned column, unsigned row) const {
    return VEC2((static_cast<float>(column) + kHalf - static_cast<float>(columns) * kHalf) * tileSize.x + rowShift(row),
                (static_cast<float>(row) + kHalf - static_cast<float>(rows) * kHalf) * tileSize.y);
}

bool TILE_GRID::cellAt(const VEC2& point, unsigned& column, unsigned& row) const {
    if (!searchable()) return false;
    const double halfHeight = double{tileSize.y} * rows * kHalf;
    if (!cellOf(point.y + halfHeight, tileSize.y, rows, row)) return false;
    const double halfWidth = double{tileSize.x} * columns * kHalf;
    return cellOf(point.x - rowShift(row) + halfWidth, tileSize.x, columns, column);
}

}  // namespace zeq
