/*
 * Wires three scenes, which share one announcement stream and one set of sounds, into the engine's
 * main loop.
 */
#include "demo-game.h"

namespace demo {

namespace {

// What shows where nothing is drawn: the night sky's darkest blue.
const zeq::COLOR kBackdrop{0.03f, 0.04f, 0.14f, 1};

}  // namespace

const char* builtAssetDirectory() { return ZEQ_DEMO_ASSET_DIRECTORY; }

DEMO_GAME::DEMO_GAME(std::FILE* announcements, FIRST_SCENE first) {
    device->clearColor = kBackdrop;
    title.announcements = play.announcements = level.announcements = announcements;
    title.sounds = play.sounds = level.sounds = &sounds;
    title.setRoutes(&play, &level);
    play.setRoutes(&title, &level);
    // A null shortcut falls back to the onwards scene, so the level leads to the title either way.
    level.setRoutes(&title, nullptr);
    // FIRST_SCENE's value is the index, so keep the enum's order here.
    zeq::SCENE* const firstScenes[] = {&title, &play, &level};
    setScene(firstScenes[static_cast<int>(first)]);
}

bool DEMO_GAME::existScene(int idScene) {
    return idScene == title.getIdScene() || idScene == play.getIdScene() || idScene == level.getIdScene();
}

}  // namespace demo
