#include "core_zeq/shader-library.h"

namespace zeq {

const SHADER_RESOURCE kShaderStagesColour[] = {
    {nullptr, nullptr, nullptr},
};

}  // namespace zeq
