// Automatic z for drawables registered with a z of exactly 0, so that objects
// created later draw in front of earlier ones without the host numbering them.
#pragma once

namespace zeq {

class ORDER_RENDER {
public:
    float zOrder3d = kZOrder3d;
    float zOrder2dBackground = kZOrder2dBackground;
    float zOrder2dScreenText = kZOrder2dScreenText;
    float zOrder2dScreen = kZOrder2dScreen;
    float zOrder2dWorld = kZOrder2dWorld;

    void reInit();
    float getNextZOrderControl3d();
    float getNextZOrderControl2d(bool is2dScreen, bool isText);
    float getNextZOrderControl2dBackground();

private:
    // Backgrounds start far behind; screen texts start in front of every
    // screen object (larger z is drawn first).
    static constexpr float kZOrder3d = 0;
    static constexpr float kZOrder2dBackground = 200;
    static constexpr float kZOrder2dScreenText = -9;
    static constexpr float kZOrder2dScreen = 0.1f;
    static constexpr float kZOrder2dWorld = 0;
    static constexpr float kStep3d = 0.01f;
    static constexpr float kStep2d = 0.1f;
};

}  // namespace zeq
