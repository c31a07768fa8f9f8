// The basic stages drawn for real: "blend.ps" and "font.ps" against CPU
// references of their effect, and the two vertex stages placing a quad.
// Uniforms start from the defaults the library's own configuration gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "core_zeq/shader-cfg-loader.h"
#include "support/stage-harness.h"

namespace {

using test_support::COLOR4;
using test_support::RGBA8;
using test_support::STAGE_TEXTURE;
using test_support::STAGE_UNIFORM;

// mediump keeps at least 10 bits of mantissa: a few 1/255 steps after the
// handful of operations these stages do.
constexpr int kMediumpTolerance = 3;
constexpr int kWidth = 16, kHeight = 8;

// The stage's variables at their defaults, with `overrides` replacing some.
std::vector<STAGE_UNIFORM> uniformsOf(const zeq::SHADER_CFG& stage, const std::vector<STAGE_UNIFORM>& overrides) {
    std::vector<STAGE_UNIFORM> uniforms;
    for (const auto& var : stage.lsVar) {
        STAGE_UNIFORM uniform{var->name, zeq::componentsOf(var->varType), {}};
        std::copy(std::begin(var->value), std::end(var->value), uniform.value);
        for (const STAGE_UNIFORM& o : overrides)
            if (o.name == var->name) uniform = o;
        uniforms.push_back(uniform);
    }
    return uniforms;
}

class BasicStagesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(loader.parserCFGFromResource()); }
    zeq::SHADER_CFG_LOADER loader;
};

RGBA8 toPixel(const COLOR4& c) {
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

// Compares every pixel of a drawn stage with `reference(c0, c1)` of the texels it stands for.
template <typename REFERENCE>
void expectStage(const std::vector<RGBA8>& out, const STAGE_TEXTURE& t0, const STAGE_TEXTURE& t1, REFERENCE reference) {
    ASSERT_EQ(static_cast<size_t>(kWidth * kHeight), out.size());
    int mismatches = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const float u = (x + 0.5f) / kWidth, v = (y + 0.5f) / kHeight;
            const COLOR4 texel0 = test_support::sampleNearest(t0, u, v), texel1 = test_support::sampleNearest(t1, u, v);
            const RGBA8 got = out[static_cast<size_t>(y) * kWidth + x];
            const auto near = test_support::pixelNear(got, toPixel(reference(texel0, texel1)), kMediumpTolerance);
            if (!near && ++mismatches <= 3) ADD_FAILURE() << "pixel " << x << "," << y << ": " << near.message();
        }
    EXPECT_EQ(0, mismatches);
}

struct BLEND_CASE {
    const char* what;
    float disableSample1, invertSample;
    std::vector<STAGE_UNIFORM> overrides;  // beyond the two flags
};

COLOR4 blendReference(COLOR4 c0, COLOR4 c1, const BLEND_CASE& c, const float add[3], const float junction[4]) {
    if (c.invertSample > 0.5f) std::swap(c0, c1);
    if (c.disableSample1 > 0.5f) return {c0.r + add[0], c0.g + add[1], c0.b + add[2], c0.a};
    c1 = {c1.r - junction[0], c1.g - junction[1], c1.b - junction[2], c1.a - junction[3]};
    const float over[3] = {c0.r * (1 - c1.a) + c1.r * c0.a, c0.g * (1 - c1.a) + c1.g * c0.a,
                           c0.b * (1 - c1.a) + c1.b * c0.a};
    auto mix = [&](float a, float b) { return a + (b - a) * c1.a; };
    // Both ends of the alpha mix are c0's alpha.
    return {mix(c0.r, over[0]) + add[0], mix(c0.g, over[1]) + add[1], mix(c0.b, over[2]) + add[2], c0.a};
}

const float* valueOf(const std::vector<STAGE_UNIFORM>& uniforms, const char* name) {
    for (const STAGE_UNIFORM& uniform : uniforms)
        if (uniform.name == name) return uniform.value;
    return nullptr;
}

TEST_F(BasicStagesTest, BlendMatchesItsReference) {
    const zeq::SHADER_CFG* blend = loader.getShader("blend.ps");
    ASSERT_NE(nullptr, blend);
    const STAGE_TEXTURE t0 = test_support::patternTexture(kWidth, kHeight, 1);
    const STAGE_TEXTURE t1 = test_support::patternTexture(kWidth, kHeight, 7);
    const BLEND_CASE cases[] = {
        {"defaults", 0, 0, {}},
        {"inverted", 0, 1, {}},
        {"second texture disabled", 1, 0, {}},
        {"disabled and inverted", 1, 1, {}},
        {"small colorAdd, junction with alpha", 0, 0,
         {{"colorAdd", 3, {0.1f, 0.2f, 0.05f}}, {"junctionRemove", 4, {0.1f, 0.3f, 0.2f, 0.25f}}}},
        {"inverted with small colorAdd", 0, 1, {{"colorAdd", 3, {0.0f, 0.1f, 0.3f}}}},
    };
    for (const BLEND_CASE& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<STAGE_UNIFORM> overrides = c.overrides;
        overrides.push_back({"disableSample1", 1, {c.disableSample1}});
        overrides.push_back({"invertSample", 1, {c.invertSample}});
        const std::vector<STAGE_UNIFORM> uniforms = uniformsOf(*blend, overrides);
        const float* add = valueOf(uniforms, "colorAdd");
        const float* junction = valueOf(uniforms, "junctionRemove");
        ASSERT_NE(nullptr, add);
        ASSERT_NE(nullptr, junction);
        std::vector<RGBA8> out;
        ASSERT_TRUE(test_support::renderStage(blend->code.c_str(), uniforms, t0, &t1, out));
        expectStage(out, t0, t1, [&](COLOR4 c0, COLOR4 c1) { return blendReference(c0, c1, c, add, junction); });
    }
}

TEST_F(BasicStagesTest, FontSubtractsTheComplementOfItsColour) {
    const zeq::SHADER_CFG* font = loader.getShader("font.ps");
    ASSERT_NE(nullptr, font);
    const STAGE_TEXTURE texture = test_support::patternTexture(kWidth, kHeight, 3);
    const std::vector<std::vector<STAGE_UNIFORM>> cases = {{}, {{"colorFont", 3, {0.2f, 0.6f, 1.0f}}}};
    for (const auto& overrides : cases) {
        const std::vector<STAGE_UNIFORM> uniforms = uniformsOf(*font, overrides);
        const float* colour = valueOf(uniforms, "colorFont");
        ASSERT_NE(nullptr, colour);
        SCOPED_TRACE(testing::Message() << "colorFont " << colour[0] << " " << colour[1] << " " << colour[2]);
        std::vector<RGBA8> out;
        ASSERT_TRUE(test_support::renderStage(font->code.c_str(), uniforms, texture, nullptr, out));
        expectStage(out, texture, texture, [&](COLOR4 t, COLOR4) {
            return COLOR4{t.r - (1 - colour[0]), t.g - (1 - colour[1]), t.b - (1 - colour[2]), t.a};
        });
    }
}

constexpr RGBA8 kLeftTexel{255, 0, 0, 255}, kRightTexel{0, 255, 0, 255}, kCleared{0, 0, 0, 0};

// A 2x1 texture, red on the left and green on the right: the left half of a
// drawn quad shows red exactly when the stage passes the texture coordinate on.
STAGE_TEXTURE halvesTexture() {
    STAGE_TEXTURE texture;
    texture.width = 2;
    texture.height = 1;
    texture.texels = {kLeftTexel, kRightTexel};
    return texture;
}

struct PIXEL_BOX {
    int x0, x1, y0, y1;  // covered pixels: x0 <= x < x1, y0 <= y < y1; empty when x0 == x1
};

struct VERTEX_CASE {
    const char* stage;
    std::vector<STAGE_UNIFORM> overrides;
    float z;  // depth of the quad before the stage
    PIXEL_BOX covered;
};

TEST_F(BasicStagesTest, VertexStagesPlaceTheQuad) {
    ASSERT_TRUE(test_support::ensureGlContext());
    const int width = test_support::glSurfaceWidth(), height = test_support::glSurfaceHeight();
    // A quad from -0.25 to 0.25 in x and y; with an identity mvpMatrix and
    // scale s its pixels run from (1 - 0.25 s) / 2 to (1 + 0.25 s) / 2 of the surface.
    auto box = [&](float sx, float sy) {
        return PIXEL_BOX{static_cast<int>(std::lround((1 - 0.25f * sx) / 2 * width)),
                         static_cast<int>(std::lround((1 + 0.25f * sx) / 2 * width)),
                         static_cast<int>(std::lround((1 - 0.25f * sy) / 2 * height)),
                         static_cast<int>(std::lround((1 + 0.25f * sy) / 2 * height))};
    };
    const VERTEX_CASE cases[] = {
        {"simple texture.vs", {}, 0, box(1, 1)},
        {"scale.vs", {}, 0, box(1, 1)},  // the default scale is one
        {"scale.vs", {{"scale", 3, {2, 0.5f, 1}}}, 0, box(2, 0.5f)},
        {"scale.vs", {{"scale", 3, {0.5f, 3, 1}}}, 0, box(0.5f, 3)},
        {"scale.vs", {{"scale", 3, {1, 1, 4}}}, 0.5f, {0, 0, 0, 0}},  // z = 2: clipped away
        {"scale.vs", {{"scale", 3, {1, 1, 1.5f}}}, 0.5f, box(1, 1)},  // z = 0.75: still drawn
    };
    const STAGE_TEXTURE texture = halvesTexture();
    for (const VERTEX_CASE& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stage << " case " << (&c - cases));
        const zeq::SHADER_CFG* stage = loader.getShader(c.stage);
        ASSERT_NE(nullptr, stage);
        const float q = 0.25f, z = c.z;
        const std::vector<float> positions = {-q, -q, z, q, -q, z, q, q, z, -q, -q, z, q, q, z, -q, q, z};
        const std::vector<float> uvs = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
        std::vector<RGBA8> out;
        ASSERT_TRUE(test_support::renderVertexStage(stage->code.c_str(), uniformsOf(*stage, c.overrides), positions,
                                                    uvs, texture, out));
        ASSERT_EQ(static_cast<size_t>(width * height), out.size());
        const PIXEL_BOX& b = c.covered;
        const int middle = (b.x0 + b.x1) / 2;
        int mismatches = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const bool inside = x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1;
                const RGBA8 want = !inside ? kCleared : x < middle ? kLeftTexel : kRightTexel;
                const auto near = test_support::pixelNear(out[static_cast<size_t>(y) * width + x], want, 1);
                if (!near && ++mismatches <= 3) ADD_FAILURE() << "pixel " << x << "," << y << ": " << near.message();
            }
        EXPECT_EQ(0, mismatches);
    }
}

}  // namespace
