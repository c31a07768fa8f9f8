#include "game-sounds.h"

#include <cstdio>

#include "asset-names.h"

namespace demo {

namespace {

constexpr bool kLoop = true;
constexpr float kMusicVolume = 0.4f;

// The sound of `file`, handed over to the current scene, kept across
// scenes; null (reported) when the host cannot load it.
zeq::AUDIO* takeOver(const char* file) {
    zeq::AUDIO_MANAGER* manager = zeq::AUDIO_MANAGER::getInstance();
    zeq::AUDIO* sound = manager->load(file, false, false);
    if (sound == nullptr) {
        std::fprintf(stderr, "zeq-demo: cannot load %s\n", file);
        return nullptr;
    }
    manager->setPersist(sound, true);
    return sound;
}

}  // namespace

void GAME_SOUNDS::enterScene() {
    blip = takeOver(asset::kTouchSound);
    music = takeOver(asset::kMusic);
    if (music == nullptr || musicStarted) return;
    music->setVolume(kMusicVolume);
    musicStarted = music->play(kLoop);
}

void GAME_SOUNDS::touch() {
    if (blip == nullptr) return;
    blip->stop();
    blip->play(!kLoop);
}

}  // namespace demo
