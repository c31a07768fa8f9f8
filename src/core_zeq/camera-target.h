// A camera of its own that overwrites the device camera's view-projection,
// for example while drawing into a render target. The device camera's next
// updateCam replaces what it wrote.
#pragma once

#include "core_zeq/math-library.h"

namespace zeq {

class DEVICE;

class CAMERA_TARGET {
public:
    VEC3 position{0, 0, 0};
    VEC3 scale{1, 1, 1};
    VEC3 angle{0, 0, 0};
    VEC3 focus{0, 0, 0};
    VEC3 up{0, 1, 0};
    float zNear = 0.1f;
    float zFar = 1000;
    MATRIX matrixOrtho;
    MATRIX matrixPerspective;
    MATRIX matrixView;

    CAMERA_TARGET();
    void enableMode2D(DEVICE* device, float width, float height);
    void enableMode3D(DEVICE* device, float width, float height);
};

}  // namespace zeq
