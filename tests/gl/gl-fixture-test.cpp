// The GL fixture itself: the context it gives, the readback of framebuffer
// 0 and of FBOs, the comparisons, and the lost-context helper that the
// engine's restore tests depend on.
#include "support/gl-fixture.h"

#include <GLES2/gl2.h>

#include <sstream>
#include <string>

using test_support::GL_TEST;
using test_support::RGBA8;

namespace {

// Alpha is 0, not 255. The scissor and FBO tests expect this colour wherever they have not drawn,
// so they rely on the fixture handing over a surface cleared to it.
constexpr RGBA8 kBlack{0, 0, 0, 0};
constexpr RGBA8 kRed{255, 0, 0, 255};
constexpr RGBA8 kGreen{0, 255, 0, 255};
constexpr RGBA8 kBlue{0, 0, 255, 255};
constexpr int kExact = 0;
constexpr int kUnormChannelMax = 255;

// Dividing by 255 as a float lets an 8-bit channel survive the round trip: 128 becomes about
// 0.502, which GL scales by 255 and rounds back to 128. The clear obeys the current scissor box
// and goes to the bound framebuffer, and tests below depend on both.
void clearTo(RGBA8 colour) {
    glClearColor(colour.r / float(kUnormChannelMax), colour.g / float(kUnormChannelMax),
                 colour.b / float(kUnormChannelMax), colour.a / float(kUnormChannelMax));
    glClear(GL_COLOR_BUFFER_BIT);
}

bool contains(const ::testing::AssertionResult& result, const std::string& fragment) {
    return std::string(result.message()).find(fragment) != std::string::npos;
}

// A program that fills what it draws with one colour at one depth, enough
// to show that a context really rasterises (a clear alone does not).
class FLAT_COLOUR_PROGRAM {
public:
    // Needs a current context. ASSERT macros return from the function and cannot be used in a
    // constructor, so a failed compile or link is recorded as a test failure and construction
    // carries on.
    FLAT_COLOUR_PROGRAM() {
        const GLuint vertex = compile(GL_VERTEX_SHADER,
                                      "attribute vec2 position;\n"
                                      "uniform float depth;\n"
                                      "void main() { gl_Position = vec4(position, depth, 1.0); }\n");
        const GLuint fragment = compile(GL_FRAGMENT_SHADER,
                                        "precision mediump float;\n"
                                        "uniform vec4 colour;\n"
                                        "void main() { gl_FragColor = colour; }\n");
        program_ = glCreateProgram();
        glAttachShader(program_, vertex);
        glAttachShader(program_, fragment);
        // A bound attribute location takes effect only at the next link, so this has to come
        // before glLinkProgram.
        glBindAttribLocation(program_, kPositionAttribute, "position");
        glLinkProgram(program_);
        // Deleting an attached shader only marks it; GL frees it once the program is deleted, so
        // the destructor has just the program to release.
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        GLint linked = GL_FALSE;
        glGetProgramiv(program_, GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE) << "flat colour program did not link";
    }
    // Runs while the context is still current, as the tests hold the program as a local that ends
    // before the fixture's TearDown.
    ~FLAT_COLOUR_PROGRAM() { glDeleteProgram(program_); }
    // A copy would hold the same program name and delete it a second time.
    FLAT_COLOUR_PROGRAM(const FLAT_COLOUR_PROGRAM&) = delete;
    FLAT_COLOUR_PROGRAM& operator=(const FLAT_COLOUR_PROGRAM&) = delete;

    // Covers the whole viewport at `depth` (clip space, -1 near to 1 far).
    void drawFullScreen(float depth, RGBA8 colour) const {
        // Strip order: the first three corners make one triangle and the last three the other,
        // together covering clip space from -1 to 1.
        static const GLfloat corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
        // glUniform calls write to the program in use, so it must be selected before they run.
        glUseProgram(program_);
        glUniform1f(glGetUniformLocation(program_, "depth"), depth);
        glUniform4f(glGetUniformLocation(program_, "colour"), colour.r / float(kUnormChannelMax),
                    colour.g / float(kUnormChannelMax), colour.b / float(kUnormChannelMax),
                    colour.a / float(kUnormChannelMax));
        // With a buffer bound, GL would take the pointer below as an offset into it. Binding 0
        // makes it read corners from client memory, which OpenGL ES 2.0 allows.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glVertexAttribPointer(kPositionAttribute, 2, GL_FLOAT, GL_FALSE, 0, corners);
        glEnableVertexAttribArray(kPositionAttribute);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDisableVertexAttribArray(kPositionAttribute);
    }

private:
    static constexpr GLuint kPositionAttribute = 0;

    static GLuint compile(GLenum type, const char* source) {
        const GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        GLint compiled = GL_FALSE;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
        // The shader is returned even after a failure; the link then fails as well, and the source
        // in this message shows which stage was at fault.
        EXPECT_EQ(compiled, GL_TRUE) << "shader did not compile:\n" << source;
        return shader;
    }

    GLuint program_ = 0;
};

using GlFixture = GL_TEST;

TEST_F(GlFixture, ContextIsOpenGlEs2WithRgba8AndDepth) {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that ignores whatever the driver appends.
    EXPECT_EQ(std::string(version).rfind("OpenGL ES 2.0", 0), 0u) << version;
    // An ES 3 query must be refused, as an ES 2.0 driver refuses it.
    constexpr GLenum kEs3MajorVersionQuery = 0x821B;
    GLint major = -1;
    glGetIntegerv(kEs3MajorVersionQuery, &major);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_ENUM));

    // These are minimums because a driver may choose a larger configuration, such as 24 depth
    // bits.
    const struct {
        GLenum query;
        GLint atLeast;
    } bits[] = {
        {GL_RED_BITS, 8}, {GL_GREEN_BITS, 8}, {GL_BLUE_BITS, 8}, {GL_ALPHA_BITS, 8}, {GL_DEPTH_BITS, 16}};
    for (const auto& row : bits) {
        GLint value = 0;
        glGetIntegerv(row.query, &value);
        EXPECT_GE(value, row.atLeast) << "query 0x" << std::hex << row.query;
    }
    // Starting at -1 keeps a query that writes nothing from passing as framebuffer 0.
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
}

TEST_F(GlFixture, ClearColourReadsBackExactlyEverywhere) {
    // The last colour has four different channels, so a readback that swapped any two would fail.
    const RGBA8 colours[] = {kBlack, {255, 255, 255, 255}, {255, 128, 0, 255}, {10, 200, 30, 77}};
    for (const RGBA8& colour : colours) {
        clearTo(colour);
        EXPECT_TRUE(regionNear(0, 0, test_support::glSurfaceWidth(), test_support::glSurfaceHeight(), colour,
                               kExact));
        EXPECT_TRUE(pixelNear(
            test_support::readPixel(test_support::glSurfaceWidth() - 1, test_support::glSurfaceHeight() - 1),
            colour, kExact));
    }
}

TEST_F(GlFixture, ScissoredClearChangesOnlyItsRegion) {
    // The offsets differ from each other, as do the sizes, so swapped axes or a flipped y would
    // move the region and be noticed.
    constexpr int kX = 16, kY = 8, kWidth = 20, kHeight = 12;
    const int surfaceWidth = test_support::glSurfaceWidth();
    const int surfaceHeight = test_support::glSurfaceHeight();
    glEnable(GL_SCISSOR_TEST);
    glScissor(kX, kY, kWidth, kHeight);
    clearTo(kRed);
    glDisable(GL_SCISSOR_TEST);

    EXPECT_TRUE(regionNear(kX, kY, kWidth, kHeight, kRed, kExact));
    // The four bands around it; y grows upwards from the bottom row.
    EXPECT_TRUE(regionNear(0, 0, kX, surfaceHeight, kBlack, kExact));
    // The right band starts at x = 16 + 20 = 36 and the top band at y = 8 + 12 = 20. The side
    // bands take the full height and the other two only the width between them, so the five
    // regions cover the surface without overlap.
    EXPECT_TRUE(regionNear(kX + kWidth, 0, surfaceWidth - kX - kWidth, surfaceHeight, kBlack, kExact));
    EXPECT_TRUE(regionNear(kX, 0, kWidth, kY, kBlack, kExact));
    EXPECT_TRUE(regionNear(kX, kY + kHeight, kWidth, surfaceHeight - kY - kHeight, kBlack, kExact));

    const ::testing::AssertionResult whole = regionNear(0, 0, surfaceWidth, surfaceHeight, kRed, kExact);
    EXPECT_FALSE(whole);
    // The scissored box holds 20 * 12 = 240 red pixels; all the others must be counted as
    // mismatches.
    const int outside = surfaceWidth * surfaceHeight - kWidth * kHeight;
    EXPECT_TRUE(
        contains(whole, std::to_string(outside) + " of " + std::to_string(surfaceWidth * surfaceHeight)))
        << whole.message();
    // (0, 0) lies outside the box, so the scan must report the bottom-left corner first.
    EXPECT_TRUE(contains(whole, "first at (0, 0): actual (0, 0, 0, 0), expected (255, 0, 0, 255)"))
        << whole.message();
}

// A plain TEST, since comparing two values needs no GL context.
TEST(GlFixtureCompare, PixelNearAllowsExactlyTheToleranceOnEachChannel) {
    constexpr int kTolerance = 3;
    const RGBA8 expected{100, 100, 100, 100};
    const struct {
        RGBA8 actual;
        bool near;
    } cases[] = {
        {{103, 97, 103, 97}, true},    {{104, 100, 100, 100}, false}, {{100, 96, 100, 100}, false},
        {{100, 100, 104, 100}, false}, {{100, 100, 100, 96}, false},
    };
    for (const auto& row : cases) {
        const ::testing::AssertionResult result = test_support::pixelNear(row.actual, expected, kTolerance);
        EXPECT_EQ(bool(result), row.near) << row.actual;
        if (!row.near) {
            std::ostringstream values;
            values << "actual " << row.actual << " differs by more than " << kTolerance << " from expected "
                   << expected;
            EXPECT_TRUE(contains(result, values.str())) << result.message();
        }
    }
}

TEST_F(GlFixture, RegionsThatCannotBeReadFail) {
    const int width = test_support::glSurfaceWidth();
    const int height = test_support::glSurfaceHeight();
    EXPECT_FALSE(regionNear(0, 0, 0, 1, kBlack, kExact)) << "an empty region compares nothing";
    EXPECT_FALSE(regionNear(width - 1, 0, 2, 1, kBlack, kExact)) << "reaches past the right edge";
    EXPECT_FALSE(regionNear(0, height - 1, 1, 2, kBlack, kExact)) << "reaches past the top edge";
    EXPECT_FALSE(regionNear(0, -1, 1, 1, kBlack, kExact)) << "starts below the surface";

    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    // A framebuffer object with nothing attached is incomplete, so its pixels cannot be read.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    const ::testing::AssertionResult incomplete = regionNear(0, 0, 1, 1, kBlack, kExact);
    EXPECT_FALSE(incomplete);
    EXPECT_TRUE(contains(incomplete, "incomplete")) << incomplete.message();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
}

TEST_F(GlFixture, ReadsTheBoundFramebufferObject) {
    constexpr int kSize = 8;
    GLuint texture = 0, framebuffer = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // A null pointer allocates the storage but leaves its contents undefined, so the clear below
    // must run before the texture is read.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

    glViewport(0, 0, kSize, kSize);
    clearTo(kGreen);
    EXPECT_TRUE(regionNear(0, 0, kSize, kSize, kGreen, kExact));

    // Reading follows the binding, so the same call now looks at the surface.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_TRUE(regionNear(0, 0, kSize, kSize, kBlack, kExact))
        << "the clear went to the FBO, not the surface";
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlFixture, DepthBufferKeepsTheNearestFragment) {
    const FLAT_COLOUR_PROGRAM program;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    const int width = test_support::glSurfaceWidth();
    const int height = test_support::glSurfaceHeight();

    // With the default depth range, clip depth 0 is stored as 0.5, which passes only if the buffer
    // starts out farther away. The next quad, at 0.5, maps to 0.75 and fails GL_LESS; the last, at
    // -0.5, maps to 0.25 and passes.
    program.drawFullScreen(0.0f, kRed);
    EXPECT_TRUE(regionNear(0, 0, width, height, kRed, kExact));
    program.drawFullScreen(0.5f, kGreen);
    EXPECT_TRUE(regionNear(0, 0, width, height, kRed, kExact)) << "a farther quad must fail the depth test";
    program.drawFullScreen(-0.5f, kBlue);
    EXPECT_TRUE(regionNear(0, 0, width, height, kBlue, kExact));
    glDisable(GL_DEPTH_TEST);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlFixture, LosingTheContextInvalidatesOldNamesAndTheNewContextDraws) {
    GLuint texture = 0, buffer = 0;
    glGenTextures(1, &texture);
    // Generating a name only reserves it. glIsTexture and glIsBuffer answer true only once the
    // name has been bound, so the binds here are needed for the checks that follow.
    glBindTexture(GL_TEXTURE_2D, texture);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    ASSERT_TRUE(glIsTexture(texture));
    ASSERT_TRUE(glIsBuffer(buffer));

    ASSERT_TRUE(test_support::loseGlContext());
    // Checked before the new context makes names of its own, which may well
    // reuse the same numbers.
    EXPECT_FALSE(glIsTexture(texture));
    EXPECT_FALSE(glIsBuffer(buffer));

    // A context takes its viewport from the surface it is first made current with, so these sizes
    // show which surface the new one got.
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], test_support::glSurfaceWidth()) << "framebuffer 0 is the new pbuffer";
    EXPECT_EQ(viewport[3], test_support::glSurfaceHeight());
    // Built only now, because a program made before the loss would have gone with the old context.
    const FLAT_COLOUR_PROGRAM program;
    program.drawFullScreen(0.0f, kRed);
    EXPECT_TRUE(
        regionNear(0, 0, test_support::glSurfaceWidth(), test_support::glSurfaceHeight(), kRed, kExact));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
