// TILE: which tile lies under a screen point, the edits made on the map's
// own copy of its record, the layer settings, the size queries and the
// tiles turned into objects.
#include <cmath>
#include <memory>

#include "core_zeq/device.h"
#include "core_zeq/mesh-zeq.h"
#include "render/tile-obj.h"
#include "render/tile.h"

namespace zeq {

namespace {

constexpr float kHalf = 0.5f;
// Below this the map is flattened onto a line (a scale of 0): it covers no point.
constexpr float kSingular = 1e-12f;

// The point of the map's own space that `placement` carries to `world`
// (x and y; the map lies in a plane of constant depth).
bool toMapSpace(const MATRIX& m, const VEC2& world, VEC2& out) {
    // Inverts x' = x*_11 + y*_21 + _41 and y' = x*_12 + y*_22 + _42. With a scale of 2 and a move
    // of (10, 0), world (14, 6) gives det 4, dx 4, dy 6 and the map point (2, 3).
    const float det = m._11 * m._22 - m._21 * m._12;
    // Negated so that a NaN determinant is refused as well.
    if (!(std::fabs(det) >= kSingular)) return false;
    const float dx = world.x - m._41, dy = world.y - m._42;
    out = VEC2((dx * m._22 - dy * m._21) / det, (dy * m._11 - dx * m._12) / det);
    return true;
}

// The unused second parameter keeps the signature that editTiles calls, shared with enableTile.
void disableTile(util::BTILE_INDEX_TILE& tile, const util::BTILE_INDEX_TILE&) { tile.idBrick = TILE::kBrickDisabled; }
void enableTile(util::BTILE_INDEX_TILE& tile, const util::BTILE_INDEX_TILE& original) { tile.idBrick = original.idBrick; }

}  // namespace

// Goes from screen to 2D world, to map space, to the layer's own space and then to a grid cell.
// `entry` is written only on success.
bool TILE::findTile(float x, float y, unsigned indexLayer, unsigned& entry) const {
    const util::BTILE_INFO* info = getTileInfo();
    if (info == nullptr || indexLayer >= info->layerCount) return false;
    VEC2 world;
    device->transformeScreen2dToWorld2d_scaled(x, y, world);
    VEC2 point;
    if (!toMapSpace(placement(), world, point)) return false;
    // The layer is drawn moved by its offset within the map's own space.
    const util::BTILE_LAYER& layer = info->layers[indexLayer];
    point.x -= layer.offsetX;
    point.y -= layer.offsetY;
    // Scale 1, because undoing the placement has already brought the point into unscaled map
    // units.
    const TILE_GRID g = TILE_GRID::of(*info, VEC3(1, 1, 1));
    unsigned column = 0, row = 0;
    if (!g.cellAt(point, column, row)) return false;
    // Tiles are stored column by column: with 4 rows, column 2 and row 1 give entry 2 * 4 + 1 = 9.
    entry = static_cast<unsigned>(g.entryOf(column, row));
    return true;
}

// `idBrick` is optional and stays untouched when no tile is found.
unsigned TILE::getTileID(float x, float y, unsigned indexLayer, unsigned short* idBrick) const {
    unsigned entry = 0;
    if (!findTile(x, y, indexLayer, entry)) return kNoTile;
    if (idBrick) *idBrick = static_cast<unsigned short>(getTileInfo()->layers[indexLayer].lsIndexTile[entry].idBrick);
    return entry;
}

// A negative layer edits all layers. The result is the entry changed in the last layer that was
// hit, or kNoIndex when none was.
unsigned TILE::editTiles(int x, int y, int indexLayer, TILE_EDIT edit) {
    const util::BTILE_INFO* original = assetInfo();
    if (original == nullptr) return kNoIndex;
    const unsigned layers = original->layerCount;
    unsigned first = 0, end = layers;
    if (indexLayer >= 0) {
        if (static_cast<unsigned>(indexLayer) >= layers) return kNoIndex;
        first = static_cast<unsigned>(indexLayer);
        end = first + 1;
    }
    unsigned changed = kNoIndex;
    for (unsigned layer = first; layer < end; ++layer) {
        unsigned entry = 0;
        // Looked up again for each layer, since layers have their own offsets: one point can hit
        // different entries, or miss a layer, which is then skipped.
        if (!findTile(static_cast<float>(x), static_cast<float>(y), layer, entry)) continue;
        // Writes to the map's copy and reads the asset's record, so enabling a tile brings back
        // the asset's brick, even after setTileID chose another.
        edit(editableInfo()->layers[layer].lsIndexTile[entry], original->layers[layer].lsIndexTile[entry]);
        changed = entry;
    }
    return changed;
}

unsigned TILE::disableRenderTile(int x, int y, int indexLayer) { return editTiles(x, y, indexLayer, disableTile); }
unsigned TILE::enableRenderTile(int x, int y, int indexLayer) { return editTiles(x, y, indexLayer, enableTile); }

// Brick, layer and point are checked before editableInfo is called, so a refused edit changes
// nothing.
bool TILE::setTileID(int x, int y, unsigned idBrick, unsigned indexLayer) {
    const util::BTILE_INFO* info = assetInfo();
    if (info == nullptr || idBrick >= info->countBrick || indexLayer >= info->layerCount) return false;
    unsigned entry = 0;
    if (!findTile(static_cast<float>(x), static_cast<float>(y), indexLayer, entry)) return false;
    editableInfo()->layers[indexLayer].lsIndexTile[entry].idBrick = idBrick;
    return true;
}

std::vector<TILE_POSITION> TILE::getTilePositionsByID(unsigned idBrick, int indexLayer) const {
    std::vector<TILE_POSITION> found;
    const util::BTILE_INFO* info = getTileInfo();
    if (info == nullptr) return found;
    unsigned first = 0, end = info->layerCount;
    if (indexLayer >= 0) {
        if (static_cast<unsigned>(indexLayer) >= info->layerCount) return found;
        first = static_cast<unsigned>(indexLayer);
        end = first + 1;
    }
    // Widened before multiplying, so the product is computed as size_t.
    const std::size_t tiles = std::size_t{info->countWidthTile} * info->countHeightTile;
    for (unsigned layer = first; layer < end; ++layer)
        for (std::size_t entry = 0; entry < tiles; ++entry) {
            const util::BTILE_INDEX_TILE& tile = info->layers[layer].lsIndexTile[entry];
            // The position is the one stored in the tile; the layer's offset isn't added.
            if (tile.idBrick == idBrick) found.push_back({static_cast<std::uint32_t>(entry), tile.x, tile.y});
        }
    return found;
}

void TILE::setLayerVisible(unsigned indexLayer, bool visible) {
    if (indexLayer < layerVisible.size()) layerVisible[indexLayer] = visible;
}

unsigned TILE::getTotalLayer() const { return static_cast<unsigned>(layerVisible.size()); }

// A missing record or layer also gives 0, the same as a layer lying at depth 0.
float TILE::getZLayer(unsigned indexLayer) const {
    const util::BTILE_INFO* info = getTileInfo();
    return info && indexLayer < info->layerCount ? info->layers[indexLayer].z : 0;
}

void TILE::setZLayer(unsigned indexLayer, float z) {
    const util::BTILE_INFO* info = assetInfo();
    if (info && indexLayer < info->layerCount) editableInfo()->layers[indexLayer].z = z;
}

// Without a mesh neither output is written, so callers should give both a starting value.
void TILE::getTileSize(float& width, float& height) const {
    if (mesh == nullptr) return;
    const TILE_GRID g = grid();
    width = g.tileSize.x;
    height = g.tileSize.y;
}

void TILE::getMapSize(float& width, float& height) const {
    if (mesh == nullptr) return;
    const TILE_GRID g = grid();
    width = g.tileSize.x * g.columns;
    height = g.tileSize.y * g.rows;
    // Even rows stand half a tile to the right, so 10 columns of width 32 span 336 instead of 320.
    if (g.shiftedRows) {
        width += g.tileSize.x * kHalf;
        height += g.tileSize.y;
    }
}

TILE_OBJ* TILE::buildTileRenderizable(unsigned indexTile, int indexLayer) {
    if (assetInfo() == nullptr) return nullptr;
    // Called for its effect, not its result, before the tile object is made.
    editableInfo();
    // A negative layer is passed on as kNoBrick.
    const unsigned layer = indexLayer < 0 ? TILE_OBJ::kNoBrick : static_cast<unsigned>(indexLayer);
    lsTileObj.push_back(std::make_unique<TILE_OBJ>(this, mesh, indexTile, layer));
    // The map keeps ownership. Each object has its own allocation, so the pointer stays valid
    // while lsTileObj grows, and the caller must not delete it.
    return lsTileObj.back().get();
}

}  // namespace zeq
