// Shader stages and their variables on a real linked program: the variable
// record and its ranges, which variables addVar takes, and the values
// update() uploads, read back from GL.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <string>

#include "core_zeq/base-shader.h"
#include "core_zeq/shader.h"
#include "support/gl-fixture.h"

namespace {

using zeq::BASE_SHADER;
using zeq::TYPE_VAR_SHADER;
using zeq::VAR_SHADER;

// The first tests build a VAR_SHADER alone, with no GL context set up, and read its public fields
// before and after set(). The stage tests share a fixture that compiles one generated source into
// a program, then attach variables to the stage by uniform name. Values go from addVar's initial
// array, or a direct write to current, through update() into the program's uniforms, where
// glGetUniformfv reads them. The order is loadShader, compileShader, addVar, update, because
// addVar takes the id of the built program. The last test takes the same path through
// SHADER::update() with two stages.
TEST(VarShaderTest, ConstructionSetsKindAndComponentsAndClearsTheRest) {
    const struct {
        int type;
        int components;
    } kinds[] = {{1, 1}, {2, 3}, {3, 2}, {4, 3}, {5, 4}, {0, 0}, {6, 0}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.type);
        // The kind is held as an int and cast, so the table can also try 0 and 6, the values on
        // either side of the five real kinds. Both must give a variable with no components.
        const VAR_SHADER var(static_cast<TYPE_VAR_SHADER>(kind.type));
        EXPECT_EQ(kind.type, var.varType);
        EXPECT_EQ(kind.components, var.sizeVar);
        EXPECT_EQ(-1, var.location);
        // Runs over all slots rather than sizeVar, so the slots a small kind does not use must be
        // initialised too.
        for (int k = 0; k < VAR_SHADER::kMaxComponents; ++k) {
            EXPECT_EQ(0, var.current[k]);
            EXPECT_EQ(0, var.step[k]);
            EXPECT_TRUE(var.running[k]);
            EXPECT_FALSE(var.increasing[k]);
        }
    }
}

TEST(VarShaderTest, SetGivesEachComponentItsRangeDirectionAndStepPerSecond) {
    // The step is (max - min) / time and keeps its sign: 1 to 2 over 2 s gives 0.5, 3 to 1 over 2
    // s gives -1. An empty range such as 10 to 10 has step 0 and counts as increasing. With time 0
    // there is no division: steps are 0, while the direction still follows the range, so 5 to 0 is
    // not increasing.
    const struct {
        const char* what;
        float min[4], max[4], time;
        float step[4];
        bool increasing[4];
    } cases[] = {
        {"rising over 2 s", {0, 1, -4, 10}, {4, 2, 0, 10}, 2, {2, 0.5f, 2, 0}, {true, true, true, true}},
        {"falling: min 3 max 1 over 2 s", {3, 3, 3, 3}, {1, 1, 1, 1}, 2, {-1, -1, -1, -1}, {false, false, false, false}},
        {"time 0", {0, 5, 1, 0}, {1, 0, 1, 9}, 0, {0, 0, 0, 0}, {true, false, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VAR_SHADER var(zeq::TYPE_VAR_RGBA);
        // Both values differ from what the constructor sets (0 and true), so a set() that reset
        // them would be noticed below.
        var.current[1] = 0.25f;
        var.running[2] = false;
        var.set(c.min, c.max, c.time);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(c.min[k], var.minValue[k]) << k;
            EXPECT_EQ(c.max[k], var.maxValue[k]) << k;
            EXPECT_FLOAT_EQ(c.step[k], var.step[k]) << k;
            EXPECT_EQ(c.increasing[k], var.increasing[k]) << k;
        }
        EXPECT_EQ(0.25f, var.current[1]) << "current is left alone";
        EXPECT_FALSE(var.running[2]) << "running is left alone";
    }
}

TEST(VarShaderTest, SetTouchesOnlyTheVariablesComponents) {
    VAR_SHADER var(zeq::TYPE_VAR_VEC2);
    // set() is handed four entries although the kind has two. Copying the extra ones would show as
    // maxValue[2] of 9, a step of 2 and an increasing flag.
    const float min[4] = {0, 0, 7, 7}, max[4] = {1, 1, 9, 9};
    var.set(min, max, 1);
    EXPECT_EQ(1, var.maxValue[1]);
    EXPECT_EQ(0, var.maxValue[2]);
    EXPECT_EQ(0, var.step[2]);
    EXPECT_FALSE(var.increasing[2]);
}

TEST(BaseShaderTest, LoadShaderNeedsANameAndSource) {
    BASE_SHADER stage;
    EXPECT_FALSE(stage.loadShader(nullptr, "void main(){}"));
    EXPECT_FALSE(stage.loadShader("a.ps", nullptr));
    EXPECT_FALSE(stage.loadShader("a.ps", ""));
    // Refused loads leave an empty string, not a null pointer: EXPECT_STREQ tells the two apart.
    EXPECT_STREQ("", stage.getCode());
    ASSERT_TRUE(stage.loadShader("a.ps", "void main(){}"));
    EXPECT_EQ("a.ps", stage.fileName);
    EXPECT_STREQ("void main(){}", stage.getCode());
}

// The two names sit on either side of the length limit. They use different letters so that a
// 255-character name cut to 254 could not be mistaken for the other one.
const std::string kName254(254, 'n');
const std::string kName255(255, 'm');

// Every uniform but "unused" is read, so the compiler keeps them.
std::string variablesStage() {
    // Reading a single component, as with uVec2.x, is enough to keep the whole vector active, so
    // its location exists and all its components can be read back.
    return "precision mediump float;uniform float uFloat;uniform vec2 uVec2;uniform vec3 uVec3;uniform vec3 uRgb;"
           "uniform vec4 uRgba;uniform float unused;uniform float " + kName254 + ";uniform float " + kName255 +
           ";void main(){ gl_FragColor = vec4(uFloat + uVec2.x + uVec3.y + uRgb.z + " + kName254 + " + " +
           kName255 + ", uVec2.y, uVec3.x + uRgb.x, uRgba.w) + uRgba; }";
}

class StageVariablesTest : public test_support::GL_TEST {
protected:
    void SetUp() override {
        GL_TEST::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the GL calls below would run after a failed setup.
        if (HasFatalFailure()) return;
        code = variablesStage();
        ASSERT_TRUE(stage.loadShader("vars.ps", code.c_str()));
        // The stage goes in the pixel position and the vertex stage is null, which compileShader
        // must accept. On success program.idProgram is the id the tests pass to addVar.
        ASSERT_TRUE(program.compileShader(&stage, nullptr));
    }
    std::vector<float> uploaded(const char* name, int components) const {
        // Four floats hold the largest kind, since GL writes as many values as the uniform has
        // components. The -1 filling keeps a read that wrote nothing from looking like an uploaded
        // 0; for an unknown name GL reports an error and leaves the array as it is.
        std::vector<float> value(4, -1);
        glGetUniformfv(program.idProgram, glGetUniformLocation(program.idProgram, name), value.data());
        value.resize(static_cast<size_t>(components));
        return value;
    }
    // Declared before stage, so it is destroyed after it and the source text stays alive for as
    // long as the stage does.
    std::string code;
    BASE_SHADER stage;
    zeq::SHADER program;
};

TEST_F(StageVariablesTest, NamesOf254CharactersAreTakenAnd255Refused) {
    // Both are uniforms of the program: only the length rule can refuse one.
    ASSERT_NE(-1, glGetUniformLocation(program.idProgram, kName255.c_str()));
    const float one = 1;
    EXPECT_TRUE(stage.addVar(kName254.c_str(), zeq::TYPE_VAR_FLOAT, &one, program.idProgram));
    EXPECT_FALSE(stage.addVar(kName255.c_str(), zeq::TYPE_VAR_FLOAT, &one, program.idProgram));
    EXPECT_EQ(1u, stage.getTotalVar());
    EXPECT_TRUE(stage.isThereVarIntoLsVars(kName254.c_str()));
    EXPECT_FALSE(stage.isThereVarIntoLsVars(kName255.c_str()));
}

TEST_F(StageVariablesTest, RefusedVariablesLeaveTheListAsItWas) {
    // The compiler drops a uniform the stage never reads.
    ASSERT_EQ(-1, glGetUniformLocation(program.idProgram, "unused"));
    // The two values differ, so a refused second add that still overwrote the first would turn 0.5
    // into 0.75.
    const float first[4] = {0.5f, 0, 0, 0}, second[4] = {0.75f, 0, 0, 0};
    ASSERT_TRUE(stage.addVar("uFloat", zeq::TYPE_VAR_FLOAT, first, program.idProgram));
    // uVec2 is a real uniform that has not been added yet, so in the kind and program rows only
    // the bad kind or the zero id can cause the refusal.
    const struct {
        const char* what;
        const char* name;
        int type;
        unsigned idProgram;
    } cases[] = {
        {"same name again", "uFloat", zeq::TYPE_VAR_FLOAT, program.idProgram},
        {"dropped by the compiler", "unused", zeq::TYPE_VAR_FLOAT, program.idProgram},
        {"not in the stage", "absent", zeq::TYPE_VAR_FLOAT, program.idProgram},
        {"case differs: a new name the program lacks", "UFLOAT", zeq::TYPE_VAR_FLOAT, program.idProgram},
        {"null name", nullptr, zeq::TYPE_VAR_FLOAT, program.idProgram},
        {"kind 0", "uVec2", 0, program.idProgram},
        {"kind 6", "uVec2", 6, program.idProgram},
        {"program 0", "uVec2", zeq::TYPE_VAR_VEC2, 0},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(stage.addVar(c.name, static_cast<TYPE_VAR_SHADER>(c.type), second, c.idProgram)) << c.what;
    }
    ASSERT_EQ(1u, stage.getTotalVar());
    EXPECT_EQ(0.5f, stage.getVar(0)->current[0]) << "the first variable of the name stays";
    // Asking GL for a uniform location in program 0 records GL_INVALID_VALUE, so this also checks
    // that the program 0 row leaves no such error behind.
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

TEST_F(StageVariablesTest, LookupsFindVariablesByNameAndPosition) {
    ASSERT_TRUE(stage.addVar("uVec2", zeq::TYPE_VAR_VEC2, nullptr, program.idProgram));
    ASSERT_TRUE(stage.addVar("uRgba", zeq::TYPE_VAR_RGBA, nullptr, program.idProgram));
    EXPECT_EQ(2u, stage.getTotalVar());
    EXPECT_EQ("uVec2", stage.getVar(0)->name);
    // Positions follow the order of addition, and both lookups must return the same record, not
    // copies of it.
    EXPECT_EQ(stage.getVar(1), stage.getVarByName("uRgba"));
    EXPECT_EQ(glGetUniformLocation(program.idProgram, "uRgba"), stage.getVar(1)->location);
    EXPECT_EQ(4, stage.getVar(1)->sizeVar);
    EXPECT_EQ(0, stage.getVar(1)->current[3]) << "no initial value starts at zeros";
    // Two variables occupy positions 0 and 1, so 2 is the first one past the end and gives null.
    EXPECT_EQ(nullptr, stage.getVar(2));
    EXPECT_EQ(nullptr, stage.getVarByName("uvec2"));
    EXPECT_EQ(nullptr, stage.getVarByName(nullptr));
    EXPECT_EQ(2u, stage.getVars().size());
    stage.releaseVars();
    EXPECT_EQ(0u, stage.getTotalVar());
    EXPECT_EQ(nullptr, stage.getVarByName("uVec2"));
}

TEST_F(StageVariablesTest, UpdateUploadsEveryKindWithItsComponentCount) {
    const struct {
        const char* name;
        TYPE_VAR_SHADER type;
        std::vector<float> value;
    } vars[] = {
        {"uFloat", zeq::TYPE_VAR_FLOAT, {0.5f}},
        {"uVec2", zeq::TYPE_VAR_VEC2, {1, 2}},
        {"uVec3", zeq::TYPE_VAR_VEC3, {3, 4, 5}},
        {"uRgb", zeq::TYPE_VAR_RGB, {0.1f, 0.2f, 0.3f}},
        {"uRgba", zeq::TYPE_VAR_RGBA, {0.4f, 0.5f, 0.6f, 0.7f}},
    };
    const float zeros[4] = {0, 0, 0, 0};
    for (const auto& v : vars) ASSERT_TRUE(stage.addVar(v.name, v.type, zeros, program.idProgram)) << v.name;
    // Values are written to current after an all-zero add, so what GL later holds can only come
    // from update() reading current. Position i matches row i because the variables were added in
    // table order.
    for (size_t i = 0; i < std::size(vars); ++i)
        std::copy(vars[i].value.begin(), vars[i].value.end(), stage.getVar(static_cast<unsigned>(i))->current);

    // Unbinds the program so that the GL_CURRENT_PROGRAM check further down proves update() itself
    // made it current.
    glUseProgram(0);
    stage.update(0);
    // current already holds 0.5 here, so a 0 read back means that value was not sent.
    EXPECT_EQ(std::vector<float>{0}, uploaded("uFloat", 1)) << "program 0 uploads nothing";

    stage.update(program.idProgram);
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(program.idProgram, static_cast<unsigned>(current));
    for (const auto& v : vars) EXPECT_EQ(v.value, uploaded(v.name, static_cast<int>(v.value.size()))) << v.name;
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

TEST(ShaderUpdateTest, UploadsThePixelStageAndThenTheVertexStage) {
    ASSERT_TRUE(test_support::ensureGlContext());
    BASE_SHADER pixel, vertex;
    ASSERT_TRUE(pixel.loadShader("lit.ps", "precision mediump float;uniform vec3 light;void main(){ gl_FragColor = "
                                           "vec4(light, 1.0); }"));
    ASSERT_TRUE(vertex.loadShader("wave.vs", "attribute vec4 aPosition;uniform float wave;void main(){ gl_Position "
                                             "= aPosition + vec4(wave); }"));
    zeq::SHADER program;
    ASSERT_TRUE(program.compileShader(&pixel, &vertex));
    // These values are exact in binary floating point, so the comparisons after the read need no
    // tolerance.
    const float light[3] = {0.25f, 0.5f, 1}, wave = 2;
    ASSERT_TRUE(pixel.addVar("light", zeq::TYPE_VAR_RGB, light, program.idProgram));
    ASSERT_TRUE(vertex.addVar("wave", zeq::TYPE_VAR_FLOAT, &wave, program.idProgram));

    program.update();

    float readLight[3] = {0, 0, 0}, readWave = 0;
    // Reads through the location stored in each stage's variable, which checks that both locations
    // belong to the one program the stages share.
    glGetUniformfv(program.idProgram, pixel.getVar(0)->location, readLight);
    glGetUniformfv(program.idProgram, vertex.getVar(0)->location, &readWave);
    EXPECT_EQ(std::vector<float>(light, light + 3), std::vector<float>(readLight, readLight + 3));
    EXPECT_EQ(wave, readWave);

    zeq::SHADER noStages;
    noStages.update();  // default stages have no variables: nothing to upload, nothing to crash
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

}  // namespace
