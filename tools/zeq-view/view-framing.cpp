#include "view-framing.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

namespace zeq_view {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kRadiansPerDegree = kPi / 180;
// The engine's cameras look along +z; the viewer turns 30 degrees around
// the vertical and looks 20 degrees down, so that a box shows three faces.
constexpr float kAzimuthDegrees = 30;
constexpr float kElevationDegrees = 20;
// A box with no extent (one point) still needs a distance to be seen from.
constexpr float kPointRadius = 1;
// The depth range keeps clear of the bounding sphere on both sides.
constexpr float kNearShare = 0.5f;
constexpr float kFarFactor = 2;

void widen(BOX& box, const zeq::VEC3& low, const zeq::VEC3& high) {
    box.low = zeq::VEC3(std::min(box.low.x, low.x), std::min(box.low.y, low.y), std::min(box.low.z, low.z));
    box.high = zeq::VEC3(std::max(box.high.x, high.x), std::max(box.high.y, high.y), std::max(box.high.z, high.z));
}

// Shapes that know their corners widen the box themselves.
template <typename SHAPE>
void widenByCorners(BOX& box, const std::vector<std::unique_ptr<SHAPE>>& shapes) {
    for (const auto& shape : shapes) shape->getBounds(box.high, box.low);
}

}  // namespace

std::optional<BOX> boundsOf(const zeq::INFO_PHYSICS& physics) {
    if (physics.lsCube.empty() && physics.lsSphere.empty() && physics.lsCubeComplex.empty() &&
        physics.lsTriangle.empty())
        return std::nullopt;
    BOX box{zeq::VEC3(FLT_MAX, FLT_MAX, FLT_MAX), zeq::VEC3(-FLT_MAX, -FLT_MAX, -FLT_MAX)};
    for (const auto& cube : physics.lsCube)
        widen(box, cube->absCenter - cube->halfDim, cube->absCenter + cube->halfDim);
    for (const auto& sphere : physics.lsSphere) {
        const zeq::VEC3 reach(sphere->ray, sphere->ray, sphere->ray);
        widen(box, sphere->absCenter - reach, sphere->absCenter + reach);
    }
    widenByCorners(box, physics.lsCubeComplex);
    widenByCorners(box, physics.lsTriangle);
    return box;
}

void fitToView(zeq::RENDERIZABLE& object, const zeq::VEC2& low, const zeq::VEC2& high, float viewWidth,
               float viewHeight) {
    const float width = high.x - low.x;
    const float height = high.y - low.y;
    // A rectangle with no extent on one side is fitted by the other.
    float factor = FLT_MAX;
    if (width > 0) factor = std::min(factor, viewWidth / width);
    if (height > 0) factor = std::min(factor, viewHeight / height);
    if (factor == FLT_MAX) factor = 1;
    object.scale = zeq::VEC3(factor, factor, 1);
    object.position = zeq::VEC3(-(low.x + high.x) / 2 * factor, -(low.y + high.y) / 2 * factor, 0);
}

void frameBox(zeq::CAMERA& camera, const BOX& box, float viewWidth, float viewHeight) {
    const zeq::VEC3 centre = (box.low + box.high) * 0.5f;
    const zeq::VEC3 half = (box.high - box.low) * 0.5f;
    const float extent = std::sqrt(half.x * half.x + half.y * half.y + half.z * half.z);
    const float radius = extent > 0 ? extent : kPointRadius;
    // The bounding sphere fits where it touches the narrower of the two
    // half angles of the projection the camera builds.
    const float halfVertical = zeq::fovyOfAngleOfView(camera.angleOfView) / 2;
    const float halfHorizontal = std::atan(std::tan(halfVertical) * viewWidth / viewHeight);
    const float distance = radius / std::sin(std::min(halfVertical, halfHorizontal));
    const float azimuth = kAzimuthDegrees * kRadiansPerDegree;
    const float elevation = kElevationDegrees * kRadiansPerDegree;
    const zeq::VEC3 towardsEye(std::sin(azimuth) * std::cos(elevation), std::sin(elevation),
                               -std::cos(azimuth) * std::cos(elevation));
    camera.focus = centre;
    camera.position = centre + towardsEye * distance;
    camera.up = zeq::VEC3(0, 1, 0);
    camera.zNear = (distance - radius) * kNearShare;
    camera.zFar = (distance + radius) * kFarFactor;
}

}  // namespace zeq_view
