// The effect of an animation over the real GL context: programs built from
// library stages, their variables, and the blend equations they leave.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include "core_zeq/fx.h"
#include "core_zeq/shader-cfg-loader.h"
#include "core_zeq/shader-cfg.h"
#include "support/gl-fixture.h"

namespace {

// gtest builds a new fixture object for each test, so stages, variables and blendOperation set by
// one test do not reach the next. Members are destroyed in reverse order, so fx goes before the
// library whose stages were handed to it; keep library declared first.
class FxTest : public test_support::GL_TEST {
protected:
    void SetUp() override {
        GL_TEST::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body, so getShader is only asked of a
        // parsed library.
        ASSERT_TRUE(library.parserCFGFromResource());
    }
    zeq::SHADER_CFG_LOADER library;
    zeq::FX fx;
};

TEST_F(FxTest, LibraryStageBuildsAProgramWithItsVariablesAtTheirDefaults) {
    zeq::SHADER_CFG* blend = library.getShader("blend.ps");
    ASSERT_NE(nullptr, blend);
    // The arguments are pixel stage, vertex stage, then type and time for the pixel stage and type
    // and time for the vertex stage. The vertex time of 1 has no stage to belong to, which is why
    // getTimeVS is expected to give 0 further down.
    ASSERT_TRUE(fx.loadNewShader(blend, nullptr, zeq::TYPE_ANIMATION_FORWARD, 2, zeq::TYPE_ANIMATION_PAUSED, 1));
    EXPECT_TRUE(fx.shader.isLoad());
    ASSERT_NE(nullptr, fx.getVarsPS());
    // Fatal, because the loop below indexes four entries.
    ASSERT_EQ(4u, fx.getVarsPS()->size());
    const char* order[] = {"disableSample1", "invertSample", "colorAdd", "junctionRemove"};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(order[i], (*fx.getVarsPS())[i]->name);

    float value[4] = {};
    // The return value is the number of components the variable has, 3 for this colour, not a
    // success flag; an unknown name gives 0.
    EXPECT_EQ(3, fx.getVarPShader("colorAdd", value));
    EXPECT_FLOAT_EQ(1, value[0]);
    EXPECT_FLOAT_EQ(0, value[1]);
    EXPECT_EQ(3, fx.getMaxVarPShader("colorAdd", value));
    EXPECT_FLOAT_EQ(1, value[2]);
    // The step is the range divided by the time: (1 - 0) / 2 = 0.5 per second.
    const zeq::VAR_SHADER* colorAdd = fx.fxPS->shader->getVarByName("colorAdd");
    EXPECT_FLOAT_EQ(0.5f, colorAdd->step[0]) << "one pass from 0 to 1 takes the 2 seconds asked";
    EXPECT_EQ(zeq::EFFECT_SHADER::STATE_TO_MAX, fx.fxPS->stateFx) << "not restarted by the load";

    EXPECT_EQ(zeq::TYPE_ANIMATION_FORWARD, fx.getTypePS());
    EXPECT_EQ(2, fx.getTimePS());
    EXPECT_EQ(zeq::TYPE_ANIMATION_PAUSED, fx.getTypeVS()) << "no vertex stage of its own";
    EXPECT_EQ(0, fx.getTimeVS());
    EXPECT_EQ(nullptr, fx.getCodeVS());
    EXPECT_STREQ(blend->code.c_str(), fx.getCodePS());
    EXPECT_EQ(nullptr, fx.getVarsVS());
    EXPECT_FALSE(fx.setTypeVS(zeq::TYPE_ANIMATION_FORWARD));
    EXPECT_FALSE(fx.setTimeVS(3));
}

TEST_F(FxTest, SettersMoveValuesAndEndsAndUnknownNamesAreRefused) {
    ASSERT_TRUE(fx.loadNewShader(library.getShader("transparent.ps"), library.getShader("scale.vs"),
                                 zeq::TYPE_ANIMATION_FORWARD_LOOP, 1, zeq::TYPE_ANIMATION_FORWARD, 4));
    // alpha has one component, so only 0.25 counts; the 9s merely fill the array.
    const float alpha[4] = {0.25f, 9, 9, 9};
    EXPECT_TRUE(fx.setVarPShader("alpha", alpha));
    float out[4] = {};
    EXPECT_EQ(1, fx.getVarPShader("alpha", out));
    EXPECT_FLOAT_EQ(0.25f, out[0]);
    const float newMax[4] = {0.5f};
    EXPECT_TRUE(fx.setMaxVarPShader("alpha", newMax));
    EXPECT_FLOAT_EQ(0.5f, fx.fxPS->shader->getVarByName("alpha")->step[0]) << "steps follow the new end";
    EXPECT_FALSE(fx.setVarPShader("missing", alpha));
    EXPECT_EQ(0, fx.getVarPShader("missing", out));
    // The name exists here, so the refusal comes from the null values alone.
    EXPECT_FALSE(fx.setVarPShader("alpha", nullptr));

    const float scale[4] = {2, 3, 4, 0};
    EXPECT_TRUE(fx.setMinVarVShader("scale", scale));
    EXPECT_EQ(3, fx.getMinVarVShader("scale", out));
    EXPECT_FLOAT_EQ(4, out[2]);
    EXPECT_TRUE(fx.setTimeVS(8));
    EXPECT_EQ(8, fx.getTimeVS());
    EXPECT_TRUE(fx.setTypePS(zeq::TYPE_ANIMATION_BACKWARD));
    EXPECT_EQ(zeq::TYPE_ANIMATION_BACKWARD, fx.getTypePS());
}

TEST_F(FxTest, VariablesTheProgramLacksAreSkippedAndTheRestKeepTheirOwnEnds) {
    zeq::SHADER_CFG custom("custom.ps");
    custom.code =
        "precision mediump float;varying vec2 vTexCoord;uniform sampler2D sample0;uniform float kept;"
        "void main(){ gl_FragColor = texture2D(sample0, vTexCoord) * kept; }";
    // The source above declares no uniform of this name, so the linked program cannot hold it. It
    // comes first on purpose, and its range shares nothing with the next: if ends were matched by
    // position, kept would read 0 and 1 instead of 10 and 20.
    custom.addVar("float", "dropped", "min 0 max 1 default 0");
    custom.addVar("float", "kept", "min 10 max 20 default 15");
    ASSERT_TRUE(fx.loadNewShader(&custom, nullptr, zeq::TYPE_ANIMATION_FORWARD, 1, zeq::TYPE_ANIMATION_PAUSED, 1));
    ASSERT_EQ(1u, fx.getVarsPS()->size());
    float out[4] = {};
    EXPECT_EQ(1, fx.getMinVarPShader("kept", out));
    EXPECT_FLOAT_EQ(10, out[0]);
    EXPECT_EQ(1, fx.getMaxVarPShader("kept", out));
    EXPECT_FLOAT_EQ(20, out[0]);
}

TEST_F(FxTest, AStageThatDoesNotCompileLeavesNoProgram) {
    zeq::SHADER_CFG broken("broken.ps");
    broken.code = "this is not glsl";
    EXPECT_FALSE(fx.loadNewShader(&broken, nullptr, zeq::TYPE_ANIMATION_FORWARD, 1, zeq::TYPE_ANIMATION_PAUSED, 1));
    EXPECT_FALSE(fx.shader.isLoad());
    ASSERT_NE(nullptr, fx.fxPS->shader) << "the stage stays loaded, without variables";
    EXPECT_EQ(0u, fx.fxPS->shader->getTotalVar());

    // A later load of a good stage recovers, and a load without any stage
    // builds the default program.
    EXPECT_TRUE(fx.loadNewShader(library.getShader("tint.ps"), nullptr, zeq::TYPE_ANIMATION_FORWARD, 1,
                                 zeq::TYPE_ANIMATION_PAUSED, 1));
    // The previous load left a pixel stage in place, so the null stages checked below show that
    // this load cleared it.
    EXPECT_TRUE(fx.loadNewShader(nullptr, nullptr, zeq::TYPE_ANIMATION_FORWARD, 1, zeq::TYPE_ANIMATION_PAUSED, 1));
    EXPECT_TRUE(fx.shader.isLoad());
    EXPECT_EQ(nullptr, fx.fxPS->shader);
    EXPECT_EQ(nullptr, fx.fxVS->shader);
}

TEST_F(FxTest, BlendOperationsSetTheirEquationAndOthersLeaveIt) {
    struct CASE {
        int operation;
        GLint equation;
    };
    // Operations 1 to 5 each select an equation. 0, 6 and -1 lie just outside that range or below
    // zero, and must leave the equation set before the call.
    const CASE cases[] = {
        {1, GL_FUNC_ADD},     {2, GL_FUNC_SUBTRACT}, {3, GL_FUNC_REVERSE_SUBTRACT},
        {4, GL_MIN_EXT},      {5, GL_MAX_EXT},       {0, GL_FUNC_SUBTRACT},
        {6, GL_FUNC_SUBTRACT}, {-1, GL_FUNC_SUBTRACT},
    };
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    ASSERT_NE(nullptr, extensions);
    // Core OpenGL ES 2.0 has no min or max equation, so rows 4 and 5 need the extension; without
    // it the whole test is skipped, not just those rows.
    if (std::string(extensions).find("GL_EXT_blend_minmax") == std::string::npos)
        GTEST_SKIP() << "this driver has no blend-minmax extension";
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.operation);
        // The starting equation differs from the GL default, GL_FUNC_ADD, so an operation that
        // wrongly reset the state would show up.
        glBlendEquation(GL_FUNC_SUBTRACT);
        fx.blendOperation = c.operation;
        fx.setBlendOp();
        GLint rgb = 0, alpha = 0;
        glGetIntegerv(GL_BLEND_EQUATION_RGB, &rgb);
        // GL keeps separate equations for colour and alpha, so both are read back.
        glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &alpha);
        EXPECT_EQ(c.equation, rgb);
        EXPECT_EQ(c.equation, alpha);
    }
    // The last row left GL_FUNC_SUBTRACT in place, so reading GL_FUNC_ADD proves that this call
    // changed it.
    zeq::FX::setBlendDefaultOp();
    GLint rgb = 0;
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &rgb);
    EXPECT_EQ(GL_FUNC_ADD, rgb);
    // GL holds an error until it is read, so one check covers all the calls above.
    EXPECT_EQ(GL_NO_ERROR, glGetError());
}

}  // namespace
