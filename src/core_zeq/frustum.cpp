// The six clip planes taken from the columns of view x projection (the
// plane-extraction method of Gribb and Hartmann), normalised so that a plane
// evaluated at a point gives its signed distance.
#include "core_zeq/frustum.h"

#include <array>

namespace zeq {

namespace {

float signedDistance(const PLANE& p, const VEC3& v) { return p.a * v.x + p.b * v.y + p.c * v.z + p.d; }

// column(4) + sign * column(index), normalised.
PLANE combineColumns(const MATRIX& m, unsigned index, float sign) {
    const PLANE raw = {m(0, 3) + sign * m(0, index), m(1, 3) + sign * m(1, index), m(2, 3) + sign * m(2, index),
                       m(3, 3) + sign * m(3, index)};
    PLANE out;
    PlaneNormalize(&out, &raw);
    return out;
}

std::array<const PLANE*, 6> planesOf(const FRUSTUM& f) {
    return {&f.nearPlane, &f.farPlane, &f.leftPlane, &f.rightPlane, &f.topPlane, &f.bottomPlane};
}

// Corner i of the box centre +- half: bit 0 picks x, bit 1 y, bit 2 z.
VEC3 boxCorner(const VEC3& centre, const VEC3& half, unsigned i) {
    return VEC3(centre.x + (i & 1 ? half.x : -half.x), centre.y + (i & 2 ? half.y : -half.y),
                centre.z + (i & 4 ? half.z : -half.z));
}

}  // namespace

bool FRUSTUM::updateFrustum(const MATRIX* view, const MATRIX* projection) {
    constexpr unsigned xColumn = 0, yColumn = 1, zColumn = 2;
    MATRIX m;
    MatrixMultiply(&m, view, projection);
    nearPlane = combineColumns(m, zColumn, 1);
    farPlane = combineColumns(m, zColumn, -1);
    leftPlane = combineColumns(m, xColumn, 1);
    rightPlane = combineColumns(m, xColumn, -1);
    topPlane = combineColumns(m, yColumn, -1);
    bottomPlane = combineColumns(m, yColumn, 1);
    return true;
}

bool FRUSTUM::isPointAtTheFrustum(const VEC3& point) const { return isSphereAtFrustum(point, 0); }

bool FRUSTUM::isPointAtTheFrustum(float x, float y, float z) const { return isPointAtTheFrustum(VEC3(x, y, z)); }

bool FRUSTUM::isSphereAtFrustum(const VEC3& centre, float radius) const {
    for (const PLANE* p : planesOf(*this)) {
        if (signedDistance(*p, centre) < -radius) return false;
    }
    return true;
}

bool FRUSTUM::isSphereAtFrustum(const SPHERE& sphere) const {
    return isSphereAtFrustum(sphere.absCenter, sphere.ray);
}

// Conservative: a box is culled only when all its corners are outside one
// plane, so a box outside the frustum across a corner may still pass.
bool FRUSTUM::isCubeAtFrustum(const VEC3& position, const VEC3& scale, const CUBE& cube) const {
    constexpr unsigned cornerCount = 8;
    // Only the extents follow the object's scale; the centre offset is added as it is.
    const VEC3 half(cube.halfDim.x * scale.x, cube.halfDim.y * scale.y, cube.halfDim.z * scale.z);
    const VEC3 centre = position + cube.absCenter;
    for (const PLANE* p : planesOf(*this)) {
        bool anyCornerInside = false;
        for (unsigned i = 0; i < cornerCount && !anyCornerInside; ++i) {
            anyCornerInside = signedDistance(*p, boxCorner(centre, half, i)) >= 0;
        }
        if (!anyCornerInside) return false;
    }
    return true;
}

void FRUSTUM::cacheView2d(const VIEW_2D& view) {
    view2d = view;
    view2dCached = true;
}

void FRUSTUM::forgetView2d() { view2dCached = false; }

}  // namespace zeq
