// Pause, resume and end-of-sound notices reach the installed audio manager
// with the running scene's id (0 without a scene), and nothing breaks
// without one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "spine-doubles.h"

namespace spine_test {
namespace {

using CALLS = std::vector<std::string>;

class DeviceAudio : public DEVICE_TEST {
protected:
    RECORDING_AUDIO audio;
};

TEST_F(DeviceAudio, PauseAndResumeCarryTheCurrentSceneIdOrZero) {
    device->setAudioManagerInterface(&audio);
    device->pauseGame();
    EXPECT_EQ(device->timeScale, 0);
    device->resumeGame();
    EXPECT_EQ(device->timeScale, 1);

    TEST_SCENE first, second;  // two scenes, so the id is not 0 by accident
    ASSERT_NE(second.getIdScene(), 0);
    device->currentScene = &second;
    device->pauseGame();
    device->resumeGame();
    device->currentScene = nullptr;

    const std::string id = std::to_string(second.getIdScene());
    EXPECT_EQ(audio.calls, (CALLS{"pauseAll(0)", "resumeAll(0)", "pauseAll(" + id + ")", "resumeAll(" + id + ")"}));
}

TEST_F(DeviceAudio, StreamStoppedIsForwardedWithTheSoundId) {
    device->setAudioManagerInterface(&audio);
    device->streamStopped(7);
    device->streamStopped(-1);
    EXPECT_EQ(audio.calls, (CALLS{"streamStopped(7)", "streamStopped(-1)"}));
}

TEST_F(DeviceAudio, RemovedManagerHearsNothingAndTheTimerStillPauses) {
    device->setAudioManagerInterface(&audio);
    device->setAudioManagerInterface(nullptr);
    EXPECT_EQ(device->audioManager, nullptr);
    device->pauseGame();
    EXPECT_EQ(device->timeScale, 0);
    device->resumeGame();
    device->streamStopped(3);
    EXPECT_TRUE(audio.calls.empty());
}

}  // namespace
}  // namespace spine_test
