// The demo is laid out on a 1280 x 720 design screen whatever the surface:
// the 2D camera scales it to fit (the smaller factor wins, so nothing is
// cut off), and the 2D world has its origin in the middle, y up. Touches
// arrive in design units already (the engine divides them by the 2D
// scale). Depends on the device.
#pragma once

#include <core_zeq/core_zeq.h>

namespace demo {

constexpr float kDesignWidth = 1280;
constexpr float kDesignHeight = 720;

// Fits the design screen to the current surface; cheap, call it every frame
// so a resized window is followed. Must run after the engine's first frame,
// which resets the expected screen size.
void fitDesignScreen(zeq::DEVICE& device);

// Half the width and height of the 2D world the surface shows.
zeq::VEC2 visibleHalfSize(const zeq::DEVICE& device);

// A touch position (design units, y down from the top-left corner) in the 2D world.
zeq::VEC2 touchToWorld(const zeq::DEVICE& device, float x, float y);

// True when the touch lands on the rectangle of `size` (full width and
// height, world units) centred at `centre`.
bool touchHits(const zeq::DEVICE& device, float x, float y, const zeq::VEC3& centre, const zeq::VEC2& size);

}  // namespace demo
