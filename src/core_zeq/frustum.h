// The view frustum: six planes (near, far, left, right, top, bottom) refreshed
// from the 3D view and projection, and the point, sphere and box tests that
// cull 3D objects. A point on a plane counts as inside. Also the 2D view's
// visible rectangles, which the main loop caches for the length of its
// culling pass.
#pragma once

#include <cmath>

#include "core_zeq/math-library.h"

namespace zeq {

// What the 2D visibility tests need from the camera and the surface: the
// visible rectangle of the 2D world by its centre and half size, and the
// size of the scaled screen. An object's rectangle (centre x, y, size w, h)
// is visible when it overlaps, edges touching included.
struct VIEW_2D {
    float worldCentreX = 0;
    float worldCentreY = 0;
    float worldHalfWidth = 0;
    float worldHalfHeight = 0;
    float screenWidth = 0;
    float screenHeight = 0;

    // Each test keeps its own arithmetic (distances between centres for the
    // world, edges for the screen), so that an object exactly on an edge is
    // judged the same through a cached view as through the device's tests.
    // Inline: the main loop runs one for every object of every frame.
    bool isWorldRectangleVisible(float x, float y, float w, float h) const {
        return std::fabs(x - worldCentreX) <= w / 2 + worldHalfWidth &&
               std::fabs(y - worldCentreY) <= h / 2 + worldHalfHeight;
    }
    bool isScreenRectangleVisible(float x, float y, float w, float h) const {
        return x - w / 2 <= screenWidth && x + w / 2 >= 0 && y - h / 2 <= screenHeight && y + h / 2 >= 0;
    }
};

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

    // The camera does not move while the main loop culls a frame, so the
    // loop computes the 2D view once and every object's test reads it;
    // outside that pass there is no cached view (null).
    void cacheView2d(const VIEW_2D& view);
    void forgetView2d();
    const VIEW_2D* cachedView2d() const { return view2dCached ? &view2d : nullptr; }

private:
    VIEW_2D view2d;
    bool view2dCached = false;
};

}  // namespace zeq
