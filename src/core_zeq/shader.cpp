#include "core_zeq/shader.h"

namespace zeq {

MATRIX SHADER::mvpMatrix{};
MATRIX SHADER::modelView{};

}  // namespace zeq
