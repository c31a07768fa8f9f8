// Colour, tone and filter stages of the shader library: pixel stages that
// read one texture ("sample0", or "Image" for the sketch) at vTexCoord and its
// neighbours. Each row holds the stage's name, its GLSL ES 1.00 source and the
// configuration text that declares its tunable uniforms.
//
// Every tunable uniform is read on a path that reaches gl_FragColor: a uniform
// the compiler drops has no location, and an animation that names it would
// then fail to load its effect.
//
// Configuration texts write colours as 0-255 integers (the loader divides
// them by 255); a colour value with a "." is read as written, which is how
// 0-1 values that are not a whole multiple of 1/255 (0.5, 0.7, 0.1) are given.
#include "core_zeq/shader-library.h"

namespace zeq {

namespace {

// String pieces joined at compile time into the stage sources.
#define ZEQ_STAGE_HEADER "precision mediump float;\nvarying vec2 vTexCoord;\nuniform sampler2D sample0;\n"
#define ZEQ_GREY_WEIGHTS "const vec3 kGreyWeights = vec3(0.3, 0.59, 0.11);\n"
// The night-vision stages weigh blue by 0.184, not the usual 0.114.
#define ZEQ_NIGHT_GREY_WEIGHTS "const vec3 kNightGreyWeights = vec3(0.299, 0.587, 0.184);\n"
// The colour-key test shared by "color keying.ps" and "tiled map.ps": with
// granThen > 0.5 a texel is keyed when it is within tolerance of the key in
// every channel, otherwise when it is farther than tolerance in every channel.
#define ZEQ_KEYED_COLOR                                                                      \
    "bool keyedColor(vec3 rgb, vec3 key, float tolerance, float granThen) {\n"               \
    "    vec3 gap = abs(rgb - key);\n"                                                       \
    "    return granThen > 0.5 ? all(lessThanEqual(gap, vec3(tolerance)))\n"                 \
    "                          : all(greaterThan(gap, vec3(tolerance)));\n"                  \
    "}\n"

constexpr const char* kEdgeGradientMagnitudeCode = ZEQ_STAGE_HEADER R"(
uniform float tolerance;
uniform vec2 imageSize;
void main() {
    vec4 texel = texture2D(sample0, vTexCoord);
    if (texel.a == 0.0) discard;
    vec2 dx = vec2(1.0 / imageSize.x, 0.0);
    vec2 dy = vec2(0.0, 1.0 / imageSize.y);
    vec3 horizontal = texture2D(sample0, vTexCoord + dx).rgb - texture2D(sample0, vTexCoord - dx).rgb;
    vec3 vertical = texture2D(sample0, vTexCoord + dy).rgb - texture2D(sample0, vTexCoord - dy).rgb;
    float grey = sqrt(dot(horizontal, horizontal) + dot(vertical, vertical));
    if (grey <= tolerance) discard;
    gl_FragColor = vec4(vec3(grey), texel.a);
}
)";
constexpr const char* kEdgeGradientMagnitudeCfg =
    "[edge-gradient-magnitude.ps] = edge gradient magnitude.ps\n"
    "[edge-gradient-magnitude.ps][float][tolerance] = min 0 max 1 default 0\n"
    "[edge-gradient-magnitude.ps][vector2][imageSize] = min 0 0 max 1024 1024 default 256 256\n";

// 3.14152 (not pi) is the spot's normalising constant as the effect defines
// it. s is kept above 1e-4 so that sigma = 0 gives a narrow spike instead of
// 0 / 0.
constexpr const char* kExplosionGaussianCode = ZEQ_STAGE_HEADER R"(
uniform float sigma;
uniform vec3 color;
uniform vec2 center;
const float kSpotConstant = 3.14152;
const float kMinSpread = 0.0001;
void main() {
    vec4 texel = texture2D(sample0, vTexCoord);
    float s = max(2.0 * sigma * sigma, kMinSpread);
    vec2 d = vTexCoord - center;
    float a = exp(-dot(d, d) / s) / (kSpotConstant * s);
    gl_FragColor = vec4(a * color, texel.a);
}
)";
constexpr const char* kExplosionGaussianCfg =
    "[ps-explosion-gaussian.ps] = explosion gaussian.ps\n"
    "[ps-explosion-gaussian.ps][float][sigma] = min -2 max 2 default 0.15\n"
    "[ps-explosion-gaussian.ps][rgb][color] = min 0 0 0 max 255 255 255 default 255 255 255\n"
    "[ps-explosion-gaussian.ps][vector2][center] = min -1 -1 max 1.5 1.5 default 0.5 0.5\n";

constexpr const char* kLuminanceCode = ZEQ_STAGE_HEADER R"(
uniform vec4 color;
const vec3 kLuma = vec3(0.2126, 0.7152, 0.0722);
void main() {
    vec4 texel = texture2D(sample0, vTexCoord);
    vec3 rgb = dot(texel.rgb, kLuma) < 0.5 ? 2.0 * texel.rgb * color.rgb
                                           : 1.0 - 2.0 * (1.0 - texel.rgb) * (1.0 - color.rgb);
    gl_FragColor = vec4(rgb, texel.a * color.a);
}
)";
constexpr const char* kLuminanceCfg =
    "[luminance.ps] = luminance.ps\n"
    "[luminance.ps][rgba][color] = min 0 0 0 0 max 255 255 255 255 default 0.5 0.5 0.5 0.5 # 0.5 is not n/255\n";

constexpr const char* kColorKeyingCode = ZEQ_STAGE_HEADER R"(
uniform float granThen;
uniform float tolerance;
uniform vec4 colorDst;
uniform vec4 colorSrc;
)" ZEQ_KEYED_COLOR R"(
void main() {
    vec4 texel = texture2D(sample0, vTexCoord);
    if (texel.a == 0.0) discard;
    gl_FragColor = keyedColor(texel.rgb, colorSrc.rgb, tolerance, granThen) ? colorDst : texel;
}
)";
constexpr const char* kColorKeyingCfg =
    "[ps-color-keying.ps] = color keying.ps\n"
    "[ps-color-keying.ps][float][granThen] = min 0 max 1 default 1 #boolean\n"
    "[ps-color-keying.ps][float][tolerance] = min 0 max 1 default 0.3\n"
    "[ps-color-keying.ps][rgba][colorDst] = min 0.1 0.2 0.3 0 max 255 255 255 255 default 255 51 255 255\n"
    "[ps-color-keying.ps][rgba][colorSrc] = min 10 20 30 255 max 125 128 250 255 default 125 128 50 255\n";

constexpr const char* kTiledMapCode = ZEQ_STAGE_HEADER R"(
uniform float alpha;
uniform float enableColorKeying;
uniform float granThen;
uniform float tolerance;
uniform vec3 colorSrc;
)" ZEQ_KEYED_COLOR R"(
void main() {
    vec4 texel = texture2D(sample0, vTexCoord);
    texel.a -= alpha;
    if (texel.a <= 0.0) discard;
    if (enableColorKeying > 0.5 && keyedColor(texel.rgb, colorSrc, tolerance, granThen)) discard;
    gl_FragColor = texel;
}
)";
constexpr const char* kTiledMapCfg =
    "[ps-tiled-map.ps] = tiled map.ps\n"
    "[ps-tiled-map.ps][float][alpha] = min 0 max 1 default 0\n"
    "[ps-tiled-map.ps][float][enableColorKeying] = min 0 max 1 default 0 #boolean\n"
    "[ps-tiled-map.ps][float][granThen] = min 0 max 1 default 1 #boolean\n"
    "[ps-tiled-map.ps][float][tolerance] = min 0 max 1 default 0.3\n"
    "[ps-tiled-map.ps][rgb][colorSrc] = min 0 0 0 max 255 255 255 default 255 0 255\n";

constexpr const char* kTransparentCode = ZEQ_STAGE_HEADER R"(
uniform float alpha;
void main() {
    vec4 texel = texture2D(sample0, vTexCoord);
    gl_FragColor = vec4(texel.rgb, texel.a - alpha);
}
)";
constexpr const char* kTransparentCfg =
    "[ps-transparent.ps] = transparent.ps\n"
    "[ps-transparent.ps][float][alpha] = min 0 max 1 default 0.7\n";

constexpr const char* kSaturateCode = ZEQ_STAGE_HEADER R"(
uniform vec3 color;
void main() {
    vec4 texel = texture2D(sample0, vTexCoord);
    gl_FragColor = vec4(texel.rgb * color, texel.a);
}
)";
constexpr const char* kSaturateCfg =
    "[ps-saturate.ps] = saturate.ps\n"
    "[ps-saturate.ps][rgb][color] = min 0 0 0 max 255 255 255 default 255 255 255\n";

// Marks the texels a quad samples outside its texture (coordinates past 0-1).
constexpr const char* kOutOfBoundsCode = ZEQ_STAGE_HEADER R"(
uniform vec3 color;
void main() {
    vec4 texel = texture2D(sample0, vTexCoord);
    bool outside = any(lessThan(vTexCoord, vec2(0.0))) || any(greaterThan(vTexCoord, vec2(1.0)));
    gl_FragColor = outside ? vec4(texel.rgb * color, texel.a) : texel;
}
)";
constexpr const char* kOutOfBoundsCfg =
    "[ps-out-of-bounds.ps] = out of bounds.ps\n"
    "[ps-out-of-bounds.ps][rgb][color] = min 0 0 0 max 255 255 255 default 255 0 0\n";

constexpr const char* kColorItCode = ZEQ_STAGE_HEADER R"(
uniform float enable;
uniform vec3 color;
void main() {
    vec4 texel = texture2D(sample0, vTexCoord);
    gl_FragColor = enable > 0.5 ? vec4(color, texel.a) : texel;
}
)";
constexpr const char* kColorItCfg =
    "[ps-color-it.ps] = color it.ps\n"
    "[ps-color-it.ps][float][enable] = min 0 max 1 default 1 #boolean\n"
    "[ps-color-it.ps][rgb][color] = min 0 0 0 max 255 255 255 default 255 0 0\n";

constexpr const char* kTintCode = ZEQ_STAGE_HEADER R"(
uniform vec3 color;
void main() {
    vec4 texel = texture2D(sample0, vTexCoord);
    gl_FragColor = vec4(max(texel.rgb, color), texel.a);
}
)";
constexpr const char* kTintCfg =
    "[ps-tint.ps] = tint.ps\n"
    "[ps-tint.ps][rgb][color] = min 0 0 0 max 255 255 255 default 255 0 0\n";

constexpr const char* kNightVisionCode = ZEQ_STAGE_HEADER ZEQ_NIGHT_GREY_WEIGHTS R"(
uniform float fInverseViewportHeight;
uniform float fInverseViewportWidth;
vec4 at(vec2 steps) {
    return texture2D(sample0, vTexCoord + steps * vec2(fInverseViewportWidth, fInverseViewportHeight));
}
void main() {
    vec4 texel = texture2D(sample0, vTexCoord);
    vec4 blur = 0.25 * texel
              + 0.125 * (at(vec2(-1.0, 0.0)) + at(vec2(1.0, 0.0)) + at(vec2(0.0, -1.0)) + at(vec2(0.0, 1.0)))
              + 0.0625 * (at(vec2(-1.0, -1.0)) + at(vec2(1.0, -1.0)) + at(vec2(-1.0, 1.0)) + at(vec2(1.0, 1.0)));
    vec4 lit = vec4(dot((texel + blur).rgb, kNightGreyWeights));
    lit.g *= 3.0;
    gl_FragColor = lit * texel * 0.5;
}
)";
constexpr const char* kNightVisionCfg =
    "[ps-night-vision.ps] = night vision.ps\n"
    "[ps-night-vision.ps][float][fInverseViewportHeight] = min 0.00001 max 1 default 1\n"
    "[ps-night-vision.ps][float][fInverseViewportWidth] = min 0.00001 max 1 default 1\n";

// The grey is divided out again; its floor keeps a black texel at 0 instead
// of 0 / 0 (the result is multiplied by that grey, so it is 0 either way).
constexpr const char* kNightVisionBlurCode = ZEQ_STAGE_HEADER ZEQ_NIGHT_GREY_WEIGHTS R"(
uniform float brightness;
uniform float contrast;
const float kMinGrey = 0.0001;
void main() {
    vec4 texel = texture2D(sample0, vTexCoord);
    if (texel.a == 0.0) discard;
    vec4 lit = vec4(dot(texel.rgb, kNightGreyWeights));
    lit.rgb /= max(lit.a, kMinGrey);
    lit.rgb = (lit.rgb - 0.5) * contrast + 0.5;
    lit.g += brightness;
    lit.rgb *= lit.a;
    gl_FragColor = lit * texel * 0.25;
}
)";
constexpr const char* kNightVisionBlurCfg =
    "[ps-night-vision-blur.ps] = night vision blur.ps\n"
    "[ps-night-vision-blur.ps][float][brightness] = min 0.00001 max 100 default 10\n"
    "[ps-night-vision-blur.ps][float][contrast] = min 0.00001 max 10 default 6.8\n";

constexpr const char* kBandsCode = ZEQ_STAGE_HEADER R"(
uniform float bandDensity;
uniform float bandIntensity;
void main() {
    vec4 texel = texture2D(sample0, vTexCoord);
    gl_FragColor = vec4(texel.rgb + tan(vTexCoord.x * bandDensity) * bandIntensity, texel.a);
}
)";
constexpr const char* kBandsCfg =
    "[ps-bands.ps] = bands.ps\n"
    "[ps-bands.ps][float][bandDensity] = min 0 max 150 default 65\n"
    "[ps-bands.ps][float][bandIntensity] = min 0.001 max 0.56 default 0.56\n";

// Colours at or below 0.25 do not bloom. Saturation moves a colour from its
// grey toward its red channel, one value in all three channels.
constexpr const char* kBloomCode = ZEQ_STAGE_HEADER ZEQ_GREY_WEIGHTS R"(
uniform float BaseIntensity;
uniform float BaseSaturation;
uniform float BloomIntensity;
uniform float BloomSaturation;
const float kBloomThreshold = 0.25;
vec3 saturation(vec3 c, float amount) {
    return vec3(mix(dot(c, kGreyWeights), c.r, amount));
}
void main() {
    vec4 texel = texture2D(sample0, vTexCoord);
    if (texel.a == 0.0) discard;
    vec3 base = texel.rgb / texel.a;
    vec3 bloom = clamp((base - kBloomThreshold) / (1.0 - kBloomThreshold), 0.0, 1.0);
    bloom = saturation(bloom, BloomSaturation) * BloomIntensity;
    base = saturation(base, BaseSaturation) * BaseIntensity;
    base *= 1.0 - clamp(bloom, 0.0, 1.0);
    gl_FragColor = vec4((base + bloom) * texel.a, texel.a);
}
)";
constexpr const char* kBloomCfg =
    "[ps-bloom.ps] = bloom.ps\n"
    "[ps-bloom.ps][float][BaseIntensity] = min 0 max 2 default 0.5\n"
    "[ps-bloom.ps][float][BaseSaturation] = min 0 max 2 default 0.5\n"
    "[ps-bloom.ps][float][BloomIntensity] = min 0 max 2 default 1\n"
    "[ps-bloom.ps][float][BloomSaturation] = min 0 max 2 default 1\n";

// The colour above threshold is stretched back over 0-1; the floor of the
// divisor keeps threshold = 1 from dividing by zero.
constexpr const char* kBrightExtractCode = ZEQ_STAGE_HEADER R"(
uniform float threshold;
const float kMinRange = 0.0001;
void main() {
    vec4 texel = texture2D(sample0, vTexCoord);
    vec3 bright = clamp((texel.rgb - threshold) / max(1.0 - threshold, kMinRange), 0.0, 1.0);
    gl_FragColor = vec4(bright, texel.a);
}
)";
constexpr const char* kBrightExtractCfg =
    "[ps-bright-extract.ps] = bright extract.ps\n"
    "[ps-bright-extract.ps][float][threshold] = min 0 max 1 default 0.5\n";

constexpr const char* kColorToneCode = ZEQ_STAGE_HEADER ZEQ_GREY_WEIGHTS R"(
uniform float desaturation;
uniform float toned;
uniform vec4 darkColor;
uniform vec4 lightColor;
void main() {
    vec4 texel = texture2D(sample0, vTexCoord);
    if (texel.a == 0.0) discard;
    vec3 c = lightColor.rgb * texel.rgb / texel.a;
    float grey = dot(c, kGreyWeights);
    vec3 muted = mix(c, vec3(grey), desaturation);
    vec3 middle = mix(darkColor, lightColor, grey).rgb;
    gl_FragColor = vec4(mix(muted, middle, toned) * texel.a, texel.a);
}
)";
constexpr const char* kColorToneCfg =
    "[ps-color-tone.ps] = color tone.ps\n"
    "[ps-color-tone.ps][float][desaturation] = min 0 max 1 default 0.5\n"
    "[ps-color-tone.ps][float][toned] = min 0 max 1 default 0.5\n"
    "[ps-color-tone.ps][rgba][darkColor] = min 0 0 0 0 max 255 255 255 255 default 255 255 0 0.7 # 0.7 is not n/255\n"
    "[ps-color-tone.ps][rgba][lightColor] = min 0 0 0 0 max 255 255 255 255 default 255 255 255 255\n";

// Contrast and brightness apply to the straight (un-premultiplied) colour,
// so alpha is divided out first and multiplied in again.
constexpr const char* kBrightnessCode = ZEQ_STAGE_HEADER R"(
uniform float brightness;
uniform float contrast;
void main() {
    vec4 texel = texture2D(sample0, vTexCoord);
    if (texel.a == 0.0) discard;
    vec3 c = (texel.rgb / texel.a - 0.5) * contrast + 0.5 + brightness;
    gl_FragColor = vec4(c * texel.a, texel.a);
}
)";
constexpr const char* kBrightnessCfg =
    "[ps-brightness.ps] = brightness.ps\n"
    "[ps-brightness.ps][float][brightness] = min 0 max 1 default 0.5\n"
    "[ps-brightness.ps][float][contrast] = min 0 max 2 default 1.5\n";

// width steps along both axes; the relief is shown as the mean of its three
// colour channels, with the texel's own alpha.
constexpr const char* kEmbossedCode = ZEQ_STAGE_HEADER R"(
uniform float amount;
uniform float width;
void main() {
    vec4 texel = texture2D(sample0, vTexCoord);
    if (texel.a == 0.0) discard;
    vec3 relief = 0.5 - texture2D(sample0, vTexCoord - width).rgb * amount
                      + texture2D(sample0, vTexCoord + width).rgb * amount;
    gl_FragColor = vec4(vec3((relief.r + relief.g + relief.b) / 3.0), texel.a);
}
)";
constexpr const char* kEmbossedCfg =
    "[ps-embossed.ps] = embossed.ps\n"
    "[ps-embossed.ps][float][amount] = min 0 max 1 default 0.5\n"
    "[ps-embossed.ps][float][width] = min 0 max 0.1 default 0.0023\n";

// The Laplacian is the 8-neighbour one (centre 8, every neighbour -1); its
// grey is added to every colour channel of the texel.
constexpr const char* kFrostyOutLineCode = ZEQ_STAGE_HEADER ZEQ_GREY_WEIGHTS R"(
uniform float height;
uniform float width;
void main() {
    vec4 texel = texture2D(sample0, vTexCoord);
    if (texel.a == 0.0) discard;
    vec2 texelStep = vec2(1.0 / width, 1.0 / height);
    vec3 neighbours = vec3(0.0);
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j)
            if (i != 0 || j != 0)
                neighbours += texture2D(sample0, vTexCoord + vec2(float(i), float(j)) * texelStep).rgb;
    float edge = dot(8.0 * texel.rgb - neighbours, kGreyWeights);
    gl_FragColor = vec4(texel.rgb + edge, texel.a);
}
)";
constexpr const char* kFrostyOutLineCfg =
    "[ps-frosty-out-line.ps] = frosty out line.ps\n"
    "[ps-frosty-out-line.ps][float][height] = min 0 max 500 default 300\n"
    "[ps-frosty-out-line.ps][float][width] = min 0 max 650 default 300\n";

// The centre and twelve points spread over the unit disc, none closer to
// another than about 0.3, all weighted alike; all four channels are blurred.
constexpr const char* kPoissonCode = ZEQ_STAGE_HEADER R"(
uniform float poisson;
uniform vec2 inputSize;
#define TAP(x, y) texture2D(sample0, vTexCoord + vec2(x, y) * spread)
void main() {
    vec2 spread = poisson / inputSize;
    vec4 sum = TAP(0.0, 0.0)
             + TAP(-0.61, 0.22) + TAP(0.27, 0.76) + TAP(0.79, -0.07) + TAP(-0.16, -0.71)
             + TAP(0.44, -0.58) + TAP(-0.86, -0.33) + TAP(-0.38, 0.81) + TAP(0.93, 0.39)
             + TAP(0.09, 0.38) + TAP(-0.36, -0.19) + TAP(0.22, -0.94) + TAP(0.58, 0.08);
    gl_FragColor = sum / 13.0;
}
)";
constexpr const char* kPoissonCfg =
    "[ps-poisson.ps] = poisson.ps\n"
    "[ps-poisson.ps][float][poisson] = min 1 max 10 default 3\n"
    "[ps-poisson.ps][vector2][inputSize] = min 1 1 max 300 300 default 100 100\n";

// Premultiplied inversion: a texel of alpha a inverts within 0-a.
constexpr const char* kInvertColorCode = ZEQ_STAGE_HEADER R"(
void main() {
    vec4 texel = texture2D(sample0, vTexCoord);
    gl_FragColor = vec4(vec3(texel.a) - texel.rgb, texel.a);
}
)";
constexpr const char* kInvertColorCfg = "[ps-invert-color.ps] = invert color.ps\n";

// Sepia tint and vignette: grey × (0.9, 0.8, 0.6), darkened by the squared
// distance from the centre. The noise source is the texture itself, read
// at a third of the coordinates.
constexpr const char* kOldMovieCode = ZEQ_STAGE_HEADER ZEQ_GREY_WEIGHTS R"(
uniform float frame;
uniform float noiseAmount;
uniform float scratchAmount;
const vec3 kSepia = vec3(0.9, 0.8, 0.6);
void main() {
    vec4 texel = texture2D(sample0, vTexCoord);
    if (texel.a == 0.0) discard;
    float scratch = max(0.0, 1.0 - abs(1.0 - 2.0 * fract(vTexCoord.x + 0.001 * frame) / scratchAmount));
    vec3 rgb = texel.rgb + scratch;
    vec4 noise = texture2D(sample0, vTexCoord * 0.33);
    if (noiseAmount > noise.r) rgb = vec3(0.1 + 0.4 * noise.b);
    vec2 fromCentre = vec2(0.5) - vTexCoord;
    float vignette = (0.4 - dot(fromCentre, fromCentre)) * 2.8;
    gl_FragColor = vec4(dot(rgb, kGreyWeights) * kSepia * vignette, 1.0);
}
)";
constexpr const char* kOldMovieCfg =
    "[ps-old-movie.ps] = old movie.ps\n"
    "[ps-old-movie.ps][float][frame] = min 0 max 2 default 1\n"
    "[ps-old-movie.ps][float][noiseAmount] = min 0.00001 max 1 default 0.0001\n"
    "[ps-old-movie.ps][float][scratchAmount] = min 0.00001 max 0.1 default 0.044\n";

// Sharpens the colour only; alpha stays the texel's, so edges of a sprite
// do not gain or lose coverage.
constexpr const char* kSharpenCode = ZEQ_STAGE_HEADER R"(
uniform float amount;
uniform vec2 inputSize;
void main() {
    vec4 texel = texture2D(sample0, vTexCoord);
    vec2 offset = 1.0 / inputSize;
    vec3 rgb = texel.rgb + texture2D(sample0, vTexCoord - offset).rgb * amount
                         - texture2D(sample0, vTexCoord + offset).rgb * amount;
    gl_FragColor = vec4(rgb, texel.a);
}
)";
constexpr const char* kSharpenCfg =
    "[ps-sharpen.ps] = sharpen.ps\n"
    "[ps-sharpen.ps][float][amount] = min 0 max 2 default 1\n"
    "[ps-sharpen.ps][vector2][inputSize] = min 1 1 max 1000 1000 default 800 600\n";

// The sketch reads its texture as "Image" (unit 0, the sampler default), not
// "sample0". After each neighbour is added the three colour channels take the
// red channel's value, so only the red sums matter.
constexpr const char* kSketchCode = R"(precision mediump float;
varying vec2 vTexCoord;
uniform sampler2D Image;
uniform float brushSize;
)" ZEQ_GREY_WEIGHTS R"(
vec4 addNeighbour(vec4 sum, vec2 direction) {
    sum += texture2D(Image, vTexCoord + brushSize * direction);
    sum.rgb = vec3(sum.r);
    return sum;
}
void main() {
    vec4 texel = texture2D(Image, vTexCoord);
    vec4 l = -4.0 * texel;
    l = addNeighbour(l, vec2(0.0, -1.0));
    l = addNeighbour(l, vec2(-1.0, 0.0));
    l = addNeighbour(l, vec2(1.0, 0.0));
    l = addNeighbour(l, vec2(-1.0, 0.0));
    vec3 k = 1.0 - 1.0 / l.rgb;
    float grey = k.r > 1.0 ? dot(k, kGreyWeights) : dot(texel.rgb, kGreyWeights);
    gl_FragColor = vec4(vec3(grey), texel.a);
}
)";
constexpr const char* kSketchCfg =
    "[ps-sketch.ps] = sketch.ps\n"
    "[ps-sketch.ps][float][brushSize] = min 0.0006 max 1 default 0.003\n";

// The blue shift pulls toward (1.05, 0.97, 1.27); the vignette term is the
// fourth power of the distance from its centre in units of its radius.
constexpr const char* kToneMappingCode = ZEQ_STAGE_HEADER R"(
uniform float blueShift;
uniform float defog;
uniform float exposure;
uniform float gamma;
uniform float vignetteAmount;
uniform float vignetteRadius;
uniform vec4 fogColor;
uniform vec2 vignetteCenter;
const vec3 kBlueTint = vec3(1.05, 0.97, 1.27);
void main() {
    vec4 texel = texture2D(sample0, vTexCoord);
    vec3 c = vec3(max(0.0, texel.r - defog * fogColor.r));
    c *= exp2(exposure);
    c = pow(c, vec3(gamma));
    float v = length(vTexCoord - vignetteCenter) / vignetteRadius;
    c += v * v * v * v * vignetteAmount;
    c = mix(c, c * kBlueTint, blueShift);
    gl_FragColor = vec4(c, texel.a);
}
)";
constexpr const char* kToneMappingCfg =
    "[ps-tone-mapping.ps] = tone mapping.ps\n"
    "[ps-tone-mapping.ps][float][blueShift] = min 0 max 10 default 10\n"
    "[ps-tone-mapping.ps][float][defog] = min 0 max 1 default 0.4\n"
    "[ps-tone-mapping.ps][float][exposure] = min -1 max 1 default -0.2\n"
    "[ps-tone-mapping.ps][float][gamma] = min 0.5 max 2 default 0.63\n"
    "[ps-tone-mapping.ps][float][vignetteAmount] = min -1 max 1 default 0\n"
    "[ps-tone-mapping.ps][float][vignetteRadius] = min 0 max 1 default 0.5\n"
    "[ps-tone-mapping.ps][rgba][fogColor] = min 0 0 0 0 max 255 255 255 255 default 255 255 255 255\n"
    "[ps-tone-mapping.ps][vector2][vignetteCenter] = min 0 0 max 1 1 default 0.5 0.5\n";

// Each channel snaps to the nearest of 0, 1/n, ..., 1 (n = floor(levels),
// at least 1): rounding keeps a full-intensity channel at 1 and a dark one
// at 0.
constexpr const char* kToonCode = ZEQ_STAGE_HEADER R"(
uniform float levels;
void main() {
    vec4 texel = texture2D(sample0, vTexCoord);
    if (texel.a == 0.0) discard;
    float steps = max(floor(levels), 1.0);
    gl_FragColor = vec4(floor(texel.rgb * steps + 0.5) / steps, texel.a);
}
)";
constexpr const char* kToonCfg =
    "[ps-toon.ps] = toon.ps\n"
    "[ps-toon.ps][float][levels] = min 0 max 15 default 5\n";

#undef ZEQ_STAGE_HEADER
#undef ZEQ_GREY_WEIGHTS
#undef ZEQ_NIGHT_GREY_WEIGHTS
#undef ZEQ_KEYED_COLOR

}  // namespace

const SHADER_RESOURCE kShaderStagesColour[] = {
    {"edge gradient magnitude.ps", kEdgeGradientMagnitudeCode, kEdgeGradientMagnitudeCfg},
    {"explosion gaussian.ps", kExplosionGaussianCode, kExplosionGaussianCfg},
    {"luminance.ps", kLuminanceCode, kLuminanceCfg},
    {"color keying.ps", kColorKeyingCode, kColorKeyingCfg},
    {"tiled map.ps", kTiledMapCode, kTiledMapCfg},
    {"transparent.ps", kTransparentCode, kTransparentCfg},
    {"saturate.ps", kSaturateCode, kSaturateCfg},
    {"out of bounds.ps", kOutOfBoundsCode, kOutOfBoundsCfg},
    {"color it.ps", kColorItCode, kColorItCfg},
    {"tint.ps", kTintCode, kTintCfg},
    {"night vision.ps", kNightVisionCode, kNightVisionCfg},
    {"night vision blur.ps", kNightVisionBlurCode, kNightVisionBlurCfg},
    {"bands.ps", kBandsCode, kBandsCfg},
    {"bloom.ps", kBloomCode, kBloomCfg},
    {"bright extract.ps", kBrightExtractCode, kBrightExtractCfg},
    {"color tone.ps", kColorToneCode, kColorToneCfg},
    {"brightness.ps", kBrightnessCode, kBrightnessCfg},
    {"embossed.ps", kEmbossedCode, kEmbossedCfg},
    {"frosty out line.ps", kFrostyOutLineCode, kFrostyOutLineCfg},
    {"poisson.ps", kPoissonCode, kPoissonCfg},
    {"invert color.ps", kInvertColorCode, kInvertColorCfg},
    {"old movie.ps", kOldMovieCode, kOldMovieCfg},
    {"sharpen.ps", kSharpenCode, kSharpenCfg},
    {"sketch.ps", kSketchCode, kSketchCfg},
    {"tone mapping.ps", kToneMappingCode, kToneMappingCfg},
    {"toon.ps", kToonCode, kToonCfg},
    {nullptr, nullptr, nullptr},
};

}  // namespace zeq
