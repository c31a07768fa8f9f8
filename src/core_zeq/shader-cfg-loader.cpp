#include "core_zeq/shader-cfg-loader.h"

namespace zeq {

// The library carries no stages yet, so loading it cannot fail.
bool SHADER_CFG_LOADER::parserCFGFromResource() { return true; }

void SHADER_CFG_LOADER::sortShader() {}

}  // namespace zeq
