// Shader stages that move texture coordinates (waves, ripples, pinches,
// magnifiers, swirls, directional and zoom blurs) and the stages that
// combine the object's texture with a second one (multiply, a displacement
// map, and the "fade" transitions from sample1 to sample0 as progress goes
// from 0 to 100).
//
// Every stage is GLSL ES 1.00 at mediump, samples "sample0" (and "sample1")
// at vTexCoord, and reads each of its configured uniforms in a way that
// reaches gl_FragColor: the compiler drops an unread uniform, and a stage
// variable whose location is -1 cannot be animated.
//
// Distances around a centre are measured with y divided by aspectRatio, so
// a circle of the effect stays round on a surface aspectRatio times wider
// than high; the direction is scaled back before sampling.
#include "core_zeq/shader-library.h"

namespace zeq {

namespace {

// Shared GLSL text, joined to each stage by adjacent string literals.
#define ZEQ_STAGE_HEADER                                                                           \
    "precision mediump float;\n"                                                                   \
    "varying vec2 vTexCoord;\n"                                                                    \
    "uniform sampler2D sample0;\n"
#define ZEQ_SECOND_TEXTURE "uniform sampler2D sample1;\n"
// Rotation counter-clockwise by `angle` radians.
#define ZEQ_ROTATE                                                                                 \
    "vec2 rotate(vec2 p, float angle) {\n"                                                         \
    "    float c = cos(angle);\n"                                                                  \
    "    float s = sin(angle);\n"                                                                  \
    "    return vec2(c * p.x - s * p.y, s * p.x + c * p.y);\n"                                      \
    "}\n"
#define ZEQ_INSIDE_UNIT                                                                            \
    "bool insideUnit(vec2 p) {\n"                                                                  \
    "    return all(greaterThanEqual(p, vec2(0.0))) && all(lessThanEqual(p, vec2(1.0)));\n"         \
    "}\n"

constexpr const char* kMultiTextura = ZEQ_STAGE_HEADER ZEQ_SECOND_TEXTURE R"glsl(
uniform float gamma;
void main() {
    gl_FragColor = clamp(texture2D(sample0, vTexCoord) * texture2D(sample1, vTexCoord) * gamma, 0.0, 1.0);
}
)glsl";

// Three circular waves around fixed points, two of them drifting with time;
// their summed height pushes the coordinate diagonally.
constexpr const char* kWave = ZEQ_STAGE_HEADER R"glsl(
uniform float effectTime;
uniform float sizeWave;
void main() {
    vec2 uv = vTexCoord;
    float f = sin(sizeWave * distance(vec2(uv.x + effectTime, uv.y), vec2(0.128, 0.128)))
            + sin(sizeWave * distance(uv, vec2(0.64, 0.64)))
            + sin(sizeWave * distance(vec2(uv.x, uv.y + effectTime / 7.0), vec2(0.192, 0.64)));
    gl_FragColor = texture2D(sample0, uv + f / sizeWave);
}
)glsl";

constexpr const char* kBlurDirectional = ZEQ_STAGE_HEADER R"glsl(
uniform float angle;
uniform float blurAmount;
const float kDegreesToRadians = 0.0174533;
const int kTaps = 16;
void main() {
    float a = angle * kDegreesToRadians;
    vec2 stride = blurAmount * vec2(cos(a), sin(a));
    vec4 sum = vec4(0.0);
    for (int k = 1; k <= kTaps; ++k) sum += texture2D(sample0, vTexCoord - float(k) * stride);
    gl_FragColor = sum / float(kTaps);
}
)glsl";

// The tangent repeats every tile and shoots off at the tile's edges, so each
// tile looks through its own bevelled pane; what falls outside the texture
// is grout. A transparent grout colour means "no grout": the pane shows the
// hole instead, and holes of the texture stay holes.
constexpr const char* kGlassTile = ZEQ_STAGE_HEADER ZEQ_INSIDE_UNIT R"glsl(
uniform float bevelWidth;
uniform float offset;
uniform float tiles;
uniform vec4 groutColor;
void main() {
    vec4 here = texture2D(sample0, vTexCoord);
    vec2 p = vTexCoord + tan(tiles * 2.5 * vTexCoord + offset) * bevelWidth / 100.0;
    bool inside = insideUnit(p);
    vec4 seen = texture2D(sample0, p);
    if (groutColor.a == 0.0 && (here.a == 0.0 || (inside && seen.a == 0.0))) discard;
    gl_FragColor = inside ? seen : groutColor;
}
)glsl";

constexpr const char* kMagnifyingGlass = ZEQ_STAGE_HEADER R"glsl(
uniform float aspectRatio;
uniform float magnification;
uniform float radius;
uniform vec2 center;
void main() {
    vec2 fromCenter = vTexCoord - center;
    float d = length(vec2(fromCenter.x, fromCenter.y / aspectRatio));
    vec2 p = d < radius ? center + fromCenter / magnification : vTexCoord;
    vec4 texel = texture2D(sample0, p);
    if (texel.a == 0.0) discard;
    gl_FragColor = texel;
}
)glsl";

// The pull toward the centre fades linearly to 0 at the pinch radius
// |sin(8 radius) radius|; the tiny term keeps radius 0 from dividing by zero.
#define ZEQ_PINCH                                                                                  \
    "uniform float aspectRatio;\n"                                                                 \
    "uniform float radius;\n"                                                                      \
    "uniform float strength;\n"                                                                    \
    "uniform vec2 center;\n"                                                                       \
    "vec4 pinch(vec2 pinchCenter) {\n"                                                             \
    "    vec2 dir = pinchCenter - vTexCoord;\n"                                                    \
    "    float d = length(vec2(dir.x, dir.y / aspectRatio));\n"                                    \
    "    float r = clamp(1.0 - d / (abs(sin(8.0 * radius) * radius) + 0.00000001), 0.0, 1.0);\n"   \
    "    return texture2D(sample0, vTexCoord + dir * r * strength);\n"                             \
    "}\n"

constexpr const char* kPinch = ZEQ_STAGE_HEADER ZEQ_PINCH R"glsl(
void main() {
    gl_FragColor = pinch(center);
}
)glsl";

// The centre comes in pixels of a 794 x 678 surface, counted from the corner
// at uv (1, 1) toward uv (0, 0).
constexpr const char* kPinchMouse = ZEQ_STAGE_HEADER ZEQ_PINCH R"glsl(
const vec2 kSurfaceSize = vec2(794.0, 678.0);
void main() {
    gl_FragColor = pinch(vec2(1.0) - center / kSurfaceSize);
}
)glsl";

constexpr const char* kRipple = ZEQ_STAGE_HEADER R"glsl(
uniform float amplitude;
uniform float aspectRatio;
uniform float frequency;
uniform float phase;
uniform vec2 center;
void main() {
    vec2 dir = vTexCoord - center;
    dir.y /= aspectRatio;
    float d = length(dir);
    float falloff = clamp(1.0 - d, 0.0, 1.0);
    falloff *= falloff;
    float wavePhase = frequency * d + phase;
    vec2 along = dir / max(d, 0.0001);  // no division by zero at the centre
    along.y *= aspectRatio;
    vec4 texel = texture2D(sample0, center + along * (d + amplitude * sin(wavePhase) * falloff));
    // The troughs of the wave are shaded darker.
    texel.rgb *= 1.0 - 0.2 * amplitude * (1.0 - clamp(cos(wavePhase) * falloff, 0.0, 1.0));
    gl_FragColor = texel;
}
)glsl";

// Chosen shape: the coordinate is scaled toward the centre by
// 1 / magnification inside innerRadius, not at all beyond outerRadius, and by
// a smoothstep blend of the two in the ring between, so the lens has no
// visible edge. The ring width is kept above 0.0001 so equal radii give a
// hard edge instead of a division by zero.
constexpr const char* kSmoothMagnify = ZEQ_STAGE_HEADER R"glsl(
uniform float aspectRatio;
uniform float innerRadius;
uniform float magnification;
uniform float outerRadius;
uniform vec2 center;
void main() {
    vec2 fromCenter = vTexCoord - center;
    float d = length(vec2(fromCenter.x, fromCenter.y / aspectRatio));
    float t = clamp((d - innerRadius) / max(outerRadius - innerRadius, 0.0001), 0.0, 1.0);
    t = t * t * (3.0 - 2.0 * t);
    gl_FragColor = texture2D(sample0, center + fromCenter * mix(1.0 / magnification, 1.0, t));
}
)glsl";

// Chosen shape: the coordinate turns counter-clockwise about the centre by
// spiralStrength x distance radians, so the centre stays still and the
// outside turns most.
constexpr const char* kSpiral = ZEQ_STAGE_HEADER ZEQ_ROTATE ZEQ_INSIDE_UNIT R"glsl(
uniform float aspectRatio;
uniform float spiralStrength;
uniform vec2 center;
void main() {
    vec2 dir = vTexCoord - center;
    dir.y /= aspectRatio;
    vec2 turned = rotate(dir, spiralStrength * length(dir));
    turned.y *= aspectRatio;
    vec2 p = center + turned;
    gl_FragColor = insideUnit(p) ? texture2D(sample0, p) : vec4(0.0);
}
)glsl";

constexpr const char* kFade = ZEQ_STAGE_HEADER ZEQ_SECOND_TEXTURE R"glsl(
uniform float progress;
void main() {
    gl_FragColor = mix(texture2D(sample1, vTexCoord), texture2D(sample0, vTexCoord), progress / 100.0);
}
)glsl";

// sample1 is smeared toward the centre, more as progress grows, while
// sample0 takes over; holes of sample0 stay untouched.
constexpr const char* kFadeRadial = ZEQ_STAGE_HEADER ZEQ_SECOND_TEXTURE R"glsl(
uniform float progress;
const int kTaps = 24;
void main() {
    vec4 target = texture2D(sample0, vTexCoord);
    if (target.a == 0.0) {
        gl_FragColor = target;
    } else {
        float p = progress / 100.0;
        vec2 stride = (vTexCoord - vec2(0.5)) * 0.02 * p;
        vec4 sum = vec4(0.0);
        for (int i = 0; i < kTaps; ++i) sum += texture2D(sample1, vTexCoord - float(i) * stride);
        gl_FragColor = mix(sum / float(kTaps), target, p);
    }
}
)glsl";

// One circular wave moves outward; sample1 rides it harder as the fade
// goes on, sample0 settles as it takes over.
constexpr const char* kFadeRipple = ZEQ_STAGE_HEADER ZEQ_SECOND_TEXTURE R"glsl(
uniform float progress;
void main() {
    float p = progress / 100.0;
    vec2 dir = vTexCoord - vec2(0.5);
    float d = length(dir);
    vec2 along = dir / max(d, 0.0001);  // no division by zero at the centre
    float wave = cos(20.0 * d - 10.0 * p);
    vec4 from = texture2D(sample1, vec2(0.5) + along * (d + 0.05 * p * wave));
    vec4 to = texture2D(sample0, vec2(0.5) + along * (d + 0.05 * (1.0 - p) * wave));
    gl_FragColor = mix(from, to, p);
}
)glsl";

// sample1 brightens toward white; the last fifth of the fade crosses to sample0.
constexpr const char* kFadeSaturate = ZEQ_STAGE_HEADER ZEQ_SECOND_TEXTURE R"glsl(
uniform float progress;
const float kCrossStart = 0.8;
void main() {
    float p = progress / 100.0;
    vec4 bright = clamp(texture2D(sample1, vTexCoord) * (2.0 * p + 1.0), 0.0, 1.0);
    float crossing = max(p - kCrossStart, 0.0) / (1.0 - kCrossStart);
    gl_FragColor = mix(bright, texture2D(sample0, vTexCoord), crossing);
}
)glsl";

constexpr const char* kFadeTwist = ZEQ_STAGE_HEADER ZEQ_SECOND_TEXTURE ZEQ_ROTATE ZEQ_INSIDE_UNIT R"glsl(
uniform float progress;
uniform float twistAmount;
void main() {
    float p = progress / 100.0;
    vec2 dir = vTexCoord - vec2(0.5);
    float d = length(dir);
    vec2 q = vec2(0.5) + rotate(dir, d * d * twistAmount * p);
    vec4 from = insideUnit(q) ? texture2D(sample1, q) : vec4(0.0);
    gl_FragColor = mix(from, texture2D(sample0, vTexCoord), p);
}
)glsl";

// Columns and rows count from 0 at u = 0 and v = 0; neighbouring cells turn
// the other way. The turned point may leave its cell: it samples the
// neighbour's texels, there is no edge test.
constexpr const char* kFadeTwistGrid = ZEQ_STAGE_HEADER ZEQ_SECOND_TEXTURE ZEQ_ROTATE R"glsl(
uniform float progress;
uniform float twistAmount;
const float kCells = 10.0;
void main() {
    float p = progress / 100.0;
    vec2 gridPos = vTexCoord * kCells;
    vec2 cell = floor(gridPos);
    vec2 local = gridPos - cell - 0.5;
    float amount = twistAmount;
    if (mod(cell.x, 2.0) < 0.5) amount = -amount;
    if (mod(cell.y, 2.0) < 0.5) amount = -amount;
    float d = length(local);
    vec2 q = (cell + 0.5 + rotate(local, d * d * amount * p)) / kCells;
    gl_FragColor = mix(texture2D(sample1, q), texture2D(sample0, vTexCoord), p);
}
)glsl";

constexpr const char* kFadeWave = ZEQ_STAGE_HEADER ZEQ_SECOND_TEXTURE ZEQ_INSIDE_UNIT R"glsl(
uniform float progress;
void main() {
    float p = progress / 100.0;
    vec2 q = vTexCoord + vec2(0.1 * p * sin(20.0 * vTexCoord.y + 14.0 * p), 0.0);
    vec4 from = insideUnit(q) ? texture2D(sample1, q) : vec4(0.0);
    gl_FragColor = mix(from, texture2D(sample0, vTexCoord), p);
}
)glsl";

constexpr const char* kBlurZoom = ZEQ_STAGE_HEADER R"glsl(
uniform float blurAmount;
uniform vec2 center;
const int kTaps = 15;
void main() {
    vec2 fromCenter = vTexCoord - center;
    vec4 sum = vec4(0.0);
    for (int i = 0; i < kTaps; ++i)
        sum += texture2D(sample0, center + fromCenter * (1.0 + blurAmount * float(i) / float(kTaps - 1)));
    gl_FragColor = sum / float(kTaps);
}
)glsl";

// sample1 is a displacement map, tiled horizontalSize x verticalSize times
// over the object; its red and green push u and v by -strength/8 to
// 7 strength/8, and the result wraps around the texture.
constexpr const char* kTextureMap = ZEQ_STAGE_HEADER ZEQ_SECOND_TEXTURE R"glsl(
uniform float horizontalOffset;
uniform float horizontalSize;
uniform float strength;
uniform float verticalOffset;
uniform float verticalSize;
void main() {
    vec2 mapAt = fract(vec2(vTexCoord.x / horizontalSize + min(1.0, horizontalOffset),
                            vTexCoord.y / verticalSize + min(1.0, verticalOffset)));
    vec2 offset = texture2D(sample1, mapAt).rg * strength - strength / 8.0;
    gl_FragColor = texture2D(sample0, fract(vTexCoord + offset));
}
)glsl";

#undef ZEQ_STAGE_HEADER
#undef ZEQ_SECOND_TEXTURE
#undef ZEQ_ROTATE
#undef ZEQ_INSIDE_UNIT
#undef ZEQ_PINCH

// Configuration texts: one line naming the stage, one per variable. Colours
// are written as 0-255 integers.
constexpr const char* kMultiTexturaCfg =
    "[ps-multi-textura.ps] = multi textura.ps\n"
    "[ps-multi-textura.ps][float][gamma] = min 0 max 100 default 2\n";

constexpr const char* kWaveCfg =
    "[ps-wave.ps] = wave.ps\n"
    "[ps-wave.ps][float][effectTime] = min 0 max 10 default 0\n"
    "[ps-wave.ps][float][sizeWave] = min -50 max 100 default 10\n";

constexpr const char* kBlurDirectionalCfg =
    "[ps-blur-directional.ps] = blur directional.ps\n"
    "[ps-blur-directional.ps][float][angle] = min 0 max 360 default 0 # degrees\n"
    "[ps-blur-directional.ps][float][blurAmount] = min 0 max 0.01 default 0\n";

constexpr const char* kGlassTileCfg =
    "[ps-glass-tile.ps] = glass tile.ps\n"
    "[ps-glass-tile.ps][float][bevelWidth] = min 1 max 10 default 10\n"
    "[ps-glass-tile.ps][float][offset] = min 0 max 3 default 3\n"
    "[ps-glass-tile.ps][float][tiles] = min 0 max 20 default 5\n"
    "[ps-glass-tile.ps][rgba][groutColor] = min 0 0 0 0 max 255 255 255 255 default 0 0 0 0\n";

constexpr const char* kMagnifyingGlassCfg =
    "[ps-magnifying-glass.ps] = magnifying glass.ps\n"
    "[ps-magnifying-glass.ps][float][aspectRatio] = min 0.5 max 2 default 0.94\n"
    "[ps-magnifying-glass.ps][float][magnification] = min 0 max 5 default 2\n"
    "[ps-magnifying-glass.ps][float][radius] = min 0 max 1 default 0.25\n"
    "[ps-magnifying-glass.ps][vector2][center] = min 0 0 max 1 1 default 0.5 0.5\n";

constexpr const char* kPinchMouseCfg =
    "[ps-pinch-mouse.ps] = pinch mouse.ps\n"
    "[ps-pinch-mouse.ps][float][aspectRatio] = min 0.5 max 2 default 1\n"
    "[ps-pinch-mouse.ps][float][radius] = min 0 max 1 default 0.25\n"
    "[ps-pinch-mouse.ps][float][strength] = min 0 max 2 default 1\n"
    "[ps-pinch-mouse.ps][vector2][center] = min 0 0 max 794 678 default 0.5 0.5 # pixels\n";

constexpr const char* kPinchCfg =
    "[ps-pinch.ps] = pinch.ps\n"
    "[ps-pinch.ps][float][aspectRatio] = min 0.5 max 2 default 1\n"
    "[ps-pinch.ps][float][radius] = min 0 max 1 default 0.25\n"
    "[ps-pinch.ps][float][strength] = min 0 max 2 default 1\n"
    "[ps-pinch.ps][vector2][center] = min 0 0 max 1 1 default 0.5 0.5\n";

constexpr const char* kRippleCfg =
    "[ps-ripple.ps] = ripple.ps\n"
    "[ps-ripple.ps][float][amplitude] = min 0 max 1 default 0.1\n"
    "[ps-ripple.ps][float][aspectRatio] = min 0.5 max 2 default 1.34\n"
    "[ps-ripple.ps][float][frequency] = min 0 max 100 default 70\n"
    "[ps-ripple.ps][float][phase] = min -20 max 20 default 0\n"
    "[ps-ripple.ps][vector2][center] = min 0 0 max 1 1 default 0.5 0.5\n";

constexpr const char* kSmoothMagnifyCfg =
    "[ps-smooth-magnify.ps] = smooth magnify.ps\n"
    "[ps-smooth-magnify.ps][float][aspectRatio] = min 0.5 max 2 default 1.4\n"
    "[ps-smooth-magnify.ps][float][innerRadius] = min 0 max 1 default 0.2\n"
    "[ps-smooth-magnify.ps][float][magnification] = min 0 max 5 default 2\n"
    "[ps-smooth-magnify.ps][float][outerRadius] = min 0 max 1 default 0.4\n"
    "[ps-smooth-magnify.ps][vector2][center] = min 0 0 max 1 1 default 0.5 0.5\n";

constexpr const char* kSpiralCfg =
    "[ps-spiral.ps] = spiral.ps\n"
    "[ps-spiral.ps][float][aspectRatio] = min 0.5 max 2 default 1.4\n"
    "[ps-spiral.ps][float][spiralStrength] = min 0 max 20 default 10\n"
    "[ps-spiral.ps][vector2][center] = min 0 0 max 1 1 default 0.5 0.5\n";

constexpr const char* kFadeCfg =
    "[ps-fade.ps] = fade.ps\n"
    "[ps-fade.ps][float][progress] = min 0 max 100 default 30\n";

constexpr const char* kFadeRadialCfg =
    "[ps-fade-radial.ps] = fade radial.ps\n"
    "[ps-fade-radial.ps][float][progress] = min 0 max 100 default 30\n";

constexpr const char* kFadeRippleCfg =
    "[ps-fade-ripple.ps] = fade ripple.ps\n"
    "[ps-fade-ripple.ps][float][progress] = min 0 max 100 default 30\n";

constexpr const char* kFadeSaturateCfg =
    "[ps-fade-saturate.ps] = fade saturate.ps\n"
    "[ps-fade-saturate.ps][float][progress] = min 0 max 100 default 30\n";

constexpr const char* kFadeTwistCfg =
    "[ps-fade-twist.ps] = fade twist.ps\n"
    "[ps-fade-twist.ps][float][progress] = min 0 max 100 default 30\n"
    "[ps-fade-twist.ps][float][twistAmount] = min -70 max 70 default 30\n";

constexpr const char* kFadeTwistGridCfg =
    "[ps-fade-twist-grid.ps] = fade twist grid.ps\n"
    "[ps-fade-twist-grid.ps][float][progress] = min 0 max 100 default 30\n"
    "[ps-fade-twist-grid.ps][float][twistAmount] = min -70 max 70 default 30\n";

constexpr const char* kFadeWaveCfg =
    "[ps-fade-wave.ps] = fade wave.ps\n"
    "[ps-fade-wave.ps][float][progress] = min 0 max 100 default 30\n";

constexpr const char* kBlurZoomCfg =
    "[ps-blur-zoom.ps] = blur zoom.ps\n"
    "[ps-blur-zoom.ps][float][blurAmount] = min 0 max 2 default 0.2\n"
    "[ps-blur-zoom.ps][vector2][center] = min 0 0 max 1 1 default 0.62 0.67\n";

constexpr const char* kTextureMapCfg =
    "[ps-texture-map.ps] = texture map.ps\n"
    "[ps-texture-map.ps][float][horizontalOffset] = min 0 max 1 default 0\n"
    "[ps-texture-map.ps][float][horizontalSize] = min 0 max 5 default 1\n"
    "[ps-texture-map.ps][float][strength] = min 0 max 1 default 0.3\n"
    "[ps-texture-map.ps][float][verticalOffset] = min 0 max 1 default 0\n"
    "[ps-texture-map.ps][float][verticalSize] = min 0 max 5 default 1\n";

}  // namespace

const SHADER_RESOURCE kShaderStagesDistort[] = {
    {"multi textura.ps", kMultiTextura, kMultiTexturaCfg},
    {"wave.ps", kWave, kWaveCfg},
    {"blur directional.ps", kBlurDirectional, kBlurDirectionalCfg},
    {"glass tile.ps", kGlassTile, kGlassTileCfg},
    {"magnifying glass.ps", kMagnifyingGlass, kMagnifyingGlassCfg},
    {"pinch mouse.ps", kPinchMouse, kPinchMouseCfg},
    {"pinch.ps", kPinch, kPinchCfg},
    {"ripple.ps", kRipple, kRippleCfg},
    {"smooth magnify.ps", kSmoothMagnify, kSmoothMagnifyCfg},
    {"spiral.ps", kSpiral, kSpiralCfg},
    {"fade.ps", kFade, kFadeCfg},
    {"fade radial.ps", kFadeRadial, kFadeRadialCfg},
    {"fade ripple.ps", kFadeRipple, kFadeRippleCfg},
    {"fade saturate.ps", kFadeSaturate, kFadeSaturateCfg},
    {"fade twist.ps", kFadeTwist, kFadeTwistCfg},
    {"fade twist grid.ps", kFadeTwistGrid, kFadeTwistGridCfg},
    {"fade wave.ps", kFadeWave, kFadeWaveCfg},
    {"blur zoom.ps", kBlurZoom, kBlurZoomCfg},
    {"texture map.ps", kTextureMap, kTextureMapCfg},
    {nullptr, nullptr, nullptr},
};

}  // namespace zeq
