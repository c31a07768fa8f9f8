// The level's headset mode: while on, a head-mounted view takes the level's
// world (the map, the hero and its companion) and shows it over the whole
// screen side by side, the same picture for each eye, twice the size it has
// on the plain screen, around the middle of the world. Turned off, the view
// is gone and the world draws straight to the screen again. Depends on the
// engine's head-mounted view.
#pragma once

#include <core_zeq/core_zeq.h>

#include <memory>
#include <vector>

namespace demo {

class HEADSET_VIEW {
public:
    // On with `world` handed to the view, or off.
    void toggle(const zeq::SCENE* scene, std::vector<zeq::RENDERIZABLE*> world);
    void turnOff();
    bool isOn() const { return view != nullptr; }
    // Hands the world to the view again: a lost context gives back what a view holds.
    void hold();

private:
    std::unique_ptr<zeq::HMD> view;
    std::vector<zeq::RENDERIZABLE*> held;  // the scene's
};

}  // namespace demo
