/*
 * Defines the device pointer all COMMON_DEVICE objects share, initially null.
 */
#include "core_zeq/common-device.h"

#include "core_zeq/device.h"

namespace zeq {

DEVICE* COMMON_DEVICE::device = nullptr;

}  // namespace zeq
