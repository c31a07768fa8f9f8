// The basic stages of the shader library: blending two textures, tinting
// font glyphs, and the two vertex stages. Every variable a configuration text
// declares is read by its GLSL, so it stays an active uniform the effect can
// look up.
#include "core_zeq/shader-library.h"

namespace zeq {

namespace {

// c0 and c1 are the two textures (swapped on request); c1, minus
// junctionRemove, is laid over c0 with c0's alpha, then colorAdd is added.
constexpr const char* kBlendCode = R"(precision mediump float;
varying vec2 vTexCoord;
uniform sampler2D sample0;
uniform sampler2D sample1;
uniform float disableSample1;
uniform float invertSample;
uniform vec3 colorAdd;
uniform vec4 junctionRemove;
void main()
{
    vec4 c0 = texture2D(sample0, vTexCoord);
    vec4 c1 = texture2D(sample1, vTexCoord);
    if (invertSample > 0.5)
    {
        vec4 swap = c0;
        c0 = c1;
        c1 = swap;
    }
    if (disableSample1 > 0.5)
    {
        gl_FragColor = vec4(c0.rgb + colorAdd, c0.a);
        return;
    }
    c1 = c1 - junctionRemove;
    vec4 color;
    color.a = c0.a;
    c1.rgb = c1.rgb * c0.a;
    color.rgb = c0.rgb * (1.0 - c1.a) + c1.rgb;
    color = mix(c0, color, c1.a);
    color.rgb = color.rgb + colorAdd;
    gl_FragColor = color;
}
)";

constexpr const char* kBlendCfg = R"([ps-blend.ps] = blend.ps
[ps-blend.ps][float][disableSample1] = min 0 max 1 default 0 #boolean
[ps-blend.ps][float][invertSample] = min 0 max 1 default 0 #boolean
[ps-blend.ps][rgb][colorAdd] = min 0 0 0 max 255 255 255 default 255 0 0
[ps-blend.ps][rgba][junctionRemove] = min 0 0 0 0 max 255 255 255 255 default 51 51 51 0
)";

// Glyph atlases are white: subtracting the complement of colorFont leaves
// colorFont where a glyph is fully lit.
constexpr const char* kFontCode = R"(precision mediump float;
varying vec2 vTexCoord;
uniform sampler2D sample0;
uniform vec3 colorFont;
void main()
{
    vec4 texel = texture2D(sample0, vTexCoord);
    gl_FragColor = vec4(texel.rgb - (vec3(1.0) - colorFont), texel.a);
}
)";

constexpr const char* kFontCfg = R"([ps-font.ps] = font.ps
[ps-font.ps][rgb][colorFont] = min 0 0 0 max 255 255 255 default 255 255 255
)";

// Passes the position and the normal on for pixel stages that light or
// place their effect in model space.
constexpr const char* kSimpleTextureCode = R"(precision highp float;
attribute vec4 aPosition;
attribute vec4 aNormal;
attribute vec2 aTextCoord;
uniform mat4 mvpMatrix;
varying vec4 vPosition;
varying vec4 vNormal;
varying vec2 vTexCoord;
void main()
{
    vPosition = aPosition;
    vNormal = aNormal;
    vTexCoord = aTextCoord;
    gl_Position = mvpMatrix * aPosition;
}
)";

constexpr const char* kSimpleTextureCfg = R"([vs-simple-texture.vs] = simple texture.vs
)";

constexpr const char* kScaleCode = R"(precision highp float;
attribute vec4 aPosition;
attribute vec2 aTextCoord;
uniform mat4 mvpMatrix;
uniform vec3 scale;
varying vec2 vTexCoord;
void main()
{
    vec4 position = vec4(aPosition.x * scale.x, aPosition.y * scale.y, aPosition.z * scale.z, aPosition.w);
    gl_Position = mvpMatrix * position;
    vTexCoord = aTextCoord;
}
)";

constexpr const char* kScaleCfg = R"([vs-scale.vs] = scale.vs
[vs-scale.vs][vector3][scale] = min 0 0 0 max 10 10 10 default 1 1 1
)";

}  // namespace

const SHADER_RESOURCE kShaderStagesBasic[] = {
    {"blend.ps", kBlendCode, kBlendCfg},
    {"font.ps", kFontCode, kFontCfg},
    {"simple texture.vs", kSimpleTextureCode, kSimpleTextureCfg},
    {"scale.vs", kScaleCode, kScaleCfg},
    {nullptr, nullptr, nullptr},
};

}  // namespace zeq
