#include "core_zeq/order-render.h"

namespace zeq {

void ORDER_RENDER::reInit() { *this = ORDER_RENDER(); }

float ORDER_RENDER::getNextZOrderControl3d() { return zOrder3d += kStep3d; }

float ORDER_RENDER::getNextZOrderControl2d(bool is2dScreen, bool isText) {
    if (is2dScreen && isText) return zOrder2dScreenText += kStep2d;
    if (is2dScreen) return zOrder2dScreen -= kStep2d;
    return zOrder2dWorld -= kStep2d;
}

float ORDER_RENDER::getNextZOrderControl2dBackground() { return zOrder2dBackground -= kStep2d; }

}  // namespace zeq
