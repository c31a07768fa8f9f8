// Building, keeping and losing SHADER programs: which stages a program is
// built from (shown by what it draws), no rebuild over an existing program,
// failures logged with the stage's name, release, and restore after the GL
// context was really lost.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <memory>
#include <string>
#include <vector>

#include "core_zeq/base-shader.h"
#include "core_zeq/platform/log-backend.h"
#include "core_zeq/shader.h"
#include "quad-scene.h"
#include "support/log-capture.h"

namespace {

using test_support::kBlue;
using test_support::kCleared;
using test_support::kClockwise;
using test_support::kRed;
using test_support::kTolerance;
using test_support::LAYOUT;
using test_support::PIXEL_BOX;
using test_support::pixelNear;
using test_support::QUAD_FRAME;
using test_support::readPixel;
using test_support::RGBA8;
using test_support::TEST_TEXTURE;

constexpr PIXEL_BOX kBox{8, 8, 24, 24};
// Clip space is 2 units wide, so an offset of 1.0 is half the surface: 64 / 2 = 32 pixels. kBox
// moves from x 8..24 to 40..56, clear of its old place and still on the surface.
constexpr int kShiftPixels = 32;  // what kShiftVertex moves a quad right by on the 64-pixel surface
constexpr RGBA8 kYellow{255, 255, 0, 255};

constexpr const char* kYellowPixel = "precision mediump float;void main(){ gl_FragColor = vec4(1.0, 1.0, 0.0, 1.0); }";
// Moves everything right by half the clip space.
constexpr const char* kShiftVertex =
    "attribute vec4 aPosition;attribute vec2 aTextCoord;uniform mat4 mvpMatrix;varying vec2 vTexCoord;"
    "void main(){ gl_Position = mvpMatrix * aPosition + vec4(1.0, 0.0, 0.0, 0.0); vTexCoord = aTextCoord; }";

// SHADER keeps pointers to the stages it is given. As fixture members, the stages outlive the
// programs that the test bodies declare as locals.
class ShaderProgramTest : public test_support::DRAW_TEST {
protected:
    void SetUp() override {
        DRAW_TEST::SetUp();
        // A fatal assertion in the base SetUp() ends only that function, so without this check the
        // loading below would still run.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(yellow.loadShader("yellow.ps", kYellowPixel));
        ASSERT_TRUE(shift.loadShader("shift.vs", kShiftVertex));
        texture = std::make_unique<TEST_TEXTURE>(kRed);
        ASSERT_TRUE(frame.load(LAYOUT::INDEXED, {kBox}, kClockwise, nullptr));
        frame.buffer.idTexture0[0] = texture->name;
    }
    // Draws the red-textured quad and reads the box and the shifted box.
    void drawAndRead(const zeq::SHADER& program, RGBA8& atBox, RGBA8& atShifted) {
        // Clearing first makes both pixels show this draw alone, not what an earlier program left
        // behind.
        glClear(GL_COLOR_BUFFER_BIT);
        EXPECT_TRUE(program.render(&frame.buffer));
        atBox = readPixel(kBox.centreX(), kBox.centreY());
        atShifted = readPixel(kBox.centreX() + kShiftPixels, kBox.centreY());
    }
    zeq::BASE_SHADER yellow, shift;
    // Held by pointer so that the lost-context test can delete the texture while its own context
    // still exists.
    std::unique_ptr<TEST_TEXTURE> texture;
    QUAD_FRAME frame;
};

TEST_F(ShaderProgramTest, MissingStagesAreTheDefaultOnes) {
    // Position tells the vertex stage and colour the pixel stage: a quad that moved was built with
    // shift, and yellow instead of the texture's red means the yellow stage. The four pairs
    // therefore give four different pictures.
    const struct {
        const char* what;
        zeq::BASE_SHADER* pixel;
        zeq::BASE_SHADER* vertex;
        RGBA8 atBox, atShifted;
    } cases[] = {
        {"both default", nullptr, nullptr, kRed, kCleared},
        {"pixel stage with the default vertex stage", &yellow, nullptr, kYellow, kCleared},
        {"vertex stage with the default pixel stage", nullptr, &shift, kCleared, kRed},
        {"both given", &yellow, &shift, kCleared, kYellow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a new program, because compileShader() does not build over one that
        // exists.
        zeq::SHADER program;
        ASSERT_TRUE(program.compileShader(c.pixel, c.vertex));
        EXPECT_TRUE(program.isLoad());
        // A default stage is recorded as null, exactly as it was passed in; no stage object stands
        // in for it.
        EXPECT_EQ(c.pixel, program.pixelStage);
        EXPECT_EQ(c.vertex, program.vertexStage);
        RGBA8 atBox, atShifted;
        drawAndRead(program, atBox, atShifted);
        EXPECT_TRUE(pixelNear(atBox, c.atBox, kTolerance));
        EXPECT_TRUE(pixelNear(atShifted, c.atShifted, kTolerance));
    }
}

TEST_F(ShaderProgramTest, LocationsAreThoseOfTheLinkedProgram) {
    zeq::SHADER program;
    ASSERT_TRUE(program.compileShader(nullptr, nullptr));
    const unsigned id = program.idProgram;
    EXPECT_EQ(glGetAttribLocation(id, "aPosition"), program.locPosition);
    EXPECT_EQ(glGetAttribLocation(id, "aTextCoord"), program.locTextCoord);
    EXPECT_EQ(glGetUniformLocation(id, "mvpMatrix"), program.locMvpMatrix);
    EXPECT_EQ(glGetUniformLocation(id, "sample0"), program.locSample0);
    // The equalities above would also hold with -1 on both sides, so the four names the default
    // stages use must be shown to exist.
    EXPECT_NE(-1, program.locPosition);
    EXPECT_NE(-1, program.locTextCoord);
    EXPECT_NE(-1, program.locMvpMatrix);
    EXPECT_NE(-1, program.locSample0);
    // The default stages have no model matrix and no second texture.
    EXPECT_EQ(-1, program.locMvMatrix);
    EXPECT_EQ(-1, program.locSample1);
}

TEST_F(ShaderProgramTest, AnExistingProgramIsKeptWhileTheNewStagesAreRecorded) {
    zeq::SHADER program;
    ASSERT_TRUE(program.compileShader(nullptr, nullptr));
    const unsigned id = program.idProgram;

    // Success here means that a program exists, not that the given stages were built. From now
    // until the release, the recorded stages and the program that draws differ.
    EXPECT_TRUE(program.compileShader(&yellow, &shift));
    EXPECT_EQ(id, program.idProgram);
    EXPECT_EQ(&yellow, program.pixelStage);
    EXPECT_EQ(&shift, program.vertexStage);
    RGBA8 atBox, atShifted;
    drawAndRead(program, atBox, atShifted);
    EXPECT_TRUE(pixelNear(atBox, kRed, kTolerance)) << "still the default program";
    // No tolerance: a pixel nothing was drawn on must still have exactly the clear colour.
    EXPECT_TRUE(pixelNear(atShifted, kCleared, 0));

    // The same rule holds one level down: with a program in place, loadShaderProgram() also
    // reports success and leaves the program as it is.
    EXPECT_TRUE(program.loadShaderProgram(kShiftVertex, kYellowPixel));
    EXPECT_EQ(id, program.idProgram);

    // Releasing is what makes the next compileShader() build again. Yellow at the shifted place
    // then needs both new stages, so one pixel is enough to prove the rebuild.
    program.releaseShader();
    ASSERT_TRUE(program.compileShader(&yellow, &shift));
    drawAndRead(program, atBox, atShifted);
    EXPECT_TRUE(pixelNear(atShifted, kYellow, kTolerance)) << "rebuilt from the new stages after release";
}

// Each case fails in its own way; the log must say which stage is at fault.
TEST_F(ShaderProgramTest, FailuresAreLoggedWithTheStagesNames) {
    zeq::BASE_SHADER badPixel, badVertex, needsNormal;
    // loadShader() accepts code that cannot compile; the error comes up only in compileShader().
    // That is why loading the broken stages is asserted to succeed.
    ASSERT_TRUE(badPixel.loadShader("broken-colour.ps", "precision mediump float;void main(){ gl_FragColor = nope; }"));
    ASSERT_TRUE(badVertex.loadShader("broken-wave.vs", "void main(){ gl_Position = nope; }"));
    // Reads a varying the default vertex stage never writes: compiles, does not link.
    ASSERT_TRUE(needsNormal.loadShader("needs-normal.ps", "precision mediump float;varying vec3 vNormal;"
                                                          "void main(){ gl_FragColor = vec4(vNormal, 1.0); }"));
    const struct {
        const char* what;
        zeq::BASE_SHADER* pixel;
        zeq::BASE_SHADER* vertex;
        std::vector<std::string> named;
    } cases[] = {
        {"pixel stage does not compile", &badPixel, nullptr, {"broken-colour.ps"}},
        {"vertex stage does not compile", nullptr, &badVertex, {"broken-wave.vs"}},
        {"stages do not link", &needsNormal, nullptr, {"needs-normal.ps", "default vertex"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Created anew for each case, so the count of one line below belongs to this build alone.
        test_support::LOG_CAPTURE log;
        zeq::SHADER program;
        EXPECT_FALSE(program.compileShader(c.pixel, c.vertex));
        EXPECT_FALSE(program.isLoad());
        // A failed build must leave the object as if nothing had been built: program name 0 and
        // locations -1. Only the two stage pointers change.
        EXPECT_EQ(0u, program.idProgram);
        EXPECT_EQ(-1, program.locPosition);
        EXPECT_EQ(c.pixel, program.pixelStage) << "stages are recorded even when the build fails";
        EXPECT_EQ(c.vertex, program.vertexStage);
        // Must be an assertion, since the next line reads the first entry. In the link case that
        // single line has to name both stages, the missing one as "default vertex".
        ASSERT_EQ(1u, log.lines().size());
        EXPECT_EQ(log_util::LOG_PRIORITY_ERROR, log.lines()[0].priority);
        for (const std::string& name : c.named) EXPECT_TRUE(log.contains(name)) << name;
        EXPECT_FALSE(program.render(&frame.buffer));
    }
    // Failed builds and refused draws must not leave a GL error behind for later code to find.
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

TEST_F(ShaderProgramTest, CompileCodeShaderGivesAShaderObjectOrZero) {
    test_support::LOG_CAPTURE log;
    zeq::SHADER program;
    const unsigned vertex = program.compileCodeShader(GL_VERTEX_SHADER, zeq::SHADER::kDefaultVertexCode);
    EXPECT_NE(0u, vertex);
    EXPECT_TRUE(glIsShader(vertex));
    // compileCodeShader() hands over a bare shader object that belongs to no program, so the
    // caller has to delete it.
    glDeleteShader(vertex);
    EXPECT_EQ(0u, program.compileCodeShader(GL_FRAGMENT_SHADER, zeq::SHADER::kDefaultVertexCode))
        << "a vertex stage does not compile as a fragment stage";
    EXPECT_TRUE(log.contains("pixel code"));
    EXPECT_EQ(0u, program.compileCodeShader(GL_VERTEX_SHADER, nullptr));
    // GL_TEXTURE_2D is not a kind of shader, and glCreateShader() would raise GL_INVALID_ENUM for
    // it. The check for GL_NO_ERROR at the end demands that no such error is left over.
    EXPECT_EQ(0u, program.compileCodeShader(GL_TEXTURE_2D, zeq::SHADER::kDefaultVertexCode));
    EXPECT_FALSE(program.loadShaderProgram(zeq::SHADER::kDefaultVertexCode, nullptr));
    EXPECT_FALSE(program.isLoad());
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

TEST_F(ShaderProgramTest, ReleaseAndDestructionDeleteTheProgram) {
    // The names are kept outside the block because the second program dies with the object at its
    // end, and the object can no longer be asked.
    unsigned released = 0, destroyed = 0;
    {
        zeq::SHADER program;
        ASSERT_TRUE(program.compileShader(&yellow, nullptr));
        released = program.idProgram;
        program.releaseShader();
        EXPECT_FALSE(program.isLoad());
        EXPECT_EQ(nullptr, program.pixelStage);
        EXPECT_EQ(-1, program.locPosition);
        EXPECT_EQ(-1, program.locSample0);
        // A released object can be used again; this second program is left for the destructor to
        // delete.
        ASSERT_TRUE(program.compileShader(nullptr, nullptr));
        destroyed = program.idProgram;
    }
    // Asked only after the block, because GL may give the second program the name the first one
    // had. By now neither may exist, so the answer is the same whether or not the name was reused.
    EXPECT_FALSE(glIsProgram(released));
    EXPECT_FALSE(glIsProgram(destroyed));
}

// After a real loss the old name may belong to another program of the new
// context: restoring must forget it, not delete it.
TEST_F(ShaderProgramTest, OnRestoreAfterALostContextForgetsWithoutDeleting) {
    zeq::SHADER old;
    ASSERT_TRUE(old.compileShader(&yellow, &shift));
    const unsigned oldName = old.idProgram;
    // The frame's buffers and the texture go while the old context is still current. Deleted after
    // the loss, their names could hit objects of the new context.
    frame.buffer.release();
    texture.reset();
    ASSERT_TRUE(test_support::loseGlContext());
    // A new context starts with face culling disabled, so it has to be switched on again for the
    // draw at the end.
    glEnable(GL_CULL_FACE);

    // Creates programs in the new context until the old name is in use again, so that a mistaken
    // delete in onRestore() would have something to hit.
    const std::vector<unsigned> taken = test_support::takeProgramNamesUpTo(oldName);
    ASSERT_EQ(oldName, taken.back()) << "the new context reuses the name; without that this test shows nothing";

    old.onRestore();

    EXPECT_EQ(0u, old.idProgram);
    EXPECT_FALSE(old.isLoad());
    EXPECT_EQ(nullptr, old.pixelStage);
    EXPECT_EQ(nullptr, old.vertexStage);
    for (int location : {old.locMvpMatrix, old.locMvMatrix, old.locPosition, old.locTextCoord, old.locSample0,
                         old.locSample1, old.locNormal})
        EXPECT_EQ(-1, location);
    EXPECT_TRUE(glIsProgram(oldName)) << "the new context's program of that name survives";
    // These programs only occupied names; they go before the rebuild below asks for a program of
    // its own.
    for (unsigned name : taken) glDeleteProgram(name);

    // Rebuilt in the new context, it draws again.
    ASSERT_TRUE(old.compileShader(&yellow, nullptr));
    TEST_TEXTURE blue(kBlue);
    // The fixture's frame was released with the old context, so the draw needs a frame loaded in
    // the new one.
    QUAD_FRAME restored;
    ASSERT_TRUE(restored.load(LAYOUT::TRIANGLE_LIST, {kBox}, kClockwise, nullptr));
    restored.buffer.idTexture0[0] = blue.name;
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(old.render(&restored.buffer));
    // Yellow rather than the texture's blue shows that the pixel stage was built again from its
    // kept code. The quad is back in its own box because no vertex stage was given this time.
    EXPECT_TRUE(pixelNear(readPixel(kBox.centreX(), kBox.centreY()), kYellow, kTolerance));
}

}  // namespace
