// The demo's sounds, played by the host through the engine's audio
// manager: a short blip for every touch, in every scene, and background
// music that loops from the first scene on and carries on across scene
// changes. The manager owns both; each scene takes them over as it starts,
// so that pausing and resuming the game pauses and resumes them with it.
// Depends on the engine's audio manager.
#pragma once

#include <core_zeq/core_zeq.h>

namespace demo {

class GAME_SOUNDS {
public:
    // Called by each scene as it starts: the scene now owns both sounds, and
    // the music starts the first time.
    void enterScene();
    // The blip, from its start.
    void touch();

private:
    zeq::AUDIO* blip = nullptr;   // owned by the audio manager
    zeq::AUDIO* music = nullptr;  // owned by the audio manager
    bool musicStarted = false;
};

}  // namespace demo
