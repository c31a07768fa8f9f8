/*
 * Holds the reference table that a parsed shader library can be compared with, one row per stage.
 * Small helpers turn a name and its limits into an EXPECTED_VAR with the matching type, and the
 * table is assembled from them on the first request. Each row carries the stage's group bits, the
 * samplers it must keep active and its variables in loader order. Nothing here parses or compiles
 * a shader; the numbers are written by hand, so a change to the library's variables needs the same
 * change here.
 */
#include "shader-library-expected.h"

namespace test_support {

namespace {

// These fill all four slots whatever the type of the variable, so a two-component centre given as
// kHalf also has 0.5 in slots three and four, while one written {256, 256} has zeros there.
constexpr FLOAT4 k0 = {0, 0, 0, 0};
constexpr FLOAT4 k1 = {1, 1, 1, 1};
constexpr FLOAT4 kHalf = {0.5f, 0.5f, 0.5f, 0.5f};
// Scales colours written 0 to 255 into the 0 to 1 range the parser yields; 125 * k255 is about
// 0.490.
constexpr float k255 = 1.0f / 255.0f;

// The value goes into the first slot and the rest become zero: a default of 0.7 is stored as {0.7,
// 0, 0, 0}.
EXPECTED_VAR flt(const char* name, float min, float max, float def) {
    return {name, zeq::TYPE_VAR_FLOAT, {min}, {max}, {def}};
}
// The fourth slot is not uniform among these rows: k1 leaves 1 there and {1, 0, 0} leaves 0. Only
// the first three are colour.
EXPECTED_VAR rgb(const char* name, FLOAT4 min, FLOAT4 max, FLOAT4 def) {
    return {name, zeq::TYPE_VAR_RGB, min, max, def};
}
// Here the fourth slot is alpha and counts, so k0 means transparent black and kHalf is a
// half-transparent grey.
EXPECTED_VAR rgba(const char* name, FLOAT4 min, FLOAT4 max, FLOAT4 def) {
    return {name, zeq::TYPE_VAR_RGBA, min, max, def};
}
// Only the first two slots carry the value. The limits need not be 0 to 1: sizes run into the
// hundreds, and one centre may range from -1 to 1.5.
EXPECTED_VAR vec2(const char* name, FLOAT4 min, FLOAT4 max, FLOAT4 def) {
    return {name, zeq::TYPE_VAR_VEC2, min, max, def};
}
// Three components; "scale.vs" uses it, with k1 as the neutral scale.
EXPECTED_VAR vec3(const char* name, FLOAT4 min, FLOAT4 max, FLOAT4 def) {
    return {name, zeq::TYPE_VAR_VEC3, min, max, def};
}

// "progress" of the transitions between two textures.
EXPECTED_VAR progress() { return flt("progress", 0, 100, 30); }

// Short names that keep the rows narrow. The table has 4 basic rows, 25 that are colour only, 17
// that are distort only and 3 that may be either. The header's counts of 26 and 19 therefore place
// one of those three with colour and two with distort, and both have to be adjusted if a row
// moves.
constexpr unsigned B = GROUP_BASIC, C = GROUP_COLOUR, D = GROUP_DISTORT;
// Blurs that may be written as a filter or as a displacement.
constexpr unsigned C_OR_D = GROUP_COLOUR | GROUP_DISTORT;
// Sampler sets for most pixel stages. "sketch.ps" is the exception with its own sampler name, and
// the two vertex stages use SAMPLERS_VERTEX.
constexpr STAGE_SAMPLERS ONE = SAMPLERS_ONE_TEXTURE, TWO = SAMPLERS_TWO_TEXTURES;

}  // namespace

// The reference stays valid for the rest of the program, so callers may keep it or pointers into
// it. The names are string literals, so copied rows remain usable too.
const std::vector<EXPECTED_STAGE>& expectedShaderLibrary() {
    // Built once, on the first call. Within a row the variables come by type: floats first, then
    // colours, then vectors, and by name inside each type. "tone mapping.ps" shows it: blueShift
    // to vignetteRadius, then fogColor, then vignetteCenter. A new variable has to be inserted at
    // its place in that order, not appended. An empty list, as for "invert color.ps", means the
    // stage has no variables. Adding or removing a row also changes the stage counts in the
    // header.
    static const std::vector<EXPECTED_STAGE> stages = {
        {"edge gradient magnitude.ps", C, ONE,
         {flt("tolerance", 0, 1, 0), vec2("imageSize", k0, {1024, 1024}, {256, 256})}},
        {"explosion gaussian.ps", C, ONE,
         {flt("sigma", -2, 2, 0.15f), rgb("color", k0, k1, k1), vec2("center", {-1, -1}, {1.5f, 1.5f}, kHalf)}},
        {"luminance.ps", C, ONE, {rgba("color", k0, k1, kHalf)}},
        {"blend.ps", B, TWO,
         {flt("disableSample1", 0, 1, 0), flt("invertSample", 0, 1, 0), rgb("colorAdd", k0, k1, {1, 0, 0}),
          rgba("junctionRemove", k0, k1, {0.2f, 0.2f, 0.2f, 0})}},
        {"font.ps", B, ONE, {rgb("colorFont", k0, k1, k1)}},
        {"color keying.ps", C, ONE,
         {flt("granThen", 0, 1, 1), flt("tolerance", 0, 1, 0.3f),
          rgba("colorDst", {0.1f, 0.2f, 0.3f, 0}, k1, {1, 0.2f, 1, 1}),
          rgba("colorSrc", {10 * k255, 20 * k255, 30 * k255, 1}, {125 * k255, 128 * k255, 250 * k255, 1},
               {125 * k255, 128 * k255, 50 * k255, 1})}},
        {"tiled map.ps", C, ONE,
         {flt("alpha", 0, 1, 0), flt("enableColorKeying", 0, 1, 0), flt("granThen", 0, 1, 1),
          flt("tolerance", 0, 1, 0.3f), rgb("colorSrc", k0, k1, {1, 0, 1})}},
        {"transparent.ps", C, ONE, {flt("alpha", 0, 1, 0.7f)}},
        {"saturate.ps", C, ONE, {rgb("color", k0, k1, k1)}},
        {"out of bounds.ps", C, ONE, {rgb("color", k0, k1, {1, 0, 0})}},
        {"color it.ps", C, ONE, {flt("enable", 0, 1, 1), rgb("color", k0, k1, {1, 0, 0})}},
        {"tint.ps", C, ONE, {rgb("color", k0, k1, {1, 0, 0})}},
        {"night vision.ps", C, ONE,
         {flt("fInverseViewportHeight", 0.00001f, 1, 1), flt("fInverseViewportWidth", 0.00001f, 1, 1)}},
        {"night vision blur.ps", C, ONE,
         {flt("brightness", 0.00001f, 100, 10), flt("contrast", 0.00001f, 10, 6.8f)}},
        {"multi textura.ps", D, TWO, {flt("gamma", 0, 100, 2)}},
        {"wave.ps", D, ONE, {flt("effectTime", 0, 10, 0), flt("sizeWave", -50, 100, 10)}},
        {"bands.ps", C, ONE, {flt("bandDensity", 0, 150, 65), flt("bandIntensity", 0.001f, 0.56f, 0.56f)}},
        {"bloom.ps", C, ONE,
         {flt("BaseIntensity", 0, 2, 0.5f), flt("BaseSaturation", 0, 2, 0.5f), flt("BloomIntensity", 0, 2, 1),
          flt("BloomSaturation", 0, 2, 1)}},
        {"bright extract.ps", C, ONE, {flt("threshold", 0, 1, 0.5f)}},
        {"color tone.ps", C, ONE,
         {flt("desaturation", 0, 1, 0.5f), flt("toned", 0, 1, 0.5f), rgba("darkColor", k0, k1, {1, 1, 0, 0.7f}),
          rgba("lightColor", k0, k1, k1)}},
        {"brightness.ps", C, ONE, {flt("brightness", 0, 1, 0.5f), flt("contrast", 0, 2, 1.5f)}},
        {"blur directional.ps", C_OR_D, ONE, {flt("angle", 0, 360, 0), flt("blurAmount", 0, 0.01f, 0)}},
        {"embossed.ps", C, ONE, {flt("amount", 0, 1, 0.5f), flt("width", 0, 0.1f, 0.0023f)}},
        {"frosty out line.ps", C, ONE, {flt("height", 0, 500, 300), flt("width", 0, 650, 300)}},
        {"glass tile.ps", D, ONE,
         {flt("bevelWidth", 1, 10, 10), flt("offset", 0, 3, 3), flt("tiles", 0, 20, 5),
          rgba("groutColor", k0, k1, k0)}},
        {"poisson.ps", C_OR_D, ONE, {flt("poisson", 1, 10, 3), vec2("inputSize", k1, {300, 300}, {100, 100})}},
        {"invert color.ps", C, ONE, {}},
        {"magnifying glass.ps", D, ONE,
         {flt("aspectRatio", 0.5f, 2, 0.94f), flt("magnification", 0, 5, 2), flt("radius", 0, 1, 0.25f),
          vec2("center", k0, k1, kHalf)}},
        {"old movie.ps", C, ONE,
         {flt("frame", 0, 2, 1), flt("noiseAmount", 0.00001f, 1, 0.0001f),
          flt("scratchAmount", 0.00001f, 0.1f, 0.044f)}},
        {"pinch mouse.ps", D, ONE,
         {flt("aspectRatio", 0.5f, 2, 1), flt("radius", 0, 1, 0.25f), flt("strength", 0, 2, 1),
          vec2("center", k0, {794, 678}, kHalf)}},
        {"pinch.ps", D, ONE,
         {flt("aspectRatio", 0.5f, 2, 1), flt("radius", 0, 1, 0.25f), flt("strength", 0, 2, 1),
          vec2("center", k0, k1, kHalf)}},
        {"ripple.ps", D, ONE,
         {flt("amplitude", 0, 1, 0.1f), flt("aspectRatio", 0.5f, 2, 1.34f), flt("frequency", 0, 100, 70),
          flt("phase", -20, 20, 0), vec2("center", k0, k1, kHalf)}},
        {"sharpen.ps", C, ONE, {flt("amount", 0, 2, 1), vec2("inputSize", k1, {1000, 1000}, {800, 600})}},
        {"sketch.ps", C, SAMPLERS_IMAGE, {flt("brushSize", 0.0006f, 1, 0.003f)}},
        {"smooth magnify.ps", D, ONE,
         {flt("aspectRatio", 0.5f, 2, 1.4f), flt("innerRadius", 0, 1, 0.2f), flt("magnification", 0, 5, 2),
          flt("outerRadius", 0, 1, 0.4f), vec2("center", k0, k1, kHalf)}},
        {"spiral.ps", D, ONE,
         {flt("aspectRatio", 0.5f, 2, 1.4f), flt("spiralStrength", 0, 20, 10), vec2("center", k0, k1, kHalf)}},
        {"tone mapping.ps", C, ONE,
         {flt("blueShift", 0, 10, 10), flt("defog", 0, 1, 0.4f), flt("exposure", -1, 1, -0.2f),
          flt("gamma", 0.5f, 2, 0.63f), flt("vignetteAmount", -1, 1, 0), flt("vignetteRadius", 0, 1, 0.5f),
          rgba("fogColor", k0, k1, k1), vec2("vignetteCenter", k0, k1, kHalf)}},
        {"toon.ps", C, ONE, {flt("levels", 0, 15, 5)}},
        {"fade.ps", D, TWO, {progress()}},
        {"fade radial.ps", D, TWO, {progress()}},
        {"fade ripple.ps", D, TWO, {progress()}},
        {"fade saturate.ps", D, TWO, {progress()}},
        {"fade twist.ps", D, TWO, {progress(), flt("twistAmount", -70, 70, 30)}},
        {"fade twist grid.ps", D, TWO, {progress(), flt("twistAmount", -70, 70, 30)}},
        {"fade wave.ps", D, TWO, {progress()}},
        {"blur zoom.ps", C_OR_D, ONE, {flt("blurAmount", 0, 2, 0.2f), vec2("center", k0, k1, {0.62f, 0.67f})}},
        {"texture map.ps", D, TWO,
         {flt("horizontalOffset", 0, 1, 0), flt("horizontalSize", 0, 5, 1), flt("strength", 0, 1, 0.3f),
          flt("verticalOffset", 0, 1, 0), flt("verticalSize", 0, 5, 1)}},
        {"simple texture.vs", B, SAMPLERS_VERTEX, {}},
        {"scale.vs", B, SAMPLERS_VERTEX, {vec3("scale", k0, {10, 10, 10}, k1)}},
    };
    return stages;
}

}  // namespace test_support
