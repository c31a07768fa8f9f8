// What every stage of the built-in shader library must hold once parsed: its
// name, the group of the table it is written in, the samplers it reads and
// each variable in the order the loader adds them, with minimum, maximum and
// default as the parser yields them (colours written 0-255 already divided).
#pragma once

#include <array>
#include <vector>

#include "core_zeq/shader-var-type.h"

namespace test_support {

// The groups of the table; a row written in a group not yet merged is not
// reported missing. A few stages could sit in either of two groups: their
// rows name both and are reported missing only once both are present.
enum STAGE_GROUP : unsigned {
    GROUP_BASIC = 1u << 0,
    GROUP_COLOUR = 1u << 1,
    GROUP_DISTORT = 1u << 2,
};

// Uniforms a stage of the kind must keep active besides its variables.
enum STAGE_SAMPLERS {
    SAMPLERS_ONE_TEXTURE,   // "sample0"
    SAMPLERS_TWO_TEXTURES,  // "sample0" and "sample1"
    SAMPLERS_IMAGE,         // a single sampler named "Image" (read from unit 0)
    SAMPLERS_VERTEX,        // a vertex stage: "mvpMatrix"
};

using FLOAT4 = std::array<float, 4>;

struct EXPECTED_VAR {
    const char* name;
    zeq::TYPE_VAR_SHADER type;
    FLOAT4 min, max, def;
};

struct EXPECTED_STAGE {
    const char* name;
    unsigned groups;  // STAGE_GROUP bits
    STAGE_SAMPLERS samplers;
    std::vector<EXPECTED_VAR> vars;
};

// All 49 stages.
const std::vector<EXPECTED_STAGE>& expectedShaderLibrary();

// Number of stages each group holds when merged.
constexpr int kBasicStages = 4;
constexpr int kColourStages = 26;
constexpr int kDistortStages = 19;
constexpr int kPixelStages = 47;
constexpr int kVertexStages = 2;

}  // namespace test_support
