// A debug aid the player can switch on and off: every drawable of a scene,
// texts included, outlined by a line mesh that follows it each frame (a
// rectangle in 2D, a box in 3D), hidden while the drawable is. Depends on
// the engine's line meshes and the device's lists of drawables.
#pragma once

#include <core_zeq/core_zeq.h>

#include <memory>
#include <vector>

namespace demo {

class BOUNDS_OVERLAY {
public:
    // One outline for every drawable `scene` has now; call once, after the
    // scene made all of its own. Starts hidden.
    void build(const zeq::SCENE* scene);
    void toggle() { shown = !shown; }
    void hide() { shown = false; }
    bool isShown() const { return shown; }
    // Outlines each drawable as it is now, or hides every outline.
    void step();

private:
    struct OUTLINE {
        zeq::RENDERIZABLE* object;  // the scene's, never owned
        std::unique_ptr<zeq::LINE_MESH> lines;
    };
    std::vector<OUTLINE> outlines;
    bool shown = false;
};

}  // namespace demo
