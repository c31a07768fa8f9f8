// The view frustum: six planes (near, far, left, right, top, bottom) refreshed
// from the 3D view and projection, and the point, sphere and box tests that
// cull 3D objects. A point on a plane counts as inside.
#pragma once

#include "core_zeq/math-library.h"

namespace zeq {

class FRUSTUM {
public:
    PLANE nearPlane{};
    PLANE farPlane{};
    PLANE leftPlane{};
    PLANE rightPlane{};
    PLANE topPlane{};
    PLANE bottomPlane{};

    virtual ~FRUSTUM() = default;

    bool updateFrustum(const MATRIX* view, const MATRIX* projection);
    bool isPointAtTheFrustum(const VEC3& point) const;
    bool isPointAtTheFrustum(float x, float y, float z) const;
    bool isSphereAtFrustum(const VEC3& centre, float radius) const;
    bool isSphereAtFrustum(const SPHERE& sphere) const;
    bool isCubeAtFrustum(const VEC3& position, const VEC3& scale, const CUBE& cube) const;
};

}  // namespace zeq
