// The colour, tone and filter stages of the shader library, drawn for real:
// every stage must link with the default vertex stage and keep each variable
// it configures as an active uniform (an effect naming a dropped one fails to
// load), and every pixel it draws over a pattern texture must match a CPU
// reference written from what the stage is meant to do.
//
// The harness samples nearest with clamp-to-edge, so the CPU fetches the very
// texels the GPU does, neighbours included. Where a pixel's result hinges on
// a comparison that is a near tie, on a sample point that sits on a texel
// boundary, or on a formula that blows up (tan), the pixel is not compared;
// at least three quarters of every row's pixels must be compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <map>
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

// The drawn output has as many pixels as the texture has texels, so pixel i samples at (i + 0.5) /
// 16, the middle of texel i and half a texel from the nearest boundary. A step of 1/16 then lands
// exactly on the next texel, which the "one-texel" rows below rely on.
constexpr int kTextureSize = 16;
// A sample point closer than this (in texels) to an inner texel boundary
// could fall on either side on the GPU.
constexpr float kBoundaryMargin = 0.01f;
// Comparisons closer than this are near ties (llvmpipe computes mediump in
// 32-bit floats, so the GPU's arithmetic is off by far less).
constexpr float kTieMargin = 1e-5f;
// Share of the pixels every row must compare.
constexpr double kMinCompared = 0.75;

// Tolerances in 1/255 steps: one for rounding to 8 bits, one for mediump's
// relative error of about 1/1000 on a few operations; one more where several
// samples are summed, and two more for exp, tan and pow, whose GPU
// approximations add their own error. (llvmpipe, which computes mediump in
// 32-bit floats, stays within one step on every row.)
constexpr int kOneSample = 2;
constexpr int kManySamples = 3;
constexpr int kTranscendental = 4;

// ---- colour arithmetic for the references --------------------------------

struct RGB {
    float r, g, b;
};

RGB operator+(RGB x, RGB y) { return {x.r + y.r, x.g + y.g, x.b + y.b}; }
RGB operator-(RGB x, RGB y) { return {x.r - y.r, x.g - y.g, x.b - y.b}; }
RGB operator*(RGB x, RGB y) { return {x.r * y.r, x.g * y.g, x.b * y.b}; }
RGB operator*(RGB x, float s) { return {x.r * s, x.g * s, x.b * s}; }
RGB operator+(RGB x, float s) { return {x.r + s, x.g + s, x.b + s}; }
RGB operator-(RGB x, float s) { return {x.r - s, x.g - s, x.b - s}; }
// The operators take an RGB on the left, so a scalar has to be lifted to a colour first: 1 - c is
// written grey(1) - c.
RGB grey(float value) { return {value, value, value}; }
float dot(RGB x, RGB y) { return x.r * y.r + x.g * y.g + x.b * y.b; }
RGB rgbOf(COLOR4 c) { return {c.r, c.g, c.b}; }
COLOR4 withAlpha(RGB c, float a) { return {c.r, c.g, c.b, a}; }
float clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }
RGB clamp01(RGB c) { return {clamp01(c.r), clamp01(c.g), clamp01(c.b)}; }

// The weights add up to one, so a grey colour keeps its value through the dot product.
constexpr RGB kGreyWeights{0.3f, 0.59f, 0.11f};
constexpr RGB kNightGreyWeights{0.299f, 0.587f, 0.184f};

// ---- what a reference sees of one output pixel ---------------------------

class REFERENCE {
public:
    // One object serves one output pixel. An effect sets the flags as a side effect of its lookups
    // and comparisons, so the test may read compared(), discarded() and alternatives() only after
    // the effect has returned.
    REFERENCE(const STAGE_TEXTURE& texture, const std::vector<STAGE_UNIFORM>& uniforms, float u, float v)
        : u(u), v(v), texture_(texture), uniforms_(uniforms) {}

    const float u, v;  // the pixel's texture coordinate

    // What texture2D gives at (su, sv); a point on a texel boundary makes
    // the pixel ill-conditioned.
    COLOR4 at(float su, float sv) {
        if (onBoundary(su * texture_.width, texture_.width) || onBoundary(sv * texture_.height, texture_.height))
            compared_ = false;
        // The sample is still returned for a doubtful point, so the effect runs to its end as
        // usual and the test drops the pixel afterwards.
        return test_support::sampleNearest(texture_, su, sv);
    }
    COLOR4 texel() { return at(u, v); }

    // a < b, where a near tie makes the pixel ill-conditioned.
    bool less(float a, float b) {
        // Equal values count as a tie too. Where both sides are an exact 0 on the CPU and the GPU,
        // an effect has to settle the case before calling this, or it would lose a pixel whose
        // result is certain.
        if (std::fabs(a - b) < kTieMargin) compared_ = false;
        return a < b;
    }
    void illConditioned() { compared_ = false; }
    COLOR4 discard() {
        // The zero colour alone could not tell a discard from a stage that draws transparent
        // black. The flag does, and makes the test compare the pixel with tolerance 0.
        discarded_ = true;
        return {0, 0, 0, 0};
    }
    // A second result the stage may give where the effect is ambiguous.
    void alsoAccept(COLOR4 c) { alternatives_.push_back(c); }

    // The accessors from here to y() do not check the component count, so an effect must ask for
    // as many components as the variable is declared with in kDefaults.
    float f(const char* name) const { return value(name)[0]; }
    RGB rgb(const char* name) const {
        const float* x = value(name);
        return {x[0], x[1], x[2]};
    }
    COLOR4 rgba(const char* name) const {
        const float* x = value(name);
        return {x[0], x[1], x[2], x[3]};
    }
    float x(const char* name) const { return value(name)[0]; }
    float y(const char* name) const { return value(name)[1]; }

    // The flag starts true and is only ever cleared, so a single doubtful step anywhere in an
    // effect takes the pixel out of the comparison.
    bool compared() const { return compared_; }
    bool discarded() const { return discarded_; }
    const std::vector<COLOR4>& alternatives() const { return alternatives_; }

private:
    static bool onBoundary(float texels, int size) {
        const float nearest = std::round(texels);
        // Only inner boundaries count. At 8.004 texels the nearest boundary is 8 and the gap of
        // 0.004 is under the margin, so the side is uncertain. At 0.004 the nearest one is the
        // outer edge 0, where clamp-to-edge gives the same texel on both sides.
        return nearest > 0 && nearest < size && std::fabs(texels - nearest) < kBoundaryMargin;
    }
    const float* value(const char* name) const {
        for (const STAGE_UNIFORM& uniform : uniforms_)
            if (uniform.name == name) return uniform.value;
        // The failure is not fatal: the effect goes on with zeros and the test is already marked
        // as failed, so callers never receive a null pointer. The array is static because the
        // pointer outlives this call.
        ADD_FAILURE() << "the reference reads " << name << ", which the stage's defaults do not have";
        static const float zero[4] = {0, 0, 0, 0};
        return zero;
    }

    // Both are borrowed, not copied: the texture and the uniforms must outlive this object. They
    // are the same ones handed to the GPU draw, so both sides work from equal inputs.
    const STAGE_TEXTURE& texture_;
    const std::vector<STAGE_UNIFORM>& uniforms_;
    bool compared_ = true;
    bool discarded_ = false;
    std::vector<COLOR4> alternatives_;
};

using EFFECT = std::function<COLOR4(REFERENCE&)>;

// ---- the table's defaults, colours in 0-1 --------------------------------

const std::map<std::string, std::vector<STAGE_UNIFORM>> kDefaults = {
    {"edge gradient magnitude.ps", {{"tolerance", 1, {0}}, {"imageSize", 2, {256, 256}}}},
    {"explosion gaussian.ps", {{"sigma", 1, {0.15f}}, {"color", 3, {1, 1, 1}}, {"center", 2, {0.5f, 0.5f}}}},
    {"luminance.ps", {{"color", 4, {0.5f, 0.5f, 0.5f, 0.5f}}}},
    {"color keying.ps",
     {{"granThen", 1, {1}},
      {"tolerance", 1, {0.3f}},
      {"colorDst", 4, {1, 0.2f, 1, 1}},
      {"colorSrc", 4, {125 / 255.0f, 128 / 255.0f, 50 / 255.0f, 1}}}},
    {"tiled map.ps",
     {{"alpha", 1, {0}},
      {"enableColorKeying", 1, {0}},
      {"granThen", 1, {1}},
      {"tolerance", 1, {0.3f}},
      {"colorSrc", 3, {1, 0, 1}}}},
    {"transparent.ps", {{"alpha", 1, {0.7f}}}},
    {"saturate.ps", {{"color", 3, {1, 1, 1}}}},
    {"out of bounds.ps", {{"color", 3, {1, 0, 0}}}},
    {"color it.ps", {{"enable", 1, {1}}, {"color", 3, {1, 0, 0}}}},
    {"tint.ps", {{"color", 3, {1, 0, 0}}}},
    {"night vision.ps", {{"fInverseViewportHeight", 1, {1}}, {"fInverseViewportWidth", 1, {1}}}},
    {"night vision blur.ps", {{"brightness", 1, {10}}, {"contrast", 1, {6.8f}}}},
    {"bands.ps", {{"bandDensity", 1, {65}}, {"bandIntensity", 1, {0.56f}}}},
    {"bloom.ps",
     {{"BaseIntensity", 1, {0.5f}},
      {"BaseSaturation", 1, {0.5f}},
      {"BloomIntensity", 1, {1}},
      {"BloomSaturation", 1, {1}}}},
    {"bright extract.ps", {{"threshold", 1, {0.5f}}}},
    {"color tone.ps",
     {{"desaturation", 1, {0.5f}},
      {"toned", 1, {0.5f}},
      {"darkColor", 4, {1, 1, 0, 0.7f}},
      {"lightColor", 4, {1, 1, 1, 1}}}},
    {"brightness.ps", {{"brightness", 1, {0.5f}}, {"contrast", 1, {1.5f}}}},
    {"embossed.ps", {{"amount", 1, {0.5f}}, {"width", 1, {0.0023f}}}},
    {"frosty out line.ps", {{"height", 1, {300}}, {"width", 1, {300}}}},
    {"poisson.ps", {{"poisson", 1, {3}}, {"inputSize", 2, {100, 100}}}},
    {"invert color.ps", {}},
    {"old movie.ps", {{"frame", 1, {1}}, {"noiseAmount", 1, {0.0001f}}, {"scratchAmount", 1, {0.044f}}}},
    {"sharpen.ps", {{"amount", 1, {1}}, {"inputSize", 2, {800, 600}}}},
    {"sketch.ps", {{"brushSize", 1, {0.003f}}}},
    {"tone mapping.ps",
     {{"blueShift", 1, {10}},
      {"defog", 1, {0.4f}},
      {"exposure", 1, {-0.2f}},
      {"gamma", 1, {0.63f}},
      {"vignetteAmount", 1, {0}},
      {"vignetteRadius", 1, {0.5f}},
      {"fogColor", 4, {1, 1, 1, 1}},
      {"vignetteCenter", 2, {0.5f, 0.5f}}}},
    {"toon.ps", {{"levels", 1, {5}}}},
};

// ---- references, from each stage's effect --------------------------------

// The colour key of "color keying.ps" and "tiled map.ps": with granThen
// above one half, within tolerance of the key in every channel; otherwise
// farther than tolerance in every channel.
bool keyed(REFERENCE& ref, RGB c, RGB key, float tolerance, float granThen) {
    // The two modes are not opposites. With the default key of about (0.49, 0.50, 0.20) and
    // tolerance 0.3, the texel (0.6, 0.7, 0.9) is near in red and green but far in blue, so it is
    // a hit neither with granThen on nor with it off.
    const RGB gap{std::fabs(c.r - key.r), std::fabs(c.g - key.g), std::fabs(c.b - key.b)};
    // The three comparisons are made up front, without short-circuiting, so a near tie in one
    // channel excludes the pixel even when another channel would already have settled the answer.
    // A gap equal to the tolerance counts as within.
    const bool withinR = !ref.less(tolerance, gap.r), withinG = !ref.less(tolerance, gap.g),
               withinB = !ref.less(tolerance, gap.b);
    if (!ref.less(granThen, 0.5f)) return withinR && withinG && withinB;
    return !withinR && !withinG && !withinB;
}

// Saturation of "bloom.ps": from the grey toward the red channel.
RGB towardRed(RGB c, float amount) {
    // The result is grey in any case: amount 0 gives the weighted grey, 1 gives the red value in
    // all three channels, and more than 1 goes beyond red. Pure red with amount 0.5 gives 0.3 +
    // 0.7 * 0.5 = 0.65.
    const float g = dot(c, kGreyWeights);
    return grey(g + (c.r - g) * amount);
}

// The 13 taps of "poisson.ps" in units of poisson / inputSize: the stage's
// own choice of disc, so the reference has to use the same points.
constexpr float kPoissonDisc[13][2] = {
    {0.0f, 0.0f},     {-0.61f, 0.22f}, {0.27f, 0.76f},  {0.79f, -0.07f}, {-0.16f, -0.71f},
    {0.44f, -0.58f},  {-0.86f, -0.33f}, {-0.38f, 0.81f}, {0.93f, 0.39f},  {0.09f, 0.38f},
    {-0.36f, -0.19f}, {0.22f, -0.94f},  {0.58f, 0.08f}};

// Keyed by stage name and read with at(), so a stage in kRows without an entry here throws.
// Effects should fetch and compare through the REFERENCE, since that is what notices doubtful
// pixels. The returned colour may leave 0-1; toBytes clamps it before the comparison.
const std::map<std::string, EFFECT> kEffects = {
    {"edge gradient magnitude.ps",
     [](REFERENCE& ref) {
         const COLOR4 t = ref.texel();
         // An exact test is enough, because stageTexture writes alpha 0 as a whole byte and
         // nothing is computed from it before this point.
         if (t.a == 0) return ref.discard();
         const float du = 1 / ref.x("imageSize"), dv = 1 / ref.y("imageSize");
         // Each difference spans two steps and is not divided by the distance. With six channel
         // differences of at most 1, the magnitude can reach the square root of 6, about 2.45,
         // which is stored as white.
         const RGB across = rgbOf(ref.at(ref.u + du, ref.v)) - rgbOf(ref.at(ref.u - du, ref.v));
         const RGB up = rgbOf(ref.at(ref.u, ref.v + dv)) - rgbOf(ref.at(ref.u, ref.v - dv));
         const float magnitude = std::sqrt(dot(across, across) + dot(up, up));
         // No gradient at all is an exact 0 on both sides: the same texels are fetched.
         if (magnitude == 0 || !ref.less(ref.f("tolerance"), magnitude)) return ref.discard();
         return withAlpha(grey(magnitude), t.a);
     }},
    {"explosion gaussian.ps",
     [](REFERENCE& ref) {
         const float sigma = ref.f("sigma");
         // Squaring drops the sign of sigma, and the lower bound keeps the divisions below away
         // from zero when sigma is 0.
         const float s = std::max(2 * sigma * sigma, 0.0001f);
         const float du = ref.u - ref.x("center"), dv = ref.v - ref.y("center");
         // With the default sigma s is 0.045, so the peak is about 7.07 and is stored as white. At
         // distance 0.5 from the centre the spot has fallen to about 0.03. The wide white middle
         // is therefore the expected picture.
         const float spot = std::exp(-(du * du + dv * dv) / s) / (3.14152f * s);
         // Only the alpha comes from the texture, and transparent texels are not discarded here:
         // they keep the spot's colour with alpha 0.
         return withAlpha(ref.rgb("color") * spot, ref.texel().a);
     }},
    {"luminance.ps",
     [](REFERENCE& ref) {
         const COLOR4 t = ref.texel();
         const COLOR4 color = ref.rgba("color");
         const RGB tex = rgbOf(t), with = rgbOf(color);
         const float luminance = dot(tex, {0.2126f, 0.7152f, 0.0722f});
         // The branch is chosen once from the texel's luminance, not per channel. With colour 0.8,
         // a channel of 0.4 becomes 0.64 in a dark texel and 1 - 0.6 * 0.2 * 2 = 0.76 in a light
         // one. With colour 0.5 both formulas give the channel back.
         const RGB overlay = ref.less(luminance, 0.5f) ? tex * with * 2
                                                       : grey(1) - (grey(1) - tex) * (grey(1) - with) * 2;
         // The alphas are multiplied, so the default row, which keeps the colours, still halves
         // the alpha.
         return withAlpha(overlay, t.a * color.a);
     }},
    {"color keying.ps",
     [](REFERENCE& ref) {
         const COLOR4 t = ref.texel();
         if (t.a == 0) return ref.discard();
         const bool hit = keyed(ref, rgbOf(t), rgbOf(ref.rgba("colorSrc")), ref.f("tolerance"), ref.f("granThen"));
         // A hit replaces the whole texel, alpha included; the texel's own alpha matters only for
         // the discard above.
         return hit ? ref.rgba("colorDst") : t;
     }},
    {"tiled map.ps",
     [](REFERENCE& ref) {
         COLOR4 t = ref.texel();
         const float alpha = ref.f("alpha");
         // A transparent texel with nothing taken off is exactly 0 on both sides, not a near tie.
         if ((t.a == 0 && alpha == 0) || !ref.less(0, t.a - alpha)) return ref.discard();
         // Only alpha changes, so the key test below still sees the texel's original colour. With
         // alpha 0.3 an opaque texel goes on at 0.7, while a transparent one would reach -0.3 and
         // has been discarded above.
         t.a -= alpha;
         // The flag counts as on from 0.5 upward. While it is off, the && keeps keyed() from
         // running, so near ties against an unused key do not exclude pixels.
         if (!ref.less(ref.f("enableColorKeying"), 0.5f) &&
             keyed(ref, rgbOf(t), ref.rgb("colorSrc"), ref.f("tolerance"), ref.f("granThen")))
             return ref.discard();
         return t;
     }},
    {"transparent.ps",
     [](REFERENCE& ref) {
         const COLOR4 t = ref.texel();
         // The amount is subtracted, not multiplied, and nothing is discarded. With the default
         // 0.7 an opaque texel is left at 0.3, and a transparent one falls to -0.7, which is
         // stored as 0.
         return withAlpha(rgbOf(t), t.a - ref.f("alpha"));
     }},
    {"saturate.ps",
     [](REFERENCE& ref) {
         const COLOR4 t = ref.texel();
         return withAlpha(rgbOf(t) * ref.rgb("color"), t.a);
     }},
    {"out of bounds.ps",
     [](REFERENCE& ref) {
         const COLOR4 t = ref.texel();
         // Pixel centres run from 1/32 to 31/32, so the row drawn for this stage checks the branch
         // that passes the texel through.
         const bool outside = ref.u < 0 || ref.u > 1 || ref.v < 0 || ref.v > 1;
         return outside ? withAlpha(rgbOf(t) * ref.rgb("color"), t.a) : t;
     }},
    {"color it.ps",
     [](REFERENCE& ref) {
         const COLOR4 t = ref.texel();
         return ref.less(0.5f, ref.f("enable")) ? withAlpha(ref.rgb("color"), t.a) : t;
     }},
    {"tint.ps",
     [](REFERENCE& ref) {
         const COLOR4 t = ref.texel();
         const RGB c = ref.rgb("color");
         return COLOR4{std::max(t.r, c.r), std::max(t.g, c.g), std::max(t.b, c.b), t.a};
     }},
    {"night vision.ps",
     [](REFERENCE& ref) {
         const COLOR4 t = ref.texel();
         const float du = ref.f("fInverseViewportWidth"), dv = ref.f("fInverseViewportHeight");
         // The nine weights add up to one, so over a flat area the blur equals the texel, and the
         // sum with the starting texel is twice its colour: a flat 0.4 gives 0.8.
         static constexpr float kWeights[3][3] = {{1 / 16.f, 1 / 8.f, 1 / 16.f},
                                                  {1 / 8.f, 1 / 4.f, 1 / 8.f},
                                                  {1 / 16.f, 1 / 8.f, 1 / 16.f}};
         RGB blurred = rgbOf(t);  // the texel plus the blur around it
         for (int i = -1; i <= 1; ++i)
             for (int j = -1; j <= 1; ++j)
                 blurred = blurred + rgbOf(ref.at(ref.u + i * du, ref.v + j * dv)) * kWeights[i + 1][j + 1];
         const float g = dot(blurred, kNightGreyWeights);
         const float half = 0.5f;
         // The grey multiplies the texel's own channels, with green taken three times, and it
         // scales the alpha as well, so an opaque texel does not come out opaque unless the grey
         // reaches 2.
         return COLOR4{g * t.r * half, 3 * g * t.g * half, g * t.b * half, g * t.a * half};
     }},
    {"night vision blur.ps",
     [](REFERENCE& ref) {
         const COLOR4 t = ref.texel();
         if (t.a == 0) return ref.discard();
         const float g = dot(rgbOf(t), kNightGreyWeights);
         // Colour divided by alpha when both are that grey: 1, or 0 for a black texel.
         const float unit = g > 0 ? 1.0f : 0.0f;
         // With the defaults a texel that is not black gets 0.5 * 6.8 + 0.5 = 3.9, and green then
         // rises to 13.9. For a black texel the value here is -2.9, but g is 0 and the
         // multiplication below turns the result to 0.
         RGB c = grey((unit - 0.5f) * ref.f("contrast") + 0.5f);
         c.g += ref.f("brightness");
         c = c * g;
         const float quarter = 0.25f;
         return COLOR4{c.r * t.r * quarter, c.g * t.g * quarter, c.b * t.b * quarter, g * t.a * quarter};
     }},
    {"bands.ps",
     [](REFERENCE& ref) {
         const COLOR4 t = ref.texel();
         // The phase is in radians and depends on the column alone, so a doubtful phase excludes a
         // whole column of 16 pixels. Up to four columns may go before the row falls below the
         // required share.
         const float phase = ref.u * ref.f("bandDensity");
         // Close to a pole of tan the GPU's argument rounding moves the result a lot.
         if (std::fabs(std::cos(phase)) < 0.1f) ref.illConditioned();
         return withAlpha(rgbOf(t) + std::tan(phase) * ref.f("bandIntensity"), t.a);
     }},
    {"bloom.ps",
     [](REFERENCE& ref) {
         const COLOR4 t = ref.texel();
         if (t.a == 0) return ref.discard();
         // The texel is taken as premultiplied: the colour is divided by alpha here and multiplied
         // by it again at the end. The discard above has to come first, or transparent texels
         // would divide by zero.
         RGB base = rgbOf(t) * (1 / t.a);
         // Values up to 0.25 give no bloom and the rest is stretched back to 0-1, so 0.7 becomes
         // 0.6.
         RGB bloom = clamp01((base - 0.25f) * (1 / 0.75f));
         bloom = towardRed(bloom, ref.f("BloomSaturation")) * ref.f("BloomIntensity");
         base = towardRed(base, ref.f("BaseSaturation")) * ref.f("BaseIntensity");
         // The base fades where the bloom is strong, so the sum does not wash out. A straight grey
         // of 0.7 with the defaults has bloom 0.6 and base 0.35, which gives 0.35 * 0.4 + 0.6 =
         // 0.74. The clamp matters because saturation and intensity can push the bloom outside
         // 0-1.
         base = base * (grey(1) - clamp01(bloom));
         return withAlpha((base + bloom) * t.a, t.a);
     }},
    {"bright extract.ps",
     [](REFERENCE& ref) {
         const COLOR4 t = ref.texel();
         const float threshold = ref.f("threshold");
         // What lies above the threshold is stretched to 0-1: at 0.5, a channel of 0.8 becomes 0.6
         // and one of 0.4 becomes 0. The threshold must stay below 1, where the division would
         // break down.
         return withAlpha(clamp01((rgbOf(t) - threshold) * (1 / (1 - threshold))), t.a);
     }},
    {"color tone.ps",
     [](REFERENCE& ref) {
         const COLOR4 t = ref.texel();
         if (t.a == 0) return ref.discard();
         const RGB light = rgbOf(ref.rgba("lightColor")), dark = rgbOf(ref.rgba("darkColor"));
         // The light colour tints the texel before the grey is taken, so g measures the tinted
         // colour and not the original one. The division by alpha relies on the discard above.
         const RGB c = light * rgbOf(t) * (1 / t.a);
         const float g = dot(c, kGreyWeights);
         const RGB muted = c + (grey(g) - c) * ref.f("desaturation");
         const RGB middle = dark + (light - dark) * g;
         // A straight grey of 0.4 with the default colours stays 0.4 when muted, while the tone
         // between dark yellow and white is (1, 1, 0.4). Half of each gives (0.7, 0.7, 0.4). The
         // alphas of the two configured colours play no part.
         return withAlpha((muted + (middle - muted) * ref.f("toned")) * t.a, t.a);
     }},
    {"brightness.ps",
     [](REFERENCE& ref) {
         const COLOR4 t = ref.texel();
         if (t.a == 0) return ref.discard();
         const RGB straight = rgbOf(t) * (1 / t.a);
         // Contrast scales the distance from middle grey and brightness is added afterwards, both
         // on the colour without its alpha. With the defaults 0.4 becomes -0.1 * 1.5 + 1 = 0.85.
         const RGB adjusted = (straight - 0.5f) * ref.f("contrast") + (0.5f + ref.f("brightness"));
         return withAlpha(adjusted * t.a, t.a);
     }},
    {"embossed.ps",
     [](REFERENCE& ref) {
         const COLOR4 t = ref.texel();
         if (t.a == 0) return ref.discard();
         const float w = ref.f("width"), amount = ref.f("amount");
         // Equal neighbours cancel and leave 0.5, the flat grey of the sub-texel row. With amount
         // 0.8, a channel going from 0.2 before the texel to 0.6 after it gives 0.5 + 0.32 = 0.82.
         const RGB relief = grey(0.5f) - rgbOf(ref.at(ref.u - w, ref.v - w)) * amount +
                            rgbOf(ref.at(ref.u + w, ref.v + w)) * amount;
         return withAlpha(grey((relief.r + relief.g + relief.b) / 3), t.a);
     }},
    {"frosty out line.ps",
     [](REFERENCE& ref) {
         const COLOR4 t = ref.texel();
         if (t.a == 0) return ref.discard();
         const float du = 1 / ref.f("width"), dv = 1 / ref.f("height");
         RGB laplacian = rgbOf(t) * 8;  // centre 8, each of the 8 neighbours -1
         for (int i = -1; i <= 1; ++i)
             for (int j = -1; j <= 1; ++j)
                 if (i != 0 || j != 0) laplacian = laplacian - rgbOf(ref.at(ref.u + i * du, ref.v + j * dv));
         // Over a flat area the sum is 8 - 8 = 0 and the texel comes back unchanged. A grey texel
         // of 0.5 among neighbours of 0.45 has a sum of 4 - 3.6 = 0.4 and is raised to 0.9. The
         // same amount is added to each channel.
         return withAlpha(rgbOf(t) + dot(laplacian, kGreyWeights), t.a);
     }},
    {"poisson.ps",
     [](REFERENCE& ref) {
         // The defaults give a radius of 0.03, or 0.48 texel. The farthest tap offset on an axis
         // is 0.94 of that, about 0.45 texel, so the taps stay within the centre texel and clear
         // of the boundary margin. Changing the disc or the size needs this checked again.
         const float su = ref.f("poisson") / ref.x("inputSize"), sv = ref.f("poisson") / ref.y("inputSize");
         COLOR4 sum{0, 0, 0, 0};
         for (const auto& tap : kPoissonDisc) {
             const COLOR4 s = ref.at(ref.u + tap[0] * su, ref.v + tap[1] * sv);
             sum = {sum.r + s.r, sum.g + s.g, sum.b + s.b, sum.a + s.a};
         }
         const float n = std::size(kPoissonDisc);
         return COLOR4{sum.r / n, sum.g / n, sum.b / n, sum.a / n};
     }},
    {"invert color.ps",
     [](REFERENCE& ref) {
         const COLOR4 t = ref.texel();
         // Subtracting from alpha instead of from 1 inverts a premultiplied colour. A transparent
         // texel that still has colour goes negative and is stored as black.
         return withAlpha(grey(t.a) - rgbOf(t), t.a);
     }},
    {"old movie.ps",
     [](REFERENCE& ref) {
         const COLOR4 t = ref.texel();
         if (t.a == 0) return ref.discard();
         const float shifted = ref.u + 0.001f * ref.f("frame");
         // This is a tent over the fractional position: 0 at the start, 1 at half of
         // scratchAmount, 0 again at scratchAmount. With the defaults the first column sits at
         // 0.03225 and gets about 0.53, and the second column already lies outside the scratch.
         const float scratch =
             std::max(0.0f, 1 - std::fabs(1 - 2 * (shifted - std::floor(shifted)) / ref.f("scratchAmount")));
         RGB c = rgbOf(t) + scratch;
         const COLOR4 noise = ref.at(ref.u * 0.33f, ref.v * 0.33f);
         // Noise replaces the colour together with the scratch added above, so the order of these
         // two steps matters. The noise value is read from the drawn texture itself, at a third of
         // the pixel's coordinate.
         if (ref.less(noise.r, ref.f("noiseAmount"))) c = grey(0.1f + 0.4f * noise.b);
         const float du = 0.5f - ref.u, dv = 0.5f - ref.v;
         // The factor is 1.12 at the centre and negative near the corners, where the squared
         // distance exceeds 0.4; those pixels are stored as black.
         const float vignette = (0.4f - (du * du + dv * dv)) * 2.8f;
         return withAlpha(RGB{0.9f, 0.8f, 0.6f} * dot(c, kGreyWeights) * vignette, 1);
     }},
    {"sharpen.ps",
     [](REFERENCE& ref) {
         const COLOR4 t = ref.texel();
         const float du = 1 / ref.x("inputSize"), dv = 1 / ref.y("inputSize"), amount = ref.f("amount");
         const RGB before = rgbOf(ref.at(ref.u - du, ref.v - dv)), after = rgbOf(ref.at(ref.u + du, ref.v + dv));
         // Over a flat area the two samples cancel and the texel is unchanged. With amount 0.7, a
         // channel of 0.6 before and 0.2 after raises the texel by 0.28.
         return withAlpha(rgbOf(t) + before * amount - after * amount, t.a);
     }},
    {"sketch.ps",
     [](REFERENCE& ref) {
         const COLOR4 t = ref.texel();
         const float brush = ref.f("brushSize");
         // The colour channels follow red after each addition, so l is the red sum in all three.
         static constexpr float kBrushSteps[4][2] = {{0, -1}, {-1, 0}, {1, 0}, {-1, 0}};
         // The four samples added below balance this term, so the sum is 0 when they all show the
         // texel's own red.
         float l = -4 * t.r;
         for (const auto& d : kBrushSteps) l += ref.at(ref.u + brush * d[0], ref.v + brush * d[1]).r;
         const COLOR4 texelGrey = withAlpha(grey(dot(rgbOf(t), kGreyWeights)), t.a);
         // A red sum of nearly 0 (the neighbours cancel out) makes 1 / l infinite of
         // either sign: k.r far above 1 (grey of k, stored as white) or far below.
         if (std::fabs(l) < kTieMargin) {
             // Both results are accepted instead of marking the pixel as ill-conditioned, because
             // with the default brush the sum is 0 all over the texture and the row would have no
             // pixels left to compare.
             ref.alsoAccept(withAlpha(grey(1), t.a));
             return texelGrey;
         }
         const float k = 1 - 1 / l;
         // k exceeds 1 exactly when l is negative. A sum of -0.5 gives k = 3, stored as white, and
         // a sum of 0.5 gives k = -1, which leaves the texel's grey.
         return k > 1 ? withAlpha(grey(dot(grey(k), kGreyWeights)), t.a) : texelGrey;
     }},
    {"tone mapping.ps",
     [](REFERENCE& ref) {
         const COLOR4 t = ref.texel();
         // Only red is read, from the texel and from the fog colour, and the one value drives all
         // three output channels. The lower bound matters because pow of a negative number with a
         // fractional gamma is not a number.
         float c = std::max(0.0f, t.r - ref.f("defog") * ref.rgba("fogColor").r);
         c = std::pow(c * std::exp2(ref.f("exposure")), ref.f("gamma"));
         const float du = ref.u - ref.x("vignetteCenter"), dv = ref.v - ref.y("vignetteCenter");
         const float reach = std::sqrt(du * du + dv * dv) / ref.f("vignetteRadius");
         // The fourth power keeps the middle nearly untouched. With the amount of -0.5 in the
         // second row, a pixel one radius from the centre loses 0.5; with the default amount of 0
         // the term vanishes.
         c += std::pow(reach, 4.0f) * ref.f("vignetteAmount");
         // The shift extrapolates when it is above 1. At the default 10 the channels become c
         // times 1.5, 0.7 and 3.7, for example 1 + 0.05 * 10 for red.
         const RGB shifted = grey(c) + (RGB{1.05f, 0.97f, 1.27f} * c - grey(c)) * ref.f("blueShift");
         return withAlpha(shifted, t.a);
     }},
    {"toon.ps",
     [](REFERENCE& ref) {
         const COLOR4 t = ref.texel();
         if (t.a == 0) return ref.discard();
         // Fractions are dropped and at least one step is kept, which avoids dividing by zero.
         // Levels of 3.7 act as 3, so a channel of 0.45 scales to 1.35 and comes out as 1/3; with
         // 5 levels it would be 0.4.
         const float steps = std::max(std::floor(ref.f("levels")), 1.0f);
         const auto level = [&](float x) {
             const float scaled = x * steps;
             // Halfway between two levels could round either way.
             if (std::fabs(scaled - std::floor(scaled) - 0.5f) < kTieMargin) ref.illConditioned();
             return std::round(scaled) / steps;
         };
         return COLOR4{level(t.r), level(t.g), level(t.b), t.a};
     }},
};

// ---- the rows drawn -------------------------------------------------------

struct STAGE_ROW {
    // The name has to match in kDefaults, in kEffects and in the library's table; the first two
    // are read with at(), which throws on an unknown name.
    const char* stage;
    const char* label;                   // "defaults", or what the changes show
    std::vector<STAGE_UNIFORM> changes;  // replacing defaults of the same name
    int tolerance;                       // in 1/255 steps
};

// Rows beyond the defaults where the defaults leave part of the effect
// unseen on a 16x16 texture: a neighbour offset below one texel (1/256,
// 0.0023, 1/300, 1/800, 0.003) fetches the centre texel again, and a
// neutral colour or switched-off flag hides a branch.
const std::vector<STAGE_ROW> kRows = {
    {"edge gradient magnitude.ps", "defaults: sub-texel step, no gradient, all discarded", {}, kManySamples},
    {"edge gradient magnitude.ps", "one-texel step", {{"imageSize", 2, {16, 16}}, {"tolerance", 1, {0.35f}}},
     kManySamples},
    {"explosion gaussian.ps", "defaults", {}, kTranscendental},
    {"explosion gaussian.ps", "negative sigma, off centre, tinted",
     {{"sigma", 1, {-0.3f}}, {"center", 2, {0.3f, 0.7f}}, {"color", 3, {0.2f, 0.9f, 0.5f}}}, kTranscendental},
    {"luminance.ps", "defaults: 0.5 overlay keeps the colour", {}, kOneSample},
    {"luminance.ps", "coloured overlay, both branches", {{"color", 4, {0.8f, 0.3f, 0.6f, 0.9f}}}, kOneSample},
    {"color keying.ps", "defaults", {}, kOneSample},
    {"color keying.ps", "granThen off: far texels replaced", {{"granThen", 1, {0}}}, kOneSample},
    {"tiled map.ps", "defaults", {}, kOneSample},
    {"tiled map.ps", "alpha taken off, keying on", {{"alpha", 1, {0.3f}}, {"enableColorKeying", 1, {1}}},
     kOneSample},
    {"tiled map.ps", "keying on, granThen off",
     {{"enableColorKeying", 1, {1}}, {"granThen", 1, {0}}, {"colorSrc", 3, {0.45f, 0.45f, 0.45f}}}, kOneSample},
    {"transparent.ps", "defaults", {}, kOneSample},
    {"saturate.ps", "defaults", {}, kOneSample},
    {"saturate.ps", "coloured", {{"color", 3, {0.2f, 0.5f, 0.9f}}}, kOneSample},
    {"out of bounds.ps", "defaults: every coordinate inside", {}, kOneSample},
    {"color it.ps", "defaults", {}, kOneSample},
    {"color it.ps", "disabled", {{"enable", 1, {0}}}, kOneSample},
    {"tint.ps", "defaults", {}, kOneSample},
    {"night vision.ps", "defaults: steps of the whole texture, clamped", {}, kManySamples},
    {"night vision.ps", "one-texel steps",
     {{"fInverseViewportHeight", 1, {1 / 16.f}}, {"fInverseViewportWidth", 1, {1 / 16.f}}}, kManySamples},
    {"night vision blur.ps", "defaults", {}, kOneSample},
    {"night vision blur.ps", "dim", {{"brightness", 1, {0.2f}}, {"contrast", 1, {0.4f}}}, kOneSample},
    {"bands.ps", "defaults", {}, kTranscendental},
    {"bloom.ps", "defaults", {}, kOneSample},
    {"bloom.ps", "other weights",
     {{"BaseIntensity", 1, {1.2f}}, {"BaseSaturation", 1, {0.1f}}, {"BloomIntensity", 1, {0.4f}},
      {"BloomSaturation", 1, {1.7f}}},
     kOneSample},
    {"bright extract.ps", "defaults", {}, kOneSample},
    {"bright extract.ps", "low threshold", {{"threshold", 1, {0.2f}}}, kOneSample},
    {"color tone.ps", "defaults", {}, kOneSample},
    {"color tone.ps", "other tones",
     {{"desaturation", 1, {0.8f}}, {"toned", 1, {0.3f}}, {"darkColor", 4, {0.1f, 0.3f, 0.6f, 1}},
      {"lightColor", 4, {0.9f, 0.7f, 0.5f, 1}}},
     kOneSample},
    {"brightness.ps", "defaults", {}, kOneSample},
    {"brightness.ps", "low contrast, dim", {{"brightness", 1, {0.1f}}, {"contrast", 1, {0.3f}}}, kOneSample},
    {"embossed.ps", "defaults: sub-texel width, flat grey", {}, kManySamples},
    {"embossed.ps", "one-texel width", {{"width", 1, {1 / 16.f}}, {"amount", 1, {0.8f}}}, kManySamples},
    {"frosty out line.ps", "defaults: sub-texel offsets", {}, kManySamples},
    {"frosty out line.ps", "one-texel offsets", {{"width", 1, {16}}, {"height", 1, {16}}}, kManySamples},
    {"poisson.ps", "defaults: disc inside the texel", {}, kManySamples},
    {"poisson.ps", "disc of three texels", {{"inputSize", 2, {16, 16}}}, kManySamples},
    {"invert color.ps", "no variables", {}, kOneSample},
    {"old movie.ps", "defaults", {}, kOneSample},
    {"old movie.ps", "more noise, wider scratch",
     {{"noiseAmount", 1, {0.3f}}, {"scratchAmount", 1, {0.1f}}, {"frame", 1, {2}}}, kOneSample},
    {"sharpen.ps", "defaults: sub-texel offset", {}, kManySamples},
    {"sharpen.ps", "one-texel offset", {{"inputSize", 2, {16, 16}}, {"amount", 1, {0.7f}}}, kManySamples},
    {"sketch.ps", "defaults: neighbours are the texel, red sum 0", {}, kOneSample},
    {"sketch.ps", "one-texel brush", {{"brushSize", 1, {1 / 16.f}}}, kOneSample},
    {"tone mapping.ps", "defaults", {}, kTranscendental},
    {"tone mapping.ps", "vignette and less shift",
     {{"vignetteAmount", 1, {-0.5f}}, {"vignetteRadius", 1, {0.8f}}, {"vignetteCenter", 2, {0.4f, 0.6f}},
      {"exposure", 1, {0.3f}}, {"gamma", 1, {1.4f}}, {"blueShift", 1, {0.5f}}, {"defog", 1, {0.1f}},
      {"fogColor", 4, {0.5f, 1, 1, 1}}},
     kTranscendental},
    {"toon.ps", "defaults", {}, kOneSample},
    {"toon.ps", "fractional levels", {{"levels", 1, {3.7f}}}, kOneSample},
};

// The pattern texture with a scattering of fully transparent texels, so the
// stages that discard transparent texels show it, and with red and blue
// traded on every other row: the pattern's red follows x only, and a stage
// that reads red alone (the sketch) would not see a vertical neighbour.
STAGE_TEXTURE stageTexture() {
    STAGE_TEXTURE texture = test_support::patternTexture(kTextureSize, kTextureSize, 0);
    for (int y = 0; y < kTextureSize; ++y)
        for (int x = 0; x < kTextureSize; ++x) {
            RGBA8& texel = texture.texels[static_cast<size_t>(y) * kTextureSize + x];
            if (y % 2 == 1) std::swap(texel.r, texel.b);
            // The transparent texels are at x = 3 and 10 in row 0 and at 1, 8 and 15 in row 1,
            // about one in seven overall. Their colour is kept, so stages that do not discard
            // still have something to show there.
            if ((x + 2 * y) % 7 == 3) texel.a = 0;
        }
    return texture;
}

RGBA8 toBytes(COLOR4 c) {
    // The clamp has to come before the conversion, since a value outside 0-255 would wrap around
    // in a byte. Halves round up: 0.5 becomes 127.5 and then 128.
    const auto byte = [](float x) { return static_cast<uint8_t>(std::lround(clamp01(x) * 255)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

std::vector<STAGE_UNIFORM> uniformsOf(const STAGE_ROW& row) {
    // Works on a copy, so one row's changes do not leak into the next. A change replaces the whole
    // entry, component count included, and a misspelt name is reported instead of being ignored.
    std::vector<STAGE_UNIFORM> uniforms = kDefaults.at(row.stage);
    for (const STAGE_UNIFORM& change : row.changes) {
        auto it = std::find_if(uniforms.begin(), uniforms.end(),
                               [&](const STAGE_UNIFORM& u) { return u.name == change.name; });
        if (it == uniforms.end())
            ADD_FAILURE() << row.stage << " has no variable " << change.name;
        else
            *it = change;
    }
    return uniforms;
}

const zeq::SHADER_RESOURCE* findStage(const std::string& name) {
    // The table has no stored length; a row with a null name ends it. The pointer returned refers
    // to the table's own row, and an unknown name gives null.
    for (const zeq::SHADER_RESOURCE* row = zeq::kShaderStagesColour; row->name; ++row)
        if (name == row->name) return row;
    return nullptr;
}

// ---- the configuration text, read as far as these tests need --------------

struct CFG_VARIABLE {
    // The stage key keeps its brackets so that it can be compared with the keys of stageLines,
    // while type and name are stored without them.
    std::string stageKey, type, name;
    std::map<std::string, std::vector<float>> lists;  // "min", "max", "default"
};

struct CFG_TEXT {
    std::map<std::string, std::string> stageLines;  // key -> stage name
    std::vector<CFG_VARIABLE> variables;
};

std::string trimmed(const std::string& text) {
    // Only spaces are removed. Text that is empty or all spaces has to return here, because there
    // is no first character to cut from.
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Colour numbers without a "." are 0-255 integers; everything else is read
// as written.
float cfgNumber(const std::string& token, const std::string& type) {
    const bool colour = type == "rgb" || type == "rgba";
    // For a colour, "125" is read as 125/255, about 0.49, and "1" as 1/255, while "1.0" is full
    // intensity. The mask keeps the low eight bits, so 256 would become 0.
    if (colour && token.find('.') == std::string::npos) return (std::stoi(token) & 255) / 255.0f;
    return std::stof(token);
}

// Two line shapes are understood: a key of one bracketed piece names the stage, and a key of three
// pieces (stage, type, variable) carries number lists. Anything else is reported and skipped, so a
// single bad line does not hide problems in later ones.
CFG_TEXT readCfg(const char* text) {
    CFG_TEXT cfg;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Everything from a '#' on is dropped, wherever it stands. Without one, find gives npos
        // and substr keeps the whole line.
        line = trimmed(line.substr(0, line.find('#')));
        if (line.empty()) continue;
        const size_t equals = line.find('=');
        if (equals == std::string::npos) {
            ADD_FAILURE() << "configuration line without '=': " << line;
            continue;
        }
        const std::string key = trimmed(line.substr(0, equals)), value = trimmed(line.substr(equals + 1));
        std::vector<std::string> pieces;
        // The pieces keep their brackets, so the single piece of a stage line equals the key that
        // expectedStageKey builds.
        for (size_t open = key.find('['); open != std::string::npos; open = key.find('[', open + 1))
            pieces.push_back(key.substr(open, key.find(']', open) - open + 1));
        if (pieces.size() == 1) {
            cfg.stageLines[key] = value;
            continue;
        }
        if (pieces.size() != 3) {
            ADD_FAILURE() << "configuration key with " << pieces.size() << " pieces: " << key;
            continue;
        }
        CFG_VARIABLE variable{pieces[0], pieces[1].substr(1, pieces[1].size() - 2),
                              pieces[2].substr(1, pieces[2].size() - 2), {}};
        std::istringstream tokens(value);
        std::string token, list;
        // A list name switches where the following numbers go, so "min 0 max 1 default 0.5" fills
        // three lists of one number. Tokens before the first list name are ignored, and the
        // lengths are left for the test to check.
        while (tokens >> token) {
            if (token == "min" || token == "max" || token == "default")
                list = token;
            else if (!list.empty())
                variable.lists[list].push_back(cfgNumber(token, variable.type));
        }
        cfg.variables.push_back(variable);
    }
    return cfg;
}

// Spaces become dashes in the key only: "night vision.ps" is expected under
// "[ps-night-vision.ps]", and the value of that line keeps the space. The two bare stages have no
// "ps-" prefix.
std::string expectedStageKey(const std::string& name) {
    std::string dashed = name;
    std::replace(dashed.begin(), dashed.end(), ' ', '-');
    const bool bare = name == "edge gradient magnitude.ps" || name == "luminance.ps";
    return (bare ? "[" : "[ps-") + dashed + "]";
}

// ---- tests ------------------------------------------------------------------

TEST(ShaderStagesColour, GroupHoldsExactlyTheColourStages) {
    std::set<std::string> names;
    for (const zeq::SHADER_RESOURCE* row = zeq::kShaderStagesColour; row->name; ++row) {
        EXPECT_TRUE(names.insert(row->name).second) << "twice: " << row->name;
        EXPECT_NE(row->code, nullptr) << row->name;
        EXPECT_NE(row->cfg, nullptr) << row->name;
        EXPECT_EQ(kDefaults.count(row->name), 1u) << "not a colour stage: " << row->name;
    }
    // With no name twice and each name known to kDefaults, equal sizes mean that the two sets are
    // the same.
    EXPECT_EQ(names.size(), kDefaults.size());
}

TEST(ShaderStagesColour, EveryStageLinksAndKeepsEveryConfiguredVariableActive) {
    for (const zeq::SHADER_RESOURCE* row = zeq::kShaderStagesColour; row->name; ++row) {
        SCOPED_TRACE(row->name);
        std::vector<std::string> active;
        // A failed ASSERT leaves the whole test, so the stages after this one are not examined in
        // that run; the EXPECT checks let the loop go on.
        ASSERT_TRUE(test_support::activeUniforms(row->code, false, active));
        const auto isActive = [&](const std::string& name) {
            return std::find(active.begin(), active.end(), name) != active.end();
        };
        EXPECT_TRUE(isActive(std::string(row->name) == "sketch.ps" ? "Image" : "sample0"));

        const CFG_TEXT cfg = readCfg(row->cfg);
        const std::string stageKey = expectedStageKey(row->name);
        ASSERT_EQ(cfg.stageLines.size(), 1u);
        EXPECT_EQ(cfg.stageLines.begin()->first, stageKey);
        EXPECT_EQ(cfg.stageLines.begin()->second, row->name);

        const std::vector<STAGE_UNIFORM>& defaults = kDefaults.at(row->name);
        // The loop below walks the configuration's variables, so a default that the configuration
        // lacks would show only in this count.
        EXPECT_EQ(cfg.variables.size(), defaults.size());
        for (const CFG_VARIABLE& variable : cfg.variables) {
            SCOPED_TRACE(variable.name);
            EXPECT_EQ(variable.stageKey, stageKey);
            EXPECT_TRUE(isActive(variable.name)) << "the compiler dropped it";
            const int n = test_support::componentsOfTypeName(variable.type);
            ASSERT_NE(n, 0) << "type " << variable.type;
            // A missing list counts as length 0 instead of making at() throw. The lengths have to
            // be asserted here because the component loop below indexes the three lists without
            // checks.
            for (const char* list : {"min", "max", "default"})
                ASSERT_EQ(variable.lists.count(list) ? variable.lists.at(list).size() : 0u, static_cast<size_t>(n))
                    << list;
            auto expected = std::find_if(defaults.begin(), defaults.end(),
                                         [&](const STAGE_UNIFORM& u) { return u.name == variable.name; });
            ASSERT_NE(expected, defaults.end()) << "not a variable of the stage";
            ASSERT_EQ(expected->components, n);
            for (int k = 0; k < n; ++k) {
                const float min = variable.lists.at("min")[k], max = variable.lists.at("max")[k],
                            value = variable.lists.at("default")[k];
                EXPECT_NEAR(value, expected->value[k], 1e-6) << "default " << k;
                EXPECT_LE(min, value) << "component " << k;
                EXPECT_LE(value, max) << "component " << k;
            }
        }
    }
}

TEST(ShaderStagesColour, EveryStageDrawsItsEffectPixelForPixel) {
    const STAGE_TEXTURE texture = stageTexture();
    std::set<std::string> drawn;
    for (const STAGE_ROW& row : kRows) {
        SCOPED_TRACE(std::string(row.stage) + " (" + row.label + ")");
        const zeq::SHADER_RESOURCE* stage = findStage(row.stage);
        ASSERT_NE(stage, nullptr);
        drawn.insert(row.stage);
        const std::vector<STAGE_UNIFORM> uniforms = uniformsOf(row);
        std::vector<RGBA8> out;
        ASSERT_TRUE(test_support::renderStage(stage->code, uniforms, texture, nullptr, out));
        // The pixel index below assumes an output of the texture's size, row by row.
        ASSERT_EQ(out.size(), texture.texels.size());

        const EFFECT& effect = kEffects.at(row.stage);
        int compared = 0, mismatches = 0;
        std::ostringstream firstMismatches;
        for (int j = 0; j < kTextureSize; ++j)
            for (int i = 0; i < kTextureSize; ++i) {
                REFERENCE ref(texture, uniforms, (i + 0.5f) / kTextureSize, (j + 0.5f) / kTextureSize);
                // The effect has to run before compared() is asked, since it is the effect's own
                // lookups and comparisons that mark the pixel.
                const COLOR4 want = effect(ref);
                if (!ref.compared()) continue;
                ++compared;
                const RGBA8 got = out[static_cast<size_t>(j) * kTextureSize + i];
                // A discarded pixel keeps the clear colour exactly.
                const int tolerance = ref.discarded() ? 0 : row.tolerance;
                bool matches = test_support::pixelNear(got, toBytes(want), tolerance);
                // Other results widen what is accepted only for the pixels whose effect registered
                // them; the list is empty otherwise.
                for (COLOR4 other : ref.alternatives())
                    matches = matches || test_support::pixelNear(got, toBytes(other), tolerance);
                if (matches) continue;
                // The mismatches are all counted, but only the first three are described, which
                // keeps the message readable when a whole stage is off.
                if (++mismatches <= 3)
                    firstMismatches << " pixel " << i << "," << j << " got " << got << " want " << toBytes(want)
                                    << (ref.discarded() ? " (discarded)" : "") << ";";
            }
        EXPECT_EQ(mismatches, 0) << firstMismatches.str();
        // For 16x16 pixels at least 192 of the 256 must be compared. Without this check, a
        // reference that marks too much as doubtful would pass while testing little.
        EXPECT_GE(compared, kMinCompared * kTextureSize * kTextureSize) << "too few well-conditioned pixels";
    }
    // Several rows may share a stage, so distinct names are counted and not rows.
    EXPECT_EQ(drawn.size(), kDefaults.size()) << "a stage without a row";
}

}  // namespace
