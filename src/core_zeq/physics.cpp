/*
 * Reduces the collision shapes of an asset or drawable to one width, height and depth. getBounds
 * gathers simple cubes and spheres first, then lets extentOf overwrite that result for each of the
 * other two lists that has shapes.
 */
#include "core_zeq/physics.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace zeq {

namespace {

// Reach of [centre - half, centre + half] from the local origin.
float reach(float centre, float half) { return std::max(std::fabs(centre - half), std::fabs(centre + half)); }

template <typename SHAPE>
bool extentOf(const std::vector<std::unique_ptr<SHAPE>>& shapes, VEC3& extent) {
    // Leaves extent untouched for an empty list, which is why getBounds can ignore the result.
    if (shapes.empty()) return false;
    // The box starts inside out, so the first shape can replace both corners even if its
    // coordinates are all negative.
    VEC3 max(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    VEC3 min(FLT_MAX, FLT_MAX, FLT_MAX);
    for (const auto& shape : shapes) shape->getBounds(max, min);
    extent = max - min;
    return true;
}

}  // namespace

void INFO_PHYSICS::release() {
    lsCube.clear();
    lsCubeComplex.clear();
    lsSphere.clear();
    lsTriangle.clear();
}

bool INFO_PHYSICS::getBounds(float* width, float* height) const {
    float depth = 0;
    return getBounds(width, height, &depth);
}

// Cubes and spheres are measured from the local origin; complex cubes and
// then triangles, when present, replace that with their own extent.
bool INFO_PHYSICS::getBounds(float* width, float* height, float* depth) const {
    VEC3 extent(0, 0, 0);
    VEC3 originReach(0, 0, 0);
    for (const auto& cube : lsCube) {
        originReach.x = std::max(originReach.x, reach(cube->absCenter.x, cube->halfDim.x));
        originReach.y = std::max(originReach.y, reach(cube->absCenter.y, cube->halfDim.y));
        originReach.z = std::max(originReach.z, reach(cube->absCenter.z, cube->halfDim.z));
    }
    for (const auto& sphere : lsSphere) {
        originReach.x = std::max(originReach.x, reach(sphere->absCenter.x, sphere->ray));
        originReach.y = std::max(originReach.y, reach(sphere->absCenter.y, sphere->ray));
        originReach.z = std::max(originReach.z, reach(sphere->absCenter.z, sphere->ray));
    }
    // Doubling gives a box centred on the origin: a cube at x 3 with half size 1 reaches 4, so the
    // width is 8, not 2.
    extent = originReach * 2;
    extentOf(lsCubeComplex, extent);
    extentOf(lsTriangle, extent);
    if (width) *width = extent.x;
    if (height) *height = extent.y;
    if (depth) *depth = extent.z;
    // Tells whether shapes exist, not whether they have size: a single sphere of radius 0 at the
    // origin gives zeros and true.
    return !(lsCube.empty() && lsCubeComplex.empty() && lsSphere.empty() && lsTriangle.empty());
}

}  // namespace zeq
