// One sound over the real JVM: every operation reaches the recording host
// with the sound's handle first and its arguments unchanged, answers what
// the host answers, and keeps the playing state the way pausing the whole
// game relies on.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "audio-fixture.h"

namespace audio_test {
namespace {

// The expected calls and per-handle answers below spell this out as 42, so a new value has to be
// changed there as well.
constexpr int kHandle = 42;
constexpr int kScene = 3;

// Gives each test one sound with a known handle. Creation and destruction are checked here, so a
// test only deals with the calls in between and must read them all with newCalls() before it ends.
class AudioSoundTest : public AudioTest {
protected:
    void SetUp() override {
        // The base fixture comes first, and the handle is set before the sound exists, because the
        // constructor asks the host for it. Reading the calls here also keeps the creation out of
        // each test's own lists.
        AudioTest::SetUp();
        test_support::setNextAudioHandle(kHandle);
        sound = std::make_unique<zeq::AUDIO>(kScene);
        EXPECT_EQ(newCalls(), CALLS{"onNewAudioJniEngine()"});
    }

    void TearDown() override {
        // The sound goes while the base fixture is still up, so its destroy call can be recorded.
        // A call the test left unread would show up in this list and fail the comparison.
        sound.reset();
        EXPECT_EQ(newCalls(), CALLS{"onDestroyAudioJniEngine(42)"});
        AudioTest::TearDown();
    }

    std::unique_ptr<zeq::AUDIO> sound;
};

TEST_F(AudioSoundTest, ANewSoundHoldsTheHostsHandleAndNothingElse) {
    EXPECT_EQ(sound->idAudio, kHandle);
    EXPECT_EQ(sound->idScene, kScene);
    EXPECT_FALSE(sound->playing);
    EXPECT_EQ(sound->userData, nullptr);
    EXPECT_TRUE(sound->isPersist());
    EXPECT_FALSE(sound->isLoaded());
    EXPECT_EQ(sound->getOnEndstream(), nullptr);
    // Asking for another handle directly fills only the variable passed in. The sound keeps 42,
    // which is also the handle TearDown expects to be freed.
    int handle = 0;
    test_support::setNextAudioHandle(77);
    EXPECT_TRUE(sound->onNew_AudioJniEngine(&handle));
    EXPECT_EQ(handle, 77);
    EXPECT_EQ(sound->idAudio, kHandle);
    EXPECT_EQ(newCalls(), CALLS{"onNewAudioJniEngine()"});
}

TEST_F(AudioSoundTest, EveryOperationGoesToTheHostWithTheHandleFirstAndGivesItsAnswer) {
    test_support::setAudioBoolAnswer(java_host::kOnIsPausedAudio.name, true);
    test_support::setAudioFloatAnswer(java_host::kOnGetVolumeAudio.name, 0.75f);
    test_support::setAudioFloatAnswer(java_host::kOnGetPanAudio.name, -0.5f);
    test_support::setAudioFloatAnswer(java_host::kOnGetPitchAudio.name, 1.25f);
    test_support::setAudioIntAnswer(java_host::kOnGetLengthAudio.name, 2048);
    // Each row pairs the exact call the host should record with the operation that causes it. The
    // float answers set above are exact in binary, so comparing them with == is sound.
    const struct {
        const char* call;
        std::function<bool()> run;  // true when the answer is the expected one
    } cases[] = {
        {"onSetVolumeAudioJniEngine(42, 0.5)", [&] { return sound->setVolume(0.5f); }},
        {"onSetPanAudioJniEngine(42, -1.0)", [&] { return sound->setPan(-1.0f); }},
        {"onSetPitchAudioJniEngine(42, 2.0)", [&] { return sound->setPitch(2.0f); }},
        {"onSetPositionAudioJniEngine(42, 1500)", [&] { return sound->setPosition(1500); }},
        {"onResetAudioJniEngine(42)", [&] { return sound->reset(); }},
        {"onIsPausedAudioJniEngine(42)", [&] { return sound->isPaused(); }},
        {"onGetVolumeAudioJniEngine(42)", [&] { return sound->getVolume() == 0.75f; }},
        {"onGetPanAudioJniEngine(42)", [&] { return sound->getPan() == -0.5f; }},
        {"onGetPitchAudioJniEngine(42)", [&] { return sound->getPitch() == 1.25f; }},
        {"onGetLengthAudioJniEngine(42)", [&] { return sound->getLength() == 2048; }},
        {"onStopAudioJniEngine(42)", [&] { return sound->stop(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_TRUE(c.run());
        // The whole list is compared, so an operation that asked the host twice, or asked
        // something else as well, would fail.
        EXPECT_EQ(newCalls(), CALLS{c.call});
    }
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(AudioSoundTest, ALoadPassesThePathAndFlagsAndKeepsTheBaseNameOnlyWhenTheHostHasTheFile) {
    // The general answer is no, and the answer for one path overrides it. The same sound can thus
    // fail first and succeed on a second try.
    test_support::setAudioBoolAnswer(java_host::kOnLoadAudio.name, false);
    test_support::setAudioBoolAnswerFor(java_host::kOnLoadAudio.name, "music/theme.ogg", true);

    // A failed load leaves the sound unloaded, which is what allows the next load to reach the
    // host.
    EXPECT_FALSE(sound->load("music/missing.ogg", true, false));
    EXPECT_FALSE(sound->isLoaded());
    EXPECT_EQ(newCalls(), CALLS{"onLoadAudioJniEngine(42, \"music/missing.ogg\", true, false)"});
    EXPECT_EQ(log.count("host could not load sound music/missing.ogg"), 1u);

    EXPECT_TRUE(sound->load("music/theme.ogg", false, true));
    // The host got the full path "music/theme.ogg", while the sound keeps only the part after the
    // folder.
    EXPECT_EQ(sound->fileName, "theme.ogg");
    EXPECT_TRUE(sound->isLoaded());
    EXPECT_EQ(newCalls(), CALLS{"onLoadAudioJniEngine(42, \"music/theme.ogg\", false, true)"});

    // Loaded already: the host is not asked again, whatever the name.
    EXPECT_TRUE(sound->load("music/other.ogg", true, true));
    EXPECT_EQ(sound->fileName, "theme.ogg");
    EXPECT_TRUE(newCalls().empty());
}

TEST_F(AudioSoundTest, ALoadWithoutAFileNameIsRefusedBeforeTheHost) {
    EXPECT_FALSE(sound->load(nullptr, true, true));
    EXPECT_FALSE(sound->isLoaded());
    EXPECT_TRUE(newCalls().empty());
    // An assertion that ends the test on failure, because front() below must not be called on an
    // empty log.
    ASSERT_EQ(log.count("no file name given to AUDIO::load"), 1u);
    EXPECT_EQ(log.lines().front().priority, log_util::LOG_PRIORITY_ERROR);
    EXPECT_EQ(log.lines().front().tag, "ERROR");
}

TEST_F(AudioSoundTest, PlayingIsSetByPlayAndCorrectedByTheHostsAnswer) {
    // The host refuses to play, yet the flag is set: the next query corrects it.
    EXPECT_FALSE(sound->play(true));
    EXPECT_TRUE(sound->playing);
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_FALSE(sound->playing);
    EXPECT_EQ(newCalls(), (CALLS{"onPlayAudioJniEngine(42, true)", "onIsPlayingAudioJniEngine(42)"}));

    // Not playing: neither query nor resume reaches the host.
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_FALSE(sound->resume());
    EXPECT_FALSE(sound->pause());
    EXPECT_TRUE(newCalls().empty());

    // From here the host agrees to play handle 42 and reports it as playing, so the same
    // operations now get past the flag and reach it.
    test_support::setAudioBoolAnswerFor(java_host::kOnPlayAudio.name, "42", true);
    test_support::setAudioBoolAnswerFor(java_host::kOnIsPlayingAudio.name, "42", true);
    EXPECT_TRUE(sound->play(false));
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_TRUE(sound->resume());
    EXPECT_TRUE(sound->stop());
    // Stopping clears the flag, so the query after it is answered without the host. That is why
    // the list below holds a single is-playing call although isPlaying() ran twice.
    EXPECT_FALSE(sound->playing);
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_EQ(newCalls(), (CALLS{"onPlayAudioJniEngine(42, false)", "onIsPlayingAudioJniEngine(42)",
                                 "onResumeAudioJniEngine(42)", "onStopAudioJniEngine(42)"}));
}

// The flag means "resume this later", not "audible now". The first pause finds the sound playing,
// pauses it and leaves the flag up. The second hears "not playing", sends no pause call and clears
// the flag, so resume has nothing to do. A sound paused by the game itself therefore stays paused
// when the whole game is paused and resumed.
TEST_F(AudioSoundTest, PausingTwiceClearsPlayingSoResumeLeavesTheSoundPaused) {
    test_support::setAudioBoolAnswerFor(java_host::kOnIsPlayingAudio.name, "42", true);
    // The result is ignored: no answer is set for playing, and the flag goes up even when the host
    // refuses.
    sound->play(true);
    EXPECT_TRUE(sound->pause());
    EXPECT_TRUE(sound->playing);
    // The host now has it paused, so it answers "not playing".
    test_support::setAudioBoolAnswerFor(java_host::kOnIsPlayingAudio.name, "42", false);
    EXPECT_FALSE(sound->pause());
    EXPECT_FALSE(sound->playing);
    EXPECT_FALSE(sound->resume());
    EXPECT_EQ(newCalls(), (CALLS{"onPlayAudioJniEngine(42, true)", "onIsPlayingAudioJniEngine(42)",
                                 "onPauseAudioJniEngine(42)", "onIsPlayingAudioJniEngine(42)"}));
}

}  // namespace
}  // namespace audio_test
