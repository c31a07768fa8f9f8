// A drawable of polylines in one colour (red until changed): each polyline
// is a list of points kept in memory and in a GL vertex buffer and drawn as
// a line strip, in 3D, the 2D world or on the 2D screen. It can also outline
// another drawable's bounds, which is how bounds are made visible when
// debugging. Depends on the animation manager, SHADER and the device.
#pragma once

#include <vector>

#include "core_zeq/animation-manager.h"
#include "core_zeq/common-device.h"
#include "core_zeq/math-library.h"
#include "core_zeq/physics.h"
#include "core_zeq/renderizable.h"

namespace zeq {

class SCENE;
class SHADER;

class MY_LINES {
public:
    unsigned idBuffer = 0;  // 0 = no buffer
    std::vector<VEC3> lsPoint;

    MY_LINES() = default;
    virtual ~MY_LINES();
    // Owns a GL buffer: a copy would delete it twice.
    MY_LINES(const MY_LINES&) = delete;
    MY_LINES& operator=(const MY_LINES&) = delete;

    // Takes the points over; on the 2D screen y is negated because screen y
    // grows downwards. False when GL gives no buffer.
    bool setLines(std::vector<VEC3>&& points, bool is2dScreen);
    // One line strip with SHADER::mvpMatrix; false without a buffer.
    bool renderLines(SHADER* shader);
    // A fresh buffer with the kept points, after a lost context.
    bool onRestore();
    VEC3* getArray();
    unsigned getSize() const;
    void release();

private:
    void upload() const;
};

class LINE_MESH : public RENDERIZABLE, public COMMON_DEVICE, public ANIMATION_MANAGER {
public:
    static constexpr unsigned kBadIndex = 0xFFFFFFFFu;

    std::vector<MY_LINES*> lsLines;  // owned
    INFO_PHYSICS infoPhysics;

    LINE_MESH(const SCENE* scene, bool is3d, bool is2dScreen);
    ~LINE_MESH() override;
    LINE_MESH(const LINE_MESH&) = delete;
    LINE_MESH& operator=(const LINE_MESH&) = delete;

    // The new polyline's index, or kBadIndex.
    unsigned add(std::vector<VEC3>&& points);
    // `index`, or kBadIndex for a bad index or a failure.
    unsigned set(std::vector<VEC3>&& points, unsigned index);
    unsigned getTotalLines() const;
    unsigned getTotalPoints(unsigned index) const;
    INFO_PHYSICS* getNotConstInfoPhysics();
    // Replaces the first polyline with the object's rectangle (2D) or box
    // (3D) and moves onto it; a text is outlined around its centre.
    void drawBounding(RENDERIZABLE* object, bool useAABB);
    bool createAnimationAndShader2Line();
    bool loadShaderDefault();
    void release();

    INFO_PHYSICS* getInfoPhysics() const override;
    MESH_ZEQ* getMesh() const override;
    bool isLoaded() const override;
    FX* getFx() const override;
    ANIMATION_MANAGER* getAnimationManager() override;
    bool isOnFrustum() override;
    bool render() override;
    bool onRestoreDevice() override;
    void onStop() override;
};

}  // namespace zeq
