// The device camera: view, projection and view-projection matrices of the 3D
// and the 2D camera, and the unit directions around the 3D view that
// billboards and sound placement use.
#include "core_zeq/camera.h"

#include <cmath>

namespace zeq {

namespace {

constexpr float degreesToRadians = 3.1415927f / 180;
constexpr float halfPi = 1.5707964f;
// The 2D world's z = 0 lies this deep in the orthographic view: 2D objects
// from z = zNear - 100 to zFar - 100 are visible, larger z farther away.
constexpr float view2dDepth = 100;

// std::round rounds halves away from zero, as the whole-unit camera expects.
VEC3 wholeUnits(const VEC3& v) { return VEC3(std::round(v.x), std::round(v.y), std::round(v.z)); }

VEC2 wholeUnits(const VEC2& v) { return VEC2(std::round(v.x), std::round(v.y)); }

}  // namespace

// The projection gets the reciprocal tangent of half the angle of view as its
// vertical field of view, not the angle itself. Every scene's visible extent
// was tuned against this mapping, so it stays.
float fovyOfAngleOfView(float angleOfViewDegrees) {
    return 1 / std::tan(angleOfViewDegrees * 0.5f * degreesToRadians);
}

void CAMERA::updateCam(bool is3d, float width, float height) {
    if (is3d) {
        const VEC3 eye = roundPosition ? wholeUnits(position) : position;
        const VEC3 target = roundPosition ? wholeUnits(focus) : focus;
        MatrixPerspectiveFovLH(&matrixPerspective, fovyOfAngleOfView(angleOfView), width / height, zNear, zFar);
        MatrixLookAtLH(&matrixView, &eye, &target, &up);
        // The camera's rotation alone; inverted, it maps an object's +z onto the
        // view direction, so a quad facing -z faces the camera. Without a view
        // direction the look-at is singular and stays as it is.
        const VEC3 origin;
        MatrixLookAtLH(&matrixBillboard, &origin, &normalDirection, &up);
        MatrixInverse(&matrixBillboard, nullptr, &matrixBillboard);
        MatrixMultiply(&matrixVP, &matrixView, &matrixPerspective);
    } else {
        const VEC2 at = roundPosition ? wholeUnits(position2d) : position2d;
        const VEC3 translation(-at.x, -at.y, view2dDepth);
        const VEC3 noRotation;
        MatrixTranslationRotationScale(&matrixView2d, &translation, &noRotation, &scale2d);
        MatrixOrthoLH(&matrixOrtho, width, height, zNear, zFar);
        MatrixMultiply(&matrixVP2d, &matrixView2d, &matrixOrtho);
    }
}

// Uses the azimuth of the previous frame: the main loop updates it afterwards.
void CAMERA::updateNormalsRelativeCam() {
    const VEC3 d = focus - position;
    const float len = std::sqrt(vec3Dot(d, d));
    // Testing each component keeps a camera sitting on its focus at (0, 0, 0)
    // instead of dividing zero by zero.
    const auto unitComponent = [len](float c) { return c == 0 ? 0.0f : c / len; };
    normalDirection = VEC3(unitComponent(d.x), unitComponent(d.y), unitComponent(d.z));
    normalBack = -normalDirection;
    const float rightAngle = azimuth + halfPi;
    const float leftAngle = azimuth - halfPi;
    normalRight = VEC3(std::sin(rightAngle), normalDirection.y, std::cos(rightAngle));
    normalLeft = VEC3(std::sin(leftAngle), -normalDirection.y, std::cos(leftAngle));
    normalUp = vec3Cross(normalDirection, normalRight);
}

void CAMERA::calculateAzimuthFromCamera() { azimuth = calcAzimuth(focus.x - position.x, focus.z - position.z); }

}  // namespace zeq
