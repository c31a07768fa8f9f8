/*
 * Measures a drawable's bounds from its collision shapes and answers touch and visibility
 * questions from the stored result. updateAABB writes aabb together with the transform it was
 * measured for, which updateAABBIfMoved later compares. The hit tests and the frustum test read
 * the bounds through the virtual getAABB but take position directly, so after a move they see the
 * new place with the size of the last update. Render targets add GL buffers, which they release
 * themselves.
 */
#include "core_zeq/renderizable.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cfloat>

#include "core_zeq/device.h"
#include "core_zeq/physics.h"
#include "core_zeq/scene.h"
#include "core_zeq/utilities.h"

namespace zeq {

namespace {

// Distances along the ray at which isOver3d samples it.
constexpr float kRayNear = 100;
constexpr float kRayFar = 1000;

}  // namespace

// The switch has no default, so a compiler that checks enum switches can point out a new kind left
// without a name. A value outside the enum falls through to "unknown" too.
const char* getTypeClassName(TYPE_CLASS typeClass) {
    switch (typeClass) {
        case TYPE_CLASS_MESH: return "mesh";
        case TYPE_CLASS_SPRITE: return "sprite";
        case TYPE_CLASS_TEXTURE: return "texture";
        case TYPE_CLASS_BACKGROUND: return "backGround";
        case TYPE_CLASS_GIF: return "gif";
        case TYPE_CLASS_FONT: return "font";
        case TYPE_CLASS_PRIMITIVE: return "primitive";
        case TYPE_CLASS_LIGHT: return "light";
        case TYPE_CLASS_TEMP: return "temp";
        case TYPE_CLASS_SHAPE_MESH: return "shape-mesh";
        case TYPE_CLASS_LINE_MESH: return "line-mesh";
        case TYPE_CLASS_PARTICLE: return "particle";
        case TYPE_CLASS_RENDER_TO_TEXTURE: return "render-to-texture";
        case TYPE_CLASS_TILE: return "tile";
        case TYPE_CLASS_TILE_OBJ: return "tile-obj";
        case TYPE_CLASS_UNKNOWN: break;
    }
    return "unknown";
}

// Slab test: each axis gives the range of the parameter t (0 at `start`, 1 at `end`) in which the
// line lies between the box's two faces, and the box is met if the three ranges overlap. From x =
// 0 to 10 with a box centred at 5 and half size 1, the range is 0.4 to 0.6.
bool segmentMeetsBox(const VEC3& start, const VEC3& end, const VEC3& centre, const VEC3& half) {
    const float from[3] = {start.x, start.y, start.z};
    const float to[3] = {end.x, end.y, end.z};
    const float mid[3] = {centre.x, centre.y, centre.z};
    const float size[3] = {half.x, half.y, half.z};
    float entry = -FLT_MAX, exit = FLT_MAX;
    for (int axis = 0; axis < 3; ++axis) {
        const float along = to[axis] - from[axis];
        const float low = mid[axis] - size[axis], high = mid[axis] + size[axis];
        // A segment that does not move along this axis meets the box only
        // from inside its slab; taking 0 for both parameters would let a
        // ray straight down the view axis hit every box beside it.
        if (along == 0) {
            if (from[axis] < low || from[axis] > high) return false;
            continue;
        }
        const float t1 = (low - from[axis]) / along;
        const float t2 = (high - from[axis]) / along;
        // Movement towards lower coordinates makes t1 the larger one, hence the min and max: from
        // 10 to 0 against faces 4 and 6, t1 is 0.6 and t2 is 0.4.
        entry = std::max(entry, std::min(t1, t2));
        exit = std::min(exit, std::max(t1, t2));
    }
    // A negative exit means the whole box lies behind `start`.
    return entry <= exit && exit >= 0;
}

RENDERIZABLE::RENDERIZABLE(int idScene_, TYPE_CLASS typeClass_, bool is3d_, bool is2dScreen_)
    : typeClass(typeClass_), is3d(is3d_), is2dScreen(is2dScreen_), idScene(idScene_) {}

// Size before rotation, unlike getAABB. On false the outputs are left untouched; a null output is
// skipped.
bool RENDERIZABLE::getWidthHeight(float* w, float* h) const {
    float width = 0, height = 0;
    const INFO_PHYSICS* physics = getInfoPhysics();
    if (physics == nullptr || !physics->getBounds(&width, &height)) return false;
    if (w) *w = width * scale.x;
    if (h) *h = height * scale.y;
    return true;
}

bool RENDERIZABLE::getWidthHeight(float* w, float* h, float* d) const {
    float width = 0, height = 0, depth = 0;
    const INFO_PHYSICS* physics = getInfoPhysics();
    if (physics == nullptr || !physics->getBounds(&width, &height, &depth)) return false;
    if (w) *w = width * scale.x;
    if (h) *h = height * scale.y;
    if (d) *d = depth * scale.z;
    return true;
}

// Unprojects the touch point at two depths to get a ray, then tests it against the box centred on
// position. A failed unprojection counts as a miss.
bool RENDERIZABLE::isOver3d(DEVICE* device, float x, float y) const {
    if (device == nullptr) return false;
    VEC3 size;
    getAABB(&size.x, &size.y, &size.z);
    VEC3 p0, p1;
    if (!device->transformeScreen2dToWorld3d_scaled(x, y, &p0, kRayNear) ||
        !device->transformeScreen2dToWorld3d_scaled(x, y, &p1, kRayFar))
        return false;
    return segmentMeetsBox(p0, p1, position, VEC3(size.x / 2, size.y / 2, size.z / 2));
}

// The rectangle tested is the enclosing one, so a touch in the empty corners around a rotated
// object is still a hit.
bool RENDERIZABLE::isOver2dw(DEVICE* device, float x, float y) const {
    if (device == nullptr) return false;
    float w = 0, h = 0;
    getAABB(&w, &h);
    return device->isPointScreen2DOnRectangleWorld2d(VEC2(x, y), VEC2(w / 2, h / 2), position);
}

bool RENDERIZABLE::isOver2ds(DEVICE* device, float x, float y) const {
    if (device == nullptr) return false;
    float w = 0, h = 0;
    getAABB(&w, &h);
    return device->isPointScreen2DOnRectangleScreen2d(VEC2(x, y), VEC2(w / 2, h / 2), position);
}

void RENDERIZABLE::updateAABB() {
    const INFO_PHYSICS* physics = getInfoPhysics();
    // Cleared before the early return, so an object that is not loaded yet is tried again at every
    // updateAABBIfMoved; until then aabb keeps its former value.
    boundsKnown = false;
    if (!isLoaded() || physics == nullptr) return;
    boundsKnown = true;
    boundsPosition = position;
    boundsScale = scale;
    boundsAngle = angle;
    if (!is3d) {
        float w = 0, h = 0;
        physics->getBounds(&w, &h);
        // getAABB skips the trigonometry for the unrotated objects most 2D scenes hold.
        const float halfSize[] = {w / 2 * scale.x, h / 2 * scale.y};
        util::getAABB(halfSize, angle.z, &aabb.x, &aabb.y);
        return;
    }
    float w = 0, h = 0, d = 0;
    physics->getBounds(&w, &h, &d);
    MATRIX model;
    MatrixTranslationRotationScale(&model, &position, &angle, &scale);
    VEC3 max(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    VEC3 min(FLT_MAX, FLT_MAX, FLT_MAX);
    // The bits of `corner` pick the signs: 5 is binary 101 and gives (w, -h, d) / 2.
    for (int corner = 0; corner < 8; ++corner) {
        const VEC3 local((corner & 1 ? w : -w) / 2, (corner & 2 ? h : -h) / 2, (corner & 4 ? d : -d) / 2);
        VEC3 world;
        vec3TransformCoord(&world, &local, &model);
        max = VEC3(std::max(max.x, world.x), std::max(max.y, world.y), std::max(max.z, world.z));
        min = VEC3(std::min(min.x, world.x), std::min(min.y, world.y), std::min(min.z, world.z));
    }
    // The translation cancels out here, leaving a full size that readers halve. An unscaled 2 by 2
    // by 2 box turned 45 degrees about z gives about 2.83 by 2.83 by 2.
    aabb = max - min;
}

DYNAMIC_VAR* RENDERIZABLE::getDynamicVar(const char* name) {
    return lsDynamicVar[name ? name : ""].get();
}

void RENDERIZABLE::setDynamicVar(const char* name, DYNAMIC_VAR* var) {
    std::unique_ptr<DYNAMIC_VAR>& stored = lsDynamicVar[name ? name : ""];
    // A script may store again the value it just read; deleting the old
    // value would then leave the new one dangling.
    if (stored.get() != var) stored.reset(var);
}

// The file name goes first because onRestoreDevice runs on `other` next, and the transform follows
// only if that succeeds. After a failure `other` therefore has the new name but its old transform.
// Bounds are not copied.
bool RENDERIZABLE::clone(RENDERIZABLE* other) const {
    if (other == nullptr || !isLoaded()) return false;
    if (other != this) other->fileName = fileName;
    if (!other->onRestoreDevice()) return false;
    other->position = position;
    other->scale = scale;
    other->angle = angle;
    return true;
}

// A null scene is accepted and gives the id -1.
RENDERIZABLE_TO_TARGET::RENDERIZABLE_TO_TARGET(const SCENE* scene, TYPE_CLASS typeClass_, bool is3d_,
                                               bool is2dScreen_)
    : RENDERIZABLE(scene ? scene->getIdScene() : -1, typeClass_, is3d_, is2dScreen_) {}

// Zero means no buffer is held. The GL context must still be current here.
RENDERIZABLE_TO_TARGET::~RENDERIZABLE_TO_TARGET() {
    if (depthBuffer != 0) glDeleteRenderbuffers(1, &depthBuffer);
    if (frameBuffer != 0) glDeleteFramebuffers(1, &frameBuffer);
}

// Handles 3D objects and 2D ones while no view is cached. A null object or device counts as not
// visible. The cube takes half sizes, the rectangle tests full ones.
bool IS_ON_FRUSTUM::isOnFrustumUncached(const RENDERIZABLE* object, bool is3d, bool is2dScreen) {
    if (object == nullptr || device == nullptr) return false;
    float w = 0, h = 0, d = 0;
    object->getAABB(&w, &h, &d);
    if (is3d) {
        CUBE cube;
        cube.halfDim = VEC3(w / 2, h / 2, d / 2);
        return device->isCubeAtFrustum(object->position, object->scale, cube);
    }
    const VEC3& at = object->position;
    return is2dScreen ? device->isRectangleScreen2dOnScreen2D_scaled(at.x, at.y, w, h)
                      : device->isRectangleWorld2dOnScreen2D_scaled(at.x, at.y, w, h);
}

}  // namespace zeq
