// The audio manager: owns every sound it hands out, ties each one to the
// scene that loaded it, hands a loaded file over to another scene that loads
// it, keeps persistent sounds across scene changes, and deletes the other
// sounds of a scene only once the host reports the scene gone. Installed on
// the device, which drives it every frame, on pause and resume and with the
// host's end-of-sound notices. Depends on the sounds (audio.h), the device
// (for the current scene) and the main loop (existScene).
#pragma once

#include <vector>

#include "core_zeq/audio-manager-interface.h"
#include "core_zeq/audio.h"

namespace zeq {

class AUDIO_MANAGER : public AUDIO_MANAGER_INTERFACE {
public:
    static AUDIO_MANAGER* instance;

    // Both lists hold sounds this manager owns. A sound is in at most one.
    std::vector<AUDIO*> lsAudio;           // in use, in order of loading
    std::vector<AUDIO*> lsAudioToDestroy;  // given up by the host, first in first out

    // Creates the manager on the first call and installs it on the device.
    static AUDIO_MANAGER* getInstance();
    static void releaseStaticInstance();
    // The host is done with the sound: stopped now, deleted once its scene is gone.
    static void destroy(AUDIO* audio);

    ~AUDIO_MANAGER() override;
    AUDIO_MANAGER(const AUDIO_MANAGER&) = delete;
    AUDIO_MANAGER& operator=(const AUDIO_MANAGER&) = delete;

    // A sound for the current scene: another scene's sound of the same base
    // name is handed over, otherwise a new one is loaded; null on failure.
    AUDIO* load(const char* fileName, bool flag1, bool flag2);
    void setPersist(AUDIO* audio, bool persist);

    void pauseAll(int idScene) override;
    void resumeAll(int idScene) override;
    // Looks at the first waiting sound only: at most one leaves per frame.
    void update(CORE_MANAGER* core, int idScene) override;
    void release() override;
    void streamStopped(int idAudio) override;

private:
    AUDIO_MANAGER();
};

// Releases and deletes the manager when it exists.
void releaseAudioManager();

}  // namespace zeq
