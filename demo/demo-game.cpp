#include "demo-game.h"

namespace demo {

namespace {

// What shows where nothing is drawn: the night sky's darkest blue.
const zeq::COLOR kBackdrop{0.03f, 0.04f, 0.14f, 1};

}  // namespace

const char* builtAssetDirectory() { return ZEQ_DEMO_ASSET_DIRECTORY; }

DEMO_GAME::DEMO_GAME(std::FILE* announcements, FIRST_SCENE first) {
    device->clearColor = kBackdrop;
    title.announcements = play.announcements = announcements;
    title.setNextScene(&play);
    play.setNextScene(&title);
    setScene(first == FIRST_SCENE::PLAY ? static_cast<zeq::SCENE*>(&play) : &title);
}

bool DEMO_GAME::existScene(int idScene) { return idScene == title.getIdScene() || idScene == play.getIdScene(); }

}  // namespace demo
