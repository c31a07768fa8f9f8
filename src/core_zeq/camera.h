// The device's camera (3D eye, focus, up, field of view, near and far planes;
// 2D position and scale) and the view, projection and view-projection
// matrices built from it.
#pragma once

#include "core_zeq/math-library.h"

namespace zeq {

// What the cameras hand to MatrixPerspectiveFovLH as the vertical field of view.
float fovyOfAngleOfView(float angleOfViewDegrees);

class CAMERA {
public:
    VEC3 position{0, 0, -100};
    VEC2 position2d{0, 0};
    VEC3 focus{0, 0, 0};
    VEC3 up{0, 1, 0};
    MATRIX matrixBillboard{};
    MATRIX matrixPerspective{};
    MATRIX matrixView{};
    MATRIX matrixVP{};
    MATRIX matrixInverseView{};
    MATRIX matrixOrtho{};
    MATRIX matrixView2d{};
    MATRIX matrixVP2d{};
    VEC3 normalDirection{0, 0, 0};
    VEC3 normalRight{0, 0, 0};
    VEC3 normalBack{0, 0, 0};
    VEC3 normalLeft{0, 0, 0};
    VEC3 normalUp{0, 0, 0};
    VEC3 scale2d{1, 1, 1};
    VEC3 scaleScreen2d{1, 1, 1};
    VEC2 expectedScreen{1, 1};
    char scaleMode[3] = {0, 0, 0};
    float azimuth = 0;
    float angleOfView = 110;
    float zNear = 0.1f;
    float zFar = 1000;
    bool roundPosition = false;

    void updateCam(bool is3d, float width, float height);
    void updateNormalsRelativeCam();
    void calculateAzimuthFromCamera();
};

}  // namespace zeq
