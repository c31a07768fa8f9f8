/*
 * Moves one tile's brick out of the map's edited record into a drawable registered with the
 * device, then draws it with the asset and layer animation the map still holds. The constructor
 * takes the brick and its place first, because the shapes are looked up by brick number and the
 * bounds are updated after them. Drawing reads the map's animation on each call, so the map must
 * outlive the object.
 */
#include "render/tile-obj.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core_zeq/animation.h"
#include "core_zeq/device.h"
#include "core_zeq/mesh-zeq.h"
#include "core_zeq/texture.h"
#include "render/standard-render.h"
#include "render/tile.h"

namespace zeq {

namespace {

constexpr const char* kShapePrefix = "physic-";
constexpr float kHalf = 0.5f;
// Rectangles from the map are flat; their boxes get this half depth.
constexpr float kBoxHalfDepth = 0.5f;
constexpr std::size_t kRectanglePoints = 2, kCirclePoints = 2, kTrianglePoints = 3;

// A tile object is no COMMON_DEVICE (only the map is), so it reaches the device here.
DEVICE& engineDevice() { return *COMMON_DEVICE::device; }

}  // namespace

TILE_OBJ::TILE_OBJ(TILE* tile_, MESH_ZEQ* mesh_, unsigned indexTile, unsigned indexLayer_)
    : RENDERIZABLE(tile_->idScene, TYPE_CLASS_TILE_OBJ, tile_->is3d, tile_->is2dScreen),
      tile(tile_),
      mesh(mesh_),
      indexLayer(indexLayer_) {
    util::BTILE_INFO* edited = tile->infoTileEdited.get();
    // Widened before multiplying: a 70000 by 70000 grid has 4.9 billion tiles, more than 32 bits
    // hold.
    const unsigned long long tiles =
        edited ? static_cast<unsigned long long>(edited->countWidthTile) * edited->countHeightTile : 0;
    // The edited copy must exist before construction. Without one, or with an index out of range,
    // the brick stays kNoBrick and the placement is not touched.
    if (edited && indexLayer < edited->layerCount && indexTile < tiles) {
        util::BTILE_INDEX_TILE& taken = edited->layers[indexLayer].lsIndexTile[indexTile];
        // The brick the map shows there now, edits included; a tile showing
        // none (empty, switched off, or already taken) is left as it is.
        if (taken.idBrick < edited->countBrick) {
            brickId = taken.idBrick;
            // This number is never below countBrick, so TILE::renderLayer skips the tile and a
            // second object built from it gets no brick.
            taken.idBrick = TILE::kBrickMoved;
        }
        // Exactly where the map drew it.
        const util::BTILE_LAYER& layer = edited->layers[indexLayer];
        // With map scale 2, no turn and origin x 10, a tile at x 32 in a layer without offset
        // lands at 10 + 32 * 2 = 74.
        const VEC3 world = TILE::placeOnMap(tile->placement(), layer.offsetX + taken.x, layer.offsetY + taken.y);
        position = VEC3(world.x, world.y, layer.z);
        // placement() works in world coordinates even for a screen map, so the result goes back to
        // screen coordinates, which position holds for such objects.
        if (!is3d && is2dScreen) {
            VEC2 screen;
            engineDevice().transformeWorld2dToScreen2d_scaled(world.x, world.y, screen);
            position.x = screen.x;
            position.y = screen.y;
        }
        scale = tile->scale;
        angle = tile->angle;
    }
    buildShapes();
    engineDevice().addRenderizable(this);
    updateAABB();
}

TILE_OBJ::~TILE_OBJ() {
    // The device may already be gone at shutdown, so it is tested here instead of going through
    // engineDevice().
    if (COMMON_DEVICE::device) COMMON_DEVICE::device->removeRenderizable(this);
}

void TILE_OBJ::setBrickID(unsigned brickId_) {
    brickId = brickId_;
    buildShapes();
    updateAABB();
}

// Shapes stay in the object's own space, before its scale: the main loop
// and a physics plug-in scale them with the object.
void TILE_OBJ::buildShapes() {
    // Released before the early return, so changing to kNoBrick also drops the old brick's shapes.
    infoPhysics.release();
    const util::BTILE_INFO* info = tile->getTileInfo();
    if (info == nullptr || brickId == kNoBrick) return;
    const std::string wanted = kShapePrefix + std::to_string(brickId);
    for (const std::unique_ptr<util::BTILE_OBJ>& object : info->lsObj) {
        // The whole name must match: brick 7 takes "physic-7" but not "physic-70". Several objects
        // of the same name each add a shape.
        if (object->name != wanted) continue;
        const auto& p = object->lsPoint;
        switch (object->typeObj) {
            case util::BTILE_OBJ_TYPE_RECTANGLE:
                if (p.size() < kRectanglePoints) break;
                infoPhysics.lsCube.push_back(std::make_unique<CUBE>());
                infoPhysics.lsCube.back()->absCenter = VEC3(p[0]->x, p[0]->y, 0);
                // The second point holds the full width and height: 32 by 16 gives half sizes 16
                // and 8.
                infoPhysics.lsCube.back()->halfDim = VEC3(p[1]->x * kHalf, p[1]->y * kHalf, kBoxHalfDepth);
                break;
            case util::BTILE_OBJ_TYPE_CIRCLE:
                if (p.size() < kCirclePoints) break;
                infoPhysics.lsSphere.push_back(std::make_unique<SPHERE>());
                infoPhysics.lsSphere.back()->absCenter = VEC3(p[0]->x, p[0]->y, 0);
                // The radius is the second point's x; its y is not read.
                infoPhysics.lsSphere.back()->ray = p[1]->x;
                break;
            case util::BTILE_OBJ_TYPE_TRIANGLE:
                if (p.size() < kTrianglePoints) break;
                infoPhysics.lsTriangle.push_back(std::make_unique<TRIANGLE>());
                for (unsigned i = 0; i < kTrianglePoints; ++i)
                    infoPhysics.lsTriangle.back()->point[i] = VEC3(p[i]->x, p[i]->y, 0);
                break;
            default: break;
        }
    }
}

bool TILE_OBJ::render() {
    ANIMATION* animation = tile->getAnimation(indexLayer);
    const util::BTILE_INFO* info = mesh ? mesh->getInfoTile() : nullptr;
    // kNoBrick is the largest unsigned value, so the brick test also rejects an object without a
    // brick.
    if (animation == nullptr || info == nullptr || indexLayer >= info->layerCount || brickId >= info->countBrick)
        return false;
    // The animation is not advanced here; TILE::renderLayer does that, so the object shows the
    // state its layer has reached.
    animation->fx.shader.update();
    renderState.set(animation->blendState);
    animation->fx.setBlendOp();
    setWorldMatrix(*this, engineDevice());
    const TEXTURE* second = animation->fx.textureStage2;
    return mesh->render(brickId, &animation->fx.shader, second ? second->idTexture : 0);
}

// At least the size of one tile, so an object without shapes is drawn
// while any part of its brick can be seen.
bool TILE_OBJ::isOnFrustum() {
    const util::BTILE_INFO* info = mesh ? mesh->getInfoTile() : nullptr;
    if (info == nullptr) return false;
    if (is3d) return IS_ON_FRUSTUM(this).isOnFrustum(true, false);
    // A negative scale mirrors the brick, so its absolute value is used: scale -2 on a 32 wide
    // tile gives 64.
    const float w = std::max(aabb.x, std::fabs(scale.x) * static_cast<float>(info->widthTile));
    const float h = std::max(aabb.y, std::fabs(scale.y) * static_cast<float>(info->heightTile));
    return is2dScreen ? engineDevice().isRectangleScreen2dOnScreen2D_scaled(position.x, position.y, w, h)
                      : engineDevice().isRectangleWorld2dOnScreen2D_scaled(position.x, position.y, w, h);
}

// These are the object's own shapes, whereas the map returns those of the shared mesh.
INFO_PHYSICS* TILE_OBJ::getInfoPhysics() const { return const_cast<INFO_PHYSICS*>(&infoPhysics); }
MESH_ZEQ* TILE_OBJ::getMesh() const { return mesh; }
bool TILE_OBJ::isLoaded() const { return true; }

FX* TILE_OBJ::getFx() const {
    ANIMATION* animation = tile->getAnimation(indexLayer);
    return animation ? &animation->fx : nullptr;
}

ANIMATION_MANAGER* TILE_OBJ::getAnimationManager() { return tile; }
// Nothing to reload here: TILE::forgetAsset clears the mesh pointer and TILE::load sets it again.
bool TILE_OBJ::onRestoreDevice() { return true; }
void TILE_OBJ::onStop() {}

}  // namespace zeq
