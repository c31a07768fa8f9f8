// The Java bridge over a real JVM and the stand-in host classes of tests/java.
// An error text prints once per process, so each one is asserted by a single
// test; the suite passes run test by test (as ctest does) or all in one process.
#include "core_zeq/platform/common-jni.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core_zeq/platform/java-host.h"
#include "core_zeq/platform/log-backend.h"
#include "support/emulator.h"
#include "support/jvm-fixture.h"
#include "support/log-capture.h"
#include "support/temp-dir.h"

namespace {

using test_support::kHostPackage;
using test_support::recordedCalls;
using util::COMMON_JNI;
namespace java_host = util::java_host;
using CALLS = std::vector<std::string>;

constexpr const char* kBrokenPackage = "org/corezeq/host/broken";
constexpr const char* kCompatibilityFile = "compatibility.temp";

std::string classPath(const char* package, const char* name) { return std::string(package) + "/" + name; }

void expectErrorLogged(const test_support::LOG_CAPTURE& log, const std::string& message) {
    const test_support::LOGGED_LINE* line = log.onlyLine(message);
    if (line == nullptr) return;
    EXPECT_EQ(line->priority, log_util::LOG_PRIORITY_ERROR);
    EXPECT_EQ(line->tag, "ERROR");
}

class CommonJniTest : public ::testing::Test {
protected:
    // The order matters: the bridge needs the environment before it can find classes, and caching
    // them logs a line per class, so the log is cleared last and each test starts with an empty
    // one.
    void SetUp() override {
        env = test_support::jvmEnv();
        test_support::resetJavaHost();
        freshBridge();
        jni->cacheJavaClasses(kHostPackage);
        log.clear();
    }

    void TearDown() override {
        // A pending exception would upset the JNI calls that follow, so it is counted as a failure
        // here and then cleared for the next test.
        EXPECT_FALSE(env->ExceptionCheck()) << "a Java exception was left pending";
        env->ExceptionClear();
        COMMON_JNI::release();
    }

    // A new singleton holding the test's environment, no class cached yet.
    void freshBridge() {
        COMMON_JNI::release();
        jni = COMMON_JNI::getInstance();
        // A new singleton starts with a null env and would answer as if there were no JVM.
        jni->env = env;
    }

    JNIEnv* env = nullptr;
    COMMON_JNI* jni = nullptr;
    test_support::LOG_CAPTURE log;
};

TEST_F(CommonJniTest, CacheJavaClassesKeepsGlobalReferencesToTheFiveHostClasses) {
    // SetUp has cached the classes already; starting over makes the five lines counted at the end
    // belong to the call below.
    freshBridge();
    log.clear();
    const jclass last = jni->cacheJavaClasses(kHostPackage);

    EXPECT_STREQ(jni->packagePath, kHostPackage);
    EXPECT_EQ(last, jni->classAudioManager);
    const struct {
        jclass cached;
        const char* name;
    } classes[] = {
        {jni->classFile, java_host::kClassFile},
        {jni->classDoCommands, java_host::kClassDoCommands},
        {jni->classKeyCode, java_host::kClassKeyCode},
        {jni->classInstanceActivity, java_host::kClassInstanceActivity},
        {jni->classAudioManager, java_host::kClassAudioManager},
    };
    for (const auto& entry : classes) {
        SCOPED_TRACE(entry.name);
        const std::string path = classPath(kHostPackage, entry.name);
        ASSERT_NE(entry.cached, nullptr);
        // Global references stay good after the JNI frame that found the class, which a local one
        // does not. Two references to one class can have different values, hence IsSameObject
        // instead of ==.
        EXPECT_EQ(env->GetObjectRefType(entry.cached), JNIGlobalRefType);
        EXPECT_TRUE(env->IsSameObject(entry.cached, test_support::findClass(path)));
        const test_support::LOGGED_LINE* line = log.onlyLine("FindClass -> [" + path + "] sucess!!!");
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->priority, log_util::LOG_PRIORITY_INFO);
        EXPECT_EQ(line->tag, "INFO");
    }
    EXPECT_EQ(log.lines().size(), 5u);
}

TEST_F(CommonJniTest, ExistFileOnAssetsAsksJavaButForNullAndTheInflatedFile) {
    const struct {
        const char* name;
        int expected;
        CALLS calls;
    } cases[] = {
        {"known.zeq", 0, {"existFileOnAssets(\"known.zeq\")"}},
        {"unknown.zeq", -1, {"existFileOnAssets(\"unknown.zeq\")"}},
        {nullptr, -1, {}},
        {"decompressModel.tmp", 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "null");
        // The reset drops the calls recorded by the case before, so it has to come first and the
        // asset has to be registered after it.
        test_support::resetJavaHost();
        test_support::setAssetPresent("known.zeq");
        EXPECT_EQ(jni->existFileOnAssets(c.name), c.expected);
        EXPECT_EQ(recordedCalls(), c.calls);
    }
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(CommonJniTest, AccessFileAsksJavaAndTakesNullForTheEmptyName) {
    test_support::setAssetPresent("packed.zeq");

    // Nothing called packed.zeq exists on disk: only Java can say yes.
    EXPECT_EQ(util::access_file("packed.zeq", 0), 0);
    // Null reaches Java as the empty name, unlike existFileOnAssets(nullptr), which answers -1
    // without asking.
    EXPECT_EQ(util::access_file(nullptr, 0), -1);
    EXPECT_EQ(recordedCalls(), (CALLS{"existFileOnAssets(\"packed.zeq\")", "existFileOnAssets(\"\")"}));
}

TEST_F(CommonJniTest, CopyFileFromAssetGivesJavasPathOrItsOwnArgument) {
    test_support::setAssetCopy("music.ogg", "/data/cache/music.ogg");

    const char* copied = jni->copyFileFromAsset("music.ogg", "rb");
    EXPECT_STREQ(copied, "/data/cache/music.ogg");
    // The pointer leads into strToDelete, so it lasts only until the bridge next stores something
    // there.
    EXPECT_EQ(copied, jni->strToDelete.c_str());

    // An array of its own gives an address to compare: an unknown asset returns the very pointer
    // passed in and leaves the earlier copy in strToDelete.
    char unknown[] = "missing.ogg";
    EXPECT_EQ(jni->copyFileFromAsset(unknown, "rb"), unknown);
    EXPECT_EQ(jni->strToDelete, "/data/cache/music.ogg");
    EXPECT_EQ(recordedCalls(),
              (CALLS{"copyFileFromAsset(\"music.ogg\", \"rb\")", "copyFileFromAsset(\"missing.ogg\", \"rb\")"}));
}

TEST_F(CommonJniTest, AddPathDroidAnnouncesTheDirectoryThroughTheStringRing) {
    jni->addPathDroid("/sdcard/levels/");

    EXPECT_EQ(recordedCalls(), CALLS{"addPath(\"/sdcard/levels/\")"});
    EXPECT_EQ(jni->lsSafeString[0], "/sdcard/levels/");
    EXPECT_EQ(jni->indexSafeString, 1);
}

TEST_F(CommonJniTest, GetImageDataCopiesTheRgbPixels) {
    constexpr int kWidth = 2;
    constexpr int kHeight = 3;
    std::vector<unsigned char> pixels(kWidth * kHeight * 3);
    // Eighteen bytes, 2 x 3 x 3, from 200 to 217: they all differ, so a swapped or missing byte
    // shows, and they all lie above 127, where a signed char would turn negative.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(200 + i);
    test_support::setImage("hero.png", kWidth, kHeight, pixels);

    int width = 0;
    int height = 0;
    std::unique_ptr<unsigned char[]> data(jni->getImageDataFromDroid("hero.png", &width, &height));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
    EXPECT_EQ(std::vector<unsigned char>(data.get(), data.get() + pixels.size()), pixels);
    EXPECT_EQ(recordedCalls(), CALLS{"getBytesImage(\"hero.png\")"});
}

// Negative sizes: the host made the GL texture; the array starts with its
// name (big-endian) and alpha flag, and only those five bytes are kept.
TEST_F(CommonJniTest, GetImageDataOfAHostTextureIsItsNameAndAlphaFlag) {
    // The name is 0x0000012A, or 298, and the flag is 1. The three EE bytes are surplus that the
    // result need not hold, so the comparison below reads five bytes and no more.
    const std::vector<unsigned char> answer = {0x00, 0x00, 0x01, 0x2A, 0x01, 0xEE, 0xEE, 0xEE};
    const std::vector<unsigned char> kept(answer.begin(), answer.begin() + 5);
    const struct {
        int width;
        int height;
    } sizes[] = {{-64, -32}, {-64, 32}, {64, -32}};
    // One negative side is enough to mark a texture, so each sign combination with at least one is
    // tried.
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        test_support::setImage("texture", size.width, size.height, answer);
        int width = 0;
        int height = 0;
        std::unique_ptr<unsigned char[]> data(jni->getImageDataFromDroid("texture", &width, &height));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(std::vector<unsigned char>(data.get(), data.get() + kept.size()), kept);
        // The sizes come back with their signs, which is how the caller can tell a texture name
        // from pixels.
        EXPECT_EQ(width, size.width);
        EXPECT_EQ(height, size.height);
    }
}

TEST_F(CommonJniTest, GetImageDataFailsWithOneMessagePerCause) {
    const std::vector<unsigned char> twelve(12);
    // An RGB image needs width x height x 3 bytes: 4 x 4 gives 48, one more than the 47 supplied.
    // For INT_MAX squared times 3 the result exceeds the signed 64-bit range but still fits
    // unsigned, so the exact number can be printed.
    const struct {
        const char* cause;
        const char* name;
        std::function<void()> prepare;
        const char* hostClass;  // replaces FileJniEngine when set
        const char* message;
    } cases[] = {
        {"null name", nullptr, [] {}, nullptr, "fileName on getBytesImage is null!"},
        {"unknown image", "nothing.png", [] {}, nullptr, "Failed to load from android using getBytesImage method"},
        {"no width field", "any.png", [] {}, "ImageWithoutWidth", "Error on get image width!"},
        {"zero width", "flat.png", [&] { test_support::setImage("flat.png", 0, 4, twelve); }, nullptr,
         "image with ZERO!"},
        {"no height field", "any.png", [] {}, "ImageWithoutHeight", "Error on get image height!"},
        {"zero height", "thin.png", [&] { test_support::setImage("thin.png", 4, 0, twelve); }, nullptr,
         "image height ZERO!"},
        {"short RGB array", "short.png",
         [] { test_support::setImage("short.png", 4, 4, std::vector<unsigned char>(47)); }, nullptr,
         "getBytesImage gave [47] bytes for [short.png], [48] needed!"},
        {"short host texture array", "tex",
         [] { test_support::setImage("tex", -4, -4, std::vector<unsigned char>(4)); }, nullptr,
         "getBytesImage gave [4] bytes for [tex], [5] needed!"},
        // 65536 * 65536 * 3 wraps to 0 in 32 bits.
        {"size overflowing 32 bits", "huge.png", [&] { test_support::setImage("huge.png", 65536, 65536, twelve); },
         nullptr, "getBytesImage gave [12] bytes for [huge.png], [12884901888] needed!"},
        {"largest size", "largest.png",
         [&] { test_support::setImage("largest.png", INT_MAX, INT_MAX, twelve); }, nullptr,
         "getBytesImage gave [12] bytes for [largest.png], [13835058042397261827] needed!"},
    };
    // Kept so that a case without a hostClass gets the normal class back after a broken one.
    const jclass fileClass = jni->classFile;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        test_support::resetJavaHost();
        // Runs after the reset, which would otherwise wipe the image it registers.
        c.prepare();
        jni->classFile = c.hostClass ? test_support::findClass(classPath(kBrokenPackage, c.hostClass)) : fileClass;
        int width = 0;
        int height = 0;
        EXPECT_EQ(jni->getImageDataFromDroid(c.name, &width, &height), nullptr);
        // The log is not cleared between the cases; each can still be found because no two share a
        // message.
        expectErrorLogged(log, c.message);
        EXPECT_FALSE(env->ExceptionCheck());
    }
}

// Hosts whose class answers nothing the engine asks for: one without the
// members, and none at all (before cacheJavaClasses; JNI would crash on it).
TEST_F(CommonJniTest, EveryFileServiceFailsWithItsMessageWhenTheHostLacksIt) {
    int width = 0;
    int height = 0;
    const struct {
        const char* operation;
        // addPathDroid returns nothing, so its entry says true regardless and rests on the log
        // alone. copyFileFromAsset gives null here, not its argument as it does for an asset Java
        // does not know.
        std::function<bool()> failed;
        const char* message;  // null: fails without a log
        bool withFileAndLine;
    } cases[] = {
        {"addPathDroid", [&] { jni->addPathDroid("dir/"); return true; }, "method addPath not found!", false},
        {"existFileOnAssets", [&] { return jni->existFileOnAssets("a.zeq") == -1; },
         "method existFileOnAssets not found!", true},
        {"copyFileFromAsset", [&] { return jni->copyFileFromAsset("a.zeq", "rb") == nullptr; },
         "method copyFileFromAsset not found!", false},
        {"getImageDataFromDroid", [&] { return jni->getImageDataFromDroid("a.png", &width, &height) == nullptr; },
         "method getBytesImage not found!", false},
        {"fopenAsset", [&] { return jni->fopenAsset("a.zeq", "rb") == nullptr; }, nullptr, false},
    };
    // The order counts: the first host is the one whose messages are checked, and they would
    // already be used up if the host without a class came first.
    const struct {
        const char* host;
        jclass classFile;
    } hosts[] = {
        {"class without the members", test_support::findClass(classPath(kHostPackage, java_host::kClassKeyCode))},
        // Same texts again: an error text prints once per process, so only results count here.
        {"no class cached", nullptr},
    };
    for (const auto& host : hosts) {
        jni->classFile = host.classFile;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(host.host) + ": " + c.operation);
            log.clear();
            EXPECT_TRUE(c.failed());
            // Looking up a missing member raises a Java exception in JNI; the bridge has to clear
            // it before it returns.
            EXPECT_FALSE(env->ExceptionCheck());
            if (host.classFile == nullptr) continue;
            if (c.message == nullptr) {
                EXPECT_TRUE(log.lines().empty());
                continue;
            }
            expectErrorLogged(log, c.message);
            // Counted both ways, so a position turning up in a message that should have none fails
            // too.
            EXPECT_EQ(log.count("File[common-jni.cpp] line["), c.withFileAndLine ? 1u : 0u);
        }
    }
}

// An exception thrown by the host is cleared, reported, and read as "no answer".
TEST_F(CommonJniTest, AHostThatThrowsIsReportedAndKnowsNothing) {
    jni->classFile = test_support::findClass(classPath(kBrokenPackage, "ThrowingFileJniEngine"));
    // An array, because copyFileFromAsset must return this same address when the host throws.
    char path[] = "a.ogg";
    int width = 0;
    int height = 0;
    const struct {
        // The Java name, which is what the log shows; getImageDataFromDroid appears as
        // getBytesImage and fopenAsset as openFD.
        const char* method;
        std::function<bool()> failed;
    } cases[] = {
        {"addPath", [&] { jni->addPathDroid("dir/"); return true; }},
        {"existFileOnAssets", [&] { return jni->existFileOnAssets("a.zeq") == -1; }},
        {"copyFileFromAsset", [&] { return jni->copyFileFromAsset(path, "rb") == path; }},
        {"getBytesImage", [&] { return jni->getImageDataFromDroid("a.png", &width, &height) == nullptr; }},
        {"openFD", [&] { return jni->fopenAsset("a.zeq", "rb") == nullptr; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        log.clear();
        EXPECT_TRUE(c.failed());
        EXPECT_FALSE(env->ExceptionCheck());
        expectErrorLogged(log, std::string("Java exception in ") + c.method + " cleared!");
        // One line and no more: the exception is not followed by the message for an unknown image
        // or a missing method.
        EXPECT_EQ(log.lines().size(), 1u);
    }
}

class FopenAssetTest : public CommonJniTest {
protected:
    // HEADER takes bytes 0 to 5, payload-bytes 6 to 18 and TRAILER 19 to 25, so a region read from
    // a wrong offset or at a wrong length picks up foreign letters.
    static constexpr const char* kPackageContents = "HEADERpayload-bytesTRAILER";
    static constexpr long long kPayloadOffset = 6;
    static constexpr long long kPayloadLength = 13;

    void SetUp() override {
        // The base creates `jni`, so it has to run before the writable directory can be set on it.
        CommonJniTest::SetUp();
        packageFile = dir.write("package.apk", kPackageContents);
        jni->writableDirectory = dir.path() + "/";
    }

    std::string read(FILE* stream) {
        std::string contents;
        char buffer[64];
        // Ends when fread gives 0, at the end of the stream or on an error. Appending by count
        // keeps zero bytes.
        for (size_t got; (got = std::fread(buffer, 1, sizeof(buffer), stream)) > 0;) contents.append(buffer, got);
        return contents;
    }

    test_support::TEMP_DIR dir;
    std::string packageFile;
};

TEST_F(FopenAssetTest, ReadsTheAssetsRegionThroughACopyInTheWritableDirectory) {
    test_support::setAssetDescriptor("level.zeq", packageFile, kPayloadOffset, kPayloadLength);
    test_support::setAssetDescriptor("header.bin", packageFile, 0, kPayloadOffset);

    FILE* level = jni->fopenAsset("level.zeq", "rb");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(read(level), "payload-bytes");
    // Closed before the next asset is opened, which overwrites the file behind this stream.
    std::fclose(level);
    EXPECT_EQ(test_support::readFile(dir.file(kCompatibilityFile)), "payload-bytes");

    // Every asset goes through the same temporary file.
    FILE* header = jni->fopenAsset("header.bin", "rb");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(read(header), "HEADER");
    std::fclose(header);
    // Six letters replace thirteen; without truncation the file would read HEADERd-bytes.
    EXPECT_EQ(test_support::readFile(dir.file(kCompatibilityFile)), "HEADER");

    EXPECT_EQ(recordedCalls(), (CALLS{"openFD(\"level.zeq\")", "openFD(\"header.bin\")"}));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(FopenAssetTest, FailsWithoutALogOnAnyBadAnswerOrDirectory) {
    const std::string fileSize = std::to_string(std::string(kPackageContents).size());
    const struct {
        const char* cause;
        bool known;
        long long offset;
        // The package has 26 bytes, so 6 + 100 and 1000 both lie outside it; a terabyte here is 1
        // << 40, or 1099511627776 bytes.
        long long length;
        std::string writableDirectory;
    } cases[] = {
        {"unknown asset", false, 0, 1, dir.path() + "/"},
        {"empty writable directory", true, kPayloadOffset, kPayloadLength, ""},
        {"missing writable directory", true, kPayloadOffset, kPayloadLength, dir.file("missing/")},
        {"zero length", true, kPayloadOffset, 0, dir.path() + "/"},
        {"negative length", true, kPayloadOffset, -1, dir.path() + "/"},
        {"negative offset", true, -1, 1, dir.path() + "/"},
        {"region past the end", true, kPayloadOffset, 100, dir.path() + "/"},
        {"offset past the end", true, 1000, 1, dir.path() + "/"},
        // Allocating this before checking the file would exhaust memory.
        {"length of a terabyte", true, 0, 1LL << 40, dir.path() + "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        test_support::resetJavaHost();
        if (c.known) test_support::setAssetDescriptor("level.zeq", packageFile, c.offset, c.length);
        jni->writableDirectory = c.writableDirectory;
        EXPECT_EQ(jni->fopenAsset("level.zeq", "rb"), nullptr);
        // A refused region must not leave a temporary file, not even an empty one. The directory
        // is shared by the cases, so a file left by one would fail the next ones too.
        EXPECT_FALSE(std::filesystem::exists(dir.file(kCompatibilityFile)));
        EXPECT_EQ(recordedCalls(), CALLS{"openFD(\"level.zeq\")"});
    }
    EXPECT_TRUE(log.lines().empty());
}

// Each death test runs in a re-executed child that starts its own JVM, so
// nothing here forks a process with a JVM running.
class CommonJniDeathTest : public ::testing::Test {
protected:
    void SetUp() override {
        CORE_ZEQ_SKIP_SECOND_PROGRAM_UNDER_EMULATOR("the death test re-runs this program");
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }

    // Runs in the child process, so it starts the JVM itself; SetUp does not touch the bridge.
    // cacheJavaClasses is expected to end the process, so nothing after it matters.
    static void cacheClassesOf(const std::string& package) {
        COMMON_JNI::release();
        COMMON_JNI* jni = COMMON_JNI::getInstance();
        jni->env = test_support::jvmEnv();
        jni->cacheJavaClasses(package.c_str());
    }
};

TEST_F(CommonJniDeathTest, AMissingHostClassEndsTheProcessWithStatusZero) {
    // Status 0 looks like success to a shell, so the text on stderr is what tells this exit apart.
    // The pattern is a regular expression, hence the escaped brackets.
    EXPECT_EXIT(cacheClassesOf("org/corezeq/missing"), ::testing::ExitedWithCode(0),
                "FindClass -> \\[org/corezeq/missing/FileJniEngine\\] not found!!!");
}

TEST_F(CommonJniDeathTest, AClassPathTooLongForItsBufferEndsTheProcess) {
    // The package is cut to 254 characters first, and the slash and class name then make the path
    // too long.
    EXPECT_EXIT(cacheClassesOf(std::string(300, 'p')), ::testing::ExitedWithCode(0), "path too long!!!");
}

}  // namespace
