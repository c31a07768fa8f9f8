// One tile taken out of a tile map to live as a drawable of its own: it
// draws its brick with the map's animation for its layer, wherever it is
// moved, and carries the collision shapes of the map's objects named
// "physic-" followed by its brick number (rectangles, circles, triangles,
// in its own space before its scale). The map owns it and gives it the new
// asset after a lost context. Depends on TILE, the device and the physics
// shapes.
#pragma once

#include "core_zeq/physics.h"
#include "core_zeq/renderizable.h"

namespace zeq {

class TILE;

class TILE_OBJ : public RENDERIZABLE {
public:
    static constexpr unsigned kNoBrick = 0xFFFFFFFF;

    TILE* tile;
    MESH_ZEQ* mesh;  // the map's asset; null while the map has none
    unsigned indexLayer;
    unsigned brickId = kNoBrick;
    INFO_PHYSICS infoPhysics;

    // Takes the brick of the map's tile `indexTile` of `indexLayer` (which
    // then stops drawing on the map) and places the object where the map
    // drew it; with no such tile the object has no brick and draws nothing.
    TILE_OBJ(TILE* tile, MESH_ZEQ* mesh, unsigned indexTile, unsigned indexLayer);
    ~TILE_OBJ() override;

    // Another brick to draw, and the collision shapes named after it.
    void setBrickID(unsigned brickId);

    bool render() override;
    bool isOnFrustum() override;
    INFO_PHYSICS* getInfoPhysics() const override;
    MESH_ZEQ* getMesh() const override;
    bool isLoaded() const override;
    FX* getFx() const override;
    ANIMATION_MANAGER* getAnimationManager() override;
    bool onRestoreDevice() override;
    void onStop() override;

private:
    void buildShapes();
};

}  // namespace zeq
