/*
 * Builds view and projection matrices from its own fields and writes their product over the device
 * camera's, separately for 2D and 3D.
 */
#include "core_zeq/camera-target.h"

#include "core_zeq/camera.h"
#include "core_zeq/device.h"
#include "core_zeq/shader.h"

namespace zeq {

CAMERA_TARGET::CAMERA_TARGET() {
    MatrixIdentity(&matrixOrtho);
    MatrixIdentity(&matrixView);
}

void CAMERA_TARGET::enableMode2D(DEVICE* device, float width, float height) {
    MatrixIdentity(&matrixView);
    // The placement goes into the shared SHADER::modelView while matrixView stays identity, so
    // matrixVP2d ends up as the projection alone. This happens even without a device.
    MatrixTranslationRotationScale(&SHADER::modelView, &position, &angle, &scale);
    MatrixOrthoLH(&matrixOrtho, width, height, zNear, zFar);
    if (device) MatrixMultiply(&device->camera.matrixVP2d, &matrixView, &matrixOrtho);
}

void CAMERA_TARGET::enableMode3D(DEVICE* device, float width, float height) {
    if (device == nullptr) return;
    MatrixPerspectiveFovLH(&matrixPerspective, fovyOfAngleOfView(device->camera.angleOfView), width / height, zNear,
                           zFar);
    MatrixLookAtLH(&matrixView, &position, &focus, &up);
    MatrixMultiply(&device->camera.matrixVP, &matrixView, &matrixPerspective);
}

}  // namespace zeq
