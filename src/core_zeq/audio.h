// Sounds played by the Java host. The engine keeps only a handle per sound
// and forwards every operation to the static methods of the host's
// AudioManagerJniEngine class, reached through the Java bridge
// (platform/common-jni.h); the names and signatures are in platform/java-host.h.
//
// Every operation looks its method up afresh, so a host may swap the class
// at any time. A method the host lacks (or no JVM at all) is logged and
// answered with the failure value: false, 0, or a handle of -1.
#pragma once

#include <string>

namespace zeq {

// The abstract sound, as the audio manager and the host's scripts see it.
class AUDIO_INTERFACE {
public:
    int idScene;            // scene that owns the sound
    int idAudio = 0;        // the host's handle
    bool playing = false;   // last known playing state
    void* userData = nullptr;  // the host's; while set, the manager never deletes the sound
    bool persist = true;    // the sound outlives the end of its scene

    explicit AUDIO_INTERFACE(int idScene) : idScene(idScene) {}
    virtual bool setVolume(float volume) = 0;
    virtual bool pause() = 0;
    virtual bool resume() = 0;
    virtual bool isLoaded() = 0;
    virtual ~AUDIO_INTERFACE() = default;

    bool isPersist() const { return persist; }
};

class AUDIO : public AUDIO_INTERFACE {
public:
    using ON_END_STREAM = void (*)(AUDIO*);

    ON_END_STREAM onEndStream = nullptr;  // told when the host reports the end of the sound
    std::string fileName;                 // base name of the loaded file; empty until a load succeeds

    // Asks the host for a new sound; idAudio is -1 when it cannot give one.
    explicit AUDIO(int idScene);
    // Frees the host's sound.
    ~AUDIO() override;
    AUDIO(const AUDIO&) = delete;
    AUDIO& operator=(const AUDIO&) = delete;

    // The flags go to the host unchanged; their meaning is the host's.
    bool load(const char* fileName, bool flag1, bool flag2);
    bool play(bool flag);
    bool pause() override;
    bool resume() override;
    bool isPlaying();
    bool stop();
    bool reset();
    bool isPaused();
    bool setVolume(float volume) override;
    bool setPan(float pan);
    bool setPitch(float pitch);
    float getVolume();
    float getPan();
    float getPitch();
    int getLength();
    bool setPosition(int position);
    bool isLoaded() override { return !fileName.empty(); }
    void setOnEndstream(ON_END_STREAM callback) { onEndStream = callback; }
    ON_END_STREAM getOnEndstream() const { return onEndStream; }

    // Writes a new host handle to `out`; false when the host cannot make one.
    bool onNew_AudioJniEngine(int* out);
    // Logs `what` and `name` at the error level with this file and `line`; false.
    bool log(const char* what, const char* name, int line);
};

}  // namespace zeq
