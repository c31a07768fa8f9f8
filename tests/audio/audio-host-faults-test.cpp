// Hosts that lack the sound methods, throw from them, or are not there at
// all: every operation logs what it missed, where, and answers its failure
// value; nothing crashes and no Java exception is left pending. An error
// text prints once per process, so each text is asserted by one test only.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "audio-fixture.h"

namespace audio_test {
namespace {

// What a missing method logs, up to the source line.
std::string missingMessage(const char* method) {
    // The text stops at the opening bracket because a file path and a line number follow it there.
    // For "onStopAudioJniEngine" the result is "method not found: onStopAudioJniEngine \nFile:[",
    // so the whole method name has to match.
    return std::string("method not found: ") + method + " \nFile:[";
}

// Checks the one line holding the fragment for error priority, the ERROR tag and its origin in
// audio.cpp. The line number itself is left out of the comparison, so moving code within that
// source does not break the tests.
void expectLoggedFromTheSoundSource(const test_support::LOG_CAPTURE& log, const std::string& fragment) {
    const test_support::LOGGED_LINE* line = log.onlyLine(fragment);
    // Without a line there is nothing to inspect, and the checks below would dereference null.
    if (line == nullptr) return;
    EXPECT_EQ(line->priority, log_util::LOG_PRIORITY_ERROR);
    EXPECT_EQ(line->tag, "ERROR");
    EXPECT_NE(line->text.find("audio.cpp] line:["), std::string::npos) << line->text;
}

using AudioHostFaultsTest = AudioTest;

// One row of a table of operations. The method name serves as the trace label and as part of the
// expected log text. The functions capture the test's sound by reference, so the sound must
// outlive the table, and what one row does to its state is seen by the next.
struct OPERATION {
    const char* method;            // the host method the operation misses
    std::function<bool()> failed;  // runs it; true when it gave its failure value
};

TEST_F(AudioHostFaultsTest, EveryOperationOnAHostWithoutItsMethodLogsItAndFails) {
    // The key-code class has none of the sound methods.
    jni->classAudioManager =
        test_support::findClass(std::string(test_support::kHostPackage) + "/" + java_host::kClassKeyCode);
    zeq::AUDIO sound(1);
    EXPECT_EQ(sound.idAudio, -1);
    expectLoggedFromTheSoundSource(log, missingMessage(java_host::kOnNewAudio.name));
    // A value no failure path would produce: it must still be 9 afterwards, which shows that a
    // failed call leaves the out-parameter untouched.
    int handle = 9;
    EXPECT_FALSE(sound.onNew_AudioJniEngine(&handle));
    EXPECT_EQ(handle, 9);

    // All rows run on the same sound. Those for resume, isPlaying and pause set the playing flag
    // first, because with the flag down these operations return false without asking the host, and
    // the missing method would never be noticed.
    const OPERATION operations[] = {
        {java_host::kOnLoadAudio.name, [&] { return !sound.load("a.wav", true, true) && !sound.isLoaded(); }},
        {java_host::kOnPlayAudio.name, [&] { return !sound.play(true) && !sound.playing; }},
        {java_host::kOnResumeAudio.name, [&] { sound.playing = true; return !sound.resume(); }},
        {java_host::kOnIsPlayingAudio.name, [&] { sound.playing = true; return !sound.isPlaying() && !sound.playing; }},
        // Pausing asks the same method first, and reports it from its own line.
        {java_host::kOnIsPlayingAudio.name, [&] { sound.playing = true; return !sound.pause() && !sound.playing; }},
        {java_host::kOnStopAudio.name, [&] { sound.playing = true; return !sound.stop() && !sound.playing; }},
        {java_host::kOnResetAudio.name, [&] { return !sound.reset(); }},
        {java_host::kOnIsPausedAudio.name, [&] { return !sound.isPaused(); }},
        {java_host::kOnSetVolumeAudio.name, [&] { return !sound.setVolume(1); }},
        {java_host::kOnSetPanAudio.name, [&] { return !sound.setPan(1); }},
        {java_host::kOnSetPitchAudio.name, [&] { return !sound.setPitch(1); }},
        {java_host::kOnGetVolumeAudio.name, [&] { return sound.getVolume() == 0; }},
        {java_host::kOnGetPanAudio.name, [&] { return sound.getPan() == 0; }},
        {java_host::kOnGetPitchAudio.name, [&] { return sound.getPitch() == 0; }},
        {java_host::kOnGetLengthAudio.name, [&] { return sound.getLength() == 0; }},
        {java_host::kOnSetPositionAudio.name, [&] { return !sound.setPosition(10); }},
    };
    for (const auto& operation : operations) {
        SCOPED_TRACE(operation.method);
        // The log is emptied per row so that the count of one below covers this operation alone.
        // It also keeps the two rows that miss the same is-playing method from finding each
        // other's line.
        log.clear();
        EXPECT_TRUE(operation.failed());
        expectLoggedFromTheSoundSource(log, missingMessage(operation.method));
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_FALSE(env->ExceptionCheck());
    }
    log.clear();
}

// Pausing takes two host calls: first whether the sound plays, then the pause itself. This host
// answers the first and lacks the second, so the failure falls between them and the flag must keep
// the host's last answer.
TEST_F(AudioHostFaultsTest, PausingOnAHostWithoutThePauseMethodLogsItAndKeepsPlaying) {
    useBrokenHost("AudioManagerWithoutPause");
    zeq::AUDIO sound(1);
    // A real handle instead of -1 shows that creation works on this host, so the failure below
    // comes from pausing alone.
    EXPECT_EQ(sound.idAudio, 5);
    sound.playing = true;
    EXPECT_FALSE(sound.pause());
    // The host said it plays, and nothing paused it.
    EXPECT_TRUE(sound.playing);
    expectLoggedFromTheSoundSource(log, missingMessage(java_host::kOnPauseAudio.name));
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(AudioHostFaultsTest, ASoundWhoseHostCannotFreeItGoesSilently) {
    useBrokenHost("AudioManagerWithoutPause");
    { zeq::AUDIO sound(1); }
    // The block above has already ended the sound's life, so its destructor has run by the time
    // the log is read.
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(env->ExceptionCheck());
}

TEST_F(AudioHostFaultsTest, AHostThatThrowsIsReportedAndItsAnswerIsTheFailureValue) {
    useBrokenHost("ThrowingAudioManager");
    // The constructor already meets the first exception. Its log line is checked last, after the
    // table, to show that the later failures neither removed nor repeated it.
    zeq::AUDIO sound(1);
    EXPECT_EQ(sound.idAudio, -1);
    const OPERATION operations[] = {
        {java_host::kOnLoadAudio.name, [&] { return !sound.load("a.wav", false, false) && !sound.isLoaded(); }},
        {java_host::kOnPlayAudio.name, [&] { return !sound.play(true) && !sound.playing; }},
        {java_host::kOnIsPlayingAudio.name, [&] { sound.playing = true; return !sound.isPlaying() && !sound.playing; }},
        {java_host::kOnStopAudio.name, [&] { return !sound.stop(); }},
        {java_host::kOnGetVolumeAudio.name, [&] { return sound.getVolume() == 0; }},
        {java_host::kOnGetLengthAudio.name, [&] { return sound.getLength() == 0; }},
    };
    for (const auto& operation : operations) {
        SCOPED_TRACE(operation.method);
        EXPECT_TRUE(operation.failed());
        // Checked before the next row runs, since most JNI calls are not allowed while an
        // exception is pending.
        EXPECT_FALSE(env->ExceptionCheck());
        // The log is not cleared between rows here, so each fragment must pick out its own line.
        // The space after the method name ends the match at the full name.
        expectLoggedFromTheSoundSource(log, std::string("exception cleared, thrown by ") + operation.method + " ");
    }
    expectLoggedFromTheSoundSource(log, "exception cleared, thrown by onNewAudioJniEngine ");
}

TEST_F(AudioHostFaultsTest, WithoutAJvmOrWithoutTheBridgeEverySoundCallFailsQuietlyForTheEngine) {
    // The order of the rows matters. The second puts the environment back so that only the class
    // is missing, and the release comes last because the rows before it write through the bridge.
    const struct {
        const char* host;
        std::function<void()> prepare;
    } hosts[] = {
        {"bridge without environment", [&] { jni->env = nullptr; }},
        {"classes never cached", [&] { jni->env = env; jni->classAudioManager = nullptr; }},
        {"no bridge at all", [&] { util::COMMON_JNI::release(); }},
    };
    for (const auto& host : hosts) {
        SCOPED_TRACE(host.host);
        host.prepare();
        // Created after the preparation, so the constructor itself runs against the broken host
        // and has to settle for handle -1.
        zeq::AUDIO sound(2);
        EXPECT_EQ(sound.idAudio, -1);
        EXPECT_FALSE(sound.load("a.wav", true, false));
        EXPECT_FALSE(sound.play(true));
        EXPECT_EQ(sound.getLength(), 0);
        // The manager must not hand out or keep a sound that could not be loaded, so the list
        // stays empty too.
        EXPECT_EQ(zeq::AUDIO_MANAGER::getInstance()->load("b.wav", true, false), nullptr);
        EXPECT_TRUE(manager()->lsAudio.empty());
    }
    EXPECT_TRUE(test_support::recordedCalls().empty());
    // Still null after the last round: none of the sound calls brought a new bridge into being.
    EXPECT_EQ(util::COMMON_JNI::instanceComunJni, nullptr);
}

// Reads the static int field `name` of the broken host class `owner`.
int brokenHostCounter(const char* owner, const char* name) {
    // "I" is the JNI signature of an int. If the field does not exist, the lookup gives null, and
    // -1 is returned instead of reading through it.
    JNIEnv* env = test_support::jvmEnv();
    jclass host = test_support::findClass(std::string(kBrokenPackage) + "/" + owner);
    jfieldID field = env->GetStaticFieldID(host, name, "I");
    EXPECT_NE(field, nullptr);
    return field ? env->GetStaticIntField(host, field) : -1;
}

// Puts one sound in each of the manager's lists, in use and waiting, then releases the manager.
// Both must be freed although stopping them fails, so neither pointer may be used after the
// release.
TEST_F(AudioHostFaultsTest, ReleasingTheManagerDeletesEverySoundEvenWhenTheHostCannotStopThem) {
    useBrokenHost("AudioManagerWithoutStop");
    test_support::IDLE_SCENE scene;
    enter(scene);
    zeq::AUDIO* kept = manager()->load("a.wav", false, false);
    zeq::AUDIO* given = manager()->load("b.wav", false, false);
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(given, nullptr);
    // Sounds start out persistent, and giving up a persistent one only stops it. Without this line
    // the second sound would never reach the waiting list.
    manager()->setPersist(given, false);
    zeq::AUDIO_MANAGER::destroy(given);
    ASSERT_EQ(manager()->lsAudioToDestroy, SOUNDS{given});
    // The counter is a static field and keeps its value as long as the class stays loaded, so only
    // the difference counts: from 3 before, for instance, it must reach 5.
    const int freedBefore = brokenHostCounter("AudioManagerWithoutStop", "destroyed");

    zeq::releaseAudioManager();
    EXPECT_EQ(zeq::AUDIO_MANAGER::instance, nullptr);
    EXPECT_EQ(brokenHostCounter("AudioManagerWithoutStop", "destroyed") - freedBefore, 2);
    EXPECT_FALSE(env->ExceptionCheck());
}

}  // namespace
}  // namespace audio_test
