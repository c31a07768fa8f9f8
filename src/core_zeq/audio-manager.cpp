// The audio manager. Depends on the sounds (audio.h), the device (current
// scene, the installed manager), the main loop (existScene), logging and
// the base-name helper of file-util.
//
// Host code runs in the middle of several walks below (end-of-sound
// callbacks, existScene), and may load or destroy sounds there, so the lists
// are re-read by index and a sound is found again rather than assumed to
// stay where it was.
#include "core_zeq/audio-manager.h"

#include <algorithm>
#include <memory>
#include <string>

#include "core_zeq/core-manager.h"
#include "core_zeq/device.h"
#include "core_zeq/file-util.h"
#include "core_zeq/log-util.h"
#include "core_zeq/scene.h"

namespace zeq {

namespace {

// The scene id of sounds loaded while no scene is current.
constexpr int kNoScene = -1;

int currentSceneId() {
    const DEVICE* device = DEVICE::instanceDevice;
    return device != nullptr && device->currentScene != nullptr ? device->currentScene->getIdScene() : kNoScene;
}

// Takes `audio` out of `list`; false when it is not there.
bool takeOut(std::vector<AUDIO*>& list, AUDIO* audio) {
    auto found = std::find(list.begin(), list.end(), audio);
    if (found == list.end()) return false;
    list.erase(found);
    return true;
}

// The first sound of `list` with base name `base` that another scene than `idScene` owns.
AUDIO* findInOtherScene(const std::vector<AUDIO*>& list, const std::string& base, int idScene) {
    for (AUDIO* audio : list)
        if (audio->idScene != idScene && audio->fileName == base) return audio;
    return nullptr;
}

// Stops the sound and deletes it unless the host holds it through userData
// (a host's pointer must not dangle); true when it was held and kept. A host
// that cannot stop it is logged by stop(); the sound goes all the same.
bool stopAndLetGo(AUDIO* audio) {
    audio->stop();
    if (audio->userData != nullptr) return true;
    delete audio;
    return false;
}

}  // namespace

AUDIO_MANAGER* AUDIO_MANAGER::instance = nullptr;

AUDIO_MANAGER::AUDIO_MANAGER() { DEVICE::getInstance()->setAudioManagerInterface(this); }

AUDIO_MANAGER* AUDIO_MANAGER::getInstance() {
    if (instance == nullptr) instance = new AUDIO_MANAGER();
    return instance;
}

void AUDIO_MANAGER::releaseStaticInstance() {
    if (instance == nullptr) return;
    AUDIO_MANAGER* manager = instance;
    manager->release();
    instance = nullptr;
    delete manager;
}

void releaseAudioManager() { AUDIO_MANAGER::releaseStaticInstance(); }

AUDIO_MANAGER::~AUDIO_MANAGER() {
    for (AUDIO* audio : lsAudio) stopAndLetGo(audio);
    lsAudio.clear();
    // What still waits is held by the host through userData: it is the host's now.
    lsAudioToDestroy.clear();
    // The device must not drive a manager that is gone.
    DEVICE* device = DEVICE::instanceDevice;
    if (device != nullptr && device->audioManager == this) device->setAudioManagerInterface(nullptr);
}

AUDIO* AUDIO_MANAGER::load(const char* fileName, bool flag1, bool flag2) {
    if (fileName == nullptr) {
        log_util::fail(__LINE__, __FILE__, "AUDIO_MANAGER::load: no file name given");
        return nullptr;
    }
    const std::string base = util::getBaseName(fileName);
    const int idScene = currentSceneId();
    if (AUDIO* inUse = findInOtherScene(lsAudio, base, idScene)) {
        inUse->idScene = idScene;
        return inUse;
    }
    if (AUDIO* waiting = findInOtherScene(lsAudioToDestroy, base, idScene)) {
        takeOut(lsAudioToDestroy, waiting);
        waiting->idScene = idScene;
        lsAudio.push_back(waiting);
        return waiting;
    }
    // A sound that fails to load frees the host's sound as it goes.
    auto audio = std::make_unique<AUDIO>(idScene);
    if (!audio->load(fileName, flag1, flag2)) return nullptr;
    lsAudio.push_back(audio.release());
    return lsAudio.back();
}

void AUDIO_MANAGER::destroy(AUDIO* audio) {
    if (audio == nullptr || instance == nullptr) return;
    if (!audio->isPersist()) {
        // Not ours, or already waiting: left as it is.
        if (!takeOut(instance->lsAudio, audio)) return;
        instance->lsAudioToDestroy.push_back(audio);
    }
    audio->stop();
}

void AUDIO_MANAGER::setPersist(AUDIO* audio, bool persist) {
    if (audio == nullptr) return;
    audio->persist = persist;
    if (persist) {
        if (takeOut(lsAudioToDestroy, audio)) lsAudio.push_back(audio);
        return;
    }
    // A scene that does not own the sound gives it up by making it mortal.
    if (audio->idScene != currentSceneId()) destroy(audio);
}

void AUDIO_MANAGER::pauseAll(int) {
    for (size_t i = 0; i < lsAudio.size(); ++i) lsAudio[i]->pause();
}

void AUDIO_MANAGER::resumeAll(int idScene) {
    for (size_t i = 0; i < lsAudio.size(); ++i)
        if (lsAudio[i]->idScene == idScene) lsAudio[i]->resume();
}

void AUDIO_MANAGER::update(CORE_MANAGER* core, int idScene) {
    if (lsAudioToDestroy.empty()) return;
    AUDIO* first = lsAudioToDestroy.front();
    if (first->idScene == idScene) return;
    if (core != nullptr && core->existScene(first->idScene)) return;
    if (first->isPersist()) {
        if (takeOut(lsAudioToDestroy, first)) lsAudio.push_back(first);
        return;
    }
    // Held by the host: it stays first, and nothing behind it goes either.
    if (first->userData != nullptr) return;
    if (takeOut(lsAudioToDestroy, first)) delete first;
}

// Sounds the host holds through userData are stopped and left to it, the
// waiting ones staying in their list; every other sound is deleted, waiting
// or not, so that none is lost with the manager.
void AUDIO_MANAGER::release() {
    for (AUDIO* audio : lsAudio) stopAndLetGo(audio);
    lsAudio.clear();
    std::vector<AUDIO*> held;
    for (AUDIO* audio : lsAudioToDestroy)
        if (stopAndLetGo(audio)) held.push_back(audio);
    lsAudioToDestroy = std::move(held);
}

void AUDIO_MANAGER::streamStopped(int idAudio) {
    // Each sound hears a notice once, a sound the callbacks bring into the
    // list included; the pointers in `told` are only compared, never read,
    // since a callback may have deleted the sound one named.
    std::vector<const AUDIO*> told;
    size_t i = 0;
    while (i < lsAudio.size()) {
        AUDIO* audio = lsAudio[i];
        if (audio->idAudio != idAudio || std::find(told.begin(), told.end(), audio) != told.end()) {
            ++i;
            continue;
        }
        told.push_back(audio);
        audio->playing = false;
        if (audio->onEndStream == nullptr) {
            ++i;
            continue;
        }
        audio->onEndStream(audio);
        // The callback may have moved any sound: walk the list as it now stands.
        i = 0;
    }
}

}  // namespace zeq
