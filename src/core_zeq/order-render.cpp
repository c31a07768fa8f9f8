#include "core_zeq/order-render.h"

#include <algorithm>

namespace zeq {

void ORDER_RENDER::reInit() { *this = ORDER_RENDER(); }

float ORDER_RENDER::getNextZOrderControl3d() { return zOrder3d += kStep3d; }

float ORDER_RENDER::getNextZOrderControl2d(bool is2dScreen, bool isText) {
    if (is2dScreen && isText) return zOrder2dScreenText += kStep2d;
    if (is2dScreen) return zOrder2dScreen -= kStep2d;
    return zOrder2dWorld -= kStep2d;
}

float ORDER_RENDER::getNextZOrderControl2dBackground() { return zOrder2dBackground -= kStep2d; }

void DRAW_ORDER::begin(size_t count) {
    keys.resize(count);
    drawn.assign(count, 0);
    drawnCount = 0;
}

void DRAW_ORDER::appendSorted(const std::vector<RENDERIZABLE*>& list, std::vector<RENDERIZABLE*>& out) {
    if (list.size() < keys.size()) dropPast(list.size());
    out.reserve(out.size() + keys.size());
    if (appendInLastOrder(list, out)) return;
    sortInListOrder();
    rememberOrder();
    for (const auto& keyed : sorted) out.push_back(list[keyed.second]);
}

// Any permutation of the list would do here: strictly descending keys have
// one order only, whatever order they were read in. NaN keys compare false
// and so always sort afresh. A reused order stays right for the next frame
// as it is; an order that fails takes back what it appended.
bool DRAW_ORDER::appendInLastOrder(const std::vector<RENDERIZABLE*>& list, std::vector<RENDERIZABLE*>& out) const {
    if (lastOrder.size() != keys.size()) return false;
    const size_t start = out.size();
    out.resize(start + drawnCount);
    RENDERIZABLE** next = out.data() + start;
    const float* previous = nullptr;
    for (const uint32_t index : lastOrder) {
        if (!drawn[index]) continue;
        if (previous != nullptr && !(*previous > keys[index])) {
            out.resize(start);
            return false;
        }
        previous = &keys[index];
        *next++ = list[index];
    }
    return true;
}

// The objects past the end are gone; those that moved up take the places
// of the ones removed for this frame, never an object out of the list.
void DRAW_ORDER::dropPast(size_t count) {
    drawnCount -= static_cast<size_t>(std::count(drawn.begin() + static_cast<std::ptrdiff_t>(count), drawn.end(), 1));
    keys.resize(count);
    drawn.resize(count);
}

void DRAW_ORDER::sortInListOrder() {
    sorted.clear();
    for (size_t i = 0; i < keys.size(); ++i)
        if (drawn[i]) sorted.emplace_back(keys[i], static_cast<uint32_t>(i));
    std::sort(sorted.begin(), sorted.end(),
              [](const std::pair<float, uint32_t>& a, const std::pair<float, uint32_t>& b) { return a.first > b.first; });
}

void DRAW_ORDER::rememberOrder() {
    lastOrder.clear();
    lastOrder.reserve(keys.size());
    for (const auto& keyed : sorted) lastOrder.push_back(keyed.second);
    for (size_t i = 0; i < keys.size(); ++i)
        if (!drawn[i]) lastOrder.push_back(static_cast<uint32_t>(i));
}

}  // namespace zeq
