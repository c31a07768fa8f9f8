// The per-vertex arrays of one asset frame while it is read, and what the
// loader derives when the file stores no normals or no texture
// coordinates. The arrays exist only during a load: the GPU keeps the data.
#pragma once

#include <vector>

#include "core_zeq/math-library.h"

namespace zeq {

struct MESH_VERTEX_DATA {
    std::vector<VEC3> positions;
    std::vector<VEC3> normals;   // as many as positions
    std::vector<VEC2> uv;        // as many as positions
};

// normalize(cross(p1 - p0, p2 - p1)); (0, 0, 0) for a degenerate triangle.
VEC3 triangleNormal(const VEC3& p0, const VEC3& p1, const VEC3& p2);
// For each complete triple of `indices` (or of consecutive vertices when
// null) writes the triangle's normal to its three vertices; a later
// triangle overwrites an earlier one. False, with the normals partly
// written, when an index of a triple is at or past the vertex count.
bool computeNormals(MESH_VERTEX_DATA& data, const std::vector<unsigned short>* indices);
// Per consecutive triple: even triples (1,1) (0,0) (1,0), odd ones (0,1)
// (0,0) (1,1), so a list of quads maps the whole texture on each quad.
void generateUv(std::vector<VEC2>& uv);

}  // namespace zeq
