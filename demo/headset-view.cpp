/*
 * Owns the head-mounted view while the mode is on and remembers the objects given to it, so hold()
 * can hand them over again.
 */
#include "headset-view.h"

#include <cstdio>
#include <utility>

namespace demo {

void HEADSET_VIEW::toggle(const zeq::SCENE* scene, std::vector<zeq::RENDERIZABLE*> world) {
    if (isOn()) {
        turnOff();
        return;
    }
    view = std::make_unique<zeq::HMD>(scene);
    if (!view->load()) {
        std::fprintf(stderr, "zeq-demo: cannot make the headset view\n");
        view.reset();
        return;
    }
    // Stored only after a successful load, so a failure leaves the mode off.
    held = std::move(world);
    hold();
}

void HEADSET_VIEW::turnOff() {
    // The view's destructor gives the world back to the screen.
    view.reset();
    held.clear();
}

void HEADSET_VIEW::hold() {
    if (view == nullptr) return;
    for (zeq::RENDERIZABLE* object : held)
        if (object != nullptr) view->addObject2Render(object);
}

}  // namespace demo
