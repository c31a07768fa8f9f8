// The physics plug-in a host implements (stepped once a frame, told when
// objects or scenes go away) and the collision shapes of an asset or a
// drawable, from which drawables take their size.
#pragma once

#include <memory>
#include <vector>

#include "core_zeq/math-library.h"

namespace zeq {

class RENDERIZABLE;

class PHYSICS {
public:
    bool enabled = true;
    void* pluginData0 = nullptr;  // for the implementing plug-in; never read by the engine
    void* pluginData1 = nullptr;
    int idScene;

    explicit PHYSICS(int idScene_) : idScene(idScene_) {}
    virtual ~PHYSICS() = default;
    // `object` is being unregistered and may be deleted right after.
    virtual void removeObject(RENDERIZABLE* object) = 0;
    virtual void removeObjectByIdScene(int idScene) = 0;
    virtual void update(float fps, float delta) = 0;
};

class INFO_PHYSICS {
public:
    std::vector<std::unique_ptr<CUBE>> lsCube;
    std::vector<std::unique_ptr<CUBE_COMPLEX>> lsCubeComplex;
    std::vector<std::unique_ptr<SPHERE>> lsSphere;
    std::vector<std::unique_ptr<TRIANGLE>> lsTriangle;

    INFO_PHYSICS() = default;
    ~INFO_PHYSICS() { release(); }
    void release();
    // Extent of the shapes; false, with every output 0, when there are none.
    bool getBounds(float* width, float* height) const;
    bool getBounds(float* width, float* height, float* depth) const;
};

}  // namespace zeq
