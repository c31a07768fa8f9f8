// Name resolution over a real JVM: the stand-in host of tests/java answers
// which names the application package holds and which it can copy to the
// file system, and records every call, so each case checks exactly what was
// asked of Java and in which order.
//
// The search list is process-wide and only grows: each test uses directory
// names of its own and derives what it expects from the list as it finds it.
#include "core_zeq/file-util.h"
#include "support/search-list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core_zeq/platform/common-jni.h"
#include "support/jvm-fixture.h"
#include "support/log-capture.h"
#include "support/temp-dir.h"

namespace {

using test_support::recordedCalls;
using util::COMMON_JNI;
using CALLS = std::vector<std::string>;

// Expected calls are compared as whole strings with what the host recorded, and it writes text
// arguments between double quotes. askedExists("a") therefore has to give existFileOnAssets("a"),
// quotes included.
std::string quoted(const std::string& text) { return "\"" + text + "\""; }
std::string askedExists(const std::string& name) { return "existFileOnAssets(" + quoted(name) + ")"; }
std::string askedCopy(const std::string& name) { return "copyFileFromAsset(" + quoted(name) + ", \"r\")"; }
std::string announced(const std::string& directory) { return "addPath(" + quoted(directory) + ")"; }

class FileUtilJvmTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The old instance is released first so that no cached class or directory of an earlier
        // test survives, and env is set before the classes are cached. The host is reset last,
        // which keeps anything recorded during this setup out of the calls a test compares.
        env = test_support::jvmEnv();
        COMMON_JNI::release();
        jni = COMMON_JNI::getInstance();
        jni->env = env;
        jni->cacheJavaClasses(test_support::kHostPackage);
        jni->writableDirectory = dir.path();
        test_support::resetJavaHost();
    }
    void TearDown() override {
        // The check comes before the clear, which would wipe the evidence. The clear is still
        // needed after a failure, because JNI allows hardly any call while an exception is pending
        // and the next test would suffer for it.
        EXPECT_FALSE(env->ExceptionCheck()) << "a Java exception was left pending";
        env->ExceptionClear();
        COMMON_JNI::release();
    }

    // A directory on disk where the host puts its copies.
    std::string copies() {
        // Call this before writing "copies/..." through dir, since the directory has to exist by
        // then. The result of mkdir is ignored: the path is returned either way.
        const std::string path = dir.file("copies");
        mkdir(path.c_str(), 0700);
        return path;
    }

    test_support::LOG_CAPTURE log;  // keeps the class lookups' lines off the output
    test_support::TEMP_DIR dir;
    JNIEnv* env = nullptr;
    COMMON_JNI* jni = nullptr;
};

TEST_F(FileUtilJvmTest, ANamePackedWithoutCopyIsReturnedAsJavaKnowsIt) {
    // The name is present but no copy is set for it, so the copy question gets no path and the
    // packed name itself has to be the answer.
    test_support::setAssetPresent("packed-known/one.zeq");

    bool found = false;
    // The backslash is turned into a slash before Java is asked, as the recorded calls below show.
    // Only the part before the last slash, "packed-known", is then announced as a directory.
    EXPECT_STREQ(util::getFullPath("packed-known\\one.zeq", &found), "packed-known/one.zeq");
    EXPECT_TRUE(found);
    EXPECT_EQ(recordedCalls(), (CALLS{askedExists("packed-known/one.zeq"), askedCopy("packed-known/one.zeq"),
                                      announced("packed-known")}));
    EXPECT_EQ(test_support::countInSearchList("packed-known"), 1u);

    const char* name = "packed-known/one.zeq";
    // Two const char* values are compared by address here, so this demands the very pointer passed
    // in, not merely equal text.
    EXPECT_EQ(util::existFile(name), name) << "a packed name is its own answer";
}

TEST_F(FileUtilJvmTest, ACopyGivenByJavaIsReturnedOpenedAndItsDirectoryAdded) {
    const std::string directory = copies();
    const std::string copy = dir.write("copies/two.zeq", "two");
    test_support::setAssetPresent("packed-copied/two.zeq");
    test_support::setAssetCopy("packed-copied/two.zeq", copy);

    bool found = false;
    EXPECT_EQ(std::string(util::getFullPath("packed-copied/two.zeq", &found)), copy);
    EXPECT_TRUE(found);
    // The directory announced is the one holding the copy on disk, not "packed-copied" from the
    // name that was asked for.
    EXPECT_EQ(recordedCalls(), (CALLS{askedExists("packed-copied/two.zeq"), askedCopy("packed-copied/two.zeq"),
                                      announced(directory)}));
    EXPECT_EQ(test_support::countInSearchList(directory), 1u);

    // The packed name is opened, yet the bytes must be those written to the copy. The buffer is
    // zeroed and one byte longer than the read, so the three bytes end in a null for the string
    // comparison.
    FILE* file = util::openFile("packed-copied/two.zeq", "rb");
    ASSERT_NE(file, nullptr);
    char text[4] = {0};
    EXPECT_EQ(std::fread(text, 1, 3, file), 3u);
    std::fclose(file);
    EXPECT_STREQ(text, "two");
}

TEST_F(FileUtilJvmTest, ANamePackedOnlyByItsLastComponentGivesTheCopyOfThatComponent) {
    const std::string directory = copies();
    const std::string copy = dir.write("copies/three.zeq", "three");
    test_support::setAssetPresent("three.zeq");
    test_support::setAssetCopy("three.zeq", copy);

    bool found = false;
    EXPECT_EQ(std::string(util::getFullPath("unpacked-dir/three.zeq", &found)), copy);
    EXPECT_TRUE(found);
    // Both presence questions come before either copy question. Although only "three.zeq" is
    // present, the copy is still asked for under the full name first, and the last component is
    // tried once that gives nothing.
    EXPECT_EQ(recordedCalls(), (CALLS{askedExists("unpacked-dir/three.zeq"), askedExists("three.zeq"),
                                      askedCopy("unpacked-dir/three.zeq"), askedCopy("three.zeq"),
                                      announced(directory)}));
}

TEST_F(FileUtilJvmTest, ANameJavaCannotSupplyIsAskedOfEverySearchDirectoryInOrder) {
    // The argument names a file that is never created: only its directory matters. It guarantees
    // at least one directory to search, and the reset after it drops the addPath call from the
    // records.
    util::addPath(dir.file("searched/x.png").c_str());
    test_support::resetJavaHost();

    // Starts as true so that the false checked below must have been written by the call.
    bool found = true;
    EXPECT_STREQ(util::getFullPath("/sdcard/a/four.png", &found), "four.png");
    EXPECT_FALSE(found);
    CALLS expected = {askedExists("/sdcard/a/four.png"), askedExists("four.png")};
    // The expectation is built from the list as it stands now, since earlier tests in the same
    // process may have added directories. No copy question and no announcement follow when nothing
    // is found.
    for (const std::string& directory : test_support::allPaths()) expected.push_back(askedExists(directory + "/four.png"));
    EXPECT_EQ(recordedCalls(), expected);
    // For a missing name existFile gives null, while getFullPath above still gives the last
    // component; a caller of getFullPath has to look at the flag.
    EXPECT_EQ(util::existFile("/sdcard/a/four.png"), nullptr);
}

TEST_F(FileUtilJvmTest, TheSearchDirectoriesAreAskedInOrderUpToTheFirstThatHasTheName) {
    // "jvm-data" is listed ahead of "jvm-data/img", so the search for b.png has to pass a
    // directory that lacks the file before it reaches the one that has it.
    util::addPath("jvm-data");
    util::addPath("jvm-data/img");
    // A bare file name puts the empty directory on the list: "/" + name is tried too.
    util::addPath("c.png");
    const struct {
        const char* name;
        std::string expected;
        const char* directory;
    } cases[] = {
        {"b.png", "jvm-data/img/b.png", "jvm-data/img"},
        {"five.png", "/five.png", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::resetJavaHost();
        // Only the final candidate is present, so each question before it gets a no. For b.png
        // that means "b.png" twice, then one candidate for each directory up to
        // "jvm-data/img/b.png".
        test_support::setAssetPresent(c.expected);
        // The whole name, then its last component (the same here), then each directory.
        CALLS expected = {askedExists(c.name), askedExists(c.name)};
        for (const std::string& directory : test_support::allPaths()) {
            const std::string candidate = directory + "/" + c.name;
            expected.push_back(askedExists(candidate));
            // Nothing after the first hit may be asked. Were the expected directory not listed,
            // this loop would run to the end and the comparison would fail.
            if (candidate == c.expected) break;
        }
        // The copy is requested under the joined name, not the bare one. As no copy is set, the
        // joined name is returned, and its directory is announced; for "/five.png" that is the
        // empty string.
        expected.push_back(askedCopy(c.expected));
        expected.push_back(announced(c.directory));

        bool found = false;
        EXPECT_EQ(util::getFullPath(c.name, &found), c.expected);
        EXPECT_TRUE(found);
        EXPECT_EQ(recordedCalls(), expected);
    }
}

TEST_F(FileUtilJvmTest, EveryAddedDirectoryIsAnnouncedToJavaEvenWhenAlreadyListed) {
    const std::string directory = dir.file("announced");
    util::addPath((directory + "/a.png").c_str());
    util::addPath((directory + "/b.png").c_str());

    // Both files lie in the same directory, so two additions give two announcements but a single
    // entry in the list.
    EXPECT_EQ(recordedCalls(), (CALLS{announced(directory), announced(directory)}));
    EXPECT_EQ(test_support::countInSearchList(directory), 1u);
}

TEST_F(FileUtilJvmTest, TheTemporaryFileNeverAsksJava) {
    // Kept as a std::string, so the later call cannot alter the text it is compared with. Passing
    // null for the flag is allowed.
    const std::string first = util::getFullPath("decompressModel.tmp", nullptr);
    // Changing the writable directory between the calls shows that the path, once given, does not
    // follow it. The "x/" in front of the second name makes no difference either.
    jni->writableDirectory = dir.file("moved");
    bool found = false;
    EXPECT_EQ(std::string(util::getFullPath("x/decompressModel.tmp", &found)), first);
    EXPECT_TRUE(found);
    EXPECT_EQ(first.substr(first.rfind('/')), "/decompressModel.tmp");
    EXPECT_TRUE(recordedCalls().empty());
}

}  // namespace
