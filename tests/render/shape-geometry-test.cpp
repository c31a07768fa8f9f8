// The arrays of the built-in shapes as they are laid out (vertex order,
// index lists, texture coordinates) and the normals, bounds and box extents
// that complete user geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/shape-geometry.h"

namespace {

using zeq::SHAPE_ARRAYS;

constexpr float kNear = 1e-4f;

void expectFloats(const std::vector<float>& expected, const std::vector<float>& actual) {
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(expected[i], actual[i], kNear) << "float " << i;
}

TEST(ShapeGeometryTest, EllipseIsAClockwiseFanFromTheTop) {
    const SHAPE_ARRAYS circle = zeq::makeEllipse(10, 10, 4);
    expectFloats({0, 0, 0, 0, 5, 0, 5, 0, 0, 0, -5, 0, -5, 0, 0}, circle.vertex);
    EXPECT_EQ((std::vector<unsigned short>{0, 4, 1, 0, 1, 2, 0, 2, 3, 0, 3, 4}), circle.index);
    // Centre in the middle of the picture, the top on its upper edge.
    expectFloats({0.5f, 0.5f, 0.5f, 0, 1, 0.5f, 0.5f, 1, 0, 0.5f}, circle.uv);
    for (size_t i = 0; i < circle.normal.size(); ++i) EXPECT_EQ(i % 3 == 2 ? 1.0f : 0.0f, circle.normal[i]);
}

TEST(ShapeGeometryTest, RectangleStripIsCentredAndWoundOneWay) {
    const SHAPE_ARRAYS rectangle = zeq::makeRectangle(6, 2, 4);
    expectFloats({-3, -1, 0, -3, 1, 0, 0, -1, 0, 0, 1, 0, 3, -1, 0, 3, 1, 0}, rectangle.vertex);
    EXPECT_EQ((std::vector<unsigned short>{0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5}), rectangle.index);
    expectFloats({0, 1, 0, 0, 0.5f, 1, 0.5f, 0, 1, 1, 1, 0}, rectangle.uv);
}

TEST(ShapeGeometryTest, RectangleLastColumnIsExactlyOnTheEdge) {
    const float width = 1.0f / 3;
    const SHAPE_ARRAYS rectangle = zeq::makeRectangle(width, 1, 14);
    ASSERT_EQ(3u * 16, rectangle.vertex.size());
    EXPECT_EQ(width - width / 2, rectangle.vertex[3 * 14]);
    EXPECT_EQ(1.0f, rectangle.uv[2 * 14]);
}

TEST(ShapeGeometryTest, TriangleSplitsAlongItsRightEdge) {
    const SHAPE_ARRAYS one = zeq::makeTriangle(4, 2, 1);
    expectFloats({-2, -1, 0, 0, 1, 0, 2, -1, 0}, one.vertex);
    EXPECT_EQ((std::vector<unsigned short>{0, 1, 2}), one.index);

    const SHAPE_ARRAYS three = zeq::makeTriangle(6, 3, 3);
    // The right edge from (0, 1.5) to (3, -1.5) in thirds.
    expectFloats({-3, -1.5f, 0, 0, 1.5f, 0, 1, 0.5f, 0, 2, -0.5f, 0, 3, -1.5f, 0}, three.vertex);
    EXPECT_EQ((std::vector<unsigned short>{0, 1, 3, 0, 3, 4, 0, 4, 2}), three.index);
    expectFloats({0, 1, 0.5f, 0, 2.0f / 3, 1.0f / 3, 5.0f / 6, 2.0f / 3, 1, 1}, three.uv);
}

TEST(ShapeGeometryTest, FaceNormalsAreUnitOrZero) {
    // Two triangles in the z = 0 plane (one of each winding) and one degenerate.
    const std::vector<float> vertex = {0, 0, 0, 0, 2, 0, 3, 0, 0,  0, 0, 0, 3, 0, 0, 0, 2, 0,
                                       1, 1, 1, 2, 2, 2, 3, 3, 3,  9, 9, 9};
    std::vector<float> normal(vertex.size(), 7);
    zeq::triangleListNormals(vertex.data(), 10, normal.data());
    expectFloats({0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                 normal);
}

TEST(ShapeGeometryTest, IndexedNormalsTakeAFaceUsingEachVertexAndStayInTheList) {
    // A unit square in the x-z plane, two triangles; vertex 4 is used by no
    // triangle, and the index after the count (past the vertices) is never read.
    const std::vector<float> vertex = {0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 1, 5, 5, 5};
    const std::vector<unsigned short> index = {0, 1, 2, 2, 1, 3, 4, 4, 60000};
    std::vector<float> normal(vertex.size(), 7);
    zeq::indexedNormals(vertex.data(), 5, index.data(), 6, normal.data());
    expectFloats({0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, 0, 0}, normal);

    // A triangle with an index past the vertices is skipped, not read.
    const std::vector<unsigned short> bad = {0, 1, 9, 0, 2, 1};
    zeq::indexedNormals(vertex.data(), 5, bad.data(), 6, normal.data());
    expectFloats({0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, normal);
}

TEST(ShapeGeometryTest, BoundsGiveTextureCoordinatesAndTheBoxAroundTheOrigin) {
    const std::vector<float> vertex = {-1, 2, 0, 3, 4, 0, 1, 6, 0};
    const zeq::SHAPE_BOUNDS bounds = zeq::boundsOf(vertex.data(), 3);
    expectFloats({-1, 2, 0, 3, 6, 0}, {bounds.min[0], bounds.min[1], bounds.min[2], bounds.max[0], bounds.max[1],
                                       bounds.max[2]});
    std::vector<float> uv(6);
    zeq::uvOverBounds(vertex.data(), 3, bounds, uv.data());
    expectFloats({0, 1, 1, 0.5f, 0.5f, 0}, uv);

    struct CASE {
        float min, max, half;
    };
    for (const CASE& c : {CASE{-1, 3, 3}, CASE{-4, 2, 4}, CASE{2, 6, 4}, CASE{-6, -2, 4}, CASE{0, 0, 0}})
        EXPECT_FLOAT_EQ(c.half, zeq::halfExtentAroundOrigin(c.min, c.max)) << c.min << ".." << c.max;
}

}  // namespace
