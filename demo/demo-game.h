// The demo game as a host sees it: the engine's main-loop class with the
// title and the play scene, each handing over to the other, and the level,
// which key N reaches from either and which goes back to the title.
// Depends on the engine, the three scenes and the game's sounds.
#pragma once

#include <core_zeq/core_zeq.h>

#include <cstdio>

#include "game-sounds.h"
#include "level-scene.h"
#include "play-scene.h"
#include "title-scene.h"

namespace demo {

// The folder the build packed the assets into.
const char* builtAssetDirectory();

class DEMO_GAME : public zeq::CORE_MANAGER {
public:
    enum class FIRST_SCENE { TITLE, PLAY, LEVEL };

    // Scene changes and restores are announced on `announcements` (null: silent).
    explicit DEMO_GAME(std::FILE* announcements, FIRST_SCENE first = FIRST_SCENE::TITLE);

    bool existScene(int idScene) override;

    TITLE_SCENE title;
    PLAY_SCENE play;
    LEVEL_SCENE level;

private:
    GAME_SOUNDS sounds;
};

}  // namespace demo
