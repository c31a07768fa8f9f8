/*
 * Builds the position, normal, texture coordinate and index arrays of three flat shapes, and
 * derives normals, bounds and texture coordinates for geometry that comes from a caller. Each
 * builder sizes its arrays once through flatArrays and then fills them by position, so nothing
 * grows afterwards. The ellipse and the triangle read their texture coordinates off the finished
 * positions, which therefore have to be written first. No state is kept between calls, and sizes
 * and counts are not checked here: the builders divide by them, so callers must pass positive
 * ones.
 */
#include "render/shape-geometry.h"

#include <algorithm>
#include <cmath>

namespace zeq {

namespace {

constexpr float kFullTurn = 6.28318530717958647692f;

// Writes into a slot that must already exist; `i` counts vertices, not floats, so vertex 2 fills
// floats 6 to 8.
void putVec3(std::vector<float>& out, unsigned i, float x, float y, float z) {
    out[3 * i] = x;
    out[3 * i + 1] = y;
    out[3 * i + 2] = z;
}

// Room for `vertices` vertices facing the camera, and `indices` indices.
SHAPE_ARRAYS flatArrays(unsigned vertices, unsigned indices) {
    SHAPE_ARRAYS arrays;
    arrays.vertex.assign(3 * vertices, 0);
    arrays.normal.assign(3 * vertices, 0);
    // The shapes lie in the plane z = 0, so one normal, (0, 0, 1), serves each vertex.
    for (unsigned i = 0; i < vertices; ++i) arrays.normal[3 * i + 2] = 1;
    arrays.uv.assign(2 * vertices, 0);
    arrays.index.assign(indices, 0);
    return arrays;
}

// The picture spread over a box of width x height centred on the origin,
// image row 0 at the top.
void uvOverCentredBox(SHAPE_ARRAYS& arrays, float width, float height) {
    const unsigned vertices = static_cast<unsigned>(arrays.vertex.size() / 3);
    for (unsigned i = 0; i < vertices; ++i) {
        // For a box of 4 x 2 the corner (-2, 1) gives u = (2 - 2) / 4 = 0 and v = 1 - (1 + 1) / 2
        // = 0, the first pixel of the top row. A width or height of zero would divide by zero.
        arrays.uv[2 * i] = (width / 2 + arrays.vertex[3 * i]) / width;
        arrays.uv[2 * i + 1] = 1 - (height / 2 + arrays.vertex[3 * i + 1]) / height;
    }
}

// The casts drop the high bits of an index of 65536 or more without a sign, so callers must keep
// the vertex count within kMaxShapeVertices.
void putTriangle(std::vector<unsigned short>& index, unsigned triangle, unsigned a, unsigned b, unsigned c) {
    index[3 * triangle] = static_cast<unsigned short>(a);
    index[3 * triangle + 1] = static_cast<unsigned short>(b);
    index[3 * triangle + 2] = static_cast<unsigned short>(c);
}

}  // namespace

SHAPE_ARRAYS makeEllipse(float width, float height, unsigned triangles) {
    const unsigned n = triangles;
    // Vertex 0 is the centre and is never written below: the zeros from flatArrays already put it
    // at the origin.
    SHAPE_ARRAYS arrays = flatArrays(n + 1, 3 * n);
    const float step = kFullTurn / static_cast<float>(n);
    for (unsigned i = 0; i < n; ++i) {
        const float angle = static_cast<float>(i) * step;
        // Sine for x and cosine for y start the rim at the top and run it clockwise. With n = 4
        // and a size of 2 x 2 the rim is (0, 1), (1, 0), (0, -1), (-1, 0).
        putVec3(arrays.vertex, i + 1, width / 2 * std::sin(angle), height / 2 * std::cos(angle), 0);
    }
    uvOverCentredBox(arrays, width, height);
    // The first triangle closes the rim: the last rim vertex back to the top.
    putTriangle(arrays.index, 0, 0, n, 1);
    // With n = 4 this adds (0, 1, 2), (0, 2, 3) and (0, 3, 4) to the closing triangle (0, 4, 1).
    for (unsigned i = 1; i < n; ++i) putTriangle(arrays.index, i, 0, i, i + 1);
    return arrays;
}

SHAPE_ARRAYS makeRectangle(float width, float height, unsigned triangles) {
    const unsigned t = triangles;
    // Each column holds a lower and an upper vertex, and two neighbouring columns bound two
    // triangles. Four triangles need 3 columns, hence the t + 2 = 6 vertices; at width 10 they
    // stand at x = -5, 0 and 5. An odd count would leave a vertex unplaced, and a count below 2
    // would divide by zero.
    const unsigned columns = t / 2 + 1;
    SHAPE_ARRAYS arrays = flatArrays(t + 2, 3 * t);
    const float columnWidth = width / static_cast<float>(t / 2);
    for (unsigned c = 0; c < columns; ++c) {
        // The last column lands on the edge exactly, whatever the rounding.
        const float x = c + 1 == columns ? width : static_cast<float>(c) * columnWidth;
        const float u = x <= 0 ? 0 : x / width;
        putVec3(arrays.vertex, 2 * c, x - width / 2, -height / 2, 0);
        putVec3(arrays.vertex, 2 * c + 1, x - width / 2, height / 2, 0);
        // The lower vertex takes v = 1 and the upper one v = 0, since image row 0 is at the top.
        arrays.uv[4 * c] = u;
        arrays.uv[4 * c + 1] = 1;
        arrays.uv[4 * c + 2] = u;
        arrays.uv[4 * c + 3] = 0;
    }
    // The strip as a list; odd triangles swap their first two vertices so
    // that every one keeps the same (clockwise) winding.
    for (unsigned i = 0; i < t; ++i) {
        // For two triangles the list is (0, 1, 2) and (2, 1, 3): lower left, upper left, lower
        // right, then lower right, upper left, upper right.
        if (i % 2 == 0)
            putTriangle(arrays.index, i, i, i + 1, i + 2);
        else
            putTriangle(arrays.index, i, i + 1, i, i + 2);
    }
    return arrays;
}

SHAPE_ARRAYS makeTriangle(float width, float height, unsigned triangles) {
    const unsigned t = triangles;
    // Vertex 0 is the lower left corner, 1 the apex and t + 1 the lower right corner; 2 to t are
    // the points between apex and lower right corner.
    SHAPE_ARRAYS arrays = flatArrays(t + 2, 3 * t);
    putVec3(arrays.vertex, 0, -width / 2, -height / 2, 0);
    putVec3(arrays.vertex, 1, 0, height / 2, 0);
    putVec3(arrays.vertex, t + 1, width / 2, -height / 2, 0);
    // The inner vertices walk down the right edge from the apex.
    const float edgeX = width / 2, edgeY = -height;
    const float length = std::sqrt(edgeX * edgeX + edgeY * edgeY);
    const float stepLength = length / static_cast<float>(t);
    const float directionX = edgeX == 0 ? 0 : edgeX / length;
    const float directionY = edgeY == 0 ? 0 : edgeY / length;
    for (unsigned k = 2; k <= t; ++k) {
        // With t = 4 the vertices 2, 3 and 4 lie at 1/4, 2/4 and 3/4 of the edge. The corner
        // itself was placed above without this arithmetic, so it carries no rounding.
        const float along = static_cast<float>(k - 1) * stepLength;
        putVec3(arrays.vertex, k, directionX * along, height / 2 + directionY * along, 0);
    }
    uvOverCentredBox(arrays, width, height);
    // A single triangle has no inner vertices, so its three corners are the whole list.
    if (t == 1) {
        putTriangle(arrays.index, 0, 0, 1, 2);
        return arrays;
    }
    putTriangle(arrays.index, 0, 0, 1, 3);
    for (unsigned j = 1; j < t; ++j) putTriangle(arrays.index, j, 0, j + 2, j + 3);
    // The fan would end one past the corner; it closes on vertex 2 instead.
    arrays.index.back() = 2;
    return arrays;
}

void faceNormal(const float* a, const float* b, const float* c, float* normal) {
    const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // Corners on one line or on one point give a cross product of length zero; the test keeps the
    // division from producing NaN.
    for (int i = 0; i < 3; ++i) normal[i] = length > 0 ? n[i] / length : 0;
}

void triangleListNormals(const float* vertex, unsigned vertexCount, float* normal) {
    std::fill(normal, normal + 3 * vertexCount, 0.0f);
    // Written as first + 2 < vertexCount so that an incomplete last run is left out: with 7
    // vertices the runs start at 0 and 3, and vertex 6 keeps its zero normal.
    for (unsigned first = 0; first + 2 < vertexCount; first += 3) {
        float n[3];
        faceNormal(vertex + 3 * first, vertex + 3 * (first + 1), vertex + 3 * (first + 2), n);
        for (unsigned k = 0; k < 3; ++k) std::copy(n, n + 3, normal + 3 * (first + k));
    }
}

void indexedNormals(const float* vertex, unsigned vertexCount, const unsigned short* index, unsigned indexCount,
                    float* normal) {
    std::fill(normal, normal + 3 * vertexCount, 0.0f);
    // Marks the vertices that have their normal, as a zero normal alone can't tell an unused
    // vertex from one whose first triangle is degenerate. Shared vertices are not averaged.
    std::vector<bool> done(vertexCount, false);
    for (unsigned first = 0; first + 2 < indexCount; first += 3) {
        const unsigned short* corner = index + first;
        if (corner[0] >= vertexCount || corner[1] >= vertexCount || corner[2] >= vertexCount) continue;
        float n[3];
        faceNormal(vertex + 3 * corner[0], vertex + 3 * corner[1], vertex + 3 * corner[2], n);
        for (unsigned k = 0; k < 3; ++k) {
            if (done[corner[k]]) continue;
            done[corner[k]] = true;
            std::copy(n, n + 3, normal + 3 * corner[k]);
        }
    }
}

SHAPE_BOUNDS boundsOf(const float* vertex, unsigned vertexCount) {
    SHAPE_BOUNDS bounds;
    for (unsigned i = 0; i < vertexCount; ++i) {
        for (unsigned axis = 0; axis < 3; ++axis) {
            const float value = vertex[3 * i + axis];
            // The first vertex replaces the zeros of SHAPE_BOUNDS; otherwise a range of 3 to 5
            // would be stretched down to 0. With no vertices the zeros stay.
            bounds.min[axis] = i == 0 ? value : std::min(bounds.min[axis], value);
            bounds.max[axis] = i == 0 ? value : std::max(bounds.max[axis], value);
        }
    }
    return bounds;
}

void uvOverBounds(const float* vertex, unsigned vertexCount, const SHAPE_BOUNDS& bounds, float* uv) {
    const float rangeX = bounds.max[0] - bounds.min[0], rangeY = bounds.max[1] - bounds.min[1];
    for (unsigned i = 0; i < vertexCount; ++i) {
        // For x from -1 to 3 the value 0 gives u = 1 / 4. The test on the range covers geometry
        // that is flat along an axis.
        uv[2 * i] = rangeX > 0 ? (vertex[3 * i] - bounds.min[0]) / rangeX : 0;
        uv[2 * i + 1] = rangeY > 0 ? 1 - (vertex[3 * i + 1] - bounds.min[1]) / rangeY : 0;
    }
}

float halfExtentAroundOrigin(float min, float max) {
    // For -1 to 3 this is (|3 - 1| + 4) / 2 = 3, and for -3 to 1 it is 3 as well: half the range
    // plus half of what the longer side has over the shorter.
    return (std::fabs(std::fabs(max) - std::fabs(min)) + (max - min)) / 2;
}

}  // namespace zeq
