// The built-in library of shader stages: for each stage its name, its GLSL
// ES 1.00 source and the configuration text describing its tunable
// variables. The stages live in groups by what they do; resourceShader()
// joins them into one table ending with a row whose name is null.
#pragma once

namespace zeq {

struct SHADER_RESOURCE {
    const char* name;
    const char* code;
    const char* cfg;
};

// The whole library, in group order, ending with a null-named row.
const SHADER_RESOURCE* resourceShader();

// Each group ends with a null-named row.
extern const SHADER_RESOURCE kShaderStagesBasic[];    // blend, font and the two vertex stages
extern const SHADER_RESOURCE kShaderStagesColour[];   // colour, tone and filter stages on one texture
extern const SHADER_RESOURCE kShaderStagesDistort[];  // displacements and the stages on two textures

}  // namespace zeq
