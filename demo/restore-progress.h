// What a scene shows while the engine restores its drawables after the GL
// context was lost: the word RESTORING over a bar that fills with the
// progress the engine reports. Hidden the rest of the time. Depends on the
// progress bar and the sprites.
#pragma once

#include <core_zeq/core_zeq.h>

#include <memory>

#include "progress-bar.h"

namespace demo {

class RESTORE_PROGRESS {
public:
    void build(const zeq::SCENE* scene);
    void hide();
    // One step of the restore; draws at once, since the main loop does not
    // run until the restore is over. 0 reloads the display's own sprites
    // first (the engine reaches them later); 100 hides it again.
    void onRestore(zeq::DEVICE& device, int percent);

private:
    std::unique_ptr<zeq::SPRITE> word;
    PROGRESS_BAR bar;

    void dress();
};

}  // namespace demo
