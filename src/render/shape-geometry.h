// The vertex arrays of the shape drawables: the ellipse fan, the rectangle
// strip and the split isosceles triangle, and what user geometry needs to
// be complete (face normals, texture coordinates over its bounds, the box
// that bounds it). Pure arithmetic on float arrays, 3 floats per position
// and normal, 2 per texture coordinate. Depends on nothing but the STL.
#pragma once

#include <vector>

namespace zeq {

struct SHAPE_ARRAYS {
    std::vector<float> vertex;
    std::vector<float> normal;
    std::vector<float> uv;
    std::vector<unsigned short> index;
};

// 16-bit indices reach at most this many vertices.
constexpr unsigned kMaxShapeVertices = 65536;

// The ellipse as a fan of `triangles` triangles around its centre, vertex 1
// at the top and the rim running clockwise.
SHAPE_ARRAYS makeEllipse(float width, float height, unsigned triangles);
// The rectangle as a strip of `triangles` (even) triangles, centred.
SHAPE_ARRAYS makeRectangle(float width, float height, unsigned triangles);
// The isosceles triangle, apex up, split into `triangles` triangles that
// share the bottom-left corner.
SHAPE_ARRAYS makeTriangle(float width, float height, unsigned triangles);

// (B - A) x (C - A) at unit length, or zero when the triangle is degenerate.
void faceNormal(const float* a, const float* b, const float* c, float* normal);
// Every run of three vertices is a triangle; each of its vertices gets its
// face normal. Vertices past the last whole triangle get zero.
void triangleListNormals(const float* vertex, unsigned vertexCount, float* normal);
// Each vertex gets the face normal of the first triangle of the index list
// that uses it, zero when none does. Triangles with an index past
// `vertexCount` are skipped and nothing past `indexCount` is read.
void indexedNormals(const float* vertex, unsigned vertexCount, const unsigned short* index, unsigned indexCount,
                    float* normal);

struct SHAPE_BOUNDS {
    float min[3] = {0, 0, 0};
    float max[3] = {0, 0, 0};
};

SHAPE_BOUNDS boundsOf(const float* vertex, unsigned vertexCount);
// u across x and v down y over the bounds; an axis without extent gives 0.
void uvOverBounds(const float* vertex, unsigned vertexCount, const SHAPE_BOUNDS& bounds, float* uv);
// The half-extent on one axis of the box around the origin that holds the
// range: max(|min|, |max|) when the range contains 0.
float halfExtentAroundOrigin(float min, float max);

}  // namespace zeq
