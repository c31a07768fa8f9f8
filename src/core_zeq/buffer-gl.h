// GL buffer objects of one frame of a mesh, split into subsets: one draw
// call and one unit-0 texture per subset. Two layouts:
//  - indexed: three buffers shared by every subset (positions, normals,
//    texture coordinates) and one 16-bit element buffer per subset;
//  - non-indexed: one position, normal and texture-coordinate buffer per
//    subset.
// A dynamic frame keeps only the element buffers; its vertices are handed
// to SHADER::renderDynamic at every draw. A small frame also keeps its
// triangles on the CPU, so that draws of it can be merged with others
// (DRAW_BATCH). The members are public because
// the mesh loaders and drawables write the textures and read the layout.
// Depends on GLES2 and on the math and draw-mode records.
#pragma once

#include <vector>

#include "core_zeq/info-draw-mode.h"
#include "core_zeq/math-library.h"

namespace zeq {

class BUFFER_GL {
public:
    // Positions, normals, texture coordinates of the indexed layout.
    static constexpr unsigned kSharedStreams = 3;
    // Frames drawing at most this many vertices (indices resolved, every
    // subset together) keep them on the CPU: sprites and other quads, not
    // models, whose transform on the CPU would cost more than their draw.
    static constexpr unsigned kMaxCpuVertices = 64;

    // One subset's vertices in the order its draw reads them.
    struct CPU_SUBSET {
        std::vector<VEC3> position;
        std::vector<VEC2> uv;  // zeros where the frame has none, as the GPU reads them
    };

    BUFFER_GL() = default;
    virtual ~BUFFER_GL();
    // Owns GL names: a copy would delete them twice.
    BUFFER_GL(const BUFFER_GL&) = delete;
    BUFFER_GL& operator=(const BUFFER_GL&) = delete;

    // Non-indexed layout. `vertex`, `vertexStart`, `vertexCount` non-null,
    // both totals non-zero; `normal` and `uv` may be null. Every subset's
    // [vertexStart, vertexStart + vertexCount) must lie in [0, totalVertex).
    bool loadBuffer(const VEC3* vertex, const VEC3* normal, const VEC2* uv, unsigned totalVertex,
                    unsigned totalSubset, const int* vertexStart, const int* vertexCount,
                    const util::INFO_DRAW_MODE* mode);
    // Indexed layout. `vertex`, `index`, `indexStart`, `indexCount` non-null,
    // both totals non-zero, starts and counts not negative, and every index a
    // subset uses below `totalVertex`. A stream that is not given is stored
    // as zeros, so the attribute that reads it never reads past a buffer.
    bool loadBuffer(const VEC3* vertex, const VEC3* normal, const VEC2* uv, unsigned totalVertex,
                    const unsigned short* index, unsigned totalSubset, const int* indexStart,
                    const int* indexCount, const util::INFO_DRAW_MODE* mode);
    // Element buffers only. The vertex count is not known here, so the
    // indices cannot be checked; renderDynamic's caller answers for them.
    bool loadBufferDynamic(const unsigned short* index, unsigned totalSubset, const int* indexStart,
                           const int* indexCount, const util::INFO_DRAW_MODE* mode);

    // Deletes every GL buffer, frees the arrays, idTexture1 = 0; keeps drawMode.
    void release();
    bool isLoadedBuffer() const { return totalSubset != 0; }

    bool isIndexBuffer = false;
    unsigned vboShared[kSharedStreams] = {0, 0, 0};
    std::vector<unsigned> vboIndex;  // per subset, indexed and dynamic layouts
    std::vector<int> indexStart;
    std::vector<int> indexCount;
    std::vector<unsigned> vboVertex;  // per subset, non-indexed layout
    std::vector<unsigned> vboNormal;  // 0 where no normals were given
    std::vector<unsigned> vboUv;      // 0 where no texture coordinates were given
    std::vector<int> vertexStart;
    std::vector<int> vertexCount;
    unsigned totalSubset = 0;
    std::vector<unsigned> idTexture0;    // per subset, bound to unit 0; written by the mesh's owner
    std::vector<unsigned char> useAlpha;  // per subset; written with idTexture0, never read by drawing
    unsigned idTexture1 = 0;              // bound to unit 1 for every subset; 0 = none
    util::INFO_DRAW_MODE drawMode;
    // One per subset for a frame of at most kMaxCpuVertices, else empty.
    std::vector<CPU_SUBSET> cpuSubsets;

private:
    // Allocates the per-subset index arrays and uploads each subset's indices.
    bool loadIndexBuffers(const unsigned short* index, unsigned subsets, const int* starts, const int* counts);
    // Per-subset texture arrays, layout flag and draw mode: the common end of every load.
    void finishLoad(bool indexed, const util::INFO_DRAW_MODE* mode);
    // cpuSubsets from the vertices each subset draws, `order(subset, k)`
    // giving the k-th vertex of a subset of `counts[subset]`; none when too many.
    template <typename ORDER>
    void keepCpuCopy(const VEC3* vertex, const VEC2* uv, const int* counts, ORDER order);
};

}  // namespace zeq
