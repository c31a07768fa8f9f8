// A run that asks for a JVM where libjvm cannot be loaded: one warning line
// says why, and the run goes on as without a JVM, the engine finding its
// files on the file system (the test game's square still draws).
#include <gtest/gtest.h>
#include <jni.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "run-fixture.h"

namespace {

constexpr unsigned kSide = 64;
constexpr const char* kNoLibjvm = "/no/such/folder/libjvm.so";

class JvmFallbackTest : public desktop_test::HOST_RUN_TEST {};

TEST_F(JvmFallbackTest, NoLibjvmGivesOneWarningAndTheRunWithoutJava) {
    // The host starts its JVM once per process and keeps it: a process that
    // has one already (other tests run before this one) cannot show this.
    JavaVM* vm = nullptr;
    jsize running = 0;
    if (JNI_GetCreatedJavaVMs(&vm, 1, &running) == JNI_OK && running > 0)
        GTEST_SKIP() << "a JVM already runs in this process";
    setenv("CORE_ZEQ_LIBJVM", kNoLibjvm, 1);
    const desktop_test::HOST_RUN result = runGame({"--headless", "--size", desktop_test::sizeText(kSide, kSide),
                                                   "--jvm", "--frames", "3", "--capture", shots});
    unsetenv("CORE_ZEQ_LIBJVM");
    ASSERT_EQ(0, result.status) << result.err;
    const std::vector<std::string> lines = desktop_test::linesOf(result.err);
    ASSERT_EQ(1u, lines.size()) << result.err;
    EXPECT_EQ(std::string(desktop_test::kGameName) + ": no JVM (cannot load libjvm (tried " + kNoLibjvm +
                  ")); files from the file system, no sound",
              lines[0]);
    const desktop_test::CAPTURE shot = desktop_test::readCapture(captureFile(3), kSide, kSide);
    EXPECT_TRUE(desktop_test::isColour(shot.centre(), desktop_test::kSquareRgb));
}

}  // namespace
