// SHADERs whose stages have the same sources holding one GL program: one
// link per pair, the program kept while a holder is left and deleted with
// the last, each holder drawing with its own effect values however the
// draws alternate, and a real context loss after which each pair links
// once more and the values are uploaded again.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <array>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "core_zeq/base-shader.h"
#include "core_zeq/program-cache.h"
#include "core_zeq/shader.h"
#include "quad-scene.h"

namespace {

using test_support::kClockwise;
using test_support::kTolerance;
using test_support::kWhite;
using test_support::LAYOUT;
using test_support::PIXEL_BOX;
using test_support::pixelNear;
using test_support::QUAD_FRAME;
using test_support::readPixel;
using test_support::RGBA8;
using test_support::TEST_TEXTURE;

constexpr PIXEL_BOX kLeftBox{8, 8, 24, 24};
constexpr PIXEL_BOX kRightBox{36, 36, 56, 56};

// White texels times the tint: the pixel shows the tint the program held at the draw.
constexpr const char* kTintPixel =
    "precision mediump float;varying vec2 vTexCoord;uniform sampler2D sample0;uniform vec4 tint;"
    "void main(){ gl_FragColor = texture2D(sample0, vTexCoord) * tint; }";
constexpr const char* kGreenPixel = "precision mediump float;void main(){ gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }";

using TINT = std::array<float, 4>;
constexpr TINT kYellowTint{1, 1, 0, 1}, kCyanTint{0, 1, 1, 1}, kMagentaTint{1, 0, 1, 1};

RGBA8 pixelOf(const TINT& t) {
    const auto byte = [](float c) { return static_cast<std::uint8_t>(c * 255); };
    return {byte(t[0]), byte(t[1]), byte(t[2]), byte(t[3])};
}

// One holder: its own copy of the tint stage (as every animation has) and
// the SHADER built from it, with the tint as its variable.
struct TINTED {
    explicit TINTED(const char* stageName) { EXPECT_TRUE(stage.loadShader(stageName, kTintPixel)); }
    ::testing::AssertionResult build(const TINT& initial) {
        if (!shader.compileShader(&stage, nullptr)) return ::testing::AssertionFailure() << "no program";
        stage.releaseVars();
        if (!stage.addVar("tint", zeq::TYPE_VAR_RGBA, initial.data(), shader.idProgram))
            return ::testing::AssertionFailure() << "no tint variable";
        return ::testing::AssertionSuccess();
    }
    void setTint(const TINT& t) {
        float* current = stage.getVarByName("tint")->current;
        for (size_t k = 0; k < t.size(); ++k) current[k] = t[k];
    }
    zeq::BASE_SHADER stage;
    zeq::SHADER shader;
};

class ProgramCacheTest : public test_support::DRAW_TEST {
protected:
    void SetUp() override {
        DRAW_TEST::SetUp();
        if (HasFatalFailure()) return;
        white = std::make_unique<TEST_TEXTURE>(kWhite);
        ASSERT_TRUE(left.load(LAYOUT::INDEXED, {kLeftBox}, kClockwise, nullptr));
        ASSERT_TRUE(right.load(LAYOUT::INDEXED, {kRightBox}, kClockwise, nullptr));
        left.buffer.idTexture0[0] = right.buffer.idTexture0[0] = white->name;
    }
    // Uploads the holder's values and draws its quad, as a drawable does.
    void draw(TINTED& holder, const QUAD_FRAME& frame) {
        holder.shader.update();
        EXPECT_TRUE(holder.shader.render(&frame.buffer));
    }
    static RGBA8 centreOf(const PIXEL_BOX& box) { return readPixel(box.centreX(), box.centreY()); }

    std::unique_ptr<TEST_TEXTURE> white;
    QUAD_FRAME left, right;
};

TEST_F(ProgramCacheTest, TheSameSourcesShareOneLinkedProgramAndOthersGetTheirOwn) {
    const std::uint64_t linkedBefore = zeq::PROGRAM_CACHE::linkedCount();
    TINTED first("tint.ps"), second("tint-copy.ps");
    ASSERT_TRUE(first.build(kYellowTint));
    ASSERT_TRUE(second.build(kCyanTint));
    EXPECT_EQ(first.shader.idProgram, second.shader.idProgram) << "same sources, different stage names";
    EXPECT_EQ(linkedBefore + 1, zeq::PROGRAM_CACHE::linkedCount());
    EXPECT_EQ(first.shader.locSample0, second.shader.locSample0);
    EXPECT_EQ(first.stage.getVar(0)->location, second.stage.getVar(0)->location);

    zeq::BASE_SHADER green;
    ASSERT_TRUE(green.loadShader("green.ps", kGreenPixel));
    zeq::SHADER other, defaults;
    ASSERT_TRUE(other.compileShader(&green, nullptr));
    ASSERT_TRUE(defaults.compileShader(nullptr, nullptr));
    EXPECT_NE(first.shader.idProgram, other.idProgram);
    EXPECT_NE(first.shader.idProgram, defaults.idProgram);
    EXPECT_NE(other.idProgram, defaults.idProgram);
    EXPECT_EQ(linkedBefore + 3, zeq::PROGRAM_CACHE::linkedCount());

    // The same pair taken as bare code is the same program too.
    zeq::SHADER bare;
    ASSERT_TRUE(bare.loadShaderProgram(zeq::SHADER::kDefaultVertexCode, kGreenPixel));
    EXPECT_EQ(other.idProgram, bare.idProgram);
    EXPECT_EQ(linkedBefore + 3, zeq::PROGRAM_CACHE::linkedCount());
    EXPECT_EQ(zeq::PROGRAM_CACHE::find(other.idProgram), other.getSharedProgram());
}

TEST_F(ProgramCacheTest, TheProgramLivesWhileOneHolderIsLeftAndGoesWithTheLast) {
    TINTED kept("tint.ps");
    ASSERT_TRUE(kept.build(kYellowTint));
    const unsigned name = kept.shader.idProgram;
    {
        TINTED destroyed("tint.ps");
        ASSERT_TRUE(destroyed.build(kCyanTint));
        TINTED released("tint.ps");
        ASSERT_TRUE(released.build(kMagentaTint));
        ASSERT_EQ(name, released.shader.idProgram);
        released.shader.releaseShader();
        EXPECT_FALSE(released.shader.isLoad());
        EXPECT_EQ(nullptr, released.shader.getSharedProgram());
    }
    ASSERT_TRUE(glIsProgram(name)) << "one holder is left";
    glClear(GL_COLOR_BUFFER_BIT);
    draw(kept, left);
    EXPECT_TRUE(pixelNear(centreOf(kLeftBox), pixelOf(kYellowTint), kTolerance));

    const std::uint64_t linked = zeq::PROGRAM_CACHE::linkedCount();
    // GL only flags the program in use for deletion: glIsProgram would stay true.
    glUseProgram(0);
    kept.shader.releaseShader();
    EXPECT_FALSE(glIsProgram(name)) << "the last holder deletes it";
    EXPECT_EQ(nullptr, zeq::PROGRAM_CACHE::find(name));
    ASSERT_TRUE(kept.build(kYellowTint));
    EXPECT_EQ(linked + 1, zeq::PROGRAM_CACHE::linkedCount()) << "taken again after the last let go: linked anew";
}

// The program keeps one value per uniform for all its holders, so each draw
// must upload whatever differs from the previous holder's, including values
// that equal what that same holder uploaded last time.
TEST_F(ProgramCacheTest, HoldersOfOneProgramDrawWithTheirOwnValuesInEveryOrder) {
    TINTED a("tint.ps"), b("tint.ps");
    ASSERT_TRUE(a.build(kYellowTint));
    ASSERT_TRUE(b.build(kCyanTint));
    ASSERT_EQ(a.shader.idProgram, b.shader.idProgram);
    const struct {
        TINT a, b;
        bool bFirst;
    } frames[] = {
        {kYellowTint, kCyanTint, false}, {kYellowTint, kCyanTint, false},  // both unchanged: both must upload
        {kYellowTint, kCyanTint, true},                                    // the other order
        {kMagentaTint, kCyanTint, false}, {kCyanTint, kCyanTint, false},   // equal values: nothing to tell apart
        {kYellowTint, kCyanTint, true},  {kYellowTint, kMagentaTint, false},
    };
    for (size_t i = 0; i < std::size(frames); ++i) {
        SCOPED_TRACE(::testing::Message() << "frame " << i);
        a.setTint(frames[i].a);
        b.setTint(frames[i].b);
        glClear(GL_COLOR_BUFFER_BIT);
        if (frames[i].bFirst) draw(b, right);
        draw(a, left);
        if (!frames[i].bFirst) draw(b, right);
        EXPECT_TRUE(pixelNear(centreOf(kLeftBox), pixelOf(frames[i].a), kTolerance));
        EXPECT_TRUE(pixelNear(centreOf(kRightBox), pixelOf(frames[i].b), kTolerance));
    }
}

// Another program in use between two draws leaves this program's values
// alone (GL keeps them per program), so a value the program holds is not
// uploaded again; a stray write shows that no upload happened.
TEST_F(ProgramCacheTest, AValueTheProgramHoldsIsNotUploadedAgainUntilTheRecordForgetsIt) {
    TINTED a("tint.ps");
    ASSERT_TRUE(a.build(kYellowTint));
    zeq::BASE_SHADER green;
    ASSERT_TRUE(green.loadShader("green.ps", kGreenPixel));
    zeq::SHADER other;
    ASSERT_TRUE(other.compileShader(&green, nullptr));
    draw(a, left);
    EXPECT_TRUE(other.render(&right.buffer));

    // Written around the record: the record still says yellow, so the
    // next upload of yellow is skipped and the draw shows the stray value...
    const GLint tint = a.stage.getVar(0)->location;
    glUseProgram(a.shader.idProgram);
    glUniform4f(tint, 0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    draw(a, left);
    EXPECT_TRUE(pixelNear(centreOf(kLeftBox), RGBA8{0, 0, 255, 255}, kTolerance)) << "yellow was uploaded again";
    // ...until the record is told to forget.
    a.shader.getSharedProgram()->forgetValues();
    glClear(GL_COLOR_BUFFER_BIT);
    draw(a, left);
    EXPECT_TRUE(pixelNear(centreOf(kLeftBox), pixelOf(kYellowTint), kTolerance));
}

// The loss as a host meets it without the engine's stop: each holder learns
// on its own restore. The old name is taken in the new context first, so
// that a stray delete of it would show.
TEST_F(ProgramCacheTest, AfterARealLossEachPairLinksOnceAndTheValuesAreUploadedAgain) {
    TINTED a("tint.ps"), b("tint.ps");
    ASSERT_TRUE(a.build(kYellowTint));
    ASSERT_TRUE(b.build(kCyanTint));
    draw(a, left);
    draw(b, right);
    const unsigned oldName = a.shader.idProgram;
    left.buffer.release();
    right.buffer.release();
    white.reset();
    ASSERT_TRUE(test_support::loseGlContext());
    glEnable(GL_CULL_FACE);
    const std::vector<unsigned> taken = test_support::takeProgramNamesUpTo(oldName);
    ASSERT_EQ(oldName, taken.back()) << "the new context reuses the name; without that this test shows nothing";

    a.shader.onRestore();
    b.shader.onRestore();
    EXPECT_TRUE(glIsProgram(oldName)) << "the new context's program of that name survives";
    for (unsigned name : taken) glDeleteProgram(name);

    const std::uint64_t linked = zeq::PROGRAM_CACHE::linkedCount();
    // Restored with the values they had: the new program holds none of them.
    ASSERT_TRUE(a.build(kYellowTint));
    ASSERT_TRUE(b.build(kCyanTint));
    EXPECT_EQ(linked + 1, zeq::PROGRAM_CACHE::linkedCount());
    EXPECT_EQ(a.shader.idProgram, b.shader.idProgram);
    TEST_TEXTURE restoredWhite(kWhite);
    QUAD_FRAME restoredLeft, restoredRight;
    ASSERT_TRUE(restoredLeft.load(LAYOUT::INDEXED, {kLeftBox}, kClockwise, nullptr));
    ASSERT_TRUE(restoredRight.load(LAYOUT::INDEXED, {kRightBox}, kClockwise, nullptr));
    restoredLeft.buffer.idTexture0[0] = restoredRight.buffer.idTexture0[0] = restoredWhite.name;
    glClear(GL_COLOR_BUFFER_BIT);
    draw(a, restoredLeft);
    draw(b, restoredRight);
    EXPECT_TRUE(pixelNear(centreOf(kLeftBox), pixelOf(kYellowTint), kTolerance));
    EXPECT_TRUE(pixelNear(centreOf(kRightBox), pixelOf(kCyanTint), kTolerance));
}

// The engine's stop empties the cache at once: holders that restore after
// it link their pair anew even before the others have let go.
TEST_F(ProgramCacheTest, AfterTheCacheIsEmptiedTheHoldersStillHeldKeepTheirProgramUntilTheyLetGo) {
    TINTED held("tint.ps");
    ASSERT_TRUE(held.build(kYellowTint));
    const unsigned name = held.shader.idProgram;
    zeq::PROGRAM_CACHE::onContextLost();
    EXPECT_EQ(0u, zeq::PROGRAM_CACHE::size());
    EXPECT_EQ(nullptr, zeq::PROGRAM_CACHE::find(name));

    TINTED restored("tint.ps");
    ASSERT_TRUE(restored.build(kCyanTint));
    EXPECT_NE(name, restored.shader.idProgram) << "linked anew, not handed the forgotten one";
    // The context here is in fact alive: the forgotten program is never
    // deleted by its holder, because its name is taken to be another's.
    held.shader.releaseShader();
    EXPECT_TRUE(glIsProgram(name));
    glDeleteProgram(name);
}

}  // namespace
