// The base of everything the device draws: transform and flags the main loop
// reads, a kind tag, the asset name, script values, and the default size,
// bounds and hit tests built on the object's collision shapes. Also the base
// of render targets and the visibility test drawables use, which reads the
// device's frustum and cached 2D view.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "core_zeq/common-device.h"
#include "core_zeq/device.h"
#include "core_zeq/dynamic-var.h"
#include "core_zeq/math-library.h"
#include "core_zeq/render-state.h"

namespace zeq {

class DEVICE;
class SCENE;
class INFO_PHYSICS;
class MESH_ZEQ;
class FX;
class ANIMATION_MANAGER;

enum TYPE_CLASS : unsigned char {
    TYPE_CLASS_MESH = 1,
    TYPE_CLASS_SPRITE = 2,
    TYPE_CLASS_TEXTURE = 3,
    TYPE_CLASS_BACKGROUND = 4,
    TYPE_CLASS_GIF = 5,
    TYPE_CLASS_FONT = 6,
    TYPE_CLASS_PRIMITIVE = 7,
    TYPE_CLASS_LIGHT = 8,
    TYPE_CLASS_UNKNOWN = 9,
    TYPE_CLASS_TEMP = 10,
    TYPE_CLASS_SHAPE_MESH = 11,
    TYPE_CLASS_LINE_MESH = 12,
    TYPE_CLASS_PARTICLE = 13,
    TYPE_CLASS_RENDER_TO_TEXTURE = 14,
    TYPE_CLASS_TILE = 15,
    TYPE_CLASS_TILE_OBJ = 16,
};

const char* getTypeClassName(TYPE_CLASS typeClass);

// Whether the segment from `start` to `end` meets the box of half size
// `half` around `centre`: the touch test of a 3D drawable.
bool segmentMeetsBox(const VEC3& start, const VEC3& end, const VEC3& centre, const VEC3& half);

// What the main loop reads of every object in every frame comes first and
// fills 104 bytes: the flags, the transform and the bounds the visibility
// test reads, then the transform the bounds were last measured for and the
// sort key. The class is not aligned to a cache line: aligned allocation
// costs 128 bytes more per object, and 10,000 sprites then draw slower
// than the two or three lines each object's start spans cost the loop.
class RENDERIZABLE {
public:
    TYPE_CLASS typeClass;
    bool is3d;
    bool is2dScreen;
    bool alwaysRenderize = false;
    bool isRender = true;
    bool enableRender = true;
    bool isRender2Texture = false;

private:
    // False until the bounds were measured, and while the object is not loaded.
    bool boundsKnown = false;

public:
    VEC3 position{0, 0, 0};
    VEC3 scale{1, 1, 1};
    VEC3 angle{0, 0, 0};
    VEC3 aabb{0, 0, 0};

private:
    VEC3 boundsPosition{0, 0, 0};
    VEC3 boundsScale{1, 1, 1};
    VEC3 boundsAngle{0, 0, 0};

    // Non-zero when the two vectors differ in any bit; x and y are read as one word.
    static uint64_t bitsDiffer(const VEC3& a, const VEC3& b) {
        uint64_t xyA, xyB;
        uint32_t zA, zB;
        std::memcpy(&xyA, &a, sizeof xyA);
        std::memcpy(&xyB, &b, sizeof xyB);
        std::memcpy(&zA, &a.z, sizeof zA);
        std::memcpy(&zB, &b.z, sizeof zB);
        return (xyA ^ xyB) | (zA ^ zB);
    }

public:
    float sortKey = 0;
    int idScene;
    std::map<std::string, std::unique_ptr<DYNAMIC_VAR>> lsDynamicVar;
    void* userData = nullptr;
    RENDER_STATE renderState;
    std::string fileName;

    // Does not register: each drawable's constructor calls DEVICE::addRenderizable.
    RENDERIZABLE(int idScene, TYPE_CLASS typeClass, bool is3d, bool is2dScreen);
    virtual ~RENDERIZABLE() = default;
    RENDERIZABLE(const RENDERIZABLE&) = delete;
    RENDERIZABLE& operator=(const RENDERIZABLE&) = delete;

    // Inline: the visibility test reads the bounds of every object in every frame.
    virtual void getAABB(float* w, float* h) const {
        if (w) *w = aabb.x;
        if (h) *h = aabb.y;
    }
    virtual void getAABB(float* w, float* h, float* d) const {
        getAABB(w, h);
        if (d) *d = aabb.z;
    }
    virtual bool getWidthHeight(float* w, float* h) const;
    virtual bool getWidthHeight(float* w, float* h, float* d) const;
    virtual bool isOver3d(DEVICE* device, float x, float y) const;
    virtual bool isOver2dw(DEVICE* device, float x, float y) const;
    virtual bool isOver2ds(DEVICE* device, float x, float y) const;
    virtual INFO_PHYSICS* getInfoPhysics() const = 0;
    virtual MESH_ZEQ* getMesh() const = 0;
    virtual bool isLoaded() const = 0;
    virtual FX* getFx() const = 0;
    virtual ANIMATION_MANAGER* getAnimationManager() = 0;
    virtual bool isOnFrustum() = 0;
    virtual bool render() = 0;
    virtual bool onRestoreDevice() = 0;
    virtual void onStop() = 0;
    virtual void updateAABB();
    // updateAABB unless position, angle and scale are what they were at the
    // last update: the main loop's per-frame call. Games write those members
    // directly, so the values are compared rather than changes flagged.
    // Whatever changes an object's shapes calls updateAABB itself. The
    // comparison is of bits, without branches: the bounds follow from the
    // bits alone, and the only values that compare otherwise (0 against -0,
    // a NaN against itself) cost one measurement more or one fewer, with
    // the same result.
    void updateAABBIfMoved() {
        if (!boundsKnown || (bitsDiffer(position, boundsPosition) | bitsDiffer(angle, boundsAngle) |
                             bitsDiffer(scale, boundsScale)) != 0)
            updateAABB();
    }

    // Asks the processor for the lines that hold what the main loop reads
    // of this object (the first 104 bytes, at most three lines), so that the
    // loop can do so a few objects ahead: objects are allocated one by one,
    // and the hardware cannot see where the next one lies.
    void prefetchLoopFields() const {
        __builtin_prefetch(this);
        __builtin_prefetch(&aabb);
        __builtin_prefetch(&sortKey);
    }

    int getIdScene() const { return idScene; }
    const char* getFileName() const { return fileName.c_str(); }
    const char* getTypeClassName() const { return zeq::getTypeClassName(typeClass); }
    // Null (and the name entered with no value) when nothing is stored under `name`.
    DYNAMIC_VAR* getDynamicVar(const char* name);
    // Replaces (deleting) what was stored under `name`; the object owns `var`.
    void setDynamicVar(const char* name, DYNAMIC_VAR* var);
    bool clone(RENDERIZABLE* other) const;
};

// An object that draws other objects into a texture before each frame.
class RENDERIZABLE_TO_TARGET : public RENDERIZABLE {
public:
    unsigned int frameBuffer = 0;
    unsigned int depthBuffer = 0;
    unsigned int texture = 0;  // owned by the texture manager
    int width = 0;
    int height = 0;
    COLOR clearColor{1, 1, 1, 1};

    RENDERIZABLE_TO_TARGET(const SCENE* scene, TYPE_CLASS typeClass, bool is3d, bool is2dScreen);
    ~RENDERIZABLE_TO_TARGET() override;
    // Called with the target's frame buffer bound.
    virtual bool render2Texture() = 0;
    virtual void removeFromRender2Texture(RENDERIZABLE* object) = 0;
};

// The visibility test a drawable runs from its isOnFrustum(). The 2D test
// against the view the main loop caches while it culls is inline, since the
// loop runs it for nearly every object of every frame.
class IS_ON_FRUSTUM : public COMMON_DEVICE {
public:
    explicit IS_ON_FRUSTUM(const RENDERIZABLE* object_) : object(object_) {}
    bool isOnFrustum(bool is3d, bool is2dScreen) const {
        const VIEW_2D* view = is3d || object == nullptr || device == nullptr ? nullptr : device->cachedView2d();
        if (view == nullptr) return isOnFrustumUncached(object, is3d, is2dScreen);
        float w = 0, h = 0, d = 0;
        object->getAABB(&w, &h, &d);
        const VEC3& at = object->position;
        return is2dScreen ? view->isScreenRectangleVisible(at.x, at.y, w, h)
                          : view->isWorldRectangleVisible(at.x, at.y, w, h);
    }

private:
    const RENDERIZABLE* object;

    // Static, so that the inline test does not keep this object in memory.
    static bool isOnFrustumUncached(const RENDERIZABLE* object, bool is3d, bool is2dScreen);
};

// Kinds of object a script can hold, 99 to 127.
const char* getUserTypeAsString(int userType);
bool isTypeRenderizable(int userType);

}  // namespace zeq
