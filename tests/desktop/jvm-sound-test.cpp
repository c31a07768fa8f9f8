// Sounds through the desktop host's JVM: the test game loads a WAV the test
// wrote through the engine's audio manager, which reaches the desktop's Java
// AudioManagerJniEngine through the bridge. Where there is no audio device
// (here) the sound is silent but keeps its time on the game's clock, so at
// a fixed frame rate its end-of-sound notice comes after exactly its length
// in frames, sent from the Java audio thread and handed to the game by the
// host on the main thread between frames. Also: the Java side ending the
// run, and --no-jvm keeping the run without Java.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "core_zeq/audio-manager.h"
#include "core_zeq/audio.h"
#include "core_zeq/device.h"
#include "jvm-test-files.h"
#include "run-fixture.h"

namespace {

using desktop_test::GAME_SCRIPT;
using desktop_test::HOST_RUN;

// 1/32 s is exact in binary, so the clock adds up to whole frames exactly.
constexpr int kFps = 32;
constexpr int kSoundFrames = 8;  // frames of game time the sound lasts
constexpr int kSoundSampleFrames = desktop_test::kWavSampleRate * kSoundFrames / kFps;
constexpr int kSoundMillis = 1000 * kSoundFrames / kFps;
constexpr int kPlayFrame = 3;
constexpr const char* kSoundFile = "beep.wav";

struct NOTICE {
    int afterFrame;  // the last frame the game ran before the notice
    bool onMainThread;
    bool stillPlaying;
};

// The end callback is a plain function: what it records lives here.
struct NOTICES {
    const desktop_test::GAME_RECORD* record = nullptr;
    std::thread::id mainThread;
    std::vector<NOTICE> seen;
} notices;

void onEnd(zeq::AUDIO* sound) {
    notices.seen.push_back(
        {notices.record->framesRun, std::this_thread::get_id() == notices.mainThread, sound->playing});
}

using SOUND_STEP = std::function<void(zeq::AUDIO*)>;

// The game loads the sound at kPlayFrame, runs `beforePlay` on it, plays
// it (once, or looping), and runs each later step in its frame.
struct SOUND_SCRIPT {
    SOUND_STEP beforePlay;
    bool loop = false;
    std::map<int, SOUND_STEP> later;
};

class JvmSoundTest : public desktop_test::HOST_RUN_TEST {
protected:
    static void SetUpTestSuite() {
        HOST_RUN_TEST::SetUpTestSuite();
        std::string error;
        ASSERT_TRUE(desktop_test::writeWav(assets() + "/" + kSoundFile, kSoundSampleFrames, error)) << error;
    }
    void SetUp() override {
        notices = NOTICES{};
        notices.record = &record;
        notices.mainThread = std::this_thread::get_id();
    }

    HOST_RUN run(const std::string& jvm, int frames, const SOUND_SCRIPT& sounds) {
        GAME_SCRIPT script;
        script.actionAtFrame[kPlayFrame] = [this, sounds] {
            sound = zeq::AUDIO_MANAGER::getInstance()->load(kSoundFile, false, false);
            ASSERT_NE(nullptr, sound);
            sound->setOnEndstream(onEnd);
            if (sounds.beforePlay) sounds.beforePlay(sound);
            sound->play(sounds.loop);
        };
        for (const auto& [frame, step] : sounds.later)
            script.actionAtFrame[frame] = [this, step] {
                if (sound != nullptr) step(sound);
            };
        return runGame({"--headless", "--size", "32x32", jvm, "--fixed-fps", std::to_string(kFps), "--frames",
                        std::to_string(frames)},
                       script);
    }

    zeq::AUDIO* sound = nullptr;
};

TEST_F(JvmSoundTest, ASoundEndsOnTheMainThreadAfterItsLengthInFrames) {
    int lengthMillis = -1;
    std::vector<bool> playingAt;
    SOUND_SCRIPT sounds;
    sounds.later[kPlayFrame + 1] = [&](zeq::AUDIO* a) { lengthMillis = a->getLength(); };
    // The frames just before and just after the sound's end.
    for (int frame : {kPlayFrame + kSoundFrames - 1, kPlayFrame + kSoundFrames})
        sounds.later[frame] = [&](zeq::AUDIO* a) { playingAt.push_back(a->isPlaying()); };
    const HOST_RUN result = run("--jvm", kPlayFrame + 2 * kSoundFrames, sounds);
    ASSERT_EQ(0, result.status) << result.err;
    EXPECT_EQ(std::string::npos, result.err.find("no JVM")) << result.err;

    EXPECT_EQ(kSoundMillis, lengthMillis);
    ASSERT_EQ(1u, notices.seen.size());
    // Played in frame P, the sound lasts until the time of frame P + length:
    // its notice comes after frame P + length - 1, before that frame.
    EXPECT_EQ(kPlayFrame + kSoundFrames - 1, notices.seen[0].afterFrame);
    EXPECT_TRUE(notices.seen[0].onMainThread);
    EXPECT_FALSE(notices.seen[0].stillPlaying);
    EXPECT_EQ((std::vector<bool>{true, false}), playingAt);
}

// What the Java class does with a sound's state, seen through when its notice comes.
struct STATE_CASE {
    const char* name;
    SOUND_SCRIPT sounds;
    int noticeAfterFrame;  // 0: no notice in the run
};

std::ostream& operator<<(std::ostream& out, const STATE_CASE& c) { return out << c.name; }

constexpr int kPauseFrames = 4;
constexpr int kPauseAt = kPlayFrame + 2;

const STATE_CASE kStateCases[] = {
    {"pitch two ends in half the frames", {[](zeq::AUDIO* a) { a->setPitch(2); }, false, {}},
     kPlayFrame + kSoundFrames / 2 - 1},
    {"starting half-way ends in half the frames",
     {[](zeq::AUDIO* a) { a->setPosition(kSoundMillis / 2); }, false, {}}, kPlayFrame + kSoundFrames / 2 - 1},
    {"paused for a while ends that much later",
     {{},
      false,
      {{kPauseAt, [](zeq::AUDIO* a) { a->pause(); }}, {kPauseAt + kPauseFrames, [](zeq::AUDIO* a) { a->resume(); }}}},
     kPlayFrame + kSoundFrames + kPauseFrames - 1},
    {"looping never ends", {{}, true, {}}, 0},
    {"stopped before its end sends nothing", {{}, false, {{kPauseAt, [](zeq::AUDIO* a) { a->stop(); }}}}, 0},
};

class JvmSoundStateTest : public JvmSoundTest, public ::testing::WithParamInterface<STATE_CASE> {};

TEST_P(JvmSoundStateTest, TheNoticeComesWhenTheSoundsStateSays) {
    const STATE_CASE& c = GetParam();
    bool playingAtTheEnd = false;
    SOUND_SCRIPT sounds = c.sounds;
    const int frames = kPlayFrame + 3 * kSoundFrames;
    sounds.later[frames] = [&](zeq::AUDIO* a) { playingAtTheEnd = a->isPlaying(); };
    const HOST_RUN result = run("--jvm", frames, sounds);
    ASSERT_EQ(0, result.status) << result.err;
    if (c.noticeAfterFrame == 0) {
        EXPECT_TRUE(notices.seen.empty()) << "first notice after frame " << notices.seen.front().afterFrame;
        EXPECT_EQ(c.sounds.loop, playingAtTheEnd);
        return;
    }
    ASSERT_EQ(1u, notices.seen.size());
    EXPECT_EQ(c.noticeAfterFrame, notices.seen[0].afterFrame);
    EXPECT_TRUE(notices.seen[0].onMainThread);
    EXPECT_FALSE(playingAtTheEnd);
}

INSTANTIATE_TEST_SUITE_P(Cases, JvmSoundStateTest, ::testing::ValuesIn(kStateCases));

TEST_F(JvmSoundTest, FilesTheJavaSideCannotPlayGiveNoSound) {
    const std::string notSound = assets() + "/text.wav";
    {
        std::ofstream out(notSound);
        out << "not a sound\n";
    }
    std::vector<const zeq::AUDIO*> loaded;
    GAME_SCRIPT script;
    script.actionAtFrame[1] = [&] {
        for (const char* name : {"missing.wav", "text.wav", "square.spt"})
            loaded.push_back(zeq::AUDIO_MANAGER::getInstance()->load(name, false, false));
        loaded.push_back(zeq::AUDIO_MANAGER::getInstance()->load(kSoundFile, false, false));
    };
    const HOST_RUN result = runGame({"--headless", "--size", "32x32", "--jvm", "--frames", "2"}, script);
    ASSERT_EQ(0, result.status) << result.err;
    ASSERT_EQ(4u, loaded.size());
    EXPECT_EQ(nullptr, loaded[0]);
    EXPECT_EQ(nullptr, loaded[1]);
    EXPECT_EQ(nullptr, loaded[2]);
    EXPECT_NE(nullptr, loaded[3]) << "the readable sound beside them loads";
}

// Volume, pan and pitch are kept within their documented ranges: a value
// past an end is held at it, and a sound starts at 1, 0 and 1.
TEST_F(JvmSoundTest, VolumePanAndPitchAreKeptWithinTheirRanges) {
    struct SETTING {
        bool (zeq::AUDIO::*set)(float);
        float (zeq::AUDIO::*get)();
        float initial, low, lowKept, high, highKept, inside;
    };
    const SETTING settings[] = {
        {&zeq::AUDIO::setVolume, &zeq::AUDIO::getVolume, 1, -0.5f, 0, 3, 1, 0.25f},
        {&zeq::AUDIO::setPan, &zeq::AUDIO::getPan, 0, -2, -1, 2, 1, -0.5f},
        {&zeq::AUDIO::setPitch, &zeq::AUDIO::getPitch, 1, 0.1f, 0.25f, 9, 4, 1.5f},
    };
    std::vector<std::vector<float>> seen;
    GAME_SCRIPT script;
    script.actionAtFrame[1] = [&] {
        zeq::AUDIO* a = zeq::AUDIO_MANAGER::getInstance()->load(kSoundFile, false, false);
        ASSERT_NE(nullptr, a);
        for (const SETTING& s : settings) {
            std::vector<float> values{(a->*s.get)()};
            for (float value : {s.low, s.high, s.inside}) {
                (a->*s.set)(value);
                values.push_back((a->*s.get)());
            }
            seen.push_back(values);
        }
    };
    const HOST_RUN result = runGame({"--headless", "--size", "32x32", "--jvm", "--frames", "2"}, script);
    ASSERT_EQ(0, result.status) << result.err;
    ASSERT_EQ(3u, seen.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        const SETTING& s = settings[i];
        EXPECT_EQ((std::vector<float>{s.initial, s.lowKept, s.highKept, s.inside}), seen[i]) << "setting " << i;
    }
}

// The run stops after the frame in which the engine asked Java to quit, as
// an activity does; without a JVM nobody hears the request. A later run in
// the same process (and JVM) starts with the activity running again.
TEST_F(JvmSoundTest, TheEngineAskingJavaToQuitEndsTheRunOnlyWithAJvm) {
    constexpr int kQuitFrame = 4;
    constexpr int kFrames = 9;
    for (const char* jvm : {"--jvm", "--no-jvm", "--jvm"}) {
        record = desktop_test::GAME_RECORD{};
        GAME_SCRIPT script;
        script.actionAtFrame[kQuitFrame] = [] { zeq::DEVICE::getInstance()->callQuitInJava(); };
        const HOST_RUN result =
            runGame({"--headless", "--size", "32x32", jvm, "--frames", std::to_string(kFrames)}, script);
        ASSERT_EQ(0, result.status) << jvm << ": " << result.err;
        const bool withJvm = std::string(jvm) == "--jvm";
        EXPECT_EQ(withJvm ? kQuitFrame : kFrames, record.framesRun) << jvm;
        EXPECT_NE(std::string::npos, result.out.find("frames " + std::to_string(withJvm ? kQuitFrame : kFrames) + ":"))
            << jvm << ": " << result.out;
    }
}

}  // namespace
