// What every sound test starts from: the real JVM with the recording host
// classes of tests/java, a game whose scenes exist while a test says so, and
// the engine's bridge holding the JVM's environment and those classes.
// Destroying the game quits the engine, which releases the audio manager.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core_zeq/audio-manager.h"
#include "core_zeq/audio.h"
#include "core_zeq/core-manager.h"
#include "core_zeq/device.h"
#include "core_zeq/platform/common-jni.h"
#include "core_zeq/platform/java-host.h"
#include "core_zeq/platform/log-backend.h"
#include "support/idle-engine.h"
#include "support/jvm-fixture.h"
#include "support/log-capture.h"

namespace audio_test {

namespace java_host = util::java_host;
using CALLS = std::vector<std::string>;

constexpr const char* kBrokenPackage = "org/corezeq/host/broken";

// A game whose host reports as existing exactly the scenes in `existing`.
class AUDIO_GAME : public zeq::CORE_MANAGER {
public:
    std::set<int> existing;
    bool existScene(int idScene) override { return existing.count(idScene) > 0; }
};

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        env = test_support::jvmEnv();
        test_support::resetJavaHost();
        game = std::make_unique<AUDIO_GAME>();
        jni = util::COMMON_JNI::getInstance();
        jni->env = env;
        jni->cacheJavaClasses(test_support::kHostPackage);
        // Loads succeed unless a test says otherwise.
        test_support::setAudioBoolAnswer(java_host::kOnLoadAudio.name, true);
        log.clear();
    }

    void TearDown() override {
        game.reset();
        EXPECT_EQ(zeq::AUDIO_MANAGER::instance, nullptr);
        EXPECT_FALSE(env->ExceptionCheck()) << "a Java exception was left pending";
        env->ExceptionClear();
    }

    zeq::DEVICE* device() const { return zeq::DEVICE::instanceDevice; }
    zeq::AUDIO_MANAGER* manager() const { return zeq::AUDIO_MANAGER::getInstance(); }

    // Makes `scene` current, as the main loop does when it switches scenes.
    void enter(zeq::SCENE& scene) { game->setScene(&scene); }

    // The audio step of one frame of the main loop.
    void frame() { game->updateAudio(); }

    // Uses the host class `name` of the broken variants instead of the recording one.
    void useBrokenHost(const char* name) {
        jni->classAudioManager = test_support::findClass(std::string(kBrokenPackage) + "/" + name);
        ASSERT_NE(jni->classAudioManager, nullptr);
    }

    // Host calls since the last look.
    CALLS newCalls() {
        const CALLS all = test_support::recordedCalls();
        CALLS fresh(all.begin() + static_cast<long>(std::min(seenCalls, all.size())), all.end());
        seenCalls = all.size();
        return fresh;
    }

    JNIEnv* env = nullptr;
    util::COMMON_JNI* jni = nullptr;
    std::unique_ptr<AUDIO_GAME> game;
    test_support::LOG_CAPTURE log;
    size_t seenCalls = 0;
};

using SOUNDS = std::vector<zeq::AUDIO*>;

}  // namespace audio_test
