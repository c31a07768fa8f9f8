/*
 * Validates mesh data, splits it into per-subset GL buffers and keeps a CPU copy of small frames.
 * Each load releases the old contents first, checks its input before creating any GL name,
 * uploads, and lets finishLoad size the texture arrays. A refused or failed load therefore leaves
 * an empty set, not the previous mesh. The arrays run parallel, one entry per subset, with
 * totalSubset as their common length.
 */
#include "core_zeq/buffer-gl.h"

#include <GLES2/gl2.h>

#include <climits>
#include <cstdint>

#include "core_zeq/log-util.h"

namespace zeq {

namespace {

// Every subset's [start, start + count) is non-negative and, when `limit`
// is given, ends at or before it. 64-bit sums: two int32 cannot overflow.
bool rangesValid(const char* what, unsigned subsets, const int* starts, const int* counts, const int64_t* limit) {
    // With a limit of 10, start 6 and count 4 end at 10 and pass, while count 5 fails. A count of
    // zero is accepted.
    for (unsigned i = 0; i < subsets; ++i) {
        const bool negative = starts[i] < 0 || counts[i] < 0;
        if (negative || (limit && static_cast<int64_t>(starts[i]) + counts[i] > *limit))
            return log_util::fail(__LINE__, __FILE__, "subset %u: %s start %d count %d outside [0, %lld)", i, what,
                                  starts[i], counts[i], limit ? static_cast<long long>(*limit) : LLONG_MAX);
    }
    return true;
}

// An index at or past the vertex count makes the GPU read outside the
// vertex buffers, which many Android drivers do not survive.
bool indicesAddressVertices(const unsigned short* index, unsigned subsets, const int* starts, const int* counts,
                            unsigned totalVertex) {
    // Runs after rangesValid, since a negative start would read before the index array. The
    // array's own length is unknown here, so the caller must supply every index the ranges cover.
    for (unsigned i = 0; i < subsets; ++i) {
        for (int j = 0; j < counts[i]; ++j) {
            const unsigned short value = index[starts[i] + j];
            if (value >= totalVertex)
                return log_util::fail(__LINE__, __FILE__, "subset %u index %u addresses past %u vertices", i,
                                      value, totalVertex);
        }
    }
    return true;
}

// GL copies the data during the call, so the source may be freed afterwards. The buffer stays
// bound; callers unbind after their last upload.
template <typename T>
void uploadArray(GLenum target, unsigned buffer, const T* data, size_t count) {
    glBindBuffer(target, buffer);
    glBufferData(target, static_cast<GLsizeiptr>(count * sizeof(T)), data, GL_STATIC_DRAW);
}

// Uploads `data`, or as many zeros when it is null.
template <typename T>
void uploadStreamOrZeros(unsigned buffer, const T* data, unsigned count) {
    if (data) {
        uploadArray(GL_ARRAY_BUFFER, buffer, data, count);
        return;
    }
    const std::vector<T> zeros(count);
    uploadArray(GL_ARRAY_BUFFER, buffer, zeros.data(), count);
}

void generate(std::vector<unsigned>& names, unsigned count) {
    // Zeros first, so that a call that generates nothing leaves names the loaders recognize as
    // failure.
    names.assign(count, 0);
    glGenBuffers(static_cast<GLsizei>(count), names.data());
}

void deleteAll(std::vector<unsigned>& names) {
    // GL ignores zero names, so the entries of a stream that was not given do no harm.
    if (!names.empty()) glDeleteBuffers(static_cast<GLsizei>(names.size()), names.data());
    names.clear();
}

}  // namespace

BUFFER_GL::~BUFFER_GL() { release(); }

// Needs totalSubset set and the ranges already checked. Indices are resolved here: a quad of 4
// vertices and 6 indices stores 6 vertices. Ten such quads make 60 and are kept; eleven make 66
// and are not.
template <typename ORDER>
void BUFFER_GL::keepCpuCopy(const VEC3* vertex, const VEC2* uv, const int* counts, ORDER order) {
    size_t total = 0;
    for (unsigned i = 0; i < totalSubset; ++i) total += static_cast<size_t>(counts[i]);
    // release has already emptied cpuSubsets, so returning here leaves the frame without a copy.
    if (total > kMaxCpuVertices) return;
    cpuSubsets.resize(totalSubset);
    for (unsigned i = 0; i < totalSubset; ++i) {
        CPU_SUBSET& copy = cpuSubsets[i];
        for (int k = 0; k < counts[i]; ++k) {
            const size_t v = order(i, k);
            copy.position.push_back(vertex[v]);
            copy.uv.push_back(uv ? uv[v] : VEC2(0, 0));
        }
    }
}

bool BUFFER_GL::loadBuffer(const VEC3* vertex, const VEC3* normal, const VEC2* uv, unsigned totalVertex,
                           unsigned subsets, const int* starts, const int* counts, const util::INFO_DRAW_MODE* mode) {
    release();
    if (!vertex || !starts || !counts || totalVertex == 0 || subsets == 0) return false;
    const int64_t limit = totalVertex;
    if (!rangesValid("vertex", subsets, starts, counts, &limit)) return false;

    totalSubset = subsets;
    generate(vboVertex, subsets);
    if (vboVertex[0] == 0) {
        release();
        return false;
    }
    // Sized even when the stream is absent, so that a subset number is a valid index into either
    // array and reads 0.
    vboNormal.assign(subsets, 0);
    vboUv.assign(subsets, 0);
    if (normal) generate(vboNormal, subsets);
    if (uv) generate(vboUv, subsets);
    vertexStart.assign(starts, starts + subsets);
    vertexCount.assign(counts, counts + subsets);
    for (unsigned i = 0; i < subsets; ++i) {
        const size_t count = static_cast<size_t>(counts[i]);
        // Each buffer holds its own subset only: source vertex starts[i] becomes vertex 0 of the
        // buffer.
        uploadArray(GL_ARRAY_BUFFER, vboVertex[i], vertex + starts[i], count);
        if (normal) uploadArray(GL_ARRAY_BUFFER, vboNormal[i], normal + starts[i], count);
        if (uv) uploadArray(GL_ARRAY_BUFFER, vboUv[i], uv + starts[i], count);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    finishLoad(false, mode);
    // The k-th vertex is simply the start plus k: with start 4, k = 2 reads vertex 6.
    keepCpuCopy(vertex, uv, counts,
                [starts](unsigned subset, int k) { return static_cast<size_t>(starts[subset] + k); });
    return true;
}

bool BUFFER_GL::loadBuffer(const VEC3* vertex, const VEC3* normal, const VEC2* uv, unsigned totalVertex,
                           const unsigned short* index, unsigned subsets, const int* starts, const int* counts,
                           const util::INFO_DRAW_MODE* mode) {
    release();
    if (!vertex || !index || !starts || !counts || totalVertex == 0 || subsets == 0) return false;
    // No limit is passed, because the length of the index array is not a parameter.
    if (!rangesValid("index", subsets, starts, counts, nullptr)) return false;
    if (!indicesAddressVertices(index, subsets, starts, counts, totalVertex)) return false;

    glGenBuffers(kSharedStreams, vboShared);
    if (vboShared[0] == 0) {
        release();
        return false;
    }
    uploadArray(GL_ARRAY_BUFFER, vboShared[0], vertex, totalVertex);
    uploadStreamOrZeros(vboShared[1], normal, totalVertex);
    uploadStreamOrZeros(vboShared[2], uv, totalVertex);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // On failure loadIndexBuffers has already called release, which also deletes the shared
    // streams uploaded above.
    if (!loadIndexBuffers(index, subsets, starts, counts)) return false;
    finishLoad(true, mode);
    keepCpuCopy(vertex, uv, counts,
                [index, starts](unsigned subset, int k) { return static_cast<size_t>(index[starts[subset] + k]); });
    return true;
}

// Leaves vboShared at zero and cpuSubsets empty, since no vertices are given.
bool BUFFER_GL::loadBufferDynamic(const unsigned short* index, unsigned subsets, const int* starts,
                                  const int* counts, const util::INFO_DRAW_MODE* mode) {
    release();
    if (!index || !starts || !counts || subsets == 0) return false;
    if (!rangesValid("index", subsets, starts, counts, nullptr)) return false;
    if (!loadIndexBuffers(index, subsets, starts, counts)) return false;
    finishLoad(true, mode);
    return true;
}

// Expects a released set and checked ranges. Sets totalSubset, which finishLoad and keepCpuCopy
// read afterwards.
bool BUFFER_GL::loadIndexBuffers(const unsigned short* index, unsigned subsets, const int* starts,
                                 const int* counts) {
    totalSubset = subsets;
    generate(vboIndex, subsets);
    if (vboIndex[0] == 0) {
        release();
        return false;
    }
    indexStart.assign(starts, starts + subsets);
    indexCount.assign(counts, counts + subsets);
    for (unsigned i = 0; i < subsets; ++i)
        uploadArray(GL_ELEMENT_ARRAY_BUFFER, vboIndex[i], index + starts[i], static_cast<size_t>(counts[i]));
    // While an element buffer is bound, glDrawElements takes its pointer argument as an offset
    // into it, so a later draw from client memory would read the wrong indices.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    return true;
}

// A null mode keeps the draw mode of the previous load, which release leaves alone too.
void BUFFER_GL::finishLoad(bool indexed, const util::INFO_DRAW_MODE* mode) {
    idTexture0.assign(totalSubset, 0);
    useAlpha.assign(totalSubset, 0);
    isIndexBuffer = indexed;
    if (mode) drawMode = *mode;
}

// Can be called repeatedly: names are zeroed or dropped once deleted, so none is deleted twice. A
// set that holds buffers needs its GL context current here.
void BUFFER_GL::release() {
    // Only names this set generated are deleted, and no GL call is made for
    // a set that holds none (a buffer destroyed with no context current).
    if (vboShared[0] != 0 || vboShared[1] != 0 || vboShared[2] != 0) glDeleteBuffers(kSharedStreams, vboShared);
    for (unsigned& name : vboShared) name = 0;
    deleteAll(vboIndex);
    deleteAll(vboVertex);
    deleteAll(vboNormal);
    deleteAll(vboUv);
    indexStart.clear();
    indexCount.clear();
    vertexStart.clear();
    vertexCount.clear();
    idTexture0.clear();
    useAlpha.clear();
    cpuSubsets.clear();
    idTexture1 = 0;
    totalSubset = 0;
    isIndexBuffer = false;
}

}  // namespace zeq
