// The distortion and two-texture stages of the shader library, drawn on the
// GL fixture over known textures and compared with CPU references written
// from what each stage is meant to do.
//
// A displacement stage moves the sampled coordinate by a formula that the
// GPU evaluates with its own rounding; where the moved coordinate lands
// within a hair of a texel edge, nearest sampling could pick either
// neighbour. Such texels say nothing about the stage, so the reference
// marks them (see REFERENCE) and only the others are compared; every row
// still has to compare enough texels, and enough that the stage visibly
// changes, for the comparison to mean something. A few rows besides the
// defaults exercise what the defaults leave idle (a zero blur, a clear
// grout, the cross-over at the end of "fade saturate").
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core_zeq/shader-library.h"
#include "support/stage-harness.h"

namespace {

using test_support::COLOR4;
using test_support::RGBA8;
using test_support::STAGE_TEXTURE;
using test_support::STAGE_UNIFORM;
using zeq::SHADER_RESOURCE;

constexpr int kSize = 32;  // texels per side of both textures
// Mediump is evaluated here (as on phones) with 16-bit floats: coordinates in
// [0.5, 1) are 2^-11 apart, and formulas round at every step. A sampled
// coordinate closer than the margin to a texel edge makes a texel
// unreliable, and so does a decision taken that close to its threshold.
constexpr float kMediumpUlp = 1.0f / 2048;
constexpr float kEveryTexel = 0.0f;  // stages that sample at the texel centres only
// Short, smooth formulas of uv (blurs, magnifiers, pinches, fades by offset).
constexpr float kShortFormulaMargin = 2.5f * kMediumpUlp;
// Formulas that feed large intermediate values (tens of radians, tangents
// near their poles, distances past 2) to sin, cos or tan multiply the
// rounding: measured misses reached 5 ulps for "wave" at effectTime 1.5.
constexpr float kAmplifyingMargin = 8 * kMediumpUlp;
// Rows with a margin must still compare this many texels; each row also
// names how many of those must differ from the plain texture, so that a
// stage that does nothing cannot pass.
constexpr int kMinComparedTexels = 40;
constexpr int kMinChangedTexels = 16;
constexpr int kCornerChanges = 4;  // "pinch mouse" at its defaults pinches one corner only
constexpr int kNoChange = 0;       // values that make the stage a pass-through
constexpr int kReportedMismatches = 5;
// Tolerances in 8-bit steps: sampling alone is exact up to the conversion
// back to 8 bits; mixes, sums and shading add mediump rounding.
constexpr int kSampledTolerance = 1;
constexpr int kArithmeticTolerance = 2;

// What a pixel reads back where a stage discards: the harness clears to 0
// and draws without blending.
constexpr COLOR4 kTransparent{0, 0, 0, 0};
constexpr COLOR4 kDiscarded = kTransparent;

struct UV {
    float u, v;
};
UV operator+(UV a, UV b) { return {a.u + b.u, a.v + b.v}; }
UV operator-(UV a, UV b) { return {a.u - b.u, a.v - b.v}; }
UV operator*(UV a, float k) { return {a.u * k, a.v * k}; }
float length(UV a) { return std::hypot(a.u, a.v); }
// Length with v measured in units of u on a surface aspectRatio times wider than high.
float aspectLength(UV a, float aspectRatio) { return std::hypot(a.u, a.v / aspectRatio); }
UV rotate(UV p, float angle) {  // counter-clockwise
    return {p.u * std::cos(angle) - p.v * std::sin(angle), p.u * std::sin(angle) + p.v * std::cos(angle)};
}
float fract(float x) { return x - std::floor(x); }
float clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }
constexpr UV kMiddle{0.5f, 0.5f};

COLOR4 mix(COLOR4 a, COLOR4 b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
COLOR4 scaled(COLOR4 c, float k) { return {c.r * k, c.g * k, c.b * k, c.a * k}; }
COLOR4 clamped(COLOR4 c) { return {clamp01(c.r), clamp01(c.g), clamp01(c.b), clamp01(c.a)}; }
COLOR4 product(COLOR4 a, COLOR4 b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
// The mean of count samples, sampleAt(i) for i = 0 ... count - 1.
COLOR4 mean(int count, const std::function<COLOR4(int)>& sampleAt) {
    COLOR4 sum = kTransparent;
    for (int i = 0; i < count; ++i) {
        const COLOR4 s = sampleAt(i);
        sum = {sum.r + s.r, sum.g + s.g, sum.b + s.b, sum.a + s.a};
    }
    return scaled(sum, 1.0f / count);
}

RGBA8 toRGBA8(COLOR4 c) {
    auto channel = [](float x) { return static_cast<uint8_t>(std::lround(clamp01(x) * 255.0f)); };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

// The stage's uniforms and textures as a reference sees them, and whether
// the texel now being evaluated is reliable (nothing it sampled or decided
// lay within the margin of an edge).
class REFERENCE {
public:
    REFERENCE(const std::vector<STAGE_UNIFORM>& uniforms, const STAGE_TEXTURE& texture0, const STAGE_TEXTURE& texture1,
              float marginUv)
        : uniforms_(uniforms), texture0_(texture0), texture1_(texture1), margin_(marginUv) {}

    float value(const char* name, int component = 0) const {
        for (const STAGE_UNIFORM& uniform : uniforms_)
            if (uniform.name == name) return uniform.value[component];
        ADD_FAILURE() << "the row sets no uniform " << name;
        return 0;
    }
    UV point(const char* name) const { return {value(name, 0), value(name, 1)}; }
    COLOR4 color(const char* name) const { return {value(name, 0), value(name, 1), value(name, 2), value(name, 3)}; }

    COLOR4 sample0(UV p) { return sample(texture0_, p); }
    COLOR4 sample1(UV p) { return sample(texture1_, p); }

    // value < threshold, a decision the stage takes.
    bool below(float value, float threshold) {
        if (std::fabs(value - threshold) < margin_) reliable_ = false;
        return value < threshold;
    }
    bool insideUnit(UV p) { return !below(p.u, 0) && !below(1, p.u) && !below(p.v, 0) && !below(1, p.v); }

    void startTexel() { reliable_ = true; }
    bool reliable() const { return reliable_; }

private:
    COLOR4 sample(const STAGE_TEXTURE& texture, UV p) {
        for (float texels : {p.u * kSize, p.v * kSize})
            if (!std::isfinite(texels) || std::fabs(texels - std::round(texels)) < margin_ * kSize) reliable_ = false;
        return test_support::sampleNearest(texture, p.u, p.v);
    }

    const std::vector<STAGE_UNIFORM>& uniforms_;
    const STAGE_TEXTURE& texture0_;
    const STAGE_TEXTURE& texture1_;
    float margin_;
    bool reliable_ = true;
};

using REFERENCE_FN = std::function<COLOR4(REFERENCE&, UV)>;

// How a row is compared.
struct COMPARISON {
    int tolerance;   // 8-bit steps per channel
    float margin;    // in uv: kEveryTexel, kShortFormulaMargin or kAmplifyingMargin
    int minChanged;  // compared texels that must differ from the plain texture
};
constexpr COMPARISON kMixEveryTexel{kArithmeticTolerance, kEveryTexel, kMinChangedTexels};
constexpr COMPARISON kPassThrough{kArithmeticTolerance, kEveryTexel, kNoChange};
constexpr COMPARISON kSampledShort{kSampledTolerance, kShortFormulaMargin, kMinChangedTexels};
constexpr COMPARISON kSampledAmplified{kSampledTolerance, kAmplifyingMargin, kMinChangedTexels};
constexpr COMPARISON kBlendedShort{kArithmeticTolerance, kShortFormulaMargin, kMinChangedTexels};
constexpr COMPARISON kBlendedAmplified{kArithmeticTolerance, kAmplifyingMargin, kMinChangedTexels};
constexpr COMPARISON kPinchedCorner{kSampledTolerance, kShortFormulaMargin, kCornerChanges};

struct STAGE_CASE {
    const char* stage;
    const char* values;  // "defaults", or which values differ from them
    std::vector<STAGE_UNIFORM> uniforms;
    bool twoTextures;
    COMPARISON comparison;
    REFERENCE_FN reference;

    bool isDefaults() const { return std::string(values) == "defaults"; }
};

STAGE_UNIFORM scalar(const char* name, float x) { return {name, 1, {x, 0, 0, 0}}; }
STAGE_UNIFORM vector2(const char* name, float x, float y) { return {name, 2, {x, y, 0, 0}}; }
STAGE_UNIFORM rgba(const char* name, float r, float g, float b, float a) { return {name, 4, {r, g, b, a}}; }

float progressOf(const REFERENCE& r) { return r.value("progress") / 100.0f; }

COLOR4 pinchAbout(REFERENCE& r, UV uv, UV centre) {
    const UV toCentre = centre - uv;
    const float d = aspectLength(toCentre, r.value("aspectRatio"));
    const float radius = r.value("radius");
    const float reach = std::fabs(std::sin(8 * radius) * radius) + 1e-8f;
    const float pull = clamp01(1 - d / reach);
    return r.sample0(uv + toCentre * (pull * r.value("strength")));
}

// Texel at uv of sample1, or transparent black where uv is off the texture.
COLOR4 sample1OrTransparent(REFERENCE& r, UV uv) { return r.insideUnit(uv) ? r.sample1(uv) : kTransparent; }

COLOR4 multiTextura(REFERENCE& r, UV uv) {
    return clamped(scaled(product(r.sample0(uv), r.sample1(uv)), r.value("gamma")));
}

COLOR4 wave(REFERENCE& r, UV uv) {
    const float size = r.value("sizeWave");
    const float time = r.value("effectTime");
    const float height = std::sin(size * length(UV{uv.u + time, uv.v} - UV{0.128f, 0.128f})) +
                         std::sin(size * length(uv - UV{0.64f, 0.64f})) +
                         std::sin(size * length(UV{uv.u, uv.v + time / 7} - UV{0.192f, 0.64f}));
    return r.sample0(uv + UV{1, 1} * (height / size));
}

COLOR4 blurDirectional(REFERENCE& r, UV uv) {
    const float radians = r.value("angle") * 0.0174533f;
    const UV stride = UV{std::cos(radians), std::sin(radians)} * r.value("blurAmount");
    return mean(16, [&](int i) { return r.sample0(uv - stride * static_cast<float>(i + 1)); });
}

COLOR4 glassTile(REFERENCE& r, UV uv) {
    const float tiles = r.value("tiles"), offset = r.value("offset"), bevel = r.value("bevelWidth");
    auto pane = [&](float x) { return x + std::tan(tiles * 2.5f * x + offset) * bevel / 100; };
    const UV p{pane(uv.u), pane(uv.v)};
    const COLOR4 grout = r.color("groutColor");
    const bool onTexture = r.insideUnit(p);
    const COLOR4 seen = onTexture ? r.sample0(p) : grout;
    const bool groutIsClear = grout.a == 0;
    if (groutIsClear && (r.sample0(uv).a == 0 || (onTexture && seen.a == 0))) return kDiscarded;
    return seen;
}

COLOR4 magnifyingGlass(REFERENCE& r, UV uv) {
    const UV centre = r.point("center");
    const UV fromCentre = uv - centre;
    const bool inLens = r.below(aspectLength(fromCentre, r.value("aspectRatio")), r.value("radius"));
    const COLOR4 texel = r.sample0(inLens ? centre + fromCentre * (1 / r.value("magnification")) : uv);
    return texel.a == 0 ? kDiscarded : texel;
}

COLOR4 pinch(REFERENCE& r, UV uv) { return pinchAbout(r, uv, r.point("center")); }

COLOR4 pinchMouse(REFERENCE& r, UV uv) {
    const UV pixels = r.point("center");
    return pinchAbout(r, uv, {1 - pixels.u / 794, 1 - pixels.v / 678});
}

COLOR4 ripple(REFERENCE& r, UV uv) {
    const UV centre = r.point("center");
    const float aspect = r.value("aspectRatio"), amplitude = r.value("amplitude");
    const UV offset = uv - centre;
    const float d = aspectLength(offset, aspect);
    const float falloff = clamp01(1 - d) * clamp01(1 - d);
    const float phase = r.value("frequency") * d + r.value("phase");
    // Unit direction in the aspect-corrected space, mapped back to uv.
    const UV direction = UV{offset.u, offset.v / aspect} * (1 / d);
    const UV along{direction.u, direction.v * aspect};
    const COLOR4 texel = r.sample0(centre + along * (d + amplitude * std::sin(phase) * falloff));
    const float shade = 1 - 0.2f * amplitude * (1 - clamp01(std::cos(phase) * falloff));
    return {texel.r * shade, texel.g * shade, texel.b * shade, texel.a};
}

COLOR4 smoothMagnify(REFERENCE& r, UV uv) {
    const UV centre = r.point("center");
    const UV fromCentre = uv - centre;
    const float d = aspectLength(fromCentre, r.value("aspectRatio"));
    const float inner = r.value("innerRadius"), outer = r.value("outerRadius");
    const float t = clamp01((d - inner) / (outer - inner));
    const float lensOut = t * t * (3 - 2 * t);  // 0 in the lens, 1 outside it
    const float zoom = 1 / r.value("magnification");
    return r.sample0(centre + fromCentre * (zoom + (1 - zoom) * lensOut));
}

COLOR4 spiral(REFERENCE& r, UV uv) {
    const UV centre = r.point("center");
    const float aspect = r.value("aspectRatio");
    const UV offset = uv - centre;
    const UV turned = rotate({offset.u, offset.v / aspect}, r.value("spiralStrength") * aspectLength(offset, aspect));
    const UV p = centre + UV{turned.u, turned.v * aspect};
    return r.insideUnit(p) ? r.sample0(p) : kTransparent;
}

COLOR4 fade(REFERENCE& r, UV uv) { return mix(r.sample1(uv), r.sample0(uv), progressOf(r)); }

COLOR4 fadeRadial(REFERENCE& r, UV uv) {
    const COLOR4 target = r.sample0(uv);
    if (target.a == 0) return target;
    const float p = progressOf(r);
    const COLOR4 smear =
        mean(24, [&](int i) { return r.sample1(uv - (uv - kMiddle) * (0.02f * p * static_cast<float>(i))); });
    return mix(smear, target, p);
}

COLOR4 fadeRipple(REFERENCE& r, UV uv) {
    const float p = progressOf(r);
    const float d = length(uv - kMiddle);
    const UV direction = (uv - kMiddle) * (1 / d);
    const float wave = std::cos(20 * d - 10 * p);
    const COLOR4 from = r.sample1(kMiddle + direction * (d + 0.05f * p * wave));
    const COLOR4 to = r.sample0(kMiddle + direction * (d + 0.05f * (1 - p) * wave));
    return mix(from, to, p);
}

COLOR4 fadeSaturate(REFERENCE& r, UV uv) {
    const float p = progressOf(r);
    const COLOR4 bright = clamped(scaled(r.sample1(uv), 2 * p + 1));
    return p > 0.8f ? mix(bright, r.sample0(uv), (p - 0.8f) * 5) : bright;
}

COLOR4 fadeTwist(REFERENCE& r, UV uv) {
    const float p = progressOf(r);
    const float d = length(uv - kMiddle);
    const UV q = kMiddle + rotate(uv - kMiddle, d * d * r.value("twistAmount") * p);
    return mix(sample1OrTransparent(r, q), r.sample0(uv), p);
}

COLOR4 fadeTwistGrid(REFERENCE& r, UV uv) {
    constexpr float kCells = 10;
    const float p = progressOf(r);
    const int column = static_cast<int>(std::floor(uv.u * kCells));
    const int row = static_cast<int>(std::floor(uv.v * kCells));
    const float sign = (column % 2 == 0 ? -1.0f : 1.0f) * (row % 2 == 0 ? -1.0f : 1.0f);
    const UV cellCentre = UV{column + 0.5f, row + 0.5f} * (1 / kCells);
    const UV local = (uv - cellCentre) * kCells;  // in cell units
    const float d = length(local);
    const UV q = cellCentre + rotate(local, d * d * sign * r.value("twistAmount") * p) * (1 / kCells);
    return mix(r.sample1(q), r.sample0(uv), p);
}

COLOR4 fadeWave(REFERENCE& r, UV uv) {
    const float p = progressOf(r);
    const UV q{uv.u + 0.1f * p * std::sin(20 * uv.v + 14 * p), uv.v};
    return mix(sample1OrTransparent(r, q), r.sample0(uv), p);
}

COLOR4 blurZoom(REFERENCE& r, UV uv) {
    const UV centre = r.point("center");
    const float amount = r.value("blurAmount");
    return mean(15, [&](int i) { return r.sample0(centre + (uv - centre) * (1 + amount * i / 14.0f)); });
}

COLOR4 textureMap(REFERENCE& r, UV uv) {
    const float strength = r.value("strength");
    const UV mapAt{fract(uv.u / r.value("horizontalSize") + std::min(1.0f, r.value("horizontalOffset"))),
                   fract(uv.v / r.value("verticalSize") + std::min(1.0f, r.value("verticalOffset")))};
    const COLOR4 map = r.sample1(mapAt);
    const UV shift{map.r * strength - strength / 8, map.g * strength - strength / 8};
    return r.sample0({fract(uv.u + shift.u), fract(uv.v + shift.v)});
}

// One row per stage with the table's default values, in the group's order;
// a few more where the defaults leave part of a stage idle.
const std::vector<STAGE_CASE>& stageCases() {
    constexpr bool kOne = false, kTwo = true;
    static const STAGE_UNIFORM centre = vector2("center", 0.5f, 0.5f);
    static const std::vector<STAGE_UNIFORM> pinchDefaults = {scalar("aspectRatio", 1), scalar("radius", 0.25f),
                                                             scalar("strength", 1), centre};
    static const std::vector<STAGE_UNIFORM> twistDefaults = {scalar("progress", 30), scalar("twistAmount", 30)};
    static const std::vector<STAGE_UNIFORM> progressDefault = {scalar("progress", 30)};
    // clang-format off
    static const std::vector<STAGE_CASE> cases = {
        {"multi textura.ps", "defaults", {scalar("gamma", 2)}, kTwo, kMixEveryTexel, multiTextura},
        {"wave.ps", "defaults", {scalar("effectTime", 0), scalar("sizeWave", 10)}, kOne, kSampledAmplified, wave},
        {"wave.ps", "effectTime 1.5", {scalar("effectTime", 1.5f), scalar("sizeWave", 10)}, kOne, kSampledAmplified,
         wave},
        {"blur directional.ps", "defaults", {scalar("angle", 0), scalar("blurAmount", 0)}, kOne, kPassThrough,
         blurDirectional},
        {"blur directional.ps", "angle 90, blurAmount 0.009", {scalar("angle", 90), scalar("blurAmount", 0.009f)},
         kOne, kBlendedShort, blurDirectional},
        {"glass tile.ps", "defaults",
         {scalar("bevelWidth", 10), scalar("offset", 3), scalar("tiles", 5), rgba("groutColor", 0, 0, 0, 0)},
         kOne, kSampledAmplified, glassTile},
        {"glass tile.ps", "opaque red grout",
         {scalar("bevelWidth", 10), scalar("offset", 3), scalar("tiles", 5), rgba("groutColor", 1, 0, 0, 1)},
         kOne, kSampledAmplified, glassTile},
        {"magnifying glass.ps", "defaults",
         {scalar("aspectRatio", 0.94f), scalar("magnification", 2), scalar("radius", 0.25f), centre},
         kOne, kSampledShort, magnifyingGlass},
        {"pinch mouse.ps", "defaults", pinchDefaults, kOne, kPinchedCorner, pinchMouse},
        {"pinch.ps", "defaults", pinchDefaults, kOne, kSampledShort, pinch},
        {"ripple.ps", "defaults",
         {scalar("amplitude", 0.1f), scalar("aspectRatio", 1.34f), scalar("frequency", 70), scalar("phase", 0),
          centre},
         kOne, kBlendedAmplified, ripple},
        {"smooth magnify.ps", "defaults",
         {scalar("aspectRatio", 1.4f), scalar("innerRadius", 0.2f), scalar("magnification", 2),
          scalar("outerRadius", 0.4f), centre},
         kOne, kSampledShort, smoothMagnify},
        {"spiral.ps", "defaults", {scalar("aspectRatio", 1.4f), scalar("spiralStrength", 10), centre},
         kOne, kSampledAmplified, spiral},
        {"fade.ps", "defaults", progressDefault, kTwo, kMixEveryTexel, fade},
        {"fade radial.ps", "defaults", progressDefault, kTwo, kBlendedShort, fadeRadial},
        {"fade ripple.ps", "defaults", progressDefault, kTwo, kBlendedShort, fadeRipple},
        {"fade saturate.ps", "defaults", progressDefault, kTwo, kMixEveryTexel, fadeSaturate},
        {"fade saturate.ps", "progress 90", {scalar("progress", 90)}, kTwo, kMixEveryTexel, fadeSaturate},
        {"fade twist.ps", "defaults", twistDefaults, kTwo, kBlendedAmplified, fadeTwist},
        {"fade twist grid.ps", "defaults", twistDefaults, kTwo, kBlendedShort, fadeTwistGrid},
        {"fade wave.ps", "defaults", progressDefault, kTwo, kBlendedShort, fadeWave},
        {"blur zoom.ps", "defaults", {scalar("blurAmount", 0.2f), vector2("center", 0.62f, 0.67f)},
         kOne, kBlendedShort, blurZoom},
        {"texture map.ps", "defaults",
         {scalar("horizontalOffset", 0), scalar("horizontalSize", 1), scalar("strength", 0.3f),
          scalar("verticalOffset", 0), scalar("verticalSize", 1)},
         kTwo, kSampledShort, textureMap},
        {"texture map.ps", "map tiled 0.5 x 2 times, offset 0.25, 0.3",
         {scalar("horizontalOffset", 0.25f), scalar("horizontalSize", 2), scalar("strength", 0.3f),
          scalar("verticalOffset", 0.3f), scalar("verticalSize", 0.5f)},
         kTwo, kSampledShort, textureMap},
    };
    // clang-format on
    return cases;
}

const STAGE_CASE& defaultsCase(const std::string& stage) {
    for (const STAGE_CASE& row : stageCases())
        if (row.stage == stage && row.isDefaults()) return row;
    static const STAGE_CASE none{};
    ADD_FAILURE() << "no row with the defaults of " << stage;
    return none;
}

const SHADER_RESOURCE* findStage(const std::string& name) {
    for (const SHADER_RESOURCE* row = zeq::kShaderStagesDistort; row->name != nullptr; ++row)
        if (name == row->name) return row;
    return nullptr;
}

// Object texture with holes: some texels fully transparent, for the stages
// that discard or keep such texels.
STAGE_TEXTURE objectTexture() {
    STAGE_TEXTURE texture = test_support::patternTexture(kSize, kSize, 1);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if ((x * 7 + y * 3) % 11 == 0) texture.texels[static_cast<size_t>(y) * kSize + x].a = 0;
    return texture;
}

TEST(ShaderStagesDistort, EveryStageMatchesItsReference) {
    const STAGE_TEXTURE texture0 = objectTexture();
    const STAGE_TEXTURE texture1 = test_support::patternTexture(kSize, kSize, 2);
    for (const STAGE_CASE& row : stageCases()) {
        SCOPED_TRACE(std::string(row.stage) + " with " + row.values);
        const SHADER_RESOURCE* stage = findStage(row.stage);
        ASSERT_NE(nullptr, stage);
        std::vector<RGBA8> out;
        ASSERT_TRUE(
            test_support::renderStage(stage->code, row.uniforms, texture0, row.twoTextures ? &texture1 : nullptr, out));
        ASSERT_EQ(static_cast<size_t>(kSize * kSize), out.size());

        const COMPARISON& how = row.comparison;
        REFERENCE reference(row.uniforms, texture0, texture1, how.margin);
        int compared = 0, changed = 0, mismatched = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const UV uv{(x + 0.5f) / kSize, (y + 0.5f) / kSize};
                reference.startTexel();
                const RGBA8 expected = toRGBA8(row.reference(reference, uv));
                if (!reference.reliable()) continue;
                ++compared;
                if (!test_support::pixelNear(texture0.at(x, y), expected, how.tolerance)) ++changed;
                const auto near =
                    test_support::pixelNear(out[static_cast<size_t>(y) * kSize + x], expected, how.tolerance);
                if (!near && ++mismatched <= kReportedMismatches)
                    ADD_FAILURE() << "texel " << x << "," << y << ": " << near.message();
            }
        EXPECT_EQ(0, mismatched) << "texels that differ from the reference";
        EXPECT_GE(compared, how.margin == kEveryTexel ? kSize * kSize : kMinComparedTexels);
        EXPECT_GE(changed, how.minChanged) << "texels the stage visibly changes";
        std::printf("[  stage   ] %s (%s): compared %d of %d texels, %d differ from the plain texture\n", row.stage,
                    row.values, compared, kSize * kSize, changed);
    }
}

// A configuration text read just far enough to check it against the stage:
// the stage line, and each variable's key, type and default values.
struct CONFIGURED_VARIABLE {
    std::string stageKey, type, name;
    std::vector<float> defaults;
};
struct STAGE_CONFIGURATION {
    std::string stageKey, stageName;
    std::vector<CONFIGURED_VARIABLE> variables;
};

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

STAGE_CONFIGURATION readConfiguration(const char* text) {
    STAGE_CONFIGURATION cfg;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        line = line.substr(0, line.find('#'));
        const size_t equals = line.find('=');
        if (trimmed(line).empty()) continue;
        EXPECT_NE(std::string::npos, equals) << "line without '=': " << line;
        if (equals == std::string::npos) continue;
        const std::string key = trimmed(line.substr(0, equals)), value = trimmed(line.substr(equals + 1));
        std::vector<std::string> pieces;  // the bracketed parts of the key
        std::istringstream keyStream(key);
        for (std::string piece; std::getline(keyStream, piece, '[');)
            if (!piece.empty()) pieces.push_back(piece.back() == ']' ? piece.substr(0, piece.size() - 1) : piece);
        if (pieces.size() == 1) {
            cfg.stageKey = pieces[0];
            cfg.stageName = value;
            continue;
        }
        EXPECT_EQ(3u, pieces.size()) << "key " << key;
        if (pieces.size() != 3) continue;
        CONFIGURED_VARIABLE variable{pieces[0], pieces[1], pieces[2], {}};
        const bool isColour = variable.type == "rgb" || variable.type == "rgba";
        std::istringstream tokens(value);
        bool inDefaults = false;
        for (std::string token; tokens >> token;) {
            if (token == "min" || token == "max" || token == "default") {
                inDefaults = token == "default";
            } else if (inDefaults) {
                const float number = std::stof(token);
                variable.defaults.push_back(isColour && token.find('.') == std::string::npos ? number / 255 : number);
            }
        }
        cfg.variables.push_back(variable);
    }
    return cfg;
}

TEST(ShaderStagesDistort, EveryStageLinksAndKeepsEveryConfiguredVariableActive) {
    const std::vector<std::string> expectedStages = {"multi textura.ps",
                                                     "wave.ps",
                                                     "blur directional.ps",
                                                     "glass tile.ps",
                                                     "magnifying glass.ps",
                                                     "pinch mouse.ps",
                                                     "pinch.ps",
                                                     "ripple.ps",
                                                     "smooth magnify.ps",
                                                     "spiral.ps",
                                                     "fade.ps",
                                                     "fade radial.ps",
                                                     "fade ripple.ps",
                                                     "fade saturate.ps",
                                                     "fade twist.ps",
                                                     "fade twist grid.ps",
                                                     "fade wave.ps",
                                                     "blur zoom.ps",
                                                     "texture map.ps"};
    std::vector<std::string> stages;
    for (const SHADER_RESOURCE* row = zeq::kShaderStagesDistort; row->name != nullptr; ++row)
        stages.emplace_back(row->name);
    EXPECT_EQ(expectedStages, stages);

    for (const SHADER_RESOURCE* row = zeq::kShaderStagesDistort; row->name != nullptr; ++row) {
        SCOPED_TRACE(row->name);
        std::vector<std::string> active;
        ASSERT_TRUE(test_support::activeUniforms(row->code, false, active));
        const std::set<std::string> activeSet(active.begin(), active.end());
        const STAGE_CASE& defaults = defaultsCase(row->name);
        EXPECT_EQ(1u, activeSet.count("sample0"));
        EXPECT_EQ(defaults.twoTextures ? 1u : 0u, activeSet.count("sample1"));

        // The key the loader looks the stage up by: "ps-" and the name with dashes for spaces.
        std::string dashed = std::string("ps-") + row->name;
        std::replace(dashed.begin(), dashed.end(), ' ', '-');
        const STAGE_CONFIGURATION cfg = readConfiguration(row->cfg);
        EXPECT_EQ(dashed, cfg.stageKey);
        EXPECT_EQ(row->name, cfg.stageName);

        std::set<std::string> configured;
        for (const CONFIGURED_VARIABLE& variable : cfg.variables) {
            SCOPED_TRACE(variable.name);
            configured.insert(variable.name);
            EXPECT_EQ(dashed, variable.stageKey);
            EXPECT_EQ(1u, activeSet.count(variable.name)) << "not an active uniform of the linked program";
            const auto uniform = std::find_if(defaults.uniforms.begin(), defaults.uniforms.end(),
                                              [&](const STAGE_UNIFORM& u) { return u.name == variable.name; });
            ASSERT_NE(defaults.uniforms.end(), uniform) << "configured but not in the test's defaults";
            ASSERT_EQ(uniform->components, test_support::componentsOfTypeName(variable.type));
            ASSERT_EQ(static_cast<size_t>(uniform->components), variable.defaults.size());
            for (int i = 0; i < uniform->components; ++i) EXPECT_FLOAT_EQ(uniform->value[i], variable.defaults[i]);
        }
        std::set<std::string> expectedVariables;
        for (const STAGE_UNIFORM& uniform : defaults.uniforms) expectedVariables.insert(uniform.name);
        EXPECT_EQ(expectedVariables, configured);
    }
}

}  // namespace
