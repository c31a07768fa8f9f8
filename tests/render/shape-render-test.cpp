// Shapes drawn by the main loop on the real GL context: circles, rectangles
// and triangles filled and outlined where their geometry says, dynamic
// geometry changing between frames and stopping for good when its callback
// resizes an array or writes an index past the vertices, bad input drawing
// nothing, and the same pixels after a real loss of the context.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "render-fixture.h"
#include "core_zeq/mesh-zeq.h"
#include "core_zeq/physics.h"
#include "core_zeq/texture.h"
#include "render/shape.h"
#include "support/log-capture.h"

namespace {

using render_test::PIXEL;
using test_support::RGBA8;

constexpr float kPi = 3.14159265358979f;
constexpr unsigned kLineLoop = 0x0002;  // GL_LINE_LOOP
// Off the pixel grid by a quarter, so no edge runs exactly along pixel boundaries.
constexpr float kCentreX = 0.25f, kCentreY = 0.25f;

// What is lit in a picture: how many pixels and the box around them.
struct LIT {
    int count = 0;
    // The box starts inside out, so the first lit pixel replaces all four bounds. With nothing lit
    // it stays that way, so check `count` before trusting the bounds.
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
};

// `loadForm` and `outlineOf` both branch on this. A new form needs a case in each: `outlineOf`
// treats whatever is not a rectangle or triangle as a circle, and `loadForm` would return false.
enum class FORM { CIRCLE, RECTANGLE, TRIANGLE };

// The label serves as asset name, test name suffix and failure text, so it has to be unique and
// hold only letters, digits and underscores.
struct FILLED_CASE {
    const char* label;
    FORM form;
    float width, height;
    int triangles;
    // In world units, compared directly with pixel counts, which holds because one unit of the 2D
    // world covers about one pixel. The tolerances scale with the perimeter: the filled circle may
    // miss its 1254.6 by 125.6 / 4 = 31.4 pixels.
    float area, perimeter;
};

// GoogleTest prints parameters through this operator, so a failure shows the label and not the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& out, const FILLED_CASE& c) { return out << c.label; }

// The measurements look at the whole surface, so a test that measures one shape must have nothing
// else visible. Shapes made earlier in the same test have to be stopped or hidden first.
class ShapeRenderTest : public render_test::RENDER_TEST {
protected:
    // Returns the shape still unloaded. One of the load calls must succeed before `setColor` can,
    // since a shape without an asset refuses a colour.
    zeq::SHAPE_MESH* shapeAt(float x, float y) {
        zeq::SHAPE_MESH* shape = make<zeq::SHAPE_MESH>(false, false);
        shape->position = zeq::VEC3(x, y, 1);
        return shape;
    }
    static std::vector<RGBA8> picture() {
        return test_support::readSurface();
    }
    // Scans the surface after a frame and grows the box around each pixel that is not black. Alpha
    // is ignored, so a shape drawn in pure black would count as unlit.
    static LIT lit() {
        LIT result;
        const std::vector<RGBA8> pixels = picture();
        const int width = test_support::glSurfaceWidth();
        for (size_t i = 0; i < pixels.size(); ++i) {
            if (pixels[i].r == 0 && pixels[i].g == 0 && pixels[i].b == 0) continue;
            // Pixels are stored row by row from the bottom: with a surface 100 wide, pixel 250 is
            // column 50 of row 2.
            const int x = static_cast<int>(i) % width, y = static_cast<int>(i) / width;
            ++result.count;
            result.minX = std::min(result.minX, x);
            result.maxX = std::max(result.maxX, x);
            result.minY = std::min(result.minY, y);
            result.maxY = std::max(result.maxY, y);
        }
        return result;
    }
    // Looks at the single pixel containing the point. Near an edge the answer depends on rounding,
    // so callers stay about a unit away from edges.
    bool litAt(float x, float y) {
        const PIXEL p = pixelOf2d(x, y);
        const RGBA8 pixel = test_support::readPixel(p.x, p.y);
        return pixel.r != 0 || pixel.g != 0 || pixel.b != 0;
    }
    // The first and last pixel column (or row) whose centre lies within [low, high] of the 2D world.
    void expectSpan(int first, int last, float low, float high, bool columns) {
        // Only one axis is compared, so the other coordinate is simply held at the shape's centre.
        const PIXEL a = columns ? pixelOf2d(low, kCentreY) : pixelOf2d(kCentreX, low);
        const PIXEL b = columns ? pixelOf2d(high, kCentreY) : pixelOf2d(kCentreX, high);
        EXPECT_NEAR(columns ? a.x : a.y, first, 1) << (columns ? "left" : "bottom") << " edge";
        EXPECT_NEAR(columns ? b.x : b.y, last, 1) << (columns ? "right" : "top") << " edge";
    }
    // Works only for a shape placed at (`kCentreX`, `kCentreY`). A half width of 15 gives the span
    // -14.75 to 15.25, and each end may be one pixel off.
    void expectBox(const LIT& l, float halfWidth, float halfHeight) {
        expectSpan(l.minX, l.maxX, kCentreX - halfWidth, kCentreX + halfWidth, true);
        expectSpan(l.minY, l.maxY, kCentreY - halfHeight, kCentreY + halfHeight, false);
    }
    static bool loadForm(zeq::SHAPE_MESH* shape, const FILLED_CASE& c, bool dynamic = false) {
        switch (c.form) {
            case FORM::CIRCLE:
                return shape->loadCircle(c.label, c.width, c.height, dynamic, c.triangles);
            case FORM::RECTANGLE:
                return shape->loadRectangle(c.label, c.width, c.height, dynamic, c.triangles);
            case FORM::TRIANGLE:
                return shape->loadTriangle(c.label, c.width, c.height, dynamic, c.triangles);
        }
        // Reached only when `form` holds a value outside the enumerators.
        return false;
    }
    // The outline of a case as 2D points, for a line loop.
    static std::vector<float> outlineOf(const FILLED_CASE& c) {
        const float a = c.width / 2, b = c.height / 2;
        // The corners follow the perimeter, because a line loop joins neighbours in the list and
        // then the last point to the first. Swapping two of them would draw diagonals through the
        // inside.
        if (c.form == FORM::RECTANGLE) return {-a, -b, -a, b, a, b, a, -b};
        if (c.form == FORM::TRIANGLE) return {-a, -b, 0, b, a, -b};
        std::vector<float> rim;
        for (int i = 0; i < c.triangles; ++i) {
            // Sine gives x and cosine gives y, so the rim starts at the top and runs clockwise: i
            // = 0 is (0, b), a quarter turn later it is (a, 0). The first point is not repeated,
            // since the loop closes itself.
            const float angle = 2 * kPi * static_cast<float>(i) / static_cast<float>(c.triangles);
            rim.push_back(a * std::sin(angle));
            rim.push_back(b * std::cos(angle));
        }
        return rim;
    }
};

// The perimeters follow from the sizes: 2 * (30 + 20) = 100 for the rectangle, and 40 + 2 *
// sqrt(20^2 + 30^2) = 112.1 for the triangle. The areas are 30 * 20 and 40 * 30 / 2, both 600.
// Changing a size means recomputing both numbers.
const FILLED_CASE kFilledCases[] = {
    // A 64-gon of radius 20: 32 r^2 sin(2 pi / 64).
    {"circle", FORM::CIRCLE, 40, 40, 64, 1254.6f, 125.6f},
    {"rectangle", FORM::RECTANGLE, 30, 20, 6, 600, 100},
    {"triangle", FORM::TRIANGLE, 40, 30, 3, 600, 112.1f},
};

class ShapeFilledTest : public ShapeRenderTest, public ::testing::WithParamInterface<FILLED_CASE> {};

// Three checks complement each other: the count catches holes and missing triangles, the box
// catches a wrong size or position, and the centre pixel catches a wrong colour.
TEST_P(ShapeFilledTest, FilledShapeCoversItsAreaWithinAPixelOfItsEdges) {
    const FILLED_CASE& c = GetParam();
    zeq::SHAPE_MESH* shape = shapeAt(kCentreX, kCentreY);
    ASSERT_TRUE(loadForm(shape, c));
    ASSERT_TRUE(shape->setColor(1, 0, 0, 1));
    frame();
    const LIT l = lit();
    // Pixels are lit by their centres: only the edge pixels may go either way.
    EXPECT_NEAR(c.area, l.count, c.perimeter / 4);
    expectBox(l, c.width / 2, c.height / 2);
    EXPECT_TRUE(litAt(kCentreX, kCentreY));
    // The middle of the measured box is inside all three forms. Even the triangle is still 20
    // units wide at half its height.
    const RGBA8 centre = test_support::readPixel((l.minX + l.maxX) / 2, (l.minY + l.maxY) / 2);
    EXPECT_TRUE(test_support::pixelNear(centre, RGBA8{255, 0, 0, 255}, render_test::kTolerance));
}

TEST_P(ShapeFilledTest, OutlinedShapeLightsItsEdgesAndNotItsInside) {
    const FILLED_CASE& c = GetParam();
    // `AUTO_VERTEX` takes a bare pointer into this vector, so it must stay alive and keep its size
    // until `load` has returned.
    std::vector<float> outline = outlineOf(c);
    zeq::AUTO_VERTEX vertex;
    vertex.vertex = outline.data();
    // Counts floats, not points: the rectangle's four 2D corners give 8.
    vertex.totalVertexFloat = static_cast<unsigned>(outline.size());
    util::INFO_DRAW_MODE mode;
    mode.modeDraw = kLineLoop;
    zeq::SHAPE_MESH* shape = shapeAt(kCentreX, kCentreY);
    // A name identifies an asset, so the suffix keeps the outline apart from the filled shape that
    // is loaded under the plain label.
    ASSERT_TRUE(shape->load((std::string(c.label) + "-outline").c_str(), &vertex, &mode));
    ASSERT_TRUE(shape->setColor(0, 1, 0, 1));
    frame();
    // For the rectangle the count has to fall between 84 and 116 pixels, while the filled form
    // lights about 600, so a shape drawn filled by mistake fails on the count as well as at the
    // centre.
    const LIT l = lit();
    // A one-pixel line lights about one pixel per unit of length.
    EXPECT_NEAR(c.perimeter, l.count, c.perimeter / 6);
    expectBox(l, c.width / 2, c.height / 2);
    EXPECT_FALSE(litAt(kCentreX, kCentreY)) << "the inside stays dark";
}

INSTANTIATE_TEST_SUITE_P(Forms, ShapeFilledTest, ::testing::ValuesIn(kFilledCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Probes four points around each corner, which the lit box cannot do: a shape with a corner cut
// off or sheared can still have the right bounds.
TEST_F(ShapeRenderTest, RectangleCornersAreItsOwn) {
    const float halfWidth = 12, halfHeight = 8;
    zeq::SHAPE_MESH* shape = shapeAt(kCentreX, kCentreY);
    ASSERT_TRUE(shape->loadRectangle("corners", 2 * halfWidth, 2 * halfHeight, false, 2));
    ASSERT_TRUE(shape->setColor(1, 1, 1, 1));
    frame();
    const float inside = 1, outside = 1;
    for (const float sx : {-1.0f, 1.0f}) {
        for (const float sy : {-1.0f, 1.0f}) {
            // The signs choose the corner and also the direction of the probes. For sx = -1, sy =
            // 1 the corner is (-11.75, 8.25), the inside probe (-10.75, 7.25) and the outside one
            // (-12.75, 9.25).
            const float x = kCentreX + sx * halfWidth, y = kCentreY + sy * halfHeight;
            EXPECT_TRUE(litAt(x - sx * inside, y - sy * inside)) << "inside corner " << sx << "," << sy;
            EXPECT_FALSE(litAt(x + sx * outside, y + sy * outside)) << "outside corner " << sx << "," << sy;
            EXPECT_FALSE(litAt(x + sx * outside, y - sy * inside)) << "beside corner " << sx << "," << sy;
            EXPECT_FALSE(litAt(x - sx * inside, y + sy * outside)) << "above corner " << sx << "," << sy;
        }
    }
}

TEST_F(ShapeRenderTest, BuiltInShapeStartsInItsOwnColourWithAPhysicsBound) {
    zeq::SHAPE_MESH* shape = shapeAt(kCentreX, kCentreY);
    // A height of zero is accepted when the width is positive. The circle still lights its centre,
    // and its sphere has half the width as radius, 5.
    ASSERT_TRUE(shape->loadCircle("first", 10, 0, false, 8));
    EXPECT_STREQ("circle", shape->getNameAnimation());
    EXPECT_STREQ("first", shape->getFileName());
    // Loaded once: a later load keeps the asset and adds nothing.
    zeq::MESH_ZEQ* asset = shape->getMesh();
    // True here means that the shape has an asset, not that these arguments were used.
    EXPECT_TRUE(shape->loadRectangle("other", 4, 4, false, 2));
    EXPECT_EQ(asset, shape->getMesh());
    EXPECT_EQ(1u, shape->getTotalAnimation());
    frame();
    const RGBA8 centre = test_support::readPixel(pixelOf2d(kCentreX, kCentreY).x, pixelOf2d(kCentreX, kCentreY).y);
    // Magenta at 0.7 alpha, however the solid texture and blending premultiply it.
    EXPECT_EQ(0, centre.g) << centre;
    EXPECT_NEAR(centre.r, centre.b, 1) << centre;
    // One multiplication by alpha leaves about 0.7 * 255 = 178, two leave about 125, so the limit
    // of 100 accepts either.
    EXPECT_GT(centre.r, 100) << centre;
    EXPECT_LT(centre.a, 255) << "translucent: " << centre;
    ASSERT_EQ(1u, shape->getInfoPhysics()->lsSphere.size());
    EXPECT_FLOAT_EQ(5, shape->getInfoPhysics()->lsSphere[0]->ray);

    // The same name is the same asset, whatever the sizes; its sphere follows the new ones.
    zeq::SHAPE_MESH* second = shapeAt(kCentreX, kCentreY);
    ASSERT_TRUE(second->loadCircle("first", 30, 30, false, 4));
    EXPECT_EQ(shape->getMesh(), second->getMesh());
    EXPECT_FLOAT_EQ(15, second->getInfoPhysics()->lsSphere[0]->ray);
}

// Reads the colour back through the name of the texture that `setColor` puts on the mesh. The
// bytes are packed as alpha, red, green, blue in lower-case hex.
TEST_F(ShapeRenderTest, ColourNamesPackTheBytesWithoutLeadingZeros) {
    zeq::SHAPE_MESH* shape = shapeAt(kCentreX, kCentreY);
    ASSERT_TRUE(shape->loadRectangle("coloured", 10, 10, false, 2));
    struct CASE {
        float r, g, b, a;
        const char* name;
    };
    // The second case rounds 127.5 up to 0x80 and drops the zero bytes before it. The third clamps
    // 2 to ff and -1 to 00, and rounds 0.7 * 255 = 178.5 to b3.
    for (const CASE& c : {CASE{1, 0, 0, 1, "#ffff0000"}, CASE{0, 0, 0.5f, 0, "#80"}, CASE{2, -1, 1, 0.7f, "#b3ff00ff"}}) {
        ASSERT_TRUE(shape->setColor(c.r, c.g, c.b, c.a));
        EXPECT_EQ(c.name, shape->getMesh()->getTexture(0, 0)->fileName);
    }
}

TEST_F(ShapeRenderTest, DynamicShapeChangesBetweenFrames) {
    zeq::SHAPE_MESH* shape = shapeAt(kCentreX, kCentreY);
    ASSERT_TRUE(shape->loadRectangle("dynamic", 30, 20, true, 4));
    // A strip of four triangles has six vertices, each with three floats, even though the shape is
    // 2D.
    ASSERT_EQ(3u * 6, shape->vertexDynamic.size());
    ASSERT_TRUE(shape->setColor(1, 1, 0, 1));
    bool squeeze = false;
    // The callback runs inside `frame()` and edits the arrays in place. It holds `squeeze` by
    // reference, so frames may be drawn only while that variable is in scope.
    shape->onUpdateDynamic = [&](zeq::SHAPE_MESH*, std::vector<float>* vertex, std::vector<float>*,
                                 std::vector<float>*, std::vector<unsigned short>*) {
        if (!squeeze) return;
        // Steps over whole vertices to touch only x, which keeps the array's size unchanged as the
        // shape requires.
        for (size_t i = 0; i < vertex->size(); i += 3) (*vertex)[i] /= 2;
        // Limits the halving to one call, so the half width ends at 7.5 and not at 3.75, however
        // often the callback runs.
        squeeze = false;
    };
    frame();
    const LIT wide = lit();
    expectBox(wide, 15, 10);
    squeeze = true;
    frame();
    const LIT narrow = lit();
    expectBox(narrow, 7.5f, 10);
    // Half of 30 wide by 20 high leaves 15 * 20 = 300.
    EXPECT_NEAR(300, narrow.count, 20);
}

TEST_F(ShapeRenderTest, ResizingADynamicArrayStopsTheShapeForGood) {
    struct CASE {
        // Also completes the expected log messages, so it has to be the exact word the shape logs
        // for that array.
        const char* array;
        std::function<void(std::vector<float>*, std::vector<float>*, std::vector<float>*)> resize;
    };
    const CASE cases[] = {
        {"vertex", [](std::vector<float>* v, std::vector<float>*, std::vector<float>*) { v->push_back(0); }},
        {"normal", [](std::vector<float>*, std::vector<float>* n, std::vector<float>*) { n->pop_back(); }},
        {"uv", [](std::vector<float>*, std::vector<float>*, std::vector<float>* uv) { uv->push_back(0); }},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.array);
        // The shapes of earlier rounds remain in the scene but have stopped by then, so `lit()`
        // measures only this one.
        zeq::SHAPE_MESH* shape = shapeAt(kCentreX, kCentreY);
        ASSERT_TRUE(shape->loadTriangle((std::string("resized-") + c.array).c_str(), 20, 20, true, 2));
        int calls = 0;
        // `calls` and `c` are captured by reference and end with this round, while the shape lives
        // on. That works because a stopped shape no longer calls back, which the count of 2 below
        // confirms.
        shape->onUpdateDynamic = [&](zeq::SHAPE_MESH*, std::vector<float>* v, std::vector<float>* n,
                                     std::vector<float>* uv, std::vector<unsigned short>*) {
            ++calls;
            // The first call leaves the arrays alone, so the frame before the resize proves that
            // the shape was drawing.
            if (calls == 2) c.resize(v, n, uv);
        };
        frame();
        EXPECT_GT(lit().count, 0);
        // Starts after the good frame, so the two lines counted below come from the refused one.
        test_support::LOG_CAPTURE log;
        frame();
        EXPECT_EQ(0, lit().count) << "the resized frame is refused";
        EXPECT_EQ(1u, log.count(std::string("Size of dynamic ") + c.array + " changed detected. Aborting..."));
        EXPECT_EQ(1u, log.count(std::string("Resizing the ") + c.array + " is not allowed."));
        // Must be an assertion that ends the test, as the next line indexes into the list.
        ASSERT_EQ(2u, log.lines().size());
        EXPECT_EQ("ERROR", log.lines()[0].tag);
        frame();
        EXPECT_EQ(0, lit().count);
        EXPECT_FALSE(shape->isLoaded());
        EXPECT_EQ(2, calls) << "no callback once stopped";
        EXPECT_FALSE(shape->onRestoreDevice()) << "nothing comes back";
    }
}

TEST_F(ShapeRenderTest, DynamicIndexPastTheVerticesStopsTheShape) {
    zeq::SHAPE_MESH* shape = shapeAt(kCentreX, kCentreY);
    // The loader takes ownership of the index array, hence a `unique_ptr` that is moved in. Its
    // length travels separately, as the 3 after the float count 6.
    std::unique_ptr<unsigned short[]> index(new unsigned short[3]{0, 1, 2});
    ASSERT_TRUE(shape->loadIndexedDynamic("user-dynamic", {-10, -10, 0, 10, 10, -10}, {}, {}, std::move(index), 6, 3,
                                          nullptr));
    ASSERT_TRUE(shape->setColor(0, 0, 1, 1));
    EXPECT_STREQ("unic-anim", shape->getNameAnimation());
    bool spoil = false;
    shape->onUpdateDynamic = [&](zeq::SHAPE_MESH*, std::vector<float>*, std::vector<float>*, std::vector<float>*,
                                 std::vector<unsigned short>* i) {
        // Three vertices allow indices 0 to 2, so 3 is the smallest bad value. The message names
        // the value first and then its position, "3 at 1".
        if (spoil) (*i)[1] = 3;
    };
    frame();
    // The triangle has base 20 and height 20, an area of 200, so 150 leaves room for its edges.
    EXPECT_GT(lit().count, 150);
    spoil = true;
    test_support::LOG_CAPTURE log;
    frame();
    EXPECT_EQ(0, lit().count);
    EXPECT_EQ(1u, log.count("Dynamic index 3 at 1 is past the 3 vertices. Aborting..."));
    EXPECT_FALSE(shape->isLoaded());
}

TEST_F(ShapeRenderTest, ResizingTheIndexArrayStopsTheShape) {
    zeq::SHAPE_MESH* shape = shapeAt(kCentreX, kCentreY);
    ASSERT_TRUE(shape->loadCircle("index-resized", 20, 20, true, 8));
    // A circle of 8 triangles has 24 indices. The three that remain still form a valid triangle,
    // so what gets refused is the change of size and not a bad index. It happens in the first
    // call, so no frame is ever drawn.
    shape->onUpdateDynamic = [](zeq::SHAPE_MESH*, std::vector<float>*, std::vector<float>*, std::vector<float>*,
                                std::vector<unsigned short>* i) { i->resize(3); };
    test_support::LOG_CAPTURE log;
    frame();
    EXPECT_EQ(0, lit().count);
    EXPECT_EQ(1u, log.count("Size of dynamic index changed detected. Aborting..."));
    EXPECT_EQ(1u, log.count("Resizing the index is not allowed."));
}

TEST_F(ShapeRenderTest, UserGeometryIndexedAndNotDrawsItsTriangles) {
    // A 2D square of two triangles, given once as six vertices and once indexed.
    std::vector<float> list = {-10, -10, -10, 10, 10, -10, 10, -10, -10, 10, 10, 10};
    // The corners are lower left, upper left, lower right and upper right. The index list shares
    // the diagonal between corners 1 and 2, which reproduces the six vertices of `list`.
    std::vector<float> corners = {-10, -10, -10, 10, 10, -10, 10, 10};
    std::vector<unsigned short> index = {0, 1, 2, 2, 1, 3};
    zeq::AUTO_VERTEX plain;
    plain.vertex = list.data();
    plain.totalVertexFloat = static_cast<unsigned>(list.size());
    zeq::AUTO_VERTEX indexed;
    indexed.vertex = corners.data();
    indexed.index = index.data();
    indexed.totalVertexFloat = static_cast<unsigned>(corners.size());
    indexed.totalIndex = static_cast<unsigned>(index.size());
    for (const bool useIndex : {false, true}) {
        SCOPED_TRACE(useIndex ? "indexed" : "triangle list");
        zeq::SHAPE_MESH* shape = shapeAt(kCentreX, kCentreY);
        ASSERT_TRUE(useIndex ? shape->loadIndexed("square-indexed", &indexed, nullptr)
                             : shape->load("square-list", &plain, nullptr));
        ASSERT_TRUE(shape->setColor(1, 1, 1, 1));
        // The box is derived from the vertices: x and y run from -10 to 10, giving half extents of
        // 10. `at` throws if no box was made, where `[]` would read past the end.
        const zeq::CUBE& cube = *shape->getInfoPhysics()->lsCube.at(0);
        EXPECT_FLOAT_EQ(10, cube.halfDim.x);
        EXPECT_FLOAT_EQ(10, cube.halfDim.y);
        frame();
        const LIT l = lit();
        EXPECT_NEAR(400, l.count, 20);
        expectBox(l, 10, 10);
        // The shape stays in the scene until the test ends, so it is hidden to keep it out of the
        // next round's count.
        shape->enableRender = false;
    }
}

TEST_F(ShapeRenderTest, ThreeDimensionalGeometryWithoutNormalsGetsUnitFaceNormals) {
    // Two triangles facing the 3D camera from z = 0, and one in the x-z plane
    // that shares no vertex with them; no normals given.
    std::vector<float> vertex = {-1, -1, 0, 0, 1, 0, 1, -1, 0, 2, 1, 0, 5, 0, 0, 6, 0, 0, 5, 0, 2};
    std::vector<unsigned short> index = {0, 1, 2, 2, 1, 3, 4, 5, 6};
    // The two nulls leave out normals and texture coordinates. Seven vertices of three floats make
    // 21, followed by the 9 indices.
    zeq::AUTO_VERTEX given = {vertex.data(), nullptr, nullptr, index.data(), 21, 9};
    zeq::SHAPE_MESH* shape = make<zeq::SHAPE_MESH>(true, false);
    ASSERT_TRUE(shape->loadIndexed("face-3d", &given, nullptr));
    ASSERT_TRUE(shape->setColor(1, 0, 0, 1));
    frame();
    // Slightly below the origin, well inside the first triangle, whose tip is at y = 1 and base at
    // y = -1.
    const PIXEL centre = pixelOf3d(zeq::VEC3(0, -0.3f, 0));
    EXPECT_EQ(255, test_support::readPixel(centre.x, centre.y).r);

    zeq::SHAPE_MESH* dynamic = make<zeq::SHAPE_MESH>(true, false);
    std::unique_ptr<unsigned short[]> array(new unsigned short[9]);
    std::copy(index.begin(), index.end(), array.get());
    ASSERT_TRUE(dynamic->loadIndexedDynamic("face-3d-dynamic", std::vector<float>(vertex), {}, {}, std::move(array),
                                            21, 9, nullptr));
    // Each normal is the cross product of two edges in index order. The first triangle gives (1,
    // 2, 0) x (2, 0, 0) = (0, 0, -4), scaled to -z; the last gives (1, 0, 0) x (0, 0, 2) = (0, -2,
    // 0), scaled to -y.
    const std::vector<float> expected = {0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, -1, 0, 0, -1, 0, 0, -1, 0};
    ASSERT_EQ(expected.size(), dynamic->normalDynamic.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(expected[i], dynamic->normalDynamic[i]) << i;
    // Texture coordinates were not given either, and are generated as two floats for each of the
    // seven vertices.
    EXPECT_EQ(7u * 2, dynamic->uvDynamic.size());
}

// `load` makes one faulty call on a fresh shape and returns its result, which the test expects to
// be false.
struct BAD_CASE {
    const char* label;
    std::function<bool(zeq::SHAPE_MESH&)> load;
};

std::ostream& operator<<(std::ostream& out, const BAD_CASE& c) { return out << c.label; }

std::vector<float> gTriangle = {-10, -10, 0, 10, 10, -10};
std::vector<unsigned short> gIndex = {0, 1, 2};
// One past the last vertex of `gTriangle`, whose six floats make three 2D vertices.
std::vector<unsigned short> gIndexPast = {0, 1, 3};

// Stores the pointers without copying, so the arrays must outlive the load that uses the result.
// Null pointers and zero counts pass through unchanged for the bad cases.
zeq::AUTO_VERTEX userGeometry(float* vertex, unsigned floats, unsigned short* index, unsigned indices) {
    zeq::AUTO_VERTEX given;
    given.vertex = vertex;
    given.totalVertexFloat = floats;
    given.index = index;
    given.totalIndex = indices;
    return given;
}

// Copies the values into a bare array of the kind `loadIndexedDynamic` takes over. The array does
// not know its length, so callers pass the count themselves.
std::unique_ptr<unsigned short[]> indices(std::vector<unsigned short> values) {
    std::unique_ptr<unsigned short[]> array(new unsigned short[values.size()]);
    std::copy(values.begin(), values.end(), array.get());
    return array;
}

// The count cases sit just below what is accepted: a circle loads with 4 triangles and a rectangle
// with 2. In the size cases neither dimension is positive, since a circle with one positive size
// loads. The huge circle has far more rim points than a 16-bit index can address.
const BAD_CASE kBadCases[] = {
    {"circle_null_name", [](zeq::SHAPE_MESH& s) { return s.loadCircle(nullptr, 10, 10, false, 8); }},
    {"circle_three_triangles", [](zeq::SHAPE_MESH& s) { return s.loadCircle("bad", 10, 10, false, 3); }},
    {"circle_no_size", [](zeq::SHAPE_MESH& s) { return s.loadCircle("bad", 0, -1, false, 8); }},
    {"circle_too_many_triangles", [](zeq::SHAPE_MESH& s) { return s.loadCircle("bad", 10, 10, false, 1 << 30); }},
    {"rectangle_one_triangle", [](zeq::SHAPE_MESH& s) { return s.loadRectangle("bad", 10, 10, false, 1); }},
    {"rectangle_no_size", [](zeq::SHAPE_MESH& s) { return s.loadRectangle("bad", -2, 0, true, 2); }},
    {"triangle_no_triangles", [](zeq::SHAPE_MESH& s) { return s.loadTriangle("bad", 10, 10, false, 0); }},
    {"triangle_null_name", [](zeq::SHAPE_MESH& s) { return s.loadTriangle(nullptr, 10, 10, true, 1); }},
    {"load_null_description", [](zeq::SHAPE_MESH& s) { return s.load("bad", nullptr, nullptr); }},
    {"load_null_positions",
     [](zeq::SHAPE_MESH& s) {
         // The count is plausible, so only the null pointer can cause the refusal.
         zeq::AUTO_VERTEX given = userGeometry(nullptr, 6, nullptr, 0);
         return s.load("bad", &given, nullptr);
     }},
    {"load_zero_floats",
     [](zeq::SHAPE_MESH& s) {
         zeq::AUTO_VERTEX given = userGeometry(gTriangle.data(), 0, nullptr, 0);
         return s.load("bad", &given, nullptr);
     }},
    {"indexed_null_index",
     [](zeq::SHAPE_MESH& s) {
         // Claims three indices without an array, the reverse of the next case, which has an array
         // but a count of zero.
         zeq::AUTO_VERTEX given = userGeometry(gTriangle.data(), 6, nullptr, 3);
         return s.loadIndexed("bad", &given, nullptr);
     }},
    {"indexed_zero_indices",
     [](zeq::SHAPE_MESH& s) {
         zeq::AUTO_VERTEX given = userGeometry(gTriangle.data(), 6, gIndex.data(), 0);
         return s.loadIndexed("bad", &given, nullptr);
     }},
    {"indexed_index_past_vertices",
     [](zeq::SHAPE_MESH& s) {
         zeq::AUTO_VERTEX given = userGeometry(gTriangle.data(), 6, gIndexPast.data(), 3);
         return s.loadIndexed("bad", &given, nullptr);
     }},
    {"dynamic_no_vertices",
     [](zeq::SHAPE_MESH& s) { return s.loadIndexedDynamic("bad", {}, {}, {}, indices({0, 1, 2}), 6, 3, nullptr); }},
    {"dynamic_null_index",
     [](zeq::SHAPE_MESH& s) { return s.loadIndexedDynamic("bad", std::vector<float>(gTriangle), {}, {}, nullptr, 6, 3, nullptr); }},
    {"dynamic_zero_indices",
     [](zeq::SHAPE_MESH& s) {
         return s.loadIndexedDynamic("bad", std::vector<float>(gTriangle), {}, {}, indices({0, 1, 2}), 6, 0, nullptr);
     }},
    {"dynamic_index_past_vertices",
     [](zeq::SHAPE_MESH& s) {
         return s.loadIndexedDynamic("bad", std::vector<float>(gTriangle), {}, {}, indices({0, 1, 3}), 6, 3, nullptr);
     }},
    {"dynamic_count_past_the_vector",
     [](zeq::SHAPE_MESH& s) {
         // Announces 60 floats while the vector holds 6, so trusting the count would read past its
         // end.
         return s.loadIndexedDynamic("bad", std::vector<float>(gTriangle), {}, {}, indices({0, 1, 2}), 60, 3, nullptr);
     }},
    {"dynamic_short_normals",
     [](zeq::SHAPE_MESH& s) {
         // An empty vector asks for generated normals, but three floats cover just one of the
         // three vertices. A partial array is refused, not completed.
         return s.loadIndexedDynamic("bad", std::vector<float>(gTriangle), {0, 0, 1}, {}, indices({0, 1, 2}), 6, 3,
                                     nullptr);
     }},
};

class ShapeBadInputTest : public ShapeRenderTest, public ::testing::WithParamInterface<BAD_CASE> {};

TEST_P(ShapeBadInputTest, IsRefusedAndDrawsNothing) {
    zeq::SHAPE_MESH* shape = shapeAt(kCentreX, kCentreY);
    EXPECT_FALSE(GetParam().load(*shape));
    EXPECT_FALSE(shape->isLoaded());
    EXPECT_EQ(nullptr, shape->getFileName());
    EXPECT_FALSE(shape->setColor(1, 1, 1, 1));
    frame();
    EXPECT_EQ(0, lit().count);
    // The refused shape can still be loaded.
    EXPECT_TRUE(shape->loadRectangle("after-bad", 10, 10, false, 2));
    // Shows that the failed load left nothing behind that blocks or distorts a later one: 10 * 10
    // units give about 100 pixels.
    frame();
    EXPECT_NEAR(100, lit().count, 5);
}

INSTANTIATE_TEST_SUITE_P(Loads, ShapeBadInputTest, ::testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Puts one shape from each loader in its own part of the screen, without overlap, so damage to one
// cannot hide behind another.
TEST_F(ShapeRenderTest, AfterALostContextEveryShapeDrawsTheSamePixels) {
    zeq::SHAPE_MESH* circle = shapeAt(-16, 16);
    ASSERT_TRUE(circle->loadCircle("lost-circle", 24, 20, false, 16));
    ASSERT_TRUE(circle->setColor(1, 0, 0, 1));
    zeq::SHAPE_MESH* rectangle = shapeAt(16, 16);
    // Gets no `setColor`, so the colour a built-in shape starts with has to survive the loss too.
    ASSERT_TRUE(rectangle->loadRectangle("lost-rectangle", 20, 12, true, 4));
    zeq::SHAPE_MESH* triangle = shapeAt(-16, -16);
    ASSERT_TRUE(triangle->loadTriangle("lost-triangle", 20, 20, false, 3));
    ASSERT_TRUE(triangle->setColor(0, 0, 1, 1));
    std::vector<float> square = {-6, -6, -6, 6, 6, -6, 6, 6};
    std::vector<unsigned short> index = {0, 1, 2, 2, 1, 3};
    zeq::AUTO_VERTEX given = userGeometry(square.data(), 8, index.data(), 6);
    zeq::SHAPE_MESH* user = shapeAt(16, -16);
    ASSERT_TRUE(user->loadIndexed("lost-user", &given, nullptr));
    ASSERT_TRUE(user->setColor(0, 1, 1, 1));
    zeq::SHAPE_MESH* dynamic = shapeAt(0, 0);
    ASSERT_TRUE(dynamic->loadIndexedDynamic("lost-dynamic", {-3, -3, 0, 3, 3, -3}, {}, {}, indices({0, 1, 2}), 6, 3,
                                            nullptr));
    ASSERT_TRUE(dynamic->setColor(1, 1, 1, 1));
    frame();
    const std::vector<RGBA8> before = picture();
    // The five areas add up to about 969, so a missing circle, rectangle or triangle already
    // brings the count below 800. Without this check two empty pictures would compare as equal.
    ASSERT_GT(lit().count, 800);

    game->onStop();
    for (zeq::SHAPE_MESH* shape : {circle, rectangle, triangle, user, dynamic}) EXPECT_FALSE(shape->isLoaded());
    // Nothing is loaded again by the test, so the shapes, including those made from user arrays,
    // must come back from what they kept themselves.
    loseContextAndRestore();
    for (zeq::SHAPE_MESH* shape : {circle, rectangle, triangle, user, dynamic}) {
        EXPECT_TRUE(shape->isLoaded());
        EXPECT_TRUE(shape->enableRender);
    }
    frame();
    const std::vector<RGBA8> after = picture();
    // Ends the test on a mismatch, because the loop indexes both pictures with the size of the
    // first.
    ASSERT_EQ(before.size(), after.size());
    size_t differing = 0;
    for (size_t i = 0; i < before.size(); ++i)
        if (!test_support::pixelNear(before[i], after[i], 1)) ++differing;
    EXPECT_EQ(0u, differing);
}

}  // namespace
