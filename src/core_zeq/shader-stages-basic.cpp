#include "core_zeq/shader-library.h"

namespace zeq {

const SHADER_RESOURCE kShaderStagesBasic[] = {
    {nullptr, nullptr, nullptr},
};

}  // namespace zeq
