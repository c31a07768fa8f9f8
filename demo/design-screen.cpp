#include "design-screen.h"

namespace demo {

void fitDesignScreen(zeq::DEVICE& device) {
    // A null mode picks the smaller of the two factors.
    device.scaleToScreen(kDesignWidth, kDesignHeight, nullptr);
    // The main loop derives these two from the 2D scale at the start of every
    // frame, before the scene's logic runs. Without them now, the frame in
    // which a scene first fits the screen would still cull and place its
    // objects by the old scale. With one factor for both axes the screen
    // scale equals the camera's 2D scale.
    device.invScale2d = zeq::VEC2(1 / device.camera.scale2d.x, 1 / device.camera.scale2d.y);
    device.camera.scaleScreen2d = device.camera.scale2d;
}

zeq::VEC2 visibleHalfSize(const zeq::DEVICE& device) {
    return zeq::VEC2(device.getScaleBackBufferWidth() / 2, device.getScaleBackBufferHeight() / 2);
}

zeq::VEC2 touchToWorld(const zeq::DEVICE& device, float x, float y) {
    zeq::VEC2 world(0, 0);
    device.transformeScreen2dToWorld2d_scaled(x, y, world);
    return world;
}

bool touchHits(const zeq::DEVICE& device, float x, float y, const zeq::VEC3& centre, const zeq::VEC2& size) {
    return device.isPointScreen2DOnRectangleWorld2d(zeq::VEC2(x, y), zeq::VEC2(size.x / 2, size.y / 2), centre);
}

}  // namespace demo
