// Geometry and textures for the tests that draw a frame through a SHADER
// and read the pixels back: quads over given pixel boxes (in either
// winding), in the indexed and the triangle-list form the two BUFFER_GL
// layouts take, small textures of known texels, and a projection under
// which the point (x, y, 0) lands on pixel (x, y).
#pragma once

#include <vector>

#include "core_zeq/buffer-gl.h"
#include "core_zeq/math-library.h"
#include "core_zeq/shader.h"
#include "support/gl-fixture.h"

namespace test_support {

// Pixels [x0, x1) x [y0, y1) of framebuffer 0, y up as GL reads them.
struct PIXEL_BOX {
    int x0, y0, x1, y1;
    int centreX() const { return (x0 + x1) / 2; }
    int centreY() const { return (y0 + y1) / 2; }
};

// Corner order of a quad: bottom-left, top-left, bottom-right, top-right.
// Texture coordinates run 0 to 1 from the bottom-left corner.
constexpr int kQuadCorners = 4;
constexpr int kQuadIndices = 6;
using QUAD_ORDER = unsigned short[kQuadIndices];
// The two triangles of a quad, clockwise or counter-clockwise on screen.
constexpr QUAD_ORDER kClockwise = {0, 1, 2, 2, 1, 3};
constexpr QUAD_ORDER kCounterClockwise = {0, 2, 1, 1, 2, 3};

// Vertex streams of one or more quads. Indexed: kQuadCorners vertices per
// quad and kQuadIndices indices per quad. Triangle list: kQuadIndices
// vertices per quad, no indices.
struct QUAD_MESH {
    std::vector<zeq::VEC3> position;
    std::vector<zeq::VEC3> normal;
    std::vector<zeq::VEC2> uv;
    std::vector<unsigned short> index;
    unsigned vertices() const { return static_cast<unsigned>(position.size()); }
};

QUAD_MESH indexedQuads(const std::vector<PIXEL_BOX>& boxes, const QUAD_ORDER& order, zeq::VEC3 normal);
QUAD_MESH triangleListQuads(const std::vector<PIXEL_BOX>& boxes, const QUAD_ORDER& order, zeq::VEC3 normal);

zeq::MATRIX pixelProjection();

// The ways a frame reaches the screen: a static buffer of either layout
// drawn with SHADER::render, or index buffers (or a triangle list) drawn
// with SHADER::renderDynamic from the mesh's own arrays.
enum class LAYOUT { INDEXED, TRIANGLE_LIST, DYNAMIC_INDEXED, DYNAMIC_TRIANGLE_LIST };
const char* layoutName(LAYOUT layout);

// Which of the optional streams the load or the dynamic draw is given.
struct STREAMS {
    bool normal = true;
    bool uv = true;
};

// A buffer loaded with one subset per box, and the arrays it came from.
struct QUAD_FRAME {
    bool load(LAYOUT how, const std::vector<PIXEL_BOX>& boxes, const QUAD_ORDER& order,
              const util::INFO_DRAW_MODE* mode, STREAMS given = {}, zeq::VEC3 normal = {0, 0, 1});
    bool draw(const zeq::SHADER& shader) const;

    LAYOUT layout = LAYOUT::INDEXED;
    STREAMS streams;
    QUAD_MESH mesh;
    zeq::BUFFER_GL buffer;
};

// A GL texture of known texels (bottom row first), nearest filtering,
// clamped; deleted with the object.
class TEST_TEXTURE {
public:
    TEST_TEXTURE(int width, int height, const std::vector<RGBA8>& texels);
    explicit TEST_TEXTURE(RGBA8 solid) : TEST_TEXTURE(1, 1, {solid}) {}
    ~TEST_TEXTURE();
    TEST_TEXTURE(const TEST_TEXTURE&) = delete;
    TEST_TEXTURE& operator=(const TEST_TEXTURE&) = delete;
    unsigned name = 0;
};

constexpr RGBA8 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255},
    kBlack{0, 0, 0, 255}, kCleared{0, 0, 0, 0};
constexpr int kTolerance = 2;

// GL_TEST with the drawing state the engine sets up: face culling on (as
// initGl leaves it), SHADER::mvpMatrix the pixel projection and
// SHADER::modelView the identity.
class DRAW_TEST : public GL_TEST {
protected:
    void SetUp() override;
};

}  // namespace test_support
