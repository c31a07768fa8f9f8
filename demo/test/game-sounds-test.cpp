// The demo's sounds over the real JVM with the recording host classes: the
// first scene loads the blip and the music and starts the music looping,
// every later scene takes both over without loading or starting anything
// again (so a resume in that scene goes on with the music), a touch restarts the blip
// from its start, and a sound the host cannot load is reported and never played.
#include <gtest/gtest.h>

#include <string>

#include "asset-names.h"
#include "audio/audio-fixture.h"
#include "game-sounds.h"
#include "support/idle-engine.h"

namespace {

using audio_test::CALLS;
using audio_test::SOUNDS;
namespace java_host = util::java_host;

// The recording host hands out these handles in the order the sounds are made.
constexpr int kBlip = 1, kMusic = 2;

std::string quoted(const char* text) { return std::string("\"") + text + "\""; }

class GameSoundsTest : public audio_test::AudioTest {
protected:
    test_support::IDLE_SCENE title;
    test_support::IDLE_SCENE level;
    demo::GAME_SOUNDS sounds;

    void SetUp() override {
        AudioTest::SetUp();
        test_support::setAudioBoolAnswer(java_host::kOnPlayAudio.name, true);
    }

    zeq::AUDIO* soundOf(int handle) const {
        for (zeq::AUDIO* audio : manager()->lsAudio)
            if (audio->idAudio == handle) return audio;
        return nullptr;
    }
};

TEST_F(GameSoundsTest, TheFirstSceneStartsTheMusicLoopingAndLaterScenesTakeBothSoundsOver) {
    enter(title);
    sounds.enterScene();
    const CALLS started = newCalls();
    const CALLS expected = {"onNewAudioJniEngine()",
                            "onLoadAudioJniEngine(1, " + quoted(demo::asset::kTouchSound) + ", false, false)",
                            "onNewAudioJniEngine()",
                            "onLoadAudioJniEngine(2, " + quoted(demo::asset::kMusic) + ", false, false)",
                            "onSetVolumeAudioJniEngine(2, 0.4)",
                            "onPlayAudioJniEngine(2, true)"};
    EXPECT_EQ(started, expected);
    ASSERT_EQ(manager()->lsAudio.size(), 2u);
    zeq::AUDIO* music = soundOf(kMusic);
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->isPersist());

    enter(level);
    newCalls();
    sounds.enterScene();
    EXPECT_TRUE(newCalls().empty()) << "nothing loaded or started again";
    EXPECT_EQ(manager()->lsAudio, (SOUNDS{soundOf(kBlip), music}));
    for (zeq::AUDIO* audio : manager()->lsAudio) EXPECT_EQ(audio->idScene, level.getIdScene());
    // The level owns the music now, so the game's resume in the level goes
    // on with it (the blip is not playing and stays as it is).
    manager()->resumeAll(level.getIdScene());
    EXPECT_EQ(newCalls(), (CALLS{"onResumeAudioJniEngine(2)"}));
}

TEST_F(GameSoundsTest, ATouchPlaysTheBlipFromItsStartOnce) {
    enter(level);
    sounds.enterScene();
    newCalls();
    sounds.touch();
    sounds.touch();
    EXPECT_EQ(newCalls(), (CALLS{"onStopAudioJniEngine(1)", "onPlayAudioJniEngine(1, false)",
                                 "onStopAudioJniEngine(1)", "onPlayAudioJniEngine(1, false)"}));
}

TEST_F(GameSoundsTest, ASoundTheHostCannotLoadIsReportedAndNeverPlayed) {
    test_support::setAudioBoolAnswerFor(java_host::kOnLoadAudio.name, demo::asset::kMusic, false);
    enter(title);
    testing::internal::CaptureStderr();
    sounds.enterScene();
    sounds.touch();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find(std::string("zeq-demo: cannot load ") + demo::asset::kMusic), std::string::npos) << errors;
    for (const std::string& call : newCalls()) EXPECT_EQ(call.find("(2, true)"), std::string::npos) << call;
    ASSERT_EQ(manager()->lsAudio.size(), 1u);
    EXPECT_EQ(manager()->lsAudio[0]->fileName, demo::asset::kTouchSound);
}

}  // namespace
