// Mix-in through which scenes and drawables reach the device singleton; the
// constructor is inline, as drawables build one for every visibility test.
#pragma once

#include "core_zeq/device.h"

namespace zeq {

class COMMON_DEVICE {
public:
    static DEVICE* device;
    COMMON_DEVICE() { device = DEVICE::getInstance(); }
    virtual ~COMMON_DEVICE() = default;
};

}  // namespace zeq
