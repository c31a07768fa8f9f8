#include "core_zeq/shader-library.h"

namespace zeq {

const SHADER_RESOURCE kShaderStagesDistort[] = {
    {nullptr, nullptr, nullptr},
};

}  // namespace zeq
