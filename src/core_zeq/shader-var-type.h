// Kinds of a shader stage's tunable uniform variables.
#pragma once

namespace zeq {

enum TYPE_VAR_SHADER : unsigned char {
    TYPE_VAR_FLOAT = 1,
    TYPE_VAR_VEC3 = 2,
    TYPE_VAR_VEC2 = 3,
    TYPE_VAR_RGB = 4,
    TYPE_VAR_RGBA = 5,
};

// Number of float components of a kind; 0 for a value that is not a kind.
inline int componentsOf(int type) {
    switch (type) {
        case TYPE_VAR_FLOAT: return 1;
        case TYPE_VAR_VEC3: return 3;
        case TYPE_VAR_VEC2: return 2;
        case TYPE_VAR_RGB: return 3;
        case TYPE_VAR_RGBA: return 4;
        default: return 0;
    }
}

}  // namespace zeq
