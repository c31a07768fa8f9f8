// A render target's own camera overwrites the device camera's matrices.
#include <gtest/gtest.h>

#include "core_zeq/camera-target.h"
#include "core_zeq/device.h"
#include "core_zeq/shader.h"

namespace {

class CameraTargetTest : public ::testing::Test {
protected:
    // The device is shared by all who call getInstance, so it is dropped after each test to keep
    // one camera's matrices out of the next.
    void TearDown() override { zeq::DEVICE::quit(); }
    zeq::DEVICE* device = zeq::DEVICE::getInstance();
};

TEST_F(CameraTargetTest, Mode2dUsesAnOrthographicViewOfTheTargetSize) {
    zeq::CAMERA_TARGET target;
    target.position = zeq::VEC3(3, 4, 5);
    target.scale = zeq::VEC3(2, 2, 2);
    target.enableMode2D(device, 64, 32);
    const zeq::MATRIX& vp = device->camera.matrixVP2d;
    EXPECT_FLOAT_EQ(2.0f / 64, vp._11);
    EXPECT_FLOAT_EQ(2.0f / 32, vp._22);
    // Depth runs from 0 at the near plane 0.1 to 1 at the far plane 1000, which gives 1 / (far -
    // near) here and -near / (far - near) in _43.
    EXPECT_FLOAT_EQ(1.0f / (1000 - 0.1f), vp._33);
    EXPECT_FLOAT_EQ(-0.1f / (1000 - 0.1f), vp._43);
    // The target's position does not shift the view; it goes into the model matrix checked below.
    EXPECT_FLOAT_EQ(0, vp._41);
    // The model matrix of what the target draws: scale 2, then moved.
    EXPECT_FLOAT_EQ(2, zeq::SHADER::modelView._11);
    EXPECT_FLOAT_EQ(3, zeq::SHADER::modelView._41);
    EXPECT_FLOAT_EQ(5, zeq::SHADER::modelView._43);
}

TEST_F(CameraTargetTest, Mode3dLooksFromItsPositionAtItsFocus) {
    zeq::CAMERA_TARGET target;
    target.position = zeq::VEC3(0, 0, -50);
    target.focus = zeq::VEC3(10, 0, 0);
    target.enableMode3D(device, 100, 100);
    // vec3TransformCoord divides by w, so the results are normalized coordinates with the screen
    // centre at (0, 0).
    auto clip = [&](const zeq::VEC3& p) {
        zeq::VEC3 out;
        zeq::vec3TransformCoord(&out, &p, &device->camera.matrixVP);
        return out;
    };
    const zeq::VEC3 focus = clip(target.focus);
    EXPECT_NEAR(0, focus.x, 1e-5);
    EXPECT_NEAR(0, focus.y, 1e-5);
    EXPECT_GT(focus.z, 0);
    EXPECT_LT(focus.z, 1);
    EXPECT_GT(clip(zeq::VEC3(10, 5, 0)).y, 0) << "up stays up";
    target.enableMode3D(nullptr, 100, 100);  // ignored
}

}  // namespace
