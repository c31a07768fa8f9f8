// What the device knows of the audio manager it drives every frame and on
// pause and resume.
#pragma once

namespace zeq {

class CORE_MANAGER;

class AUDIO_MANAGER_INTERFACE {
public:
    virtual ~AUDIO_MANAGER_INTERFACE() = default;
    virtual void pauseAll(int idScene) = 0;
    virtual void resumeAll(int idScene) = 0;
    virtual void update(CORE_MANAGER* core, int idScene) = 0;
    virtual void release() = 0;
    virtual void streamStopped(int idAudio) = 0;
};

}  // namespace zeq
