// Where zeq-view puts what it shows: the box an asset's collision shapes
// span, a 2D drawable scaled and moved so that a rectangle fills the view
// with its aspect kept, and the device's 3D camera placed so that a box
// fills the view from a three-quarter angle. Depends on the engine's
// math, physics shapes, camera and RENDERIZABLE.
#pragma once

#include <optional>

#include "core_zeq/camera.h"
#include "core_zeq/math-library.h"
#include "core_zeq/physics.h"
#include "core_zeq/renderizable.h"

namespace zeq_view {

struct BOX {
    zeq::VEC3 low;
    zeq::VEC3 high;
};

// The box around every collision shape, or nothing when there are none.
std::optional<BOX> boundsOf(const zeq::INFO_PHYSICS& physics);

// Scales `object` (a 2D world drawable at the origin of its own space) so
// that the rectangle `low`..`high` of that space fills a view of
// viewWidth x viewHeight pixels, centred, aspect kept.
void fitToView(zeq::RENDERIZABLE& object, const zeq::VEC2& low, const zeq::VEC2& high, float viewWidth,
               float viewHeight);

// Eye, focus and depth range of `camera` such that the whole box is in
// sight for a view of that size, seen from in front, a little to the right
// and above.
void frameBox(zeq::CAMERA& camera, const BOX& box, float viewWidth, float viewHeight);

}  // namespace zeq_view
