// What a shared program's record of its uniform values skips: an upload of
// the bits the program holds, judged by the first `count` floats only, with
// -0 and 0 apart and a held NaN held; any other value in any component of a
// float or vecN uniform is uploaded. A value written around the record (a
// stray glUniform) shows whether an upload happened.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <limits>
#include <vector>

#include "core_zeq/base-shader.h"
#include "core_zeq/program-cache.h"
#include "core_zeq/shader.h"
#include "support/gl-fixture.h"

namespace {

constexpr const char* kFourSizes =
    "precision mediump float;uniform float u1;uniform vec2 u2;uniform vec3 u3;uniform vec4 u4;"
    "void main(){ gl_FragColor = vec4(u1 + u2.x + u3.x, u2.y + u3.y, u3.z, 1.0) + u4; }";

constexpr float kStray = 42;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

class UniformRecordTest : public test_support::GL_TEST {
protected:
    void SetUp() override {
        GL_TEST::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(stage.loadShader("sizes.ps", kFourSizes));
        ASSERT_TRUE(shader.compileShader(&stage, nullptr));
        program = shader.getSharedProgram();
        ASSERT_NE(nullptr, program);
        glUseProgram(shader.idProgram);
    }
    int locationOf(int count) const {
        const char* names[] = {"u1", "u2", "u3", "u4"};
        return glGetUniformLocation(shader.idProgram, names[count - 1]);
    }
    // Writes kStray into every component behind the record's back.
    void strayWrite(int location, int count) const {
        switch (count) {
            case 1: glUniform1f(location, kStray); break;
            case 2: glUniform2f(location, kStray, kStray); break;
            case 3: glUniform3f(location, kStray, kStray, kStray); break;
            default: glUniform4f(location, kStray, kStray, kStray, kStray); break;
        }
    }
    // Records `first` through the program, writes around it, then gives
    // `second`: true when `second` reached GL.
    bool secondUploaded(int count, const std::vector<float>& first, const std::vector<float>& second) {
        const int location = locationOf(count);
        program->uniformFloats(location, count, first.data());
        strayWrite(location, count);
        program->uniformFloats(location, count, second.data());
        float held[4] = {0, 0, 0, 0};
        glGetUniformfv(shader.idProgram, location, held);
        program->forgetValues();
        return held[0] != kStray;
    }
    zeq::BASE_SHADER stage;
    zeq::SHADER shader;
    zeq::SHARED_PROGRAM* program = nullptr;
};

TEST_F(UniformRecordTest, OnlyTheBitsAProgramHoldsInTheUploadedComponentsAreSkipped) {
    for (int count = 1; count <= 4; ++count) {
        const std::vector<float> base = {0.25f, 0.5f, 0.75f, 1};
        EXPECT_FALSE(secondUploaded(count, base, base)) << "count " << count << ": the same value again";
        // What lies past the count is not the uniform's and not compared.
        std::vector<float> pastTheCount = base;
        pastTheCount.push_back(9);
        for (int k = count; k < 5; ++k) pastTheCount[static_cast<size_t>(k)] = 9;
        EXPECT_FALSE(secondUploaded(count, base, pastTheCount)) << "count " << count << ": other floats past it";
        for (int k = 0; k < count; ++k) {
            std::vector<float> changed = base;
            changed[static_cast<size_t>(k)] += 1;
            EXPECT_TRUE(secondUploaded(count, base, changed)) << "count " << count << ", component " << k;
            std::vector<float> negativeZero = {0, 0, 0, 0}, zero = {0, 0, 0, 0};
            negativeZero[static_cast<size_t>(k)] = -0.0f;
            EXPECT_TRUE(secondUploaded(count, zero, negativeZero)) << "count " << count << ", -0 in " << k;
            std::vector<float> withNaN = base;
            withNaN[static_cast<size_t>(k)] = kNaN;
            EXPECT_FALSE(secondUploaded(count, withNaN, withNaN)) << "count " << count << ", NaN in " << k;
        }
    }
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

// The record is per location: a value held at one says nothing of another.
// Locations and counts GL would refuse upload nothing and record nothing.
TEST_F(UniformRecordTest, ValuesAreHeldPerLocationAndRefusedUploadsDoNothing) {
    const std::vector<float> value = {0.5f, 0.25f, 0.125f, 1};
    program->uniformFloats(locationOf(4), 4, value.data());
    const int l3 = locationOf(3);
    strayWrite(l3, 3);
    program->uniformFloats(l3, 3, value.data());
    float held[3] = {0, 0, 0};
    glGetUniformfv(shader.idProgram, l3, held);
    EXPECT_EQ(value[0], held[0]) << "held at another location, so uploaded here";

    program->forgetValues();
    program->uniformFloats(-1, 4, value.data());
    program->uniformFloats(l3, 0, value.data());
    program->uniformFloats(l3, 5, value.data());
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    strayWrite(l3, 3);
    program->uniformFloats(l3, 3, value.data());
    glGetUniformfv(shader.idProgram, l3, held);
    EXPECT_EQ(value[0], held[0]) << "a refused upload recorded the value";
}

}  // namespace
