// GL programs drawing a frame of an asset. The two static matrices are the
// one shared pair every drawable computes right before it draws.
#pragma once

#include "core_zeq/math-library.h"

namespace zeq {

class SHADER {
public:
    static MATRIX mvpMatrix;  // model-view-projection of the object being drawn
    static MATRIX modelView;  // model matrix of the object being drawn
};

}  // namespace zeq
