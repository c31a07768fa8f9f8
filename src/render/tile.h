// A tile map: a grid of tiles in one or more layers, each tile showing one
// brick (a frame of the map's asset), drawn layer by layer with one
// animation per layer, over an optional background quad. The map can be
// edited while it runs (on its own copy of the asset's record, made at the
// first edit), answers which tile lies under a screen point, and turns
// tiles into free drawables (TILE_OBJ) that carry collision shapes taken
// from the map's objects named "physic-" and the brick number.
//
// Placement: the map's own space (tile positions and layer offsets as the
// record holds them, the grid centred on its origin, see tile-grid.h) is
// placed in the world by the map's scale, angle and position, as one
// picture: tile t of layer L is drawn with its centre at (L.offset + t.xy)
// carried through placement(), its brick scaled and turned with the map.
// Without a turn that is position + (L.offset + t.xy) * scale. getTileID
// goes back through the same placement, so a touch picks the tile drawn
// under it wherever the map is, however it is scaled or turned.
// Depends on the mesh manager, the texture manager, the animation manager,
// the device and the tile-map record.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core_zeq/animation-manager.h"
#include "core_zeq/asset-tile.h"
#include "core_zeq/buffer-gl.h"
#include "core_zeq/common-device.h"
#include "core_zeq/renderizable.h"
#include "render/tile-grid.h"

namespace zeq {

class SCENE;
class TEXTURE;
class TILE_OBJ;

// One tile found by TILE::getTilePositionsByID: its entry in the layer and
// its position in the record.
struct TILE_POSITION {
    std::uint32_t indexTile;
    float x;
    float y;
};

class TILE : public RENDERIZABLE, public COMMON_DEVICE, public ANIMATION_MANAGER {
public:
    // What getTileID answers when no tile is found.
    static constexpr unsigned kNoTile = 0xFFFF;
    // What the editing calls answer when nothing was changed.
    static constexpr unsigned kNoIndex = 0xFFFFFFFF;
    // A tile switched off by disableRenderTile.
    static constexpr std::uint32_t kBrickDisabled = 0xFFFE;
    // A tile whose brick moved into a TILE_OBJ.
    static constexpr std::uint32_t kBrickMoved = 0xFFFFFFFF;

    MESH_ZEQ* mesh = nullptr;                          // shared, owned by the mesh manager
    std::unique_ptr<util::BTILE_INFO> infoTileEdited;  // null until the first edit
    TEXTURE* textureBackground = nullptr;              // shared, owned by the texture manager
    BUFFER_GL bufferBackground;
    std::vector<std::unique_ptr<TILE_OBJ>> lsTileObj;
    std::vector<bool> layerVisible;

    TILE(const SCENE* scene, bool is3d, bool is2dScreen);
    ~TILE() override;

    // True at once when loaded. False after logging when the asset cannot be
    // had, is not a tile map, names more bricks than it has frames, or one
    // of its animations cannot be built; the map is then unloaded.
    bool load(const char* fileName);
    // Drops the asset, the animations, the edited copy, the background and
    // every tile object.
    void release();
    const char* getFileName() const;

    bool render() override;
    bool renderLayer(unsigned indexLayer);
    bool isOnFrustum() override;
    bool onRestoreDevice() override;
    void onStop() override;

    // The edited copy when there is one, else the asset's record; null when
    // not loaded.
    const util::BTILE_INFO* getTileInfo() const;
    INFO_PHYSICS* getInfoPhysics() const override;
    MESH_ZEQ* getMesh() const override;
    bool isLoaded() const override;
    FX* getFx() const override;
    ANIMATION_MANAGER* getAnimationManager() override;

    void setLayerVisible(unsigned indexLayer, bool visible);
    unsigned getTotalLayer() const;
    float getZLayer(unsigned indexLayer) const;
    void setZLayer(unsigned indexLayer, float z);
    // Outputs untouched while not loaded.
    void getTileSize(float& width, float& height) const;
    void getMapSize(float& width, float& height) const;

    // The entry of the tile of `indexLayer` under the screen point (x, y),
    // and its brick (from the edited copy when there is one) in `idBrick`
    // when given; kNoTile when there is none. In maps of more tiles the
    // entry kNoTile itself cannot be told from a miss here; the editing
    // calls reach every tile.
    unsigned getTileID(float x, float y, unsigned indexLayer, unsigned short* idBrick) const;
    // For one layer, or every layer when `indexLayer` is negative: the tile
    // under the screen point stops drawing, or draws the asset's brick again.
    // The last entry changed, or kNoIndex.
    unsigned disableRenderTile(int x, int y, int indexLayer);
    unsigned enableRenderTile(int x, int y, int indexLayer);
    // False, with nothing changed, for a brick the map does not have, a layer
    // it does not have, or a point on no tile.
    bool setTileID(int x, int y, unsigned idBrick, unsigned indexLayer);
    // Every tile showing `idBrick`, in one layer or (negative) every layer in
    // order, column by column.
    std::vector<TILE_POSITION> getTilePositionsByID(unsigned idBrick, int indexLayer) const;
    // Moves the brick of tile `indexTile` of `indexLayer` into a new object
    // that the map owns; null when not loaded.
    TILE_OBJ* buildTileRenderizable(unsigned indexTile, int indexLayer);

    // Where the map's origin lies in the 2D world (or in 3D): its position,
    // turned from screen to world coordinates for a 2D-screen map.
    VEC3 worldOrigin() const;
    // The map's own space to the world: scale, angle, then worldOrigin().
    MATRIX placement() const;
    // Where the point (x, y) of the map's own space lies in the world.
    static VEC3 placeOnMap(const MATRIX& placement, float x, float y);
    // The grid as drawn now, with the map's scale.
    TILE_GRID grid() const;

private:
    const util::BTILE_INFO* assetInfo() const;
    util::BTILE_INFO* editableInfo();
    // The tile of one layer under a screen point: false when there is none.
    bool findTile(float x, float y, unsigned indexLayer, unsigned& entry) const;
    using TILE_EDIT = void (*)(util::BTILE_INDEX_TILE& tile, const util::BTILE_INDEX_TILE& original);
    unsigned editTiles(int x, int y, int indexLayer, TILE_EDIT edit);
    bool buildAnimations();
    void setCollisionBox();
    void loadBackground();
    bool renderBackground();
    // Keeps the edited copy only while it still fits the asset's grid.
    void dropStaleEdits();
    void forgetAsset();
};

}  // namespace zeq
