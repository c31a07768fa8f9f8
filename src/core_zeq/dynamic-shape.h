// The kind-specific record of a dynamic shape asset: the caller's vertex
// arrays, handed to the draw call every frame. The arrays belong to the
// shape drawable that supplied them, never to the record.
#pragma once

namespace util {

struct DYNAMIC_SHAPE {
    float* vertex;
    float* normal;
    float* uv;
    unsigned sizeVertex;  // counts of floats, not of vertices
    unsigned sizeNormal;
    unsigned sizeUv;

    DYNAMIC_SHAPE(float* vertex, float* normal, float* uv, unsigned sizeVertex, unsigned sizeNormal, unsigned sizeUv)
        : vertex(vertex), normal(normal), uv(uv), sizeVertex(sizeVertex), sizeNormal(sizeNormal), sizeUv(sizeUv) {}
};

}  // namespace util
