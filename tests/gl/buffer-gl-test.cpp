// Loading and releasing BUFFER_GL on the real context: what each layout
// creates and how big, arguments that must be refused without a crash or a
// GL error, release keeping the draw mode, and a reload replacing all.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <vector>

#include "core_zeq/buffer-gl.h"
#include "quad-scene.h"

namespace {

using test_support::bufferSize;

using test_support::indexedQuads;
using test_support::kClockwise;
using test_support::PIXEL_BOX;
using test_support::QUAD_MESH;
using test_support::triangleListQuads;

// Each test loads a BUFFER_GL from small quad meshes, then reads its public arrays and asks GL
// about buffer sizes, live names and errors. The two boxes give 8 vertices with indices, or 12 as
// a plain triangle list. An indexed load shares its vertex streams and has one element buffer per
// subset, a list load has separate streams per subset, and a dynamic load has element buffers
// only. For release and reload the order matters: namesOf() must run first, because the object
// forgets its names, and anyNameAlive() then asks GL about the saved ones.
constexpr PIXEL_BOX kBoxA{0, 0, 8, 8}, kBoxB{8, 8, 16, 16};
// The two modes differ in all three fields, so a mode that was only partly copied, or kept when it
// should be replaced, can be told apart.
const util::INFO_DRAW_MODE kLinesMode{GL_LINES, GL_FRONT, GL_CCW};
const util::INFO_DRAW_MODE kStripMode{GL_TRIANGLE_STRIP, GL_FRONT_AND_BACK, GL_CW};


// Every GL name the buffer holds, shared and per subset.
std::vector<unsigned> namesOf(const zeq::BUFFER_GL& buffer) {
    std::vector<unsigned> names(std::begin(buffer.vboShared), std::end(buffer.vboShared));
    for (const auto* list : {&buffer.vboIndex, &buffer.vboVertex, &buffer.vboNormal, &buffer.vboUv})
        names.insert(names.end(), list->begin(), list->end());
    // Name 0 means no buffer. The shared array has a fixed size and holds zeros when unused, so
    // without this step an empty object would seem to hold names.
    names.erase(std::remove(names.begin(), names.end(), 0u), names.end());
    return names;
}

::testing::AssertionResult isEmpty(const zeq::BUFFER_GL& buffer) {
    // Each check returns its own message, so a failure says which part of the state survived. The
    // draw mode is not checked here because release and refused loads keep it.
    if (buffer.isLoadedBuffer() || buffer.totalSubset != 0) return ::testing::AssertionFailure() << "still loaded";
    if (!namesOf(buffer).empty()) return ::testing::AssertionFailure() << "still holds GL names";
    if (buffer.isIndexBuffer || buffer.idTexture1 != 0) return ::testing::AssertionFailure() << "flags kept";
    for (const auto* list : {&buffer.indexStart, &buffer.indexCount, &buffer.vertexStart, &buffer.vertexCount})
        if (!list->empty()) return ::testing::AssertionFailure() << "a start or count array kept";
    if (!buffer.idTexture0.empty() || !buffer.useAlpha.empty())
        return ::testing::AssertionFailure() << "texture arrays kept";
    return ::testing::AssertionSuccess();
}

bool anyNameAlive(const std::vector<unsigned>& names) {
    // glIsBuffer asks the context rather than the object, so it finds buffers that were dropped
    // from the arrays without being deleted. An empty list gives false.
    for (unsigned name : names)
        if (glIsBuffer(name)) return true;
    return false;
}

class BufferGlTest : public test_support::GL_TEST {
protected:
    QUAD_MESH indexed = indexedQuads({kBoxA, kBoxB}, kClockwise, {0, 0, 1});
    QUAD_MESH list = triangleListQuads({kBoxA, kBoxB}, kClockwise, {0, 0, 1});
    // Subset 0 covers elements 0 to 5 and subset 1 covers 6 to 11. They count indices in an
    // indexed or dynamic load and vertices in a list load.
    const int starts[2] = {0, 6};
    const int counts[2] = {6, 6};
};

TEST_F(BufferGlTest, IndexedLoadSharesTheStreamsAndKeepsAnElementBufferPerSubset) {
    zeq::BUFFER_GL buffer;
    const int subsetStarts[2] = {6, 0};  // out of order: each subset uploads its own range
    // Unequal counts make the two element buffers differ in size, so swapped subsets or one shared
    // count would be seen.
    const int subsetCounts[2] = {6, 3};
    ASSERT_TRUE(buffer.loadBuffer(indexed.position.data(), nullptr, indexed.uv.data(), indexed.vertices(),
                                  indexed.index.data(), 2, subsetStarts, subsetCounts, &kLinesMode));
    EXPECT_TRUE(buffer.isIndexBuffer);
    EXPECT_EQ(2u, buffer.totalSubset);
    const GLint vertices = static_cast<GLint>(indexed.vertices());
    // A position or normal is three floats, 12 bytes, and a texture coordinate two floats, 8
    // bytes. The 8 vertices therefore need 96, 96 and 64 bytes.
    EXPECT_EQ(vertices * 12, bufferSize(GL_ARRAY_BUFFER, buffer.vboShared[0]));
    EXPECT_EQ(vertices * 12, bufferSize(GL_ARRAY_BUFFER, buffer.vboShared[1])) << "missing normals stored as zeros";
    EXPECT_EQ(vertices * 8, bufferSize(GL_ARRAY_BUFFER, buffer.vboShared[2]));
    ASSERT_EQ(2u, buffer.vboIndex.size());
    // Indices are unsigned shorts of 2 bytes, so the subsets take 12 and 6 bytes.
    EXPECT_EQ(6 * 2, bufferSize(GL_ELEMENT_ARRAY_BUFFER, buffer.vboIndex[0]));
    EXPECT_EQ(3 * 2, bufferSize(GL_ELEMENT_ARRAY_BUFFER, buffer.vboIndex[1]));
    EXPECT_EQ(std::vector<int>(subsetStarts, subsetStarts + 2), buffer.indexStart);
    EXPECT_EQ(std::vector<int>(subsetCounts, subsetCounts + 2), buffer.indexCount);
    EXPECT_TRUE(buffer.vboVertex.empty());
    // The texture and alpha arrays get one zero entry per subset, ready for the caller to fill in
    // by subset number.
    EXPECT_EQ(std::vector<unsigned>(2, 0), buffer.idTexture0);
    EXPECT_EQ(std::vector<unsigned char>(2, 0), buffer.useAlpha);
    EXPECT_EQ(kLinesMode.modeDraw, buffer.drawMode.modeDraw);
    EXPECT_EQ(kLinesMode.modeCullFace, buffer.drawMode.modeCullFace);
    EXPECT_EQ(kLinesMode.modeFrontFace, buffer.drawMode.modeFrontFace);
    // Starting at -1 keeps a query that wrote nothing from passing as 0. The load must unbind both
    // targets, since a binding left behind would change how later GL calls read their pointers and
    // offsets.
    GLint arrayBinding = -1, elementBinding = -1;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBinding);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBinding);
    EXPECT_EQ(0, arrayBinding);
    EXPECT_EQ(0, elementBinding);
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

TEST_F(BufferGlTest, TriangleListLoadKeepsStreamsPerSubsetSizedByTheirCounts) {
    zeq::BUFFER_GL buffer;
    // The split is uneven, 9 and 3 vertices, so each stream must be sized by its own count: 108
    // and 36 bytes for positions and normals.
    const int subsetStarts[2] = {0, 9};
    const int subsetCounts[2] = {9, 3};
    ASSERT_TRUE(buffer.loadBuffer(list.position.data(), list.normal.data(), nullptr, list.vertices(), 2,
                                  subsetStarts, subsetCounts, nullptr));
    EXPECT_FALSE(buffer.isIndexBuffer);
    ASSERT_EQ(2u, buffer.vboVertex.size());
    for (unsigned i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(subsetCounts[i] * 12, bufferSize(GL_ARRAY_BUFFER, buffer.vboVertex[i]));
        EXPECT_EQ(subsetCounts[i] * 12, bufferSize(GL_ARRAY_BUFFER, buffer.vboNormal[i]));
        // Missing texture coordinates are treated differently from the missing normals of the
        // indexed load: no zero-filled buffer is made and the name stays 0.
        EXPECT_EQ(0u, buffer.vboUv[i]) << "no texture coordinates, no buffer";
    }
    EXPECT_EQ(std::vector<int>(subsetStarts, subsetStarts + 2), buffer.vertexStart);
    EXPECT_EQ(std::vector<int>(subsetCounts, subsetCounts + 2), buffer.vertexCount);
    for (unsigned name : buffer.vboShared) EXPECT_EQ(0u, name);
    EXPECT_TRUE(buffer.vboIndex.empty());
    EXPECT_EQ(2u, buffer.idTexture0.size());
    // With no mode passed, a fresh buffer keeps what a default-constructed INFO_DRAW_MODE holds.
    const util::INFO_DRAW_MODE defaults;
    EXPECT_EQ(defaults.modeDraw, buffer.drawMode.modeDraw);
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

TEST_F(BufferGlTest, DynamicLoadKeepsOnlyElementBuffers) {
    zeq::BUFFER_GL buffer;
    // This load takes neither vertex data nor a vertex count, so the shared stream names must stay
    // 0.
    ASSERT_TRUE(buffer.loadBufferDynamic(indexed.index.data(), 2, starts, counts, &kStripMode));
    EXPECT_TRUE(buffer.isIndexBuffer);
    EXPECT_EQ(2u, buffer.vboIndex.size());
    EXPECT_EQ(6 * 2, bufferSize(GL_ELEMENT_ARRAY_BUFFER, buffer.vboIndex[1]));
    for (unsigned name : buffer.vboShared) EXPECT_EQ(0u, name);
    EXPECT_EQ(kStripMode.modeDraw, buffer.drawMode.modeDraw);
}

// Each case is a load that must fail. It runs on a loaded buffer, so it
// also shows the failure leaves the buffer empty rather than half replaced.
TEST_F(BufferGlTest, RefusedLoadsLeaveTheBufferEmptyWithoutGlErrors) {
    using LOAD = std::function<bool(zeq::BUFFER_GL&)>;
    const zeq::VEC3* v = indexed.position.data();
    const zeq::VEC3* n = indexed.normal.data();
    const zeq::VEC2* uv = indexed.uv.data();
    const unsigned short* ix = indexed.index.data();
    const unsigned nv = indexed.vertices();
    const zeq::VEC3* lv = list.position.data();
    const unsigned nl = list.vertices();
    const unsigned short beyond[6] = {0, 1, 2, 2, 1, 8};  // 8 vertices: index 8 is one past the end
    // 65535 is the largest unsigned short. If the number of vertices needed were worked out in 16
    // bits, 65535 + 1 would wrap to 0 and the load would be accepted.
    const unsigned short farBeyond[3] = {0, 1, 65535};
    // Serves as starts in some rows and as counts in others. Only the first entry is bad, so one
    // invalid subset has to refuse the whole load.
    const int negative[2] = {-1, 6};
    // INT_MAX as a start plus a count of 6 does not fit in an int, and neither does a start of 6
    // plus a count of INT_MAX. A range check that added them as ints would overflow and could let
    // the subset through.
    const int bigStart[2] = {INT_MAX, 0};
    const int bigCount[2] = {6, INT_MAX};
    const int pastEnd[2] = {0, 7};    // subset 1: vertices 7 to 12 of 12
    const int atEnd[2] = {0, 12};     // subset 1 starts at the vertex count
    struct CASE {
        const char* what;
        LOAD load;
    };
    // The lambdas capture the arrays and pointers above by reference, which holds because they are
    // run inside this same test. Each row spoils one argument of an otherwise valid call, so the
    // refusal can be traced to it.
    const CASE cases[] = {
        {"indexed: no positions", [&](auto& b) { return b.loadBuffer(nullptr, n, uv, nv, ix, 2, starts, counts, nullptr); }},
        {"indexed: no indices", [&](auto& b) { return b.loadBuffer(v, n, uv, nv, nullptr, 2, starts, counts, nullptr); }},
        {"indexed: no starts", [&](auto& b) { return b.loadBuffer(v, n, uv, nv, ix, 2, nullptr, counts, nullptr); }},
        {"indexed: no counts", [&](auto& b) { return b.loadBuffer(v, n, uv, nv, ix, 2, starts, nullptr, nullptr); }},
        {"indexed: no vertices", [&](auto& b) { return b.loadBuffer(v, n, uv, 0, ix, 2, starts, counts, nullptr); }},
        {"indexed: no subsets", [&](auto& b) { return b.loadBuffer(v, n, uv, nv, ix, 0, starts, counts, nullptr); }},
        {"indexed: index at the vertex count",
         [&](auto& b) { return b.loadBuffer(v, n, uv, nv, beyond, 1, starts, counts, nullptr); }},
        {"indexed: index 65535 of 8 vertices",
         [&](auto& b) {
             // farBeyond has only three indices, so this row needs its own range; the shared
             // counts would read six.
             const int one[1] = {0}, three[1] = {3};
             return b.loadBuffer(v, n, uv, nv, farBeyond, 1, one, three, nullptr);
         }},
        {"indexed: one vertex short",
         [&](auto& b) { return b.loadBuffer(v, n, uv, nv - 1, ix, 2, starts, counts, nullptr); }},
        {"indexed: negative start", [&](auto& b) { return b.loadBuffer(v, n, uv, nv, ix, 2, negative, counts, nullptr); }},
        {"indexed: negative count", [&](auto& b) { return b.loadBuffer(v, n, uv, nv, ix, 2, starts, negative, nullptr); }},
        {"list: no positions", [&](auto& b) { return b.loadBuffer(nullptr, n, uv, nl, 2, starts, counts, nullptr); }},
        {"list: no starts", [&](auto& b) { return b.loadBuffer(lv, n, uv, nl, 2, nullptr, counts, nullptr); }},
        {"list: no counts", [&](auto& b) { return b.loadBuffer(lv, n, uv, nl, 2, starts, nullptr, nullptr); }},
        {"list: no vertices", [&](auto& b) { return b.loadBuffer(lv, n, uv, 0, 2, starts, counts, nullptr); }},
        {"list: no subsets", [&](auto& b) { return b.loadBuffer(lv, n, uv, nl, 0, starts, counts, nullptr); }},
        {"list: negative start", [&](auto& b) { return b.loadBuffer(lv, n, uv, nl, 2, negative, counts, nullptr); }},
        {"list: negative count", [&](auto& b) { return b.loadBuffer(lv, n, uv, nl, 2, starts, negative, nullptr); }},
        {"list: runs past the end", [&](auto& b) { return b.loadBuffer(lv, n, uv, nl, 2, pastEnd, counts, nullptr); }},
        {"list: starts at the end", [&](auto& b) { return b.loadBuffer(lv, n, uv, nl, 2, atEnd, counts, nullptr); }},
        {"list: start near INT_MAX", [&](auto& b) { return b.loadBuffer(lv, n, uv, nl, 2, bigStart, counts, nullptr); }},
        {"list: count near INT_MAX", [&](auto& b) { return b.loadBuffer(lv, n, uv, nl, 2, starts, bigCount, nullptr); }},
        {"dynamic: no indices", [&](auto& b) { return b.loadBufferDynamic(nullptr, 2, starts, counts, nullptr); }},
        {"dynamic: no starts", [&](auto& b) { return b.loadBufferDynamic(ix, 2, nullptr, counts, nullptr); }},
        {"dynamic: no counts", [&](auto& b) { return b.loadBufferDynamic(ix, 2, starts, nullptr, nullptr); }},
        {"dynamic: no subsets", [&](auto& b) { return b.loadBufferDynamic(ix, 0, starts, counts, nullptr); }},
        {"dynamic: negative start", [&](auto& b) { return b.loadBufferDynamic(ix, 2, negative, counts, nullptr); }},
        {"dynamic: negative count", [&](auto& b) { return b.loadBufferDynamic(ix, 2, starts, negative, nullptr); }},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        zeq::BUFFER_GL buffer;
        // Every row starts from a new loaded buffer, so the checks below see real names being
        // deleted and no row depends on the one before.
        ASSERT_TRUE(buffer.loadBuffer(v, n, uv, nv, ix, 2, starts, counts, &kLinesMode));
        // A non-zero marker: isEmpty() can only pass if the refused load resets this field.
        buffer.idTexture1 = 7;
        // Taken before the load, because afterwards the object no longer lists these names.
        const std::vector<unsigned> before = namesOf(buffer);
        EXPECT_FALSE(c.load(buffer));
        EXPECT_TRUE(isEmpty(buffer));
        EXPECT_FALSE(anyNameAlive(before)) << "the previous load's buffers were deleted";
        EXPECT_EQ(kLinesMode.modeDraw, buffer.drawMode.modeDraw) << "a refused load keeps the draw mode";
        // Reading the error in each round ties it to the row named by the trace.
        EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    }
}

// Every index of 8 vertices, 7 being the last, is accepted.
TEST_F(BufferGlTest, IndicesUpToTheLastVertexAreAccepted) {
    // The highest index is 7, so 7 + 1 = 8 vertices are needed, exactly the number passed. It
    // stands in the middle, so looking at the last index alone would not find it.
    const unsigned short lastVertex[3] = {0, 7, 3};
    const int start[1] = {0}, count[1] = {3};
    zeq::BUFFER_GL buffer;
    // Normals and texture coordinates are both null here, and neither is required for an indexed
    // load.
    EXPECT_TRUE(buffer.loadBuffer(indexed.position.data(), nullptr, nullptr, 8, lastVertex, 1, start, count, nullptr));
}

TEST_F(BufferGlTest, ReleaseDeletesEveryBufferAndKeepsTheDrawMode) {
    for (bool isIndexed : {true, false}) {
        SCOPED_TRACE(isIndexed ? "indexed" : "triangle list");
        zeq::BUFFER_GL buffer;
        const bool loaded =
            isIndexed ? buffer.loadBuffer(indexed.position.data(), indexed.normal.data(), indexed.uv.data(),
                                          indexed.vertices(), indexed.index.data(), 2, starts, counts, &kLinesMode)
                      : buffer.loadBuffer(list.position.data(), list.normal.data(), list.uv.data(), list.vertices(),
                                          2, starts, counts, &kLinesMode);
        ASSERT_TRUE(loaded);
        buffer.idTexture1 = 5;
        const std::vector<unsigned> names = namesOf(buffer);
        // An indexed load holds 3 shared streams and 2 element buffers, 5 names; a list load holds
        // 3 streams for each of 2 subsets, 6 names. The exact count shows that no buffer escapes
        // the checks after release.
        ASSERT_EQ(isIndexed ? 3u + 2u : 3u * 2u, names.size());
        // Confirms the names are live beforehand; otherwise finding them dead after release()
        // would prove nothing.
        for (unsigned name : names) ASSERT_TRUE(glIsBuffer(name)) << name;

        buffer.release();

        EXPECT_TRUE(isEmpty(buffer));
        EXPECT_FALSE(anyNameAlive(names));
        EXPECT_EQ(kLinesMode.modeDraw, buffer.drawMode.modeDraw);
        EXPECT_EQ(kLinesMode.modeCullFace, buffer.drawMode.modeCullFace);
        EXPECT_EQ(kLinesMode.modeFrontFace, buffer.drawMode.modeFrontFace);
    }
}

TEST_F(BufferGlTest, SecondLoadReplacesEverythingButADrawModeItDoesNotPass) {
    zeq::BUFFER_GL buffer;
    ASSERT_TRUE(buffer.loadBuffer(indexed.position.data(), indexed.normal.data(), indexed.uv.data(),
                                  indexed.vertices(), indexed.index.data(), 2, starts, counts, &kLinesMode));
    // Puts non-zero values in the fields a caller fills in, so anything carried over into the next
    // load would show up.
    buffer.idTexture0[0] = 11;
    buffer.useAlpha[1] = 1;
    buffer.idTexture1 = 12;
    const std::vector<unsigned> first = namesOf(buffer);

    const int one[1] = {0}, six[1] = {6};
    // Changes layout as well as data: from indexed with two subsets to a list with one, using 6 of
    // the 12 vertices. The null mode is what lets the line mode from the first load remain.
    ASSERT_TRUE(buffer.loadBuffer(list.position.data(), nullptr, nullptr, list.vertices(), 1, one, six, nullptr));

    EXPECT_FALSE(anyNameAlive(first));
    EXPECT_FALSE(buffer.isIndexBuffer);
    EXPECT_EQ(1u, buffer.totalSubset);
    EXPECT_EQ(std::vector<unsigned>{0}, buffer.idTexture0);
    EXPECT_EQ(std::vector<unsigned char>{0}, buffer.useAlpha);
    EXPECT_EQ(0u, buffer.idTexture1);
    // The index arrays belong to the old layout and must be empty, not merely unused, since the
    // new subset count no longer matches their length.
    EXPECT_TRUE(buffer.vboIndex.empty() && buffer.indexStart.empty() && buffer.indexCount.empty());
    EXPECT_EQ(kLinesMode.modeDraw, buffer.drawMode.modeDraw) << "no mode passed: the previous one stays";
    EXPECT_EQ(kLinesMode.modeFrontFace, buffer.drawMode.modeFrontFace);

    // A third load goes from list to dynamic and passes a mode, so this time the draw mode is
    // replaced and the per-subset vertex arrays are emptied.
    ASSERT_TRUE(buffer.loadBufferDynamic(indexed.index.data(), 2, starts, counts, &kStripMode));
    EXPECT_EQ(kStripMode.modeDraw, buffer.drawMode.modeDraw);
    EXPECT_EQ(kStripMode.modeCullFace, buffer.drawMode.modeCullFace);
    EXPECT_TRUE(buffer.vboVertex.empty() && buffer.vertexCount.empty());
}

}  // namespace
