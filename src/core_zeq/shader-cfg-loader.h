// The built-in library of shader stages, parsed on the first frame.
#pragma once

namespace zeq {

class SHADER_CFG_LOADER {
public:
    bool parserCFGFromResource();
    void sortShader();
};

}  // namespace zeq
