// Mix-in through which scenes and drawables reach the device singleton.
#pragma once

namespace zeq {

class DEVICE;

class COMMON_DEVICE {
public:
    static DEVICE* device;
    COMMON_DEVICE();
    virtual ~COMMON_DEVICE() = default;
};

}  // namespace zeq
