// What SHADER::render and renderDynamic put on the real framebuffer: each
// layout's subsets with their own textures, culling and winding from the
// buffer's draw mode, the streams a frame lacks, the model matrix, the
// second texture on unit 1, and draws that must not happen.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <vector>

#include "core_zeq/base-shader.h"
#include "core_zeq/buffer-gl.h"
#include "core_zeq/shader.h"
#include "quad-scene.h"

namespace {

using test_support::kBlack;
using test_support::kBlue;
using test_support::kCleared;
using test_support::kClockwise;
using test_support::kCounterClockwise;
using test_support::kGreen;
using test_support::kRed;
using test_support::kTolerance;
using test_support::kWhite;
using test_support::LAYOUT;
using test_support::layoutName;
using test_support::PIXEL_BOX;
using test_support::pixelNear;
using test_support::QUAD_FRAME;
using test_support::readPixel;
using test_support::regionNear;
using test_support::RGBA8;
using test_support::STREAMS;
using test_support::TEST_TEXTURE;

// The box is 16 pixels wide and the right one 20, with the strip from 24 to 36 free between them.
// A pixel at (30, 30) therefore belongs to neither.
constexpr PIXEL_BOX kLeftBox{8, 8, 24, 24};
constexpr PIXEL_BOX kRightBox{36, 36, 56, 56};
constexpr int kHalf = 8;  // half of kLeftBox's side: one texel of a 2x2 texture

// A 2x2 texture: each quadrant of a quad shows one texel.
const std::vector<RGBA8> kQuadrantTexels = {kRed, kGreen, kBlue, kWhite};  // bottom-left, bottom-right, top-left, top-right

// The four quadrants of kLeftBox hold the four texels of kQuadrantTexels.
::testing::AssertionResult showsQuadrants(const PIXEL_BOX& box) {
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col) {
            // Rows count from the bottom, as GL does. Row 1, column 0 of kLeftBox starts at x = 8
            // + 0 + 1 = 9 and y = 8 + 8 + 1 = 17, is 6 by 6 pixels, and must show texel 1 * 2 + 0
            // = 2, blue. Leaving out one pixel on each side keeps the check away from the edges
            // between texels. The box must be 16 pixels wide and high, since kHalf is fixed.
            auto inside = regionNear(box.x0 + col * kHalf + 1, box.y0 + row * kHalf + 1, kHalf - 2, kHalf - 2,
                                     kQuadrantTexels[static_cast<size_t>(row * 2 + col)], kTolerance);
            if (!inside) return inside << " (quadrant row " << row << " column " << col << ")";
        }
    return ::testing::AssertionSuccess();
}

class ShaderRenderTest : public test_support::DRAW_TEST {
protected:
    void SetUp() override {
        DRAW_TEST::SetUp();
        // The base class may have failed fatally without ending this function, so ask before
        // building a program.
        if (HasFatalFailure()) return;
        // Two nulls choose the default stages, which show the subset's texture; most tests here
        // draw with this program.
        ASSERT_TRUE(program.compileShader(nullptr, nullptr));
    }
    zeq::SHADER program;
};

class LayoutTest : public ShaderRenderTest, public ::testing::WithParamInterface<LAYOUT> {};

// Two subsets, two textures, one draw: every layout whose subsets address
// their own vertices.
TEST_P(LayoutTest, EachSubsetDrawsItsQuadWithItsTexture) {
    TEST_TEXTURE quadrants(2, 2, kQuadrantTexels), blue(kBlue);
    QUAD_FRAME frame;
    ASSERT_TRUE(frame.load(GetParam(), {kLeftBox, kRightBox}, kClockwise, nullptr));
    // Textures go with subsets by index: slot 0 belongs to the first box passed to load(), slot 1
    // to the second. Giving the two quads different textures shows up a draw that uses one texture
    // for both.
    frame.buffer.idTexture0[0] = quadrants.name;
    frame.buffer.idTexture0[1] = blue.name;

    ASSERT_TRUE(frame.draw(program));

    EXPECT_TRUE(showsQuadrants(kLeftBox));
    EXPECT_TRUE(regionNear(kRightBox.x0, kRightBox.y0, kRightBox.x1 - kRightBox.x0, kRightBox.y1 - kRightBox.y0,
                           kBlue, kTolerance));
    EXPECT_TRUE(pixelNear(readPixel(30, 30), kCleared, 0));
    // Boxes are half open: x1 = 24 is the first column to the right of the quad, so it must still
    // be clear.
    EXPECT_TRUE(pixelNear(readPixel(kLeftBox.x1, kLeftBox.y0), kCleared, 0)) << "the quad ends at its box";
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

// One draw mode and what it should leave at the quad's centre. The mode lists the primitive, the
// faces to cull and the winding that counts as front; empty braces keep the defaults of
// INFO_DRAW_MODE.
struct CULL_CASE {
    const char* what;
    const test_support::QUAD_ORDER* order;
    util::INFO_DRAW_MODE mode;
    bool centreDrawn;
};

TEST_P(LayoutTest, DrawModePicksPrimitiveCulledFacesAndWinding) {
    TEST_TEXTURE white(kWhite);
    // A quad is front-facing when its own winding equals the third member, and it vanishes when
    // the second member names that side. Counter-clockwise with GL_FRONT and GL_CW is a back face
    // while only front faces are culled, so it is drawn. With GL_CCW as the front and GL_BACK
    // culled, the clockwise quad is the back face and disappears. Culling does not apply to lines
    // at all; there the centre stays clear because nothing is filled.
    const CULL_CASE cases[] = {
        {"clockwise, defaults", &kClockwise, {}, true},
        {"counter-clockwise, defaults", &kCounterClockwise, {}, false},
        {"clockwise, front culled", &kClockwise, {GL_TRIANGLES, GL_FRONT, GL_CW}, false},
        {"counter-clockwise, front culled", &kCounterClockwise, {GL_TRIANGLES, GL_FRONT, GL_CW}, true},
        {"clockwise, counter-clockwise faces front", &kClockwise, {GL_TRIANGLES, GL_BACK, GL_CCW}, false},
        {"counter-clockwise, counter-clockwise faces front", &kCounterClockwise, {GL_TRIANGLES, GL_BACK, GL_CCW}, true},
        {"both culled", &kClockwise, {GL_TRIANGLES, GL_FRONT_AND_BACK, GL_CW}, false},
        {"lines leave the inside empty", &kClockwise, {GL_LINES, GL_BACK, GL_CW}, false},
    };
    for (const CULL_CASE& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, white left by an earlier case would pass for a quad drawn by this one.
        glClear(GL_COLOR_BUFFER_BIT);
        QUAD_FRAME frame;
        // The mode is handed to load(), so it travels with the buffer and the draw call needs no
        // argument for it. The other tests pass null instead.
        ASSERT_TRUE(frame.load(GetParam(), {kLeftBox}, *c.order, &c.mode));
        frame.buffer.idTexture0[0] = white.name;
        ASSERT_TRUE(frame.draw(program));
        EXPECT_TRUE(pixelNear(readPixel(kLeftBox.centreX(), kLeftBox.centreY()), c.centreDrawn ? kWhite : kCleared,
                              kTolerance));
        // The draw leaves its culling state in GL, so it can be read back here. This also pins the
        // defaults: for the cases with empty braces, c.mode holds whatever INFO_DRAW_MODE starts
        // with.
        GLint cull = 0, front = 0;
        glGetIntegerv(GL_CULL_FACE_MODE, &cull);
        glGetIntegerv(GL_FRONT_FACE, &front);
        EXPECT_EQ(c.mode.modeCullFace, static_cast<unsigned>(cull));
        EXPECT_EQ(c.mode.modeFrontFace, static_cast<unsigned>(front));
    }
}

// Without texture coordinates every fragment samples texel (0, 0): the
// indexed layout stores zeros, the others feed the constant (0, 0).
TEST_P(LayoutTest, MissingTextureCoordinatesSampleTheFirstTexel) {
    TEST_TEXTURE quadrants(2, 2, kQuadrantTexels);
    QUAD_FRAME frame;
    // The two flags of STREAMS ask for normals and for texture coordinates, in that order; here
    // only the second is missing.
    ASSERT_TRUE(frame.load(GetParam(), {kLeftBox}, kClockwise, nullptr, STREAMS{true, false}));
    frame.buffer.idTexture0[0] = quadrants.name;
    ASSERT_TRUE(frame.draw(program));
    // The whole box must be red, the texel at (0, 0). If real coordinates still reached the stage,
    // the other three quadrants would show their own colours.
    EXPECT_TRUE(regionNear(kLeftBox.x0, kLeftBox.y0, 2 * kHalf, 2 * kHalf, kRed, kTolerance));
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());

    // Both start at -1, which GL would not report for either query, so a query that failed to
    // write cannot pass for an answer.
    GLint enabled = -1, bound = -1;
    glGetVertexAttribiv(static_cast<GLuint>(program.locTextCoord), GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    glGetVertexAttribiv(static_cast<GLuint>(program.locTextCoord), GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &bound);
    // The two ways to the same picture differ in GL state. The indexed layout reads zeros from a
    // real buffer, so the array stays enabled and bound; with the others the array is off and GL
    // uses the attribute's constant value.
    if (GetParam() == LAYOUT::INDEXED) {
        EXPECT_TRUE(enabled) << "the indexed layout binds its texture-coordinate buffer all the same";
        EXPECT_EQ(frame.buffer.vboShared[2], static_cast<unsigned>(bound));
    } else {
        EXPECT_FALSE(enabled);
    }
}

// DYNAMIC_TRIANGLE_LIST is not in this list; the tests on normals and on dynamic draws go through
// the layouts in loops of their own and include it.
INSTANTIATE_TEST_SUITE_P(Layouts, LayoutTest,
                         ::testing::Values(LAYOUT::INDEXED, LAYOUT::TRIANGLE_LIST, LAYOUT::DYNAMIC_INDEXED),
                         [](const ::testing::TestParamInfo<LAYOUT>& info) {
                             // The returned text becomes part of the test's name, where gtest
                             // accepts only letters, digits and underscores and needs each one to
                             // be different. A layout added to the values needs its own case, or
                             // it would share "DynamicIndexed".
                             switch (info.param) {
                                 case LAYOUT::INDEXED: return "Indexed";
                                 case LAYOUT::TRIANGLE_LIST: return "TriangleList";
                                 default: return "DynamicIndexed";
                             }
                         });

// A stage that shows the normal it is fed, to see which normal arrives.
constexpr const char* kNormalVertex =
    "attribute vec4 aPosition;attribute vec3 aNormal;uniform mat4 mvpMatrix;varying vec3 vNormal;"
    "void main(){ gl_Position = mvpMatrix * aPosition; vNormal = aNormal; }";
// The normal is written out as a colour, so (0, 1, 0) shows as green and (0, 0, 0) as black.
// Negative components would be cut to 0 and look like a missing normal.
constexpr const char* kNormalPixel =
    "precision mediump float;varying vec3 vNormal;void main(){ gl_FragColor = vec4(vNormal, 1.0); }";

TEST_F(ShaderRenderTest, NormalsReachTheStageAndMissingOnesReadZero) {
    zeq::BASE_SHADER pixel, vertex;
    ASSERT_TRUE(pixel.loadShader("normal.ps", kNormalPixel));
    ASSERT_TRUE(vertex.loadShader("normal.vs", kNormalVertex));
    zeq::SHADER shows;
    ASSERT_TRUE(shows.compileShader(&pixel, &vertex));
    // If the normal were not an active attribute, the draws below would prove nothing about the
    // stream.
    ASSERT_NE(-1, shows.locNormal);
    // Green differs from the black of a missing normal as well as from the clear colour, so an
    // absent quad cannot be mistaken for either result.
    const zeq::VEC3 greenNormal(0, 1, 0);
    for (LAYOUT layout : {LAYOUT::INDEXED, LAYOUT::TRIANGLE_LIST, LAYOUT::DYNAMIC_INDEXED, LAYOUT::DYNAMIC_TRIANGLE_LIST})
        for (bool given : {true, false}) {
            SCOPED_TRACE(std::string(layoutName(layout)) + (given ? ", normals given" : ", no normals"));
            glClear(GL_COLOR_BUFFER_BIT);
            // A new frame for each of the eight combinations, so that no normals from the pass
            // before are still loaded. It needs no texture, since these stages do not sample one.
            QUAD_FRAME frame;
            ASSERT_TRUE(frame.load(layout, {kLeftBox}, kClockwise, nullptr, STREAMS{given, true}, greenNormal));
            ASSERT_TRUE(frame.draw(shows));
            EXPECT_TRUE(pixelNear(readPixel(kLeftBox.centreX(), kLeftBox.centreY()), given ? kGreen : kBlack,
                                  kTolerance));
        }
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

TEST_F(ShaderRenderTest, ModelMatrixIsUploadedToMvMatrix) {
    constexpr const char* kModelVertex =
        "attribute vec4 aPosition;attribute vec2 aTextCoord;uniform mat4 mvpMatrix;uniform mat4 mvMatrix;"
        "varying vec2 vTexCoord;void main(){ gl_Position = mvpMatrix * (mvMatrix * aPosition); vTexCoord = "
        "aTextCoord; }";
    zeq::BASE_SHADER vertex;
    ASSERT_TRUE(vertex.loadShader("model.vs", kModelVertex));
    // Only the vertex stage is replaced. The default pixel stage still reads vTexCoord, so the
    // stage above has to write it for the two to link.
    zeq::SHADER moved;
    ASSERT_TRUE(moved.compileShader(nullptr, &vertex));
    TEST_TEXTURE quadrants(2, 2, kQuadrantTexels);
    QUAD_FRAME frame;
    ASSERT_TRUE(frame.load(LAYOUT::INDEXED, {kLeftBox}, kClockwise, nullptr));
    frame.buffer.idTexture0[0] = quadrants.name;
    constexpr int kShift = 30;
    // modelView is a static member, set through the class and not through this program. The stage
    // applies it before mvpMatrix, so the shift counts in the quad's own units, here pixels: the
    // box at 8..24 lands on 38..54, clear of its old place and still on the surface.
    zeq::MatrixTranslation(&zeq::SHADER::modelView, kShift, kShift, 0);

    ASSERT_TRUE(moved.render(&frame.buffer));

    // The texture must arrive whole at the new place, and the check on the old centre rules out
    // that the quad was drawn in both.
    EXPECT_TRUE(showsQuadrants({kLeftBox.x0 + kShift, kLeftBox.y0 + kShift, kLeftBox.x1 + kShift,
                                kLeftBox.y1 + kShift}));
    EXPECT_TRUE(pixelNear(readPixel(kLeftBox.centreX(), kLeftBox.centreY()), kCleared, 0));
}

// The dynamic draw takes its vertices from the arrays of each call, not from
// the buffer: moving them moves the quad without a new load.
TEST_F(ShaderRenderTest, DynamicDrawsReadTheArraysOfEachCall) {
    TEST_TEXTURE blue(kBlue);
    for (LAYOUT layout : {LAYOUT::DYNAMIC_INDEXED, LAYOUT::DYNAMIC_TRIANGLE_LIST}) {
        SCOPED_TRACE(layoutName(layout));
        QUAD_FRAME frame;
        ASSERT_TRUE(frame.load(layout, {kLeftBox}, kClockwise, nullptr));
        frame.buffer.idTexture0[0] = blue.name;
        // From corner to corner this is 36 - 8 = 28 in both directions. The moved quad keeps its
        // 16 pixels and covers 36..52, less than the whole of kRightBox, so the pixels tested lie
        // just inside the lower left corner.
        const zeq::VEC3 shift(static_cast<float>(kRightBox.x0 - kLeftBox.x0),
                              static_cast<float>(kRightBox.y0 - kLeftBox.y0), 0);
        for (int pass = 0; pass < 2; ++pass) {
            glClear(GL_COLOR_BUFFER_BIT);
            ASSERT_TRUE(frame.draw(program));
            const PIXEL_BOX& at = pass == 0 ? kLeftBox : kRightBox;
            const PIXEL_BOX& away = pass == 0 ? kRightBox : kLeftBox;
            EXPECT_TRUE(pixelNear(readPixel(at.x0 + 2, at.y0 + 2), kBlue, kTolerance)) << "pass " << pass;
            EXPECT_TRUE(pixelNear(readPixel(away.x0 + 2, away.y0 + 2), kCleared, 0)) << "pass " << pass;
            // Runs after the reads, so pass 0 sees the quad at (10, 10) and pass 1 at (38, 38).
            // Only the arrays in memory change; the frame is not loaded again.
            for (zeq::VEC3& p : frame.mesh.position) p = p + shift;
        }
    }
}

// A stage that shows only the second texture.
constexpr const char* kSecondTexturePixel =
    "precision mediump float;varying vec2 vTexCoord;uniform sampler2D sample0;uniform sampler2D sample1;"
    "void main(){ gl_FragColor = texture2D(sample1, vTexCoord); }";

TEST_F(ShaderRenderTest, SecondTextureIsBoundToUnitOneAndSampledOnlyWhenSet) {
    zeq::BASE_SHADER pixel;
    ASSERT_TRUE(pixel.loadShader("second.ps", kSecondTexturePixel));
    zeq::SHADER second;
    ASSERT_TRUE(second.compileShader(&pixel, nullptr));
    // A location of -1 would mean that "sample1" is not active, and setting it could then have no
    // effect.
    ASSERT_NE(-1, second.locSample1);
    TEST_TEXTURE red(kRed), green(kGreen);
    QUAD_FRAME frame;
    ASSERT_TRUE(frame.load(LAYOUT::INDEXED, {kLeftBox}, kClockwise, nullptr));
    frame.buffer.idTexture0[0] = red.name;
    // Changes the texture on the loaded buffer between draws. The same frame and program serve all
    // three calls, so state left by one draw is visible in the next, which is what the steps below
    // rely on.
    auto drawAndRead = [&](unsigned idTexture1) {
        glClear(GL_COLOR_BUFFER_BIT);
        frame.buffer.idTexture1 = idTexture1;
        EXPECT_TRUE(second.render(&frame.buffer));
        return readPixel(kLeftBox.centreX(), kLeftBox.centreY());
    };
    auto sample1 = [&] {
        GLint unit = -1;
        // Reads the value stored in the program object itself, so it shows what the last draw left
        // there.
        glGetUniformiv(second.idProgram, second.locSample1, &unit);
        return unit;
    };

    // Never set: "sample1" keeps its initial unit 0, which holds the subset's texture.
    EXPECT_TRUE(pixelNear(drawAndRead(0), kRed, kTolerance));
    // Linking sets uniforms to 0, and a draw without a second texture does not touch "sample1".
    // The stage therefore reads unit 0 and shows red.
    EXPECT_EQ(0, sample1());
    EXPECT_TRUE(pixelNear(drawAndRead(green.name), kGreen, kTolerance));
    EXPECT_EQ(1, sample1());
    // Back to none: unit 1 gets texture 0 (which samples black) and "sample1" stays 1.
    EXPECT_TRUE(pixelNear(drawAndRead(0), kBlack, kTolerance));
    // Uniform values stay in a program until they are set again. The stage still reads unit 1
    // here, where no texture is bound any more.
    EXPECT_EQ(1, sample1());
    GLint active = 0, boundOnUnit1 = -1;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    // GL answers this for the active unit only. The result speaks about unit 1 just because
    // GL_ACTIVE_TEXTURE is GL_TEXTURE1, which is checked first.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundOnUnit1);
    EXPECT_EQ(GL_TEXTURE1, active) << "unit 1 stays the active unit";
    EXPECT_EQ(0, boundOnUnit1);
}

TEST_F(ShaderRenderTest, VariablesUpdatedBeforeTheDrawColourIt) {
    constexpr const char* kTintPixel =
        "precision mediump float;varying vec2 vTexCoord;uniform sampler2D sample0;uniform vec4 tint;"
        "void main(){ gl_FragColor = texture2D(sample0, vTexCoord) * tint; }";
    zeq::BASE_SHADER pixel;
    ASSERT_TRUE(pixel.loadShader("tint.ps", kTintPixel));
    zeq::SHADER tinted;
    ASSERT_TRUE(tinted.compileShader(&pixel, nullptr));
    const float yellow[4] = {1, 1, 0, 1};
    // The variable belongs to the stage, but its uniform lives in a linked program, so
    // compileShader() has to come first to supply the program's name. The program reaches the
    // variable through its pixel stage.
    ASSERT_TRUE(pixel.addVar("tint", zeq::TYPE_VAR_RGBA, yellow, tinted.idProgram));
    TEST_TEXTURE white(kWhite);
    QUAD_FRAME frame;
    ASSERT_TRUE(frame.load(LAYOUT::TRIANGLE_LIST, {kLeftBox}, kClockwise, nullptr));
    frame.buffer.idTexture0[0] = white.name;

    // update() carries the stage's values to the program and render() then draws with them. White
    // times (1, 1, 0, 1) gives yellow.
    tinted.update();
    ASSERT_TRUE(tinted.render(&frame.buffer));
    EXPECT_TRUE(pixelNear(readPixel(kLeftBox.centreX(), kLeftBox.centreY()), RGBA8{255, 255, 0, 255}, kTolerance));

    // Writes to the stage's own variable, which alone does not change the program; the update()
    // that follows does. The tint becomes (0, 1, 0, 1), and white turns green.
    pixel.getVarByName("tint")->current[0] = 0;
    tinted.update();
    ASSERT_TRUE(tinted.render(&frame.buffer));
    EXPECT_TRUE(pixelNear(readPixel(kLeftBox.centreX(), kLeftBox.centreY()), kGreen, kTolerance));
}

TEST_F(ShaderRenderTest, DrawsThatCannotHappenReturnFalseAndDrawNothing) {
    TEST_TEXTURE white(kWhite);
    QUAD_FRAME loaded, dynamic;
    ASSERT_TRUE(loaded.load(LAYOUT::INDEXED, {kLeftBox}, kClockwise, nullptr));
    ASSERT_TRUE(dynamic.load(LAYOUT::DYNAMIC_INDEXED, {kLeftBox}, kClockwise, nullptr));
    // With white textures, a quad drawn by mistake would stand out against the clear colour.
    loaded.buffer.idTexture0[0] = white.name;
    dynamic.buffer.idTexture0[0] = white.name;
    zeq::BUFFER_GL empty;
    zeq::SHADER unbuilt;
    // Real positions, so that each dynamic call below fails for the reason in its label and not
    // for want of vertices.
    const zeq::VEC3* positions = loaded.mesh.position.data();
    struct CASE {
        const char* what;
        bool drew;
    };
    // All eight calls run while this array is being filled, in the order written; the loop
    // afterwards only looks at the results. The dynamic buffer has indices but no vertices of its
    // own, which is why render() must refuse it while renderDynamic() could draw it with
    // positions.
    const CASE cases[] = {
        {"render of null", program.render(nullptr)},
        {"render of an empty buffer", program.render(&empty)},
        {"render of index buffers only", program.render(&dynamic.buffer)},
        {"render with no program", unbuilt.render(&loaded.buffer)},
        {"dynamic render of null", program.renderDynamic(nullptr, positions, nullptr, nullptr)},
        {"dynamic render of an empty buffer", program.renderDynamic(&empty, positions, nullptr, nullptr)},
        {"dynamic render without positions", program.renderDynamic(&dynamic.buffer, nullptr, nullptr, nullptr)},
        {"dynamic render with no program", unbuilt.renderDynamic(&dynamic.buffer, positions, nullptr, nullptr)},
    };
    for (const CASE& c : cases) EXPECT_FALSE(c.drew) << c.what;
    // One look at the whole surface covers all the calls above, wherever a stray quad might have
    // landed.
    EXPECT_TRUE(regionNear(0, 0, test_support::glSurfaceWidth(), test_support::glSurfaceHeight(), kCleared, 0));
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

}  // namespace
