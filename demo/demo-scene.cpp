#include "demo-scene.h"

#include "design-screen.h"

namespace demo {

namespace {

constexpr int kRestoreDone = 100;

}  // namespace

void DEMO_SCENE::setRoutes(zeq::SCENE* onwardsScene, zeq::SCENE* shortcutScene) {
    onwards = onwardsScene;
    shortcut = shortcutScene != nullptr ? shortcutScene : onwardsScene;
    setNextScene(onwards);
}

void DEMO_SCENE::takeShortcut() {
    setNextScene(shortcut);
    goNextScene = true;
    endScene = true;
}

void DEMO_SCENE::initScene() {
    fitDesignScreen(*device);
    // The last end may have taken the shortcut.
    setNextScene(onwards);
    if (!built) {
        build();
        restoreProgress.build(this);
        built = true;
    }
    // The engine has just enabled every drawable of the scene, the hidden ones too.
    restoreProgress.hide();
    if (sounds != nullptr) sounds->enterScene();
    seconds = 0;
    reset();
    dress();
    // The scene's first picture is drawn in this same frame: lay it out as every later one.
    step(0);
}

void DEMO_SCENE::startScene() {
    char line[64];
    std::snprintf(line, sizeof line, "scene %s", name);
    announce(line);
}

void DEMO_SCENE::loopScene() {
    fitDesignScreen(*device);
    const float delta = device->delta;
    seconds += delta;
    step(delta);
}

void DEMO_SCENE::onRestore(int percent) {
    restoreProgress.onRestore(*device, percent);
    if (percent < kRestoreDone) return;
    dress();
    announce("restored");
}

void DEMO_SCENE::announce(const char* what) const {
    if (announcements == nullptr) return;
    std::fprintf(announcements, "zeq-demo: %s\n", what);
    std::fflush(announcements);
}

}  // namespace demo
