// The stand-in host classes of tests/java: they must offer every member the
// engine looks up, with its exact signature, and answer from the tables.
#include "core_zeq/platform/java-host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/jvm-fixture.h"

namespace {

namespace java_host = util::java_host;
using CALLS = std::vector<std::string>;

// The class constants carry no package, so it is put in front here, with the slash JNI uses
// between the parts of a class name.
std::string hostClass(const char* name) { return std::string(test_support::kHostPackage) + "/" + name; }

// COMMON_JNI is not used here: members are looked up and called directly through the environment,
// so a failure points to the host classes or the constants, not to the engine's caching.
class JavaHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        env = test_support::jvmEnv();
        test_support::resetJavaHost();
    }

    jmethodID staticMethod(jclass owner, const java_host::MEMBER& member) {
        jmethodID method = env->GetStaticMethodID(owner, member.name, member.signature);
        // A failed lookup returns null and leaves a Java exception pending, which would make the
        // next JNI calls invalid. It is cleared here, so null is the only sign of failure, and the
        // callers below pass the id on without checking it.
        if (env->ExceptionCheck()) env->ExceptionClear();
        return method;
    }

    JNIEnv* env = nullptr;
};

TEST_F(JavaHostTest, EveryMemberTheEngineUsesExistsWithItsSignature) {
    // JNI looks up methods and fields through separate functions, so each row says which kind it
    // is. A row with the wrong kind fails even if the name and signature are right.
    enum KIND { METHOD, FIELD };
    const struct {
        const char* owner;
        java_host::MEMBER member;
        KIND kind;
    } members[] = {
        {java_host::kClassFile, java_host::kAddPath, METHOD},
        {java_host::kClassFile, java_host::kExistFileOnAssets, METHOD},
        {java_host::kClassFile, java_host::kCopyFileFromAsset, METHOD},
        {java_host::kClassFile, java_host::kGetBytesImage, METHOD},
        {java_host::kClassFile, java_host::kWidthImage, FIELD},
        {java_host::kClassFile, java_host::kHeightImage, FIELD},
        {java_host::kClassFile, java_host::kOpenFD, METHOD},
        {java_host::kClassFile, java_host::kOffset, FIELD},
        {java_host::kClassFile, java_host::kLen, FIELD},
        {java_host::kClassInstanceActivity, java_host::kRun, FIELD},
        {java_host::kClassAudioManager, java_host::kOnNewAudio, METHOD},
        {java_host::kClassAudioManager, java_host::kOnLoadAudio, METHOD},
        {java_host::kClassAudioManager, java_host::kOnPlayAudio, METHOD},
        {java_host::kClassAudioManager, java_host::kOnPauseAudio, METHOD},
        {java_host::kClassAudioManager, java_host::kOnResumeAudio, METHOD},
        {java_host::kClassAudioManager, java_host::kOnStopAudio, METHOD},
        {java_host::kClassAudioManager, java_host::kOnResetAudio, METHOD},
        {java_host::kClassAudioManager, java_host::kOnDestroyAudio, METHOD},
        {java_host::kClassAudioManager, java_host::kOnIsPlayingAudio, METHOD},
        {java_host::kClassAudioManager, java_host::kOnIsPausedAudio, METHOD},
        {java_host::kClassAudioManager, java_host::kOnSetVolumeAudio, METHOD},
        {java_host::kClassAudioManager, java_host::kOnSetPanAudio, METHOD},
        {java_host::kClassAudioManager, java_host::kOnSetPitchAudio, METHOD},
        {java_host::kClassAudioManager, java_host::kOnGetVolumeAudio, METHOD},
        {java_host::kClassAudioManager, java_host::kOnGetPanAudio, METHOD},
        {java_host::kClassAudioManager, java_host::kOnGetPitchAudio, METHOD},
        {java_host::kClassAudioManager, java_host::kOnGetLengthAudio, METHOD},
        {java_host::kClassAudioManager, java_host::kOnSetPositionAudio, METHOD},
    };
    for (const auto& entry : members) {
        // Names the row in failure messages. A missing member only fails its own row and the loop
        // goes on, so one run lists all missing members of the classes it finds.
        SCOPED_TRACE(std::string(entry.owner) + "." + entry.member.name + " " + entry.member.signature);
        jclass owner = test_support::findClass(hostClass(entry.owner));
        // This has to stop the test, because the lookups below need a valid class.
        ASSERT_NE(owner, nullptr);
        const bool found = entry.kind == METHOD
                               ? env->GetStaticMethodID(owner, entry.member.name, entry.member.signature) != nullptr
                               : env->GetStaticFieldID(owner, entry.member.name, entry.member.signature) != nullptr;
        EXPECT_TRUE(found);
        // A missing member leaves an exception behind, which must be gone before the next row is
        // looked up.
        if (env->ExceptionCheck()) env->ExceptionClear();
    }
}

TEST_F(JavaHostTest, AudioAnswersComeFromTheTablesAndEveryCallIsRecorded) {
    jclass audio = test_support::findClass(hostClass(java_host::kClassAudioManager));
    ASSERT_NE(audio, nullptr);
    // Sets where numbering starts: the first new audio gets 7 and the second 8, with no further
    // setting in between.
    test_support::setNextAudioHandle(7);
    // Answers are stored under the method's name, not under a handle: the length set here is later
    // returned for handle 8, the volume for handle 7.
    test_support::setAudioBoolAnswer(java_host::kOnPlayAudio.name, true);
    test_support::setAudioFloatAnswer(java_host::kOnGetVolumeAudio.name, 0.25f);
    test_support::setAudioIntAnswer(java_host::kOnGetLengthAudio.name, 1200);

    EXPECT_EQ(env->CallStaticIntMethod(audio, staticMethod(audio, java_host::kOnNewAudio)), 7);
    EXPECT_EQ(env->CallStaticIntMethod(audio, staticMethod(audio, java_host::kOnNewAudio)), 8);
    EXPECT_TRUE(env->CallStaticBooleanMethod(audio, staticMethod(audio, java_host::kOnPlayAudio), 7, JNI_TRUE));
    // No answer was set for this method, so it gives the default, false.
    EXPECT_FALSE(env->CallStaticBooleanMethod(audio, staticMethod(audio, java_host::kOnIsPausedAudio), 7));
    EXPECT_FLOAT_EQ(env->CallStaticFloatMethod(audio, staticMethod(audio, java_host::kOnGetVolumeAudio), 7), 0.25f);
    EXPECT_EQ(env->CallStaticIntMethod(audio, staticMethod(audio, java_host::kOnGetLengthAudio), 8), 1200);
    // The literal is a double, which is what a float parameter needs here: C++ promotes floats to
    // double in variadic calls, and JNI reads them back that way.
    env->CallStaticVoidMethod(audio, staticMethod(audio, java_host::kOnSetPanAudio), 8, 0.5);
    // Checked before the records are compared, so that a Java exception is reported as such and
    // not as a puzzling difference between two lists.
    ASSERT_FALSE(env->ExceptionCheck());

    // The names are written out instead of being taken from the constants, so a changed constant
    // is noticed. Arguments are recorded as Java sees them: JNI_TRUE becomes "true", and a call
    // without arguments keeps its empty brackets.
    EXPECT_EQ(test_support::recordedCalls(),
              (CALLS{"onNewAudioJniEngine()", "onNewAudioJniEngine()", "onPlayAudioJniEngine(7, true)",
                     "onIsPausedAudioJniEngine(7)", "onGetVolumeAudioJniEngine(7)", "onGetLengthAudioJniEngine(8)",
                     "onSetPanAudioJniEngine(8, 0.5)"}));
}

TEST_F(JavaHostTest, ResetEmptiesTablesAndRecordsAndLetsTheActivityRunAgain) {
    jclass file = test_support::findClass(hostClass(java_host::kClassFile));
    jclass activity = test_support::findClass(hostClass(java_host::kClassInstanceActivity));
    ASSERT_NE(file, nullptr);
    ASSERT_NE(activity, nullptr);
    jmethodID exists = staticMethod(file, java_host::kExistFileOnAssets);
    jstring name = env->NewStringUTF("a.zeq");
    test_support::setAssetPresent("a.zeq");
    // Besides proving that the name is present, this call leaves a record, without which the empty
    // list after the reset would prove nothing.
    EXPECT_TRUE(env->CallStaticBooleanMethod(file, exists, name));
    jfieldID run = env->GetStaticFieldID(activity, java_host::kRun.name, java_host::kRun.signature);
    // Lowers the flag directly, so that the true expected after the reset can only come from the
    // reset itself.
    env->SetStaticBooleanField(activity, run, JNI_FALSE);
    EXPECT_FALSE(test_support::activityRunning());

    test_support::resetJavaHost();
    // Must come before the presence question below, which adds a record of its own.
    EXPECT_TRUE(test_support::recordedCalls().empty());
    EXPECT_TRUE(test_support::activityRunning());
    EXPECT_FALSE(env->CallStaticBooleanMethod(file, exists, name));
    // The name is used on both sides of the reset, so it is released only here. This native code
    // does not return to Java, which would otherwise free local references.
    env->DeleteLocalRef(name);
}

}  // namespace
