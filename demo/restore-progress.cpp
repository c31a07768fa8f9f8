#include "restore-progress.h"

#include "asset-names.h"
#include "assets-src/art-layout.h"
#include "sprite-looks.h"

namespace demo {

namespace {

constexpr float kFront = -50;  // in front of everything a scene draws
constexpr float kPercent = 100;
constexpr VALUE kBarColour{1.0f, 0.85f, 0.3f, 0};

}  // namespace

void RESTORE_PROGRESS::build(const zeq::SCENE* scene) {
    word = makeSprite(scene, asset::kLabels, zeq::VEC3(0, 40, kFront));
    bar.build(scene, zeq::VEC3(0, -20, kFront), 1.5f);
    dress();
    hide();
}

void RESTORE_PROGRESS::dress() {
    play(*word, "plain");
    showFrame(*word, demo_art::LABEL_RESTORING);
    bar.dress();
}

void RESTORE_PROGRESS::hide() {
    word->enableRender = false;
    bar.setVisible(false);
}

void RESTORE_PROGRESS::onRestore(zeq::DEVICE& device, int percent) {
    if (percent == 0) {
        word->onRestoreDevice();
        bar.restoreNow();
    }
    if (percent >= kPercent) {
        hide();
        return;
    }
    // Dressed every time: the engine's own pass reloads these sprites too,
    // somewhere in the middle, and a reload forgets the frame they show.
    dress();
    bar.show(static_cast<float>(percent) / kPercent, kBarColour);
    device.renderToRestore(word.get());
    bar.drawNow(device);
}

}  // namespace demo
