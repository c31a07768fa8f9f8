// The harness that draws a library stage must hand a stage exactly the
// texel each output pixel stands for; otherwise every stage comparison
// would be off by a texel.
#include <gtest/gtest.h>

#include "support/stage-harness.h"

namespace {

using test_support::RGBA8;

// Runs small fragment shaders through renderStage to check the harness itself. The first test
// blends two pattern textures with a uniform of 0 or 1, so the output must equal one input
// exactly, and compares every pixel with a nearest sample computed on the CPU. The second gives it
// source that cannot compile, then checks that activeUniforms lists a uniform the shader reads and
// omits one it does not.
TEST(StageHarness, PassThroughStageReproducesBothTexturesTexelForTexel) {
    const auto texture0 = test_support::patternTexture(16, 8, 0);
    const auto texture1 = test_support::patternTexture(16, 8, 5);
    const char* second =
        "precision mediump float;varying vec2 vTexCoord;uniform sampler2D sample0;uniform sampler2D sample1;"
        "uniform float pick;void main(){ gl_FragColor = mix(texture2D(sample0, vTexCoord), "
        "texture2D(sample1, vTexCoord), pick); }";
    // mix returns its first argument at 0 and its second at 1, so each pass isolates one sampler.
    for (float pick : {0.0f, 1.0f}) {
        std::vector<RGBA8> out;
        ASSERT_TRUE(test_support::renderStage(second, {{"pick", 1, {pick}}}, texture0, &texture1, out));
        const auto& expected = pick == 0 ? texture0 : texture1;
        ASSERT_EQ(expected.texels.size(), out.size());
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x) {
                // The added 0.5 addresses the texel's centre: x = 3 gives 3.5 / 16 = 0.21875,
                // midway between the edges of texel 3, so float error cannot select a neighbour.
                const auto reference = test_support::sampleNearest(expected, (x + 0.5f) / 16, (y + 0.5f) / 8);
                // The cast truncates, so 0.5 is added to round: a channel that comes back as
                // 99.99999 must become 100, because the comparison below allows no difference.
                const RGBA8 want{static_cast<uint8_t>(reference.r * 255 + 0.5f),
                                 static_cast<uint8_t>(reference.g * 255 + 0.5f),
                                 static_cast<uint8_t>(reference.b * 255 + 0.5f),
                                 static_cast<uint8_t>(reference.a * 255 + 0.5f)};
                EXPECT_TRUE(test_support::pixelNear(out[static_cast<size_t>(y) * 16 + x], want, 0))
                    << "pixel " << x << "," << y;
            }
    }
}

TEST(StageHarness, ReportsCompileErrorsAndActiveUniforms) {
    std::vector<RGBA8> out;
    EXPECT_FALSE(test_support::renderStage("not glsl", {}, test_support::patternTexture(4, 4, 0), nullptr, out));
    std::vector<std::string> names;
    ASSERT_TRUE(test_support::activeUniforms(
        "precision mediump float;varying vec2 vTexCoord;uniform sampler2D sample0;uniform float used;uniform float "
        "unused;void main(){ gl_FragColor = texture2D(sample0, vTexCoord) * used; }",
        false, names));
    EXPECT_NE(std::find(names.begin(), names.end(), "used"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "unused"), names.end()) << "the compiler drops unread uniforms";
}

}  // namespace
