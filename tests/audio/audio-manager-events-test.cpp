// The audio manager driven by the device, over the real JVM: pausing and
// resuming the game, the host's end-of-sound notices (whose callbacks may
// load, give up and delete sounds during the walk; run under AddressSanitizer
// this shows no sound is read after it is freed), and quitting the engine,
// which must stop and free every sound through a bridge that still exists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio-fixture.h"

namespace audio_test {
namespace {

// What the end-of-sound callbacks below act on; a callback is a plain
// function, so it reaches the test through here.
struct CALLBACK_STATE {
    // The sounds, in the order their callbacks ran; only compared, as a
    // callback may have deleted one.
    std::vector<const zeq::AUDIO*> told;
    std::vector<zeq::AUDIO*> loaded;
    zeq::AUDIO_MANAGER* manager = nullptr;
    AUDIO_GAME* game = nullptr;
    const char* loadName = nullptr;
    int loads = 0;
};
CALLBACK_STATE state;

void recordEnd(zeq::AUDIO* audio) { state.told.push_back(audio); }

// Gives its own sound up and runs a frame, which deletes it.
void giveUpAndDelete(zeq::AUDIO* audio) {
    recordEnd(audio);
    state.manager->setPersist(audio, false);
    zeq::AUDIO_MANAGER::destroy(audio);
    state.game->updateAudio();
}

// Loads enough new sounds to move the list's storage.
void loadMany(zeq::AUDIO* audio) {
    recordEnd(audio);
    for (int i = 0; i < state.loads; ++i) {
        // The new sounds carry the ended sound's handle, so the walk reaches them too.
        test_support::setNextAudioHandle(audio->idAudio);
        zeq::AUDIO* loaded = state.manager->load(state.loadName, false, false);
        loaded->setOnEndstream(recordEnd);
        state.loaded.push_back(loaded);
    }
}

class AudioManagerEventsTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        state = CALLBACK_STATE{};
        state.manager = manager();
        state.game = game.get();
    }

    // A sound of the current scene that the host plays, with handle `handle`.
    zeq::AUDIO* playing(const char* fileName, int handle) {
        test_support::setNextAudioHandle(handle);
        zeq::AUDIO* sound = manager()->load(fileName, false, false);
        EXPECT_NE(sound, nullptr);
        test_support::setAudioBoolAnswerFor(java_host::kOnIsPlayingAudio.name, std::to_string(handle), true);
        sound->play(true);
        return sound;
    }

    test_support::IDLE_SCENE first;
    test_support::IDLE_SCENE second;
};

TEST_F(AudioManagerEventsTest, PausingTheGamePausesEverySoundAndResumingItOnlyTheCurrentScenesUnpausedOnes) {
    enter(first);
    zeq::AUDIO* firstScene = playing("wind.ogg", 1);
    enter(second);
    zeq::AUDIO* secondScene = playing("rain.ogg", 2);
    zeq::AUDIO* pausedBefore = playing("bell.ogg", 3);
    // The game paused the bell itself; the host now reports it not playing.
    ASSERT_TRUE(pausedBefore->pause());
    test_support::setAudioBoolAnswerFor(java_host::kOnIsPlayingAudio.name, "3", false);
    newCalls();

    device()->pauseGame();
    EXPECT_EQ(newCalls(), (CALLS{"onIsPlayingAudioJniEngine(1)", "onPauseAudioJniEngine(1)",
                                 "onIsPlayingAudioJniEngine(2)", "onPauseAudioJniEngine(2)",
                                 "onIsPlayingAudioJniEngine(3)"}));
    EXPECT_FALSE(pausedBefore->playing);

    device()->resumeGame();
    EXPECT_EQ(newCalls(), CALLS{"onResumeAudioJniEngine(2)"});
    EXPECT_TRUE(firstScene->playing);
    EXPECT_TRUE(secondScene->playing);
}

TEST_F(AudioManagerEventsTest, AnEndNoticeStopsEverySoundOfThatHandleInOrderAndTellsItsCallback) {
    enter(first);
    zeq::AUDIO* a = playing("a.wav", 9);
    zeq::AUDIO* other = playing("b.wav", 4);
    zeq::AUDIO* b = playing("c.wav", 9);
    zeq::AUDIO* silent = playing("d.wav", 9);  // no callback: only its flag changes
    for (zeq::AUDIO* sound : {a, other, b}) sound->setOnEndstream(recordEnd);
    newCalls();

    device()->streamStopped(9);
    EXPECT_EQ(state.told, (std::vector<const zeq::AUDIO*>{a, b}));
    EXPECT_FALSE(a->playing);
    EXPECT_FALSE(b->playing);
    EXPECT_FALSE(silent->playing);
    EXPECT_TRUE(other->playing);
    device()->streamStopped(123);
    EXPECT_EQ(state.told.size(), 2u);
    EXPECT_TRUE(newCalls().empty());
}

TEST_F(AudioManagerEventsTest, ACallbackThatGivesUpAndDeletesItsSoundLetsTheWalkGoOn) {
    enter(first);
    zeq::AUDIO* leaving = playing("a.wav", 9);
    zeq::AUDIO* next = playing("b.wav", 9);
    zeq::AUDIO* last = playing("c.wav", 9);
    leaving->setOnEndstream(giveUpAndDelete);
    next->setOnEndstream(recordEnd);
    last->setOnEndstream(giveUpAndDelete);
    // The sound's scene must be gone for the frame inside the callback to delete it.
    enter(second);
    newCalls();

    device()->streamStopped(9);
    EXPECT_EQ(state.told, (std::vector<const zeq::AUDIO*>{leaving, next, last}));
    EXPECT_EQ(manager()->lsAudio, SOUNDS{next});
    EXPECT_FALSE(next->playing);
    // Each callback's frame deleted the sound it gave up.
    EXPECT_TRUE(manager()->lsAudioToDestroy.empty());
    EXPECT_EQ(newCalls(), (CALLS{"onStopAudioJniEngine(9)", "onDestroyAudioJniEngine(9)",
                                 "onStopAudioJniEngine(9)", "onDestroyAudioJniEngine(9)"}));
}

TEST_F(AudioManagerEventsTest, SoundsACallbackLoadsAreWalkedAsTheListThenStandsAndToldOnce) {
    enter(first);
    zeq::AUDIO* loader = playing("a.wav", 9);
    zeq::AUDIO* after = playing("b.wav", 9);
    loader->setOnEndstream(loadMany);
    after->setOnEndstream(recordEnd);
    state.loadName = "more.wav";
    state.loads = 64;

    device()->streamStopped(9);
    ASSERT_EQ(state.loaded.size(), 64u);
    std::vector<const zeq::AUDIO*> expected{loader, after};
    expected.insert(expected.end(), state.loaded.begin(), state.loaded.end());
    EXPECT_EQ(state.told, expected);
    EXPECT_EQ(manager()->lsAudio.size(), 66u);
    EXPECT_FALSE(after->playing);
}

TEST_F(AudioManagerEventsTest, QuittingStopsAndFreesEverySoundThroughTheBridgeBeforeItGoes) {
    int hostsData = 0;
    enter(first);
    playing("a.wav", 1);
    zeq::AUDIO* heldInUse = playing("b.wav", 2);
    heldInUse->userData = &hostsData;
    for (int handle = 3; handle <= 5; ++handle) {
        zeq::AUDIO* sound = playing(("waiting" + std::to_string(handle) + ".wav").c_str(), handle);
        manager()->setPersist(sound, false);
        zeq::AUDIO_MANAGER::destroy(sound);
    }
    zeq::AUDIO* held = manager()->lsAudioToDestroy[1];
    held->userData = &hostsData;
    newCalls();

    game.reset();
    EXPECT_EQ(zeq::AUDIO_MANAGER::instance, nullptr);
    EXPECT_EQ(util::COMMON_JNI::instanceComunJni, nullptr);
    EXPECT_EQ(zeq::DEVICE::instanceDevice, nullptr);
    // Every call reached Java, so the bridge was still there; the sounds the
    // host holds, in use or waiting, are stopped and left to it.
    EXPECT_EQ(newCalls(), (CALLS{"onStopAudioJniEngine(1)", "onDestroyAudioJniEngine(1)", "onStopAudioJniEngine(2)",
                                 "onStopAudioJniEngine(3)", "onDestroyAudioJniEngine(3)", "onStopAudioJniEngine(4)",
                                 "onStopAudioJniEngine(5)", "onDestroyAudioJniEngine(5)"}));
    EXPECT_FALSE(held->playing);
    EXPECT_FALSE(heldInUse->playing);
    delete held;
    delete heldInUse;
    EXPECT_TRUE(newCalls().empty());
}

TEST_F(AudioManagerEventsTest, AReleasedManagerIsNoLongerDrivenByTheDevice) {
    enter(first);
    playing("a.wav", 1);
    ASSERT_EQ(device()->audioManager, manager());
    zeq::releaseAudioManager();
    EXPECT_EQ(zeq::AUDIO_MANAGER::instance, nullptr);
    EXPECT_EQ(device()->audioManager, nullptr);
    newCalls();
    device()->pauseGame();
    device()->streamStopped(1);
    frame();
    EXPECT_TRUE(newCalls().empty());
    zeq::releaseAudioManager();
    // A new manager installs itself again.
    EXPECT_EQ(device()->audioManager, manager());
}

}  // namespace
}  // namespace audio_test
