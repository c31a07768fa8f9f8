/*
 * Derives flat normals from triangle positions, and texture coordinates from nothing but a
 * vertex's place in the array, both in steps of three vertices that leave an incomplete last
 * triple as it was.
 */
#include "core_zeq/mesh-vertex-data.h"

#include <cmath>
#include <cstddef>

namespace zeq {

namespace {
constexpr std::size_t kTriangle = 3;
}

VEC3 triangleNormal(const VEC3& p0, const VEC3& p1, const VEC3& p2) {
    const VEC3 a(p1.x - p0.x, p1.y - p0.y, p1.z - p0.z);
    const VEC3 b(p2.x - p1.x, p2.y - p1.y, p2.z - p1.z);
    const VEC3 n(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    // A zero length is kept out of the division, which would otherwise put NaN into the normals.
    return length == 0 ? VEC3() : VEC3(n.x / length, n.y / length, n.z / length);
}

bool computeNormals(MESH_VERTEX_DATA& data, const std::vector<unsigned short>* indices) {
    const std::size_t vertices = data.positions.size();
    const std::size_t total = indices ? indices->size() : vertices;
    for (std::size_t t = 0; t + kTriangle <= total; t += kTriangle) {
        const std::size_t i0 = indices ? (*indices)[t] : t;
        const std::size_t i1 = indices ? (*indices)[t + 1] : t + 1;
        const std::size_t i2 = indices ? (*indices)[t + 2] : t + 2;
        // Tested before positions are read or normals written; the normals are reached by the same
        // indices, so the caller must already have sized them like the positions.
        if (i0 >= vertices || i1 >= vertices || i2 >= vertices) return false;
        const VEC3 n = triangleNormal(data.positions[i0], data.positions[i1], data.positions[i2]);
        data.normals[i0] = data.normals[i1] = data.normals[i2] = n;
    }
    return true;
}

void generateUv(std::vector<VEC2>& uv) {
    static const VEC2 kEven[kTriangle] = {VEC2(1, 1), VEC2(0, 0), VEC2(1, 0)};
    static const VEC2 kOdd[kTriangle] = {VEC2(0, 1), VEC2(0, 0), VEC2(1, 1)};
    // With 7 entries the steps start at 0 and 3, and entry 6 keeps its value.
    for (std::size_t t = 0; t + kTriangle <= uv.size(); t += kTriangle)
        for (std::size_t k = 0; k < kTriangle; ++k) uv[t + k] = (t / kTriangle) % 2 == 0 ? kEven[k] : kOdd[k];
}

}  // namespace zeq
