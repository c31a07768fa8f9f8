// The audio manager and scenes, over the real JVM: which scene owns a sound,
// a sound handed over to the scene that loads the same file, sounds kept
// across scenes, and the waiting list that deletes a given-up sound only
// once its scene is neither current nor reported by the host, one per frame.
#include <gtest/gtest.h>

#include <string>

#include "audio-fixture.h"

namespace audio_test {
namespace {

class AudioManagerScenesTest : public AudioTest {
protected:
    // A sound loaded by `scene`, made mortal, and given up by it.
    zeq::AUDIO* givenUp(zeq::SCENE& scene, const char* fileName) {
        enter(scene);
        zeq::AUDIO* sound = manager()->load(fileName, false, false);
        EXPECT_NE(sound, nullptr);
        manager()->setPersist(sound, false);
        zeq::AUDIO_MANAGER::destroy(sound);
        return sound;
    }

    test_support::IDLE_SCENE first;
    test_support::IDLE_SCENE second;
};

TEST_F(AudioManagerScenesTest, ASceneLoadingAFileTwiceGetsTwoSoundsAndAnotherSceneTakesThemOver) {
    enter(first);
    zeq::AUDIO* a = manager()->load("sfx/step.wav", true, false);
    zeq::AUDIO* b = manager()->load("step.wav", false, true);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->idAudio, 1);
    EXPECT_EQ(b->idAudio, 2);
    EXPECT_EQ(a->idScene, first.getIdScene());
    EXPECT_EQ(a->fileName, "step.wav");
    EXPECT_EQ(newCalls(), (CALLS{"onNewAudioJniEngine()", "onLoadAudioJniEngine(1, \"sfx/step.wav\", true, false)",
                                 "onNewAudioJniEngine()", "onLoadAudioJniEngine(2, \"step.wav\", false, true)"}));
    a->play(true);
    newCalls();

    // The same base name from another folder, in another scene: handed over, not reloaded.
    enter(second);
    EXPECT_EQ(manager()->load("other/step.wav", false, false), a);
    EXPECT_EQ(a->idScene, second.getIdScene());
    EXPECT_TRUE(a->playing);
    EXPECT_EQ(manager()->load("step.wav", false, false), b);
    EXPECT_EQ(b->idScene, second.getIdScene());
    EXPECT_TRUE(newCalls().empty());
    // Both belong to this scene now: a third load is a new sound.
    zeq::AUDIO* c = manager()->load("step.wav", false, false);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->idAudio, 3);
    EXPECT_EQ(manager()->lsAudio, (SOUNDS{a, b, c}));
}

TEST_F(AudioManagerScenesTest, WithNoCurrentSceneASoundBelongsToSceneMinusOne) {
    zeq::AUDIO* sound = manager()->load("a.wav", false, false);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->idScene, -1);
    // Another load without a scene is the same scene: a new sound.
    EXPECT_NE(manager()->load("a.wav", false, false), sound);
}

TEST_F(AudioManagerScenesTest, AGivenUpSoundStopsAtOnceAndGoesOnlyWhenItsSceneIsNeitherCurrentNorAlive) {
    zeq::AUDIO* sound = givenUp(first, "a.wav");
    EXPECT_EQ(newCalls(), (CALLS{"onNewAudioJniEngine()", "onLoadAudioJniEngine(1, \"a.wav\", false, false)",
                                 "onStopAudioJniEngine(1)"}));
    EXPECT_TRUE(manager()->lsAudio.empty());
    EXPECT_EQ(manager()->lsAudioToDestroy, SOUNDS{sound});
    // Given up twice: it is no longer in use, so nothing happens.
    zeq::AUDIO_MANAGER::destroy(sound);
    EXPECT_TRUE(newCalls().empty());

    frame();  // its scene is current
    enter(second);
    game->existing = {first.getIdScene()};
    frame();  // its scene still exists on the host side
    EXPECT_EQ(manager()->lsAudioToDestroy, SOUNDS{sound});
    EXPECT_TRUE(newCalls().empty());

    game->existing.clear();
    frame();
    EXPECT_TRUE(manager()->lsAudioToDestroy.empty());
    EXPECT_EQ(newCalls(), CALLS{"onDestroyAudioJniEngine(1)"});
}

TEST_F(AudioManagerScenesTest, TheWaitingListLetsOneSoundGoPerFrameInTheOrderGivenUp) {
    zeq::AUDIO* a = givenUp(first, "a.wav");
    zeq::AUDIO* b = givenUp(first, "b.wav");
    zeq::AUDIO* c = givenUp(first, "c.wav");
    EXPECT_EQ(manager()->lsAudioToDestroy, (SOUNDS{a, b, c}));
    enter(second);
    newCalls();
    for (int handle = 1; handle <= 3; ++handle) {
        SCOPED_TRACE(handle);
        frame();
        EXPECT_EQ(newCalls(), CALLS{"onDestroyAudioJniEngine(" + std::to_string(handle) + ")"});
        EXPECT_EQ(manager()->lsAudioToDestroy.size(), static_cast<size_t>(3 - handle));
    }
    frame();
    EXPECT_TRUE(newCalls().empty());
}

TEST_F(AudioManagerScenesTest, ASoundTheHostHoldsStaysFirstAndBlocksTheSoundsBehindIt) {
    int hostsData = 0;
    zeq::AUDIO* held = givenUp(first, "a.wav");
    held->userData = &hostsData;
    zeq::AUDIO* behind = givenUp(first, "b.wav");
    enter(second);
    newCalls();
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(manager()->lsAudioToDestroy, (SOUNDS{held, behind}));
    EXPECT_TRUE(newCalls().empty());

    held->userData = nullptr;
    frame();
    EXPECT_EQ(manager()->lsAudioToDestroy, SOUNDS{behind});
    frame();
    EXPECT_TRUE(manager()->lsAudioToDestroy.empty());
    EXPECT_EQ(newCalls(), (CALLS{"onDestroyAudioJniEngine(1)", "onDestroyAudioJniEngine(2)"}));
}

TEST_F(AudioManagerScenesTest, APersistentSoundGivenUpIsOnlyStoppedUntilAnotherSceneMakesItMortal) {
    enter(first);
    zeq::AUDIO* music = manager()->load("music.ogg", true, true);
    ASSERT_NE(music, nullptr);
    ASSERT_TRUE(music->isPersist());
    zeq::AUDIO_MANAGER::destroy(music);
    EXPECT_EQ(manager()->lsAudio, SOUNDS{music});
    EXPECT_TRUE(manager()->lsAudioToDestroy.empty());
    enter(second);
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(manager()->lsAudio, SOUNDS{music});
    EXPECT_EQ(newCalls(), (CALLS{"onNewAudioJniEngine()", "onLoadAudioJniEngine(1, \"music.ogg\", true, true)",
                                 "onStopAudioJniEngine(1)"}));

    // The scene that owns it may make it mortal and keep it...
    enter(first);
    manager()->setPersist(music, false);
    EXPECT_EQ(manager()->lsAudio, SOUNDS{music});
    // ...another scene making it mortal gives it up.
    manager()->setPersist(music, true);
    enter(second);
    manager()->setPersist(music, false);
    EXPECT_TRUE(manager()->lsAudio.empty());
    EXPECT_EQ(manager()->lsAudioToDestroy, SOUNDS{music});
    EXPECT_EQ(newCalls(), CALLS{"onStopAudioJniEngine(1)"});
    frame();
    EXPECT_TRUE(manager()->lsAudioToDestroy.empty());
    EXPECT_EQ(newCalls(), CALLS{"onDestroyAudioJniEngine(1)"});
}

TEST_F(AudioManagerScenesTest, AWaitingSoundMadePersistentReturnsToUse) {
    zeq::AUDIO* kept = manager()->load("kept.wav", false, false);
    zeq::AUDIO* a = givenUp(first, "a.wav");
    manager()->setPersist(a, true);
    EXPECT_TRUE(manager()->lsAudioToDestroy.empty());
    EXPECT_EQ(manager()->lsAudio, (SOUNDS{kept, a}));

    // Made persistent behind the manager's back: the frame that would delete it keeps it.
    zeq::AUDIO* b = givenUp(first, "b.wav");
    b->persist = true;
    enter(second);
    frame();
    EXPECT_TRUE(manager()->lsAudioToDestroy.empty());
    EXPECT_EQ(manager()->lsAudio, (SOUNDS{kept, a, b}));
}

TEST_F(AudioManagerScenesTest, ALoadInAnotherSceneTakesAWaitingSoundBackIntoUse) {
    zeq::AUDIO* kept = manager()->load("kept.wav", false, false);
    zeq::AUDIO* sound = givenUp(first, "door.wav");
    enter(second);
    newCalls();
    EXPECT_EQ(manager()->load("door.wav", false, false), sound);
    EXPECT_EQ(sound->idScene, second.getIdScene());
    EXPECT_TRUE(manager()->lsAudioToDestroy.empty());
    EXPECT_EQ(manager()->lsAudio, (SOUNDS{kept, sound}));
    frame();
    EXPECT_EQ(manager()->lsAudio, (SOUNDS{kept, sound}));
    EXPECT_TRUE(newCalls().empty());
}

TEST_F(AudioManagerScenesTest, AFileTheHostCannotLoadLeavesNoSoundBehind) {
    enter(first);
    test_support::setAudioBoolAnswerFor(java_host::kOnLoadAudio.name, "sfx/missing.wav", false);
    EXPECT_EQ(manager()->load("sfx/missing.wav", true, false), nullptr);
    EXPECT_TRUE(manager()->lsAudio.empty());
    EXPECT_TRUE(manager()->lsAudioToDestroy.empty());
    EXPECT_EQ(newCalls(), (CALLS{"onNewAudioJniEngine()", "onLoadAudioJniEngine(1, \"sfx/missing.wav\", true, false)",
                                 "onDestroyAudioJniEngine(1)"}));
    EXPECT_EQ(log.count("host could not load sound sfx/missing.wav"), 1u);
}

TEST_F(AudioManagerScenesTest, NullSoundsAndNamesAreRefusedWithoutTouchingTheLists) {
    enter(first);
    zeq::AUDIO* kept = manager()->load("kept.wav", false, false);
    newCalls();
    EXPECT_EQ(manager()->load(nullptr, true, true), nullptr);
    EXPECT_EQ(log.count("AUDIO_MANAGER::load: no file name given"), 1u);
    zeq::AUDIO_MANAGER::destroy(nullptr);
    manager()->setPersist(nullptr, false);
    manager()->setPersist(nullptr, true);
    EXPECT_EQ(manager()->lsAudio, SOUNDS{kept});
    EXPECT_TRUE(manager()->lsAudioToDestroy.empty());
    EXPECT_TRUE(newCalls().empty());

    // A sound the manager does not own is only stopped when persistent, left alone otherwise.
    zeq::AUDIO stranger(first.getIdScene());
    newCalls();
    zeq::AUDIO_MANAGER::destroy(&stranger);
    stranger.persist = false;
    zeq::AUDIO_MANAGER::destroy(&stranger);
    EXPECT_EQ(newCalls(), CALLS{"onStopAudioJniEngine(" + std::to_string(stranger.idAudio) + ")"});
    EXPECT_EQ(manager()->lsAudio, SOUNDS{kept});
}

TEST_F(AudioManagerScenesTest, TheMainLoopFreesAFinishedScenesSoundsOnceTheHostDropsTheScene) {
    enter(first);
    zeq::AUDIO* music = manager()->load("music.ogg", true, true);
    zeq::AUDIO* step = givenUp(first, "step.wav");
    ASSERT_NE(music, nullptr);
    first.nextScene = &second;
    first.endScene = true;
    game->existing = {first.getIdScene(), second.getIdScene()};
    newCalls();

    game->update();  // the main loop moves on to the second scene
    ASSERT_EQ(device()->currentScene, &second);
    EXPECT_EQ(manager()->lsAudioToDestroy, SOUNDS{step});
    game->existing = {second.getIdScene()};
    game->update();
    EXPECT_TRUE(manager()->lsAudioToDestroy.empty());
    EXPECT_EQ(manager()->lsAudio, SOUNDS{music});
    EXPECT_EQ(newCalls(), CALLS{"onDestroyAudioJniEngine(2)"});
}

}  // namespace
}  // namespace audio_test
