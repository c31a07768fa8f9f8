// The Java bridge of a host that runs no JVM (env null), and the parts of it
// that never reach Java. Nothing here starts the JVM.
#include "core_zeq/platform/common-jni.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "core_zeq/platform/java-host.h"
#include "core_zeq/platform/log-backend.h"
#include "support/log-capture.h"
#include "support/temp-dir.h"

namespace {

using util::COMMON_JNI;

class CommonJniWithoutJvmTest : public ::testing::Test {
protected:
    // The singleton outlives a test, so it is dropped before and after each one; otherwise a path,
    // ring index or environment set by one test would reach the next.
    void SetUp() override {
        COMMON_JNI::release();
        jni = COMMON_JNI::getInstance();
    }
    void TearDown() override { COMMON_JNI::release(); }

    COMMON_JNI* jni = nullptr;
    test_support::LOG_CAPTURE log;
};

// Each operation answers as if Java knew nothing: no log, no crash, no exit.
TEST_F(CommonJniWithoutJvmTest, EveryJavaServiceAnswersItsFailureValue) {
    ASSERT_EQ(jni->env, nullptr);
    char path[] = "levels/one.zeq";
    // Odd starting values rather than 0, so that the checks after the loop can tell whether the
    // failed image call wrote to them.
    int width = 7;
    int height = 9;
    const struct {
        const char* operation;
        // Pointers and ints share one result type here, which lets a single table hold -1, null
        // and the address of `path`.
        std::function<std::intptr_t()> call;
        std::intptr_t expected;
    } cases[] = {
        {"existFileOnAssets", [&] { return std::intptr_t{jni->existFileOnAssets("one.zeq")}; }, -1},
        {"copyFileFromAsset", [&] { return reinterpret_cast<std::intptr_t>(jni->copyFileFromAsset(path, "rb")); },
         reinterpret_cast<std::intptr_t>(path)},
        {"getImageDataFromDroid",
         [&] { return reinterpret_cast<std::intptr_t>(jni->getImageDataFromDroid("a.png", &width, &height)); }, 0},
        {"fopenAsset", [&] { return reinterpret_cast<std::intptr_t>(jni->fopenAsset("one.zeq", "rb")); }, 0},
        {"getClass",
         [&] { return reinterpret_cast<std::intptr_t>(jni->getClass(util::java_host::kClassFile)); }, 0},
        {"cacheJavaClasses",
         [&] { return reinterpret_cast<std::intptr_t>(jni->cacheJavaClasses("org/corezeq/host")); }, 0},
        {"addPathDroid", [&] { jni->addPathDroid("dir/"); return std::intptr_t{0}; }, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(c.call(), c.expected) << c.operation;

    EXPECT_EQ(width, 7);
    EXPECT_EQ(height, 9);
    for (jclass cached : {jni->classFile, jni->classDoCommands, jni->classKeyCode, jni->classInstanceActivity,
                          jni->classAudioManager})
        EXPECT_EQ(cached, nullptr);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(CommonJniWithoutJvmTest, AccessFileAnswersFromTheFileSystem) {
    test_support::TEMP_DIR dir;
    const std::string present = dir.write("present.zeq", "zeq");
    // SetUp has already made a singleton; without this release the check that access_file creates
    // one would prove nothing. `jni` must not be used after this line.
    COMMON_JNI::release();

    EXPECT_EQ(util::access_file(present.c_str(), 0), 0);
    EXPECT_NE(COMMON_JNI::instanceComunJni, nullptr) << "access_file creates the singleton";
    EXPECT_EQ(util::access_file(dir.file("absent.zeq").c_str(), 0), -1);
    // A directory counts as present too.
    EXPECT_EQ(util::access_file(dir.path().c_str(), 0), 0);
    EXPECT_EQ(util::access_file(nullptr, 0), -1);
}

TEST_F(CommonJniWithoutJvmTest, ExistFileOnAssetsKnowsTheInflatedFileWithoutJava) {
    EXPECT_EQ(jni->existFileOnAssets("decompressModel.tmp"), 0);
    EXPECT_EQ(jni->existFileOnAssets(nullptr), -1);
}

TEST_F(CommonJniWithoutJvmTest, CacheJavaClassesKeepsAtMost254CharactersOfThePackage) {
    // Both sides of the limit: 300 and 255 are cut to 254, while 254 and 16 come back whole, as
    // substr stops at the end of the text.
    for (size_t length : {300u, 255u, 254u, 16u}) {
        SCOPED_TRACE(length);
        std::string package(length, 'p');
        // Puts a changing letter at each tenth place ('a' at 0, 'b' at 10, 'a' again at 260), so
        // text copied from a wrong offset would not compare equal.
        for (size_t i = 0; i < length; i += 10) package[i] = static_cast<char>('a' + i / 10 % 26);
        jni->cacheJavaClasses(package.c_str());
        EXPECT_EQ(std::string(jni->packagePath), package.substr(0, 254));
    }
    // Null also clears the path left by the last pass of the loop.
    jni->cacheJavaClasses(nullptr);
    EXPECT_STREQ(jni->packagePath, "");
}

TEST_F(CommonJniWithoutJvmTest, TheStringRingReusesItsFirstSlotOnTheEleventhCall) {
    const char* returned[COMMON_JNI::kSafeStringSlots];
    std::string texts[COMMON_JNI::kSafeStringSlots];
    for (int i = 0; i < COMMON_JNI::kSafeStringSlots; ++i) {
        texts[i] = "slot text " + std::to_string(i);
        returned[i] = jni->get_safe_string_utf(texts[i].c_str());
    }
    // Every pointer handed out is still good nine conversions later.
    for (int i = 0; i < COMMON_JNI::kSafeStringSlots; ++i) {
        EXPECT_STREQ(returned[i], texts[i].c_str());
        EXPECT_NE(returned[i], texts[i].c_str()) << "a copy, not the caller's text";
    }
    // One call per slot has brought the index round to the start, so the next call overwrites slot
    // 0 and leaves slot 1 as it was.
    EXPECT_EQ(jni->indexSafeString, 0);

    const char* eleventh = jni->get_safe_string_utf("eleventh");
    EXPECT_EQ(eleventh, jni->lsSafeString[0].c_str());
    EXPECT_STREQ(jni->lsSafeString[0].c_str(), "eleventh");
    EXPECT_EQ(jni->lsSafeString[1], texts[1]);
    EXPECT_EQ(jni->indexSafeString, 1);

    EXPECT_STREQ(jni->get_safe_string_utf(nullptr), "");
}

TEST_F(CommonJniWithoutJvmTest, GetStrToDeleteKeepsItsOwnCopy) {
    char text[] = "level.zeq";
    const char* kept = jni->getStrToDelete(text);
    // The replacement is as long as the original, nine characters, so it fits the array; a kept
    // pointer to `text` would now show it.
    std::strcpy(text, "changed!!");
    EXPECT_EQ(kept, jni->strToDelete.c_str());
    EXPECT_STREQ(kept, "level.zeq");
    EXPECT_STREQ(jni->getStrToDelete(nullptr), "");
}

TEST_F(CommonJniWithoutJvmTest, FailureHelpersOfFileOpening) {
    // Unlike onFailExistFile below, this one reports nothing but its return value.
    EXPECT_EQ(jni->onFailOpenFile(10, "src/a.cpp", "cannot open a"), 0);
    EXPECT_TRUE(log.lines().empty());

    // The percent sign has to come out unchanged, which shows the message is not read as a format,
    // and the path is reduced to its file name.
    EXPECT_EQ(jni->onFailExistFile(42, "src/files/loader.cpp", "no level 100%"), -1);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].priority, log_util::LOG_PRIORITY_ERROR);
    EXPECT_EQ(log.lines()[0].tag, "ERROR");
    EXPECT_EQ(log.lines()[0].text, "File[loader.cpp] line[42]\nno level 100%\n");
}

}  // namespace
