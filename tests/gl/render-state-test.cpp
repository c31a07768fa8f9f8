// Blend functions as the GL state they leave.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include "core_zeq/render-state.h"
#include "support/gl-fixture.h"

namespace {

// One row of the table: the number passed to RENDER_STATE::set, the two factors GL must report
// afterwards, and the text getDesc must return.
struct BLEND_CASE {
    int value;
    GLint source;
    GLint destination;
    const char* description;
};

class RenderStateTest : public test_support::GL_TEST {};

TEST_F(RenderStateTest, EachValueSetsItsFactorsAndNamesItsDestination) {
    // The source factor is GL_DST_ALPHA except for value 0, which gives ordinary alpha blending.
    // Values 11 and 255 lie past the named destinations and must fall back to GL_ONE with the text
    // "Invalid dst".
    const BLEND_CASE cases[] = {
        {0, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, "disable"},
        {1, GL_DST_ALPHA, GL_ZERO, "zero"},
        {2, GL_DST_ALPHA, GL_ONE, "one"},
        {3, GL_DST_ALPHA, GL_SRC_COLOR, "src_color"},
        {4, GL_DST_ALPHA, GL_ONE_MINUS_SRC_COLOR, "inv_src_color"},
        {5, GL_DST_ALPHA, GL_SRC_ALPHA, "src_alpha"},
        {6, GL_DST_ALPHA, GL_ONE_MINUS_SRC_ALPHA, "inv_src_alpha"},
        {7, GL_DST_ALPHA, GL_DST_ALPHA, "dest_alpha"},
        {8, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, "inv_dest_alpha"},
        {9, GL_DST_ALPHA, GL_DST_COLOR, "dest_color"},
        {10, GL_DST_ALPHA, GL_ONE_MINUS_DST_COLOR, "inv_dest_color"},
        {11, GL_DST_ALPHA, GL_ONE, "Invalid dst"},
        {255, GL_DST_ALPHA, GL_ONE, "Invalid dst"},
    };
    zeq::RENDER_STATE state;
    for (const BLEND_CASE& c : cases) {
        SCOPED_TRACE(c.value);
        // Clears what the previous row left. Rows 11 and 255 expect the same factors, so without
        // this the second would pass even if set did nothing.
        glBlendFunc(GL_ZERO, GL_ZERO);
        const auto blend = static_cast<zeq::BLEND_OPENGLES>(c.value);
        state.set(blend);
        GLint value = 0;
        // GL keeps separate factors for colour and alpha; asking for all four shows that set
        // changes both pairs.
        glGetIntegerv(GL_BLEND_SRC_RGB, &value);
        EXPECT_EQ(c.source, value);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &value);
        EXPECT_EQ(c.source, value);
        glGetIntegerv(GL_BLEND_DST_RGB, &value);
        EXPECT_EQ(c.destination, value);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &value);
        EXPECT_EQ(c.destination, value);
        EXPECT_STREQ(c.description, zeq::RENDER_STATE::getDesc(blend));
    }
}

TEST_F(RenderStateTest, AlphaBlendingMixesWhatIsDrawnOverTheFrame) {
    zeq::RENDER_STATE state;
    glEnable(GL_BLEND);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The expected pixel depends on this selecting source alpha and one minus source alpha.
    state.set(zeq::BLEND_DISABLE);
    // A scissored clear ignores blending; draw a half-transparent red point
    // sprite instead through the simplest program.
    const char* vs = "attribute vec4 p;void main(){gl_Position=p;gl_PointSize=4.0;}";
    const char* fs = "precision mediump float;void main(){gl_FragColor=vec4(1.0,0.0,0.0,0.5);}";
    auto compile = [](GLenum type, const char* source) {
        GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        return shader;
    };
    GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, vs));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, fs));
    // A binding takes effect only at the next link, so it must come before glLinkProgram.
    glBindAttribLocation(program, 0, "p");
    glLinkProgram(program);
    glUseProgram(program);
    const float centre[] = {0, 0, 0, 1};
    // With no buffer bound, the pointer given to glVertexAttribPointer is read as client memory;
    // otherwise it would count as an offset into the buffer.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, centre);
    glDrawArrays(GL_POINTS, 0, 1);
    // The attribute still points at a local array, which later draws must not read.
    glDisableVertexAttribArray(0);
    // The program is still in use, so GL only marks it and deletes it once it is no longer
    // current.
    glDeleteProgram(program);
    const int middle = test_support::glSurfaceWidth() / 2;
    // Red at alpha 0.5 over opaque blue: red and blue are each 0.5, or 128, and alpha is 0.5 * 0.5
    // + 1 * 0.5 = 0.75, or 191.
    EXPECT_TRUE(test_support::pixelNear(test_support::readPixel(middle, middle), {128, 0, 128, 191}, 2));
}

}  // namespace
