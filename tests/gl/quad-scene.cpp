/*
 * Turns pixel boxes into vertex arrays, loads them into a GL buffer in one of four layouts and
 * draws them through a shader. Both mesh builders take their corners from the same helper, so a
 * box gives the same picture in either form. QUAD_FRAME::load picks the builder and the buffer
 * call, and remembers the layout and streams; draw reads them back, so load has to come first.
 * DRAW_TEST::SetUp installs the pixel projection that makes the box coordinates meaningful.
 */
#include "quad-scene.h"

#include <GLES2/gl2.h>


namespace test_support {

namespace {

// The two arrays run in parallel: entry c of each belongs to the same corner, in the order
// kClockwise and kCounterClockwise index.
struct CORNERS {
    zeq::VEC3 position[kQuadCorners];
    zeq::VEC2 uv[kQuadCorners];
};

// Corners lie on pixel edges, not centres. Box {2, 3, 5, 7} gives (2,3), (2,7), (5,3), (5,7),
// which encloses the centres 2.5 to 4.5 across and 3.5 to 6.5 up, so columns 2 to 4 and rows 3 to
// 6 are filled.
CORNERS cornersOf(const PIXEL_BOX& box) {
    const float x0 = static_cast<float>(box.x0), y0 = static_cast<float>(box.y0);
    const float x1 = static_cast<float>(box.x1), y1 = static_cast<float>(box.y1);
    return CORNERS{{{x0, y0, 0}, {x0, y1, 0}, {x1, y0, 0}, {x1, y1, 0}}, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}};
}

}  // namespace

QUAD_MESH indexedQuads(const std::vector<PIXEL_BOX>& boxes, const QUAD_ORDER& order, zeq::VEC3 normal) {
    QUAD_MESH mesh;
    for (const PIXEL_BOX& box : boxes) {
        // Taken before this box's corners are appended, so it is the number of its first vertex.
        // For the second box it is 4, and kClockwise becomes 4, 5, 6, 6, 5, 7. Being 16 bits wide,
        // it can address at most 65536 vertices, or 16384 boxes.
        const auto first = static_cast<unsigned short>(mesh.position.size());
        const CORNERS corners = cornersOf(box);
        for (int c = 0; c < kQuadCorners; ++c) {
            mesh.position.push_back(corners.position[c]);
            mesh.normal.push_back(normal);
            mesh.uv.push_back(corners.uv[c]);
        }
        for (unsigned short i : order) mesh.index.push_back(static_cast<unsigned short>(first + i));
    }
    return mesh;
}

QUAD_MESH triangleListQuads(const std::vector<PIXEL_BOX>& boxes, const QUAD_ORDER& order, zeq::VEC3 normal) {
    QUAD_MESH mesh;
    for (const PIXEL_BOX& box : boxes) {
        const CORNERS corners = cornersOf(box);
        // Corners are written out in drawing order, so the two on the shared diagonal appear twice
        // and index stays empty.
        for (unsigned short i : order) {
            mesh.position.push_back(corners.position[i]);
            mesh.normal.push_back(normal);
            mesh.uv.push_back(corners.uv[i]);
        }
    }
    return mesh;
}

zeq::MATRIX pixelProjection() {
    zeq::MATRIX projection;
    // Bottom is 0 and top is the surface height, which keeps y pointing up as glReadPixels counts
    // rows. The surface size is read at each call, so a GL surface must exist by then.
    zeq::MatrixOrthoOffCenterLH(&projection, 0, static_cast<float>(glSurfaceWidth()), 0,
                                static_cast<float>(glSurfaceHeight()), -1, 1);
    return projection;
}

const char* layoutName(LAYOUT layout) {
    switch (layout) {
        case LAYOUT::INDEXED: return "indexed";
        case LAYOUT::TRIANGLE_LIST: return "triangle list";
        case LAYOUT::DYNAMIC_INDEXED: return "dynamic indexed";
        case LAYOUT::DYNAMIC_TRIANGLE_LIST: return "dynamic triangle list";
    }
    // Reached only by a value outside the enumeration.
    return "?";
}

bool QUAD_FRAME::load(LAYOUT how, const std::vector<PIXEL_BOX>& boxes, const QUAD_ORDER& order,
                      const util::INFO_DRAW_MODE* mode, STREAMS given, zeq::VEC3 normal) {
    layout = how;
    streams = given;
    const bool indexed = how == LAYOUT::INDEXED || how == LAYOUT::DYNAMIC_INDEXED;
    mesh = indexed ? indexedQuads(boxes, order, normal) : triangleListQuads(boxes, order, normal);
    // One subset per quad: kQuadIndices indices or triangle-list vertices each.
    std::vector<int> starts, counts;
    for (size_t i = 0; i < boxes.size(); ++i) {
        // The same start works for both forms, because a quad takes six indices or six vertices:
        // three boxes start at 0, 6 and 12.
        starts.push_back(static_cast<int>(i) * kQuadIndices);
        counts.push_back(kQuadIndices);
    }
    const auto subsets = static_cast<unsigned>(boxes.size());
    // A null pointer stands for a stream that is left out; the mesh still holds its values.
    const zeq::VEC3* normals = given.normal ? mesh.normal.data() : nullptr;
    const zeq::VEC2* uvs = given.uv ? mesh.uv.data() : nullptr;
    switch (how) {
        case LAYOUT::INDEXED:
            return buffer.loadBuffer(mesh.position.data(), normals, uvs, mesh.vertices(), mesh.index.data(),
                                     subsets, starts.data(), counts.data(), mode);
        case LAYOUT::TRIANGLE_LIST:
        // Loaded just like the static triangle list; the two differ in draw, which passes the
        // mesh's arrays for the dynamic one.
        case LAYOUT::DYNAMIC_TRIANGLE_LIST:
            return buffer.loadBuffer(mesh.position.data(), normals, uvs, mesh.vertices(), subsets, starts.data(),
                                     counts.data(), mode);
        case LAYOUT::DYNAMIC_INDEXED:
            // Only indices go in here. Positions, normals and texture coordinates are handed over
            // by draw, so mesh must stay unchanged between the two calls.
            return buffer.loadBufferDynamic(mesh.index.data(), subsets, starts.data(), counts.data(), mode);
    }
    return false;
}

bool QUAD_FRAME::draw(const zeq::SHADER& shader) const {
    if (layout == LAYOUT::INDEXED || layout == LAYOUT::TRIANGLE_LIST) return shader.render(&buffer);
    return shader.renderDynamic(&buffer, mesh.position.data(), streams.normal ? mesh.normal.data() : nullptr,
                                streams.uv ? mesh.uv.data() : nullptr);
}

TEST_TEXTURE::TEST_TEXTURE(int width, int height, const std::vector<RGBA8>& texels) {
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    // The default minifying filter expects mipmaps, and with level 0 alone the texture would be
    // incomplete and sample as black. Nearest filtering also returns texel values unmixed.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // OpenGL ES 2.0 requires clamping for sizes that are not powers of two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Needs the context that created the name to be current still.
TEST_TEXTURE::~TEST_TEXTURE() { glDeleteTextures(1, &name); }

void DRAW_TEST::SetUp() {
    GL_TEST::SetUp();
    // A fatal assertion in the base SetUp ends only that function, so this check stops GL calls
    // from running without a working fixture.
    if (HasFatalFailure()) return;
    glEnable(GL_CULL_FACE);
    // These matrices are static members shared by the shaders, so they are set again before each
    // test rather than inherited from the previous one.
    zeq::SHADER::mvpMatrix = pixelProjection();
    zeq::MatrixIdentity(&zeq::SHADER::modelView);
}

}  // namespace test_support
