// TILE: which tile lies under a screen point, the edits made on the map's
// own copy of its record, the layer settings, the size queries and the
// tiles turned into objects.
#include <memory>

#include "core_zeq/device.h"
#include "core_zeq/mesh-zeq.h"
#include "render/tile-obj.h"
#include "render/tile.h"

namespace zeq {

namespace {

constexpr float kHalf = 0.5f;

void disableTile(util::BTILE_INDEX_TILE& tile, const util::BTILE_INDEX_TILE&) { tile.idBrick = TILE::kBrickDisabled; }
void enableTile(util::BTILE_INDEX_TILE& tile, const util::BTILE_INDEX_TILE& original) { tile.idBrick = original.idBrick; }

}  // namespace

bool TILE::findTile(float x, float y, unsigned indexLayer, unsigned& entry) const {
    const util::BTILE_INFO* info = getTileInfo();
    if (info == nullptr || indexLayer >= info->layerCount) return false;
    VEC2 point;
    device->transformeScreen2dToWorld2d_scaled(x, y, point);
    // Where the layer is drawn from: the map's origin and the layer's offset, both scaled as drawn.
    const VEC3 origin = worldOrigin();
    const util::BTILE_LAYER& layer = info->layers[indexLayer];
    point.x -= origin.x + layer.offsetX * scale.x;
    point.y -= origin.y + layer.offsetY * scale.y;
    const TILE_GRID g = grid();
    unsigned column = 0, row = 0;
    if (!g.cellAt(point, column, row)) return false;
    entry = static_cast<unsigned>(g.entryOf(column, row));
    return true;
}

unsigned TILE::getTileID(float x, float y, unsigned indexLayer, unsigned short* idBrick) const {
    unsigned entry = 0;
    if (!findTile(x, y, indexLayer, entry)) return kNoTile;
    if (idBrick) *idBrick = static_cast<unsigned short>(getTileInfo()->layers[indexLayer].lsIndexTile[entry].idBrick);
    return entry;
}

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
        if (!findTile(static_cast<float>(x), static_cast<float>(y), layer, entry)) continue;
        edit(editableInfo()->layers[layer].lsIndexTile[entry], original->layers[layer].lsIndexTile[entry]);
        changed = entry;
    }
    return changed;
}

unsigned TILE::disableRenderTile(int x, int y, int indexLayer) { return editTiles(x, y, indexLayer, disableTile); }
unsigned TILE::enableRenderTile(int x, int y, int indexLayer) { return editTiles(x, y, indexLayer, enableTile); }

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
    const std::size_t tiles = std::size_t{info->countWidthTile} * info->countHeightTile;
    for (unsigned layer = first; layer < end; ++layer)
        for (std::size_t entry = 0; entry < tiles; ++entry) {
            const util::BTILE_INDEX_TILE& tile = info->layers[layer].lsIndexTile[entry];
            if (tile.idBrick == idBrick) found.push_back({static_cast<std::uint32_t>(entry), tile.x, tile.y});
        }
    return found;
}

void TILE::setLayerVisible(unsigned indexLayer, bool visible) {
    if (indexLayer < layerVisible.size()) layerVisible[indexLayer] = visible;
}

unsigned TILE::getTotalLayer() const { return static_cast<unsigned>(layerVisible.size()); }

float TILE::getZLayer(unsigned indexLayer) const {
    const util::BTILE_INFO* info = getTileInfo();
    return info && indexLayer < info->layerCount ? info->layers[indexLayer].z : 0;
}

void TILE::setZLayer(unsigned indexLayer, float z) {
    const util::BTILE_INFO* info = assetInfo();
    if (info && indexLayer < info->layerCount) editableInfo()->layers[indexLayer].z = z;
}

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
    if (g.shiftedRows) {
        width += g.tileSize.x * kHalf;
        height += g.tileSize.y;
    }
}

TILE_OBJ* TILE::buildTileRenderizable(unsigned indexTile, int indexLayer) {
    if (assetInfo() == nullptr) return nullptr;
    editableInfo();
    const unsigned layer = indexLayer < 0 ? TILE_OBJ::kNoBrick : static_cast<unsigned>(indexLayer);
    lsTileObj.push_back(std::make_unique<TILE_OBJ>(this, mesh, indexTile, layer));
    return lsTileObj.back().get();
}

}  // namespace zeq
