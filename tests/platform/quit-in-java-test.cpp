// Asking the Java activity to stop, over the real JVM.
#include <gtest/gtest.h>

#include "core_zeq/device.h"
#include "core_zeq/platform/common-jni.h"
#include "support/jvm-fixture.h"

namespace {

class QuitInJavaTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::resetJavaHost();
        device = zeq::DEVICE::getInstance();
    }
    // Ends the device after each test, so the next one starts with no environment and no cached
    // classes, as the second test needs.
    void TearDown() override { zeq::DEVICE::quit(); }
    zeq::DEVICE* device = nullptr;
};

TEST_F(QuitInJavaTest, ClearsTheActivitysRunFlag) {
    util::COMMON_JNI* jni = device->commonJni;
    jni->env = test_support::jvmEnv();
    jni->cacheJavaClasses(test_support::kHostPackage);
    // The flag has to be raised beforehand, or finding it lowered afterwards would prove nothing.
    ASSERT_TRUE(test_support::activityRunning());
    device->callQuitInJava();
    EXPECT_FALSE(test_support::activityRunning());
    EXPECT_FALSE(jni->env->ExceptionCheck());
}

TEST_F(QuitInJavaTest, DoesNothingWithoutAJvmOrItsClasses) {
    device->callQuitInJava();  // no environment at all
    device->commonJni->env = test_support::jvmEnv();
    // An environment alone is not enough: without the cached classes the call must leave the flag
    // raised and no exception pending.
    device->callQuitInJava();  // classes never cached
    EXPECT_TRUE(test_support::activityRunning());
    EXPECT_FALSE(device->commonJni->env->ExceptionCheck());
}

}  // namespace
