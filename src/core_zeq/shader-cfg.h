// One stage of the shader library as its configuration describes it: the
// stage's name and GLSL source, and each tunable variable with its kind,
// minimum, maximum and default. Effects copy what they need out of these
// records when they load and keep no pointers into them.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "core_zeq/shader-var-type.h"

namespace zeq {

// One variable description, parsed from a value text such as
// "min 0 0 0 max 255 255 255 default 255 0 0". Colour kinds read numbers
// without a "." as 0-255 integers.
struct VAR_CFG {
    // When errorMessage is non-null and sizeErrorMessage non-zero, the reason
    // of a rejection is written there.
    VAR_CFG(TYPE_VAR_SHADER type, const char* name, const char* text, char* errorMessage, size_t sizeErrorMessage);

    std::string name;
    TYPE_VAR_SHADER varType;
    float minValue[4] = {};
    float maxValue[4] = {};
    float defaultValue[4] = {};
    float value[4] = {};  // starts as the default
    bool isValid = true;
};

class SHADER_CFG {
public:
    explicit SHADER_CFG(const char* fileName);
    virtual ~SHADER_CFG() = default;

    // Replaces any variable of that name: the old one goes first, then the new
    // one is added at the end when its type text is known and it parses. So an
    // invalid replacement leaves no variable of that name.
    void addVar(const char* typeName, const char* name, const char* text);

    VAR_CFG* getVarByName(const char* name);
    VAR_CFG* getVarFloat(unsigned index);   // the index-th float variable
    VAR_CFG* getVarColor(unsigned index);   // the index-th RGB or RGBA variable
    VAR_CFG* getVarVector(unsigned index);  // the index-th two- or three-component vector

    std::string fileName;
    std::string code;
    std::vector<std::unique_ptr<VAR_CFG>> lsVar;

private:
    VAR_CFG* getVarOfKinds(unsigned index, TYPE_VAR_SHADER first, TYPE_VAR_SHADER second);
};

}  // namespace zeq
