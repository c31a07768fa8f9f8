// A bar that shows a fraction: a dark framed well and a tinted fill that
// shrinks towards its left end. The play scene's clock and the restore
// display use it. Depends on the sprites and their looks.
#pragma once

#include <core_zeq/core_zeq.h>

#include <memory>

#include "sprite-looks.h"

namespace demo {

class PROGRESS_BAR {
public:
    // Creates the two sprites of `scene`, centred at `centre` (the fill a
    // little nearer than the frame), `scale` times the art's size.
    void build(const zeq::SCENE* scene, const zeq::VEC3& centre, float scale);
    // Picks the animations; after build and after a lost context.
    void dress();
    // Fills `fraction` (0..1) of the bar in `colour`.
    void show(float fraction, const VALUE& colour);
    void setVisible(bool visible);
    // Moves the bar up or down to `y`.
    void moveTo(float y);
    // Draws both at once, outside the main loop's frame (during a restore).
    void drawNow(zeq::DEVICE& device);
    // Reloads both now, ahead of the engine's own pass over them.
    void restoreNow();

private:
    std::unique_ptr<zeq::SPRITE> frame, fill;
    zeq::VEC3 centre{0, 0, 0};
    float scale = 1;
    float fraction = 1;
    VALUE colour{1, 1, 1, 0};
};

}  // namespace demo
