// File names, the search list, name resolution and file writing, for a host
// that runs no JVM: the Java bridge then answers from the file system, so
// every case here works on real files in a temporary directory.
//
// The search list is process-wide and only grows, and the temporary file's
// path is built once per process; the tests give every directory a unique
// name and assert only what they added, so they pass one per process (as
// ctest runs them) and all in one process.
#include "core_zeq/file-util.h"
#include "support/search-list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core_zeq/platform/common-jni.h"
#include "core_zeq/platform/log-backend.h"
#include "support/log-capture.h"
#include "support/temp-dir.h"

namespace {

using test_support::readFile;
using test_support::TEMP_DIR;
using util::COMMON_JNI;
using PIECES = std::vector<std::string>;

// A name that getFullPath treats specially: it answers with one fixed path, whether or not the
// file exists.
constexpr const char* kTemporaryFile = "decompressModel.tmp";

// The temporary file's path is fixed by the first request in the process;
// this environment makes that request before any test, from a directory of
// its own, so every test knows where the file must be.
class TEMPORARY_FILE_ENVIRONMENT : public ::testing::Environment {
public:
    // Once per process, even when the tests are repeated; the directory goes when the process ends.
    void SetUp() override {
        // googletest sets up environments again on each repetition. A second directory would no
        // longer match the path fixed by the first run.
        if (directory_) return;
        directory_ = std::make_unique<TEMP_DIR>();
        // Has to come before the request, since the path is built from the writable directory of
        // that moment.
        COMMON_JNI::getInstance()->writableDirectory = directory_->path();
        // The result is not needed; the call is made for its effect of fixing the path.
        util::getFullPath(kTemporaryFile, nullptr);
        // Drops the bridge so that the tests start with a new one. The path already built survives
        // this.
        COMMON_JNI::release();
    }

    // Valid once SetUp has run, because directory_ is null until then.
    static std::string expectedPath() { return directory_->file(kTemporaryFile); }

private:
    // Static, so that it outlives the environment object, which googletest owns and deletes, and
    // can be reached without a pointer to it.
    static std::unique_ptr<TEMP_DIR> directory_;
};

std::unique_ptr<TEMP_DIR> TEMPORARY_FILE_ENVIRONMENT::directory_;
// Initializing this variable registers the environment before main runs. googletest takes
// ownership of the object, so nothing here may delete it.
const ::testing::Environment* const temporaryFileEnvironment =
    ::testing::AddGlobalTestEnvironment(new TEMPORARY_FILE_ENVIRONMENT);

// What the search-list callback was told, in order.
std::vector<std::string> announced;
// Copies the text, so the record does not depend on how long the caller's buffer lives. The
// pointer must not be null.
void recordAnnounced(const char* directory) { announced.emplace_back(directory); }

// True for directories as well as files, and regardless of whether they can be read.
bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Creates one level, so parents must be made first. A failed ASSERT leaves this helper but not the
// test that called it.
void makeDirectory(const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0700), 0) << path; }

// Works on its own copy, so the caller still has the original path to compare with.
std::string withBackslashes(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// Moves the process into `path` for the life of the object: the only way to
// show which names are taken relative to the working directory.
class WORKING_DIRECTORY {
public:
    explicit WORKING_DIRECTORY(const std::string& path) {
        char buffer[4096];
        if (getcwd(buffer, sizeof(buffer)) != nullptr) previous_ = buffer;
        // Reported with ADD_FAILURE, because the fatal ASSERT macros return from the function and
        // cannot be used in a constructor or destructor.
        if (chdir(path.c_str()) != 0) ADD_FAILURE() << "cannot enter " << path;
    }
    // A test declares this as a local, so the process leaves the directory before the fixture's
    // temporary directory is destroyed.
    ~WORKING_DIRECTORY() {
        if (chdir(previous_.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << previous_;
    }
    // A copy would change the directory back a second time, possibly while the first object still
    // counts on it.
    WORKING_DIRECTORY(const WORKING_DIRECTORY&) = delete;
    WORKING_DIRECTORY& operator=(const WORKING_DIRECTORY&) = delete;

private:
    std::string previous_;
};

// A bridge without a JVM whose writable directory is `writable` inside a fresh temporary directory.
class FileUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Releasing first guarantees a new bridge, with nothing left from an earlier test. The
        // search list is not part of it and stays.
        COMMON_JNI::release();
        jni = COMMON_JNI::getInstance();
        // A null env means no JVM, the condition under which the bridge answers from the file
        // system. With one present, the cases below would test something else.
        ASSERT_EQ(jni->env, nullptr);
        // One level below the temporary directory, so that files landing beside or above the
        // writable directory can still be seen by the tests.
        writable = dir.file("writable");
        makeDirectory(writable);
        jni->writableDirectory = writable;
        announced.clear();
        util::setOnAddPathScript(recordAnnounced);
    }
    void TearDown() override {
        // Unhooks the callback so that addPath calls made outside this fixture no longer fill
        // announced.
        util::setOnAddPathScript(nullptr);
        COMMON_JNI::release();
    }

    TEMP_DIR dir;
    std::string writable;
    // Belongs to COMMON_JNI and is invalid after release(), so it must not be used past TearDown.
    COMMON_JNI* jni = nullptr;
};

// A separator ends the piece before it, and whatever follows the last separator counts only if it
// is not empty. So "a//" gives "a" and "", "/" gives a single "", and "abc" gives itself.
TEST(PathStringsTest, SplitKeepsInnerEmptyPiecesButNoTrailingOne) {
    const struct {
        const char* text;
        PIECES pieces;
    } cases[] = {
        {"a//b", {"a", "", "b"}}, {"/x/y", {"", "x", "y"}}, {"a/b/", {"a", "b"}}, {"a//", {"a", ""}},
        {"/", {""}},              {"abc", {"abc"}},         {"", {}},           {nullptr, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "null");
        // Filled beforehand to show that split replaces the contents rather than adding to them,
        // even for empty or null text.
        PIECES out = {"left", "over"};
        util::split(out, c.text, '/');
        EXPECT_EQ(out, c.pieces);
    }
}

// The helpers disagree on purpose in two places. For "a/b/" the base name is empty while
// getNameOnly gives "b". For "a\\b/c.png" the directory is cut at the slash and keeps its
// backslash.
TEST(PathStringsTest, NameHelpersTakeTheirPartOfAPath) {
    const struct {
        const char* path;
        const char* baseName;
        const char* nameOnly;
        const char* directory;
    } cases[] = {
        {"a/b/c.png", "c.png", "c.png", "a/b"},
        // Only the base name and the converting getNameOnly read backslashes as separators.
        {"a\\b\\c.png", "c.png", "c.png", ""},
        {"a\\b/c.png", "c.png", "c.png", "a\\b"},
        {"a/b\\c.png", "c.png", "c.png", "a"},
        {"/x/y/z.png", "z.png", "z.png", "/x/y"},
        {"a/b/", "", "b", "a"},
        {"c.png", "c.png", "c.png", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_STREQ(util::getBaseName(c.path), c.baseName);
        EXPECT_STREQ(getNameOnly(c.path), c.nameOnly);
        EXPECT_STREQ(util::getPathFromFullPathName(c.path), c.directory);
    }
    // Null is answered differently: the base name becomes an empty string, and the other two give
    // null back.
    EXPECT_STREQ(util::getBaseName(nullptr), "");
    EXPECT_EQ(getNameOnly(nullptr), nullptr);
    EXPECT_EQ(util::getPathFromFullPathName(nullptr), nullptr);
    const char* empty = "";
    // Compares pointers, not text: the argument itself has to be returned.
    EXPECT_EQ(getNameOnly(empty), empty) << "an empty name is handed back itself";
}

// A last component with text after a dot counts as a file and its directory is added; anything
// else is added whole. So "a/.hidden" gives "a", while "a/b/c." ends in a bare dot and stays
// complete. Backslashes become slashes and a trailing slash is dropped.
TEST_F(FileUtilTest, AddPathTakesTheDirectoryOfAFileAndAnExtensionlessNameWhole) {
    const struct {
        const char* name;
        const char* directory;
    } cases[] = {
        {"a/b/c.png", "a/b"},   {"a/b/c", "a/b/c"},     {"/x/y.png", "/x"},     {"/x", "/x"},
        {"c.png", ""},          {"/c.png", ""},         {"fonts", "fonts"},     {"fonts/arial", "fonts/arial"},
        {"a/b/", "a/b"},        {"a/b/c.", "a/b/c."},   {"a/.hidden", "a"},     {"a\\b\\c.png", "a/b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        announced.clear();
        util::addPath(c.name);
        EXPECT_EQ(announced, PIECES{c.directory});
        // Several rows lead to the same directory, "a/b" for one, so a count of one also shows
        // that repeated additions are not stored again.
        EXPECT_EQ(test_support::countInSearchList(c.directory), 1u);
    }
}

TEST_F(FileUtilTest, AddPathKeepsOneEntryButTellsTheCallbackEveryTime) {
    // Never created on disk: addPath works on the name alone and does not ask whether the
    // directory exists.
    const std::string directory = dir.file("twice");
    // Other tests may have filled the list already, so only the growth from here on can be
    // asserted.
    const size_t before = test_support::allPaths().size();
    util::addPath((directory + "/a.png").c_str());
    util::addPath((directory + "/b.png").c_str());

    EXPECT_EQ(announced, (PIECES{directory, directory}));
    const std::vector<std::string> after = test_support::allPaths();
    ASSERT_EQ(after.size(), before + 1);
    EXPECT_EQ(after.back(), directory) << "entries keep their insertion order";

    announced.clear();
    // A null name is ignored completely: no entry and no callback.
    util::addPath(nullptr);
    EXPECT_TRUE(announced.empty());
    EXPECT_EQ(test_support::allPaths().size(), before + 1);

    // The callback is optional. Without one the directory is still listed, but nothing is
    // announced.
    util::setOnAddPathScript(nullptr);
    const std::string silent = dir.file("silent");
    util::addPath(silent.c_str());
    EXPECT_TRUE(announced.empty());
    EXPECT_EQ(test_support::countInSearchList(silent), 1u);
}

TEST_F(FileUtilTest, GetFullPathTriesTheSearchDirectoriesInInsertionOrder) {
    const std::string data = dir.file("data");
    makeDirectory(data);
    makeDirectory(data + "/img");
    const std::string deep = dir.write("data/img/b.png", "deep");
    // The order of these two calls is what the test is about. "b.png" exists only in the second
    // directory at first, so the lookup has to move past the first.
    util::addPath(data.c_str());
    util::addPath((data + "/img").c_str());

    bool found = false;
    EXPECT_EQ(std::string(util::getFullPath("b.png", &found)), deep);
    EXPECT_TRUE(found);

    // Once the first directory holds the name too, it wins, whatever directory the name asked for.
    const std::string shallow = dir.write("data/b.png", "shallow");
    // Reset, or the true left by the first lookup would hide a second one that forgot to set it.
    found = false;
    EXPECT_EQ(std::string(util::getFullPath("elsewhere\\b.png", &found)), shallow);
    EXPECT_TRUE(found);
}

TEST_F(FileUtilTest, GetFullPathFindsAFileByItsOwnNameAndAddsItsDirectory) {
    const std::string own = dir.file("own");
    makeDirectory(own);
    const std::string file = dir.write("own/c.bin", "c");

    bool found = false;
    // The file is asked for with backslashes and comes back with slashes. Its directory was not
    // listed before, so it is found by its own name, and that success is what adds the directory.
    EXPECT_EQ(std::string(util::getFullPath(withBackslashes(file).c_str(), &found)), file);
    EXPECT_TRUE(found);
    EXPECT_EQ(announced, PIECES{own});
    EXPECT_EQ(test_support::countInSearchList(own), 1u);
}

TEST_F(FileUtilTest, GetFullPathFallsBackToTheLastComponentWhereItIsKnown) {
    const std::string file = dir.write("only.bin", "only");
    // Relative names depend on the working directory, so the process has to stand where "only.bin"
    // lies for the last component to be known.
    WORKING_DIRECTORY inside(dir.path());

    // The working directory knows "only.bin", not "missing/only.bin": the name that exists comes back.
    bool found = false;
    // The answer remains relative, so it is good for opening the file only while the working
    // directory stays the same.
    EXPECT_STREQ(util::getFullPath("missing/only.bin", &found), "only.bin");
    EXPECT_TRUE(found);
}

TEST_F(FileUtilTest, AnUnknownNameComesBackAsItsLastComponentNotFound) {
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"/sdcard/a/never-there-b.png", "never-there-b.png"},
        {"a\\b\\never-there-c.png", "never-there-c.png"},
        {"never-there-d.png", "never-there-d.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as true so that the function has to write false itself.
        bool found = true;
        EXPECT_STREQ(util::getFullPath(c.name, &found), c.expected);
        EXPECT_FALSE(found);
        // Where getFullPath still hands back a name to try, existFile says null, so its result can
        // serve directly as a test for existence.
        EXPECT_EQ(util::existFile(c.name), nullptr);
    }
    EXPECT_TRUE(announced.empty()) << "nothing found, nothing added";

    // For an empty or null name getFullPath returns its argument and does not touch the flag, so a
    // caller must initialize it.
    bool untouched = true;
    const char* empty = "";
    EXPECT_EQ(util::getFullPath(empty, &untouched), empty);
    EXPECT_EQ(util::getFullPath(nullptr, &untouched), nullptr);
    EXPECT_TRUE(untouched);
    EXPECT_EQ(util::existFile(nullptr), nullptr);
}

TEST_F(FileUtilTest, ExistFileGivesAPresentNameItselfAndOthersThroughTheSearchList) {
    const std::string listed = dir.file("listed");
    makeDirectory(listed);
    const std::string file = dir.write("listed/e.bin", "e");
    // Taken before the directory is listed, to show that the later success comes from the search
    // list and not from the working directory.
    EXPECT_EQ(util::existFile("e.bin"), nullptr) << "not listed yet";

    // Pointers are compared here: a name that exists as given is returned without being copied, so
    // the result lives as long as the argument.
    EXPECT_EQ(util::existFile(file.c_str()), file.c_str()) << "a present name is its own answer";
    // Passing the file's name is enough, as addPath takes the directory of a name with an
    // extension.
    util::addPath(file.c_str());
    const char* resolved = util::existFile("e.bin");
    ASSERT_NE(resolved, nullptr);
    EXPECT_EQ(std::string(resolved), file);
}

TEST_F(FileUtilTest, TheTemporaryFileIsAlwaysTheOneInTheFirstWritableDirectory) {
    const std::string expected = TEMPORARY_FILE_ENVIRONMENT::expectedPath();
    // The name is looked for anywhere in the request: a directory in front, a backslash or a
    // further ".old" behind it all lead to the same path.
    for (const char* name : {"x/decompressModel.tmp", "decompressModel.tmp", "a\\decompressModel.tmp.old"}) {
        SCOPED_TRACE(name);
        bool found = false;
        EXPECT_EQ(std::string(util::getFullPath(name, &found)), expected);
        EXPECT_TRUE(found) << "found although the file does not exist yet";
    }
    // Shows that the path is not built anew from the current writable directory, which differs
    // from the one used by the environment.
    EXPECT_NE(jni->writableDirectory + "/" + kTemporaryFile, expected) << "this test's directory is another one";
    EXPECT_TRUE(announced.empty());
}

TEST_F(FileUtilTest, GetSizeFileMeasuresAndRewindsOrReportsWhy) {
    test_support::LOG_CAPTURE log;
    FILE* file = std::fopen(dir.write("five.bin", "12345").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // Moves away from the start so that two things can be told apart: the size is that of the
    // whole file, 5 and not the 2 bytes left, and the position afterwards is 0, not 3.
    ASSERT_EQ(std::fseek(file, 3, SEEK_SET), 0);
    unsigned long size = 0;
    EXPECT_TRUE(util::getSizeFile(file, &size));
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(std::ftell(file), 0L);
    std::fclose(file);
    // A null stream fails silently, unlike the failures below, each of which logs one line.
    EXPECT_FALSE(util::getSizeFile(nullptr, &size));
    EXPECT_TRUE(log.lines().empty());

    // A pipe has no position to seek to, which is how the method's seek is made to fail.
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    FILE* unseekable = fdopen(pipeEnds[0], "rb");
    ASSERT_NE(unseekable, nullptr);
    FILE* empty = std::fopen(dir.write("empty.bin", "").c_str(), "rb");
    ASSERT_NE(empty, nullptr);
    // On Linux a directory can be opened for reading, so fopen does not catch it and the method
    // has to check the file type.
    FILE* directory = std::fopen(dir.path().c_str(), "rb");
    ASSERT_NE(directory, nullptr);
    const struct {
        const char* what;
        FILE* stream;
        const char* message;
    } failures[] = {
        {"empty file", empty, "\nerror to read file size =0"},
        {"pipe", unseekable, "\nerror to read file seek_set = 0"},
        {"directory", directory, "\nerror to read file: not a regular file"},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.what);
        log.clear();
        // A marker value: a failed call must leave the caller's size as it was.
        size = 7;
        EXPECT_FALSE(util::getSizeFile(c.stream, &size));
        EXPECT_EQ(size, 7u);
        ASSERT_EQ(log.lines().size(), 1u);
        const test_support::LOGGED_LINE& line = log.lines().front();
        EXPECT_EQ(line.priority, log_util::LOG_PRIORITY_ERROR);
        EXPECT_EQ(line.tag, "ERROR");
        EXPECT_NE(line.text.find(c.message), std::string::npos) << line.text;
        EXPECT_NE(line.text.find("file-util.cpp"), std::string::npos) << line.text;
    }
    std::fclose(empty);
    std::fclose(directory);
    // fdopen handed the read end to the stream, so fclose closes that descriptor as well. The
    // write end has no stream and is closed by itself.
    std::fclose(unseekable);
    close(pipeEnds[1]);
}

TEST_F(FileUtilTest, FopenAppPutsOnlyWritingModesInTheWritableDirectory) {
    const std::string working = dir.file("working");
    makeDirectory(working);
    // The working directory is kept apart from the writable one, so the place where a file lands
    // shows which of the two was used.
    WORKING_DIRECTORY inside(working);
    // The letter 'w' in the mode decides: those names go under the writable directory. Appending
    // and "r+" open the name as given, here relative to the working directory.
    const struct {
        const char* mode;
        bool inWritable;
    } cases[] = {{"wb", true}, {"w", true}, {"w+", true}, {"ab", false}, {"a", false}, {"r+", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // Both files are written afresh for every mode, because the previous round changed one of
        // them and "r+" needs an existing file.
        dir.write("writable/out.bin", "old");
        dir.write("working/out.bin", "old");
        FILE* file = util::fopenApp("out.bin", c.mode);
        ASSERT_NE(file, nullptr);
        std::fputs("new", file);
        std::fclose(file);
        const std::string touched = c.inWritable ? writable + "/out.bin" : working + "/out.bin";
        const std::string untouched = c.inWritable ? working + "/out.bin" : writable + "/out.bin";
        // Searches for the text instead of comparing it whole, as the append modes leave "oldnew"
        // and the others "new".
        EXPECT_NE(readFile(touched).find("new"), std::string::npos);
        EXPECT_EQ(readFile(untouched), "old");
    }

    FILE* absolute = util::fopenApp("/absolute.bin", "wb");
    ASSERT_NE(absolute, nullptr) << "the prefix goes before absolute names too";
    std::fclose(absolute);
    EXPECT_TRUE(exists(writable + "/absolute.bin"));
    EXPECT_EQ(util::fopenApp(nullptr, "wb"), nullptr);
    EXPECT_EQ(util::fopenApp("out.bin", nullptr), nullptr);
}

// What counts is a whole component equal to "..", not two dots somewhere in a name. "a..b.bin" and
// "..." therefore pass, while "sub/../inside.bin" is refused although it would end up inside.
TEST_F(FileUtilTest, NoWrittenNameClimbsOutOfTheWritableDirectory) {
    // Needed by the allowed name "sub/x..", since the writers do not create directories.
    makeDirectory(writable + "/sub");
    const struct {
        const char* name;
        bool allowed;
    } cases[] = {
        {"../escape.bin", false},     {"sub/../../escape.bin", false}, {"..", false},
        {"./../escape.bin", false},   {"..\\escape.bin", false},     {"sub/../inside.bin", false},
        {"a..b.bin", true},           {"..a.bin", true},               {"b..", true},
        {"...", true},                {"sub/x..", true},
    };
    const char header[] = "zeq";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each name, so the check on the log at the end of the round sees this
        // round's lines only.
        test_support::LOG_CAPTURE log;
        FILE* kept = nullptr;
        // sizeof counts the terminator, so four bytes are written. Null data of size 0 is allowed
        // and means a header alone.
        const bool saved = util::saveToFileBinary(c.name, header, sizeof(header), nullptr, 0, &kept);
        EXPECT_EQ(saved, c.allowed);
        EXPECT_EQ(kept != nullptr, c.allowed);
        if (kept) std::fclose(kept);

        // Starts as null, which makes addToFileBinary open the file itself. The file was just
        // saved with the same bytes, yet it ends up holding them once, so opening this way starts
        // the file over.
        FILE* added = nullptr;
        EXPECT_EQ(util::addToFileBinary(c.name, header, sizeof(header), &added), c.allowed);
        EXPECT_EQ(added != nullptr, c.allowed);
        if (added) std::fclose(added);
        if (c.allowed) {
            EXPECT_EQ(readFile(writable + "/" + c.name), std::string(header, sizeof(header)));
        }

        // Backslashes are file name characters to fopenApp itself, so only the
        // converting writers read the fifth case as climbing.
        if (std::string(c.name).find('\\') != std::string::npos) continue;
        // fopenApp is tried separately because the two writers convert the name first, and it does
        // not.
        FILE* opened = util::fopenApp(c.name, "wb");
        EXPECT_EQ(opened != nullptr, c.allowed);
        if (opened) std::fclose(opened);
        EXPECT_EQ(log.contains("outside the writable directory"), !c.allowed);
    }
    // The place just above the writable directory, where the first name would have ended up.
    EXPECT_FALSE(exists(dir.file("escape.bin")));
    EXPECT_FALSE(exists(writable + "/inside.bin"));
}

TEST_F(FileUtilTest, SaveAndAddBinaryWriteHeaderThenData) {
    makeDirectory(writable + "/level");
    const std::string header = "HEAD";
    const std::string data = "data";
    const std::string more = "more";

    // With no stream to hand back, the method closes the file itself, so the contents can be read
    // at once. The directory "level" has to exist beforehand.
    EXPECT_TRUE(util::saveToFileBinary("level\\whole.bin", header.data(), header.size(), data.data(), data.size(),
                                       nullptr));
    EXPECT_EQ(readFile(writable + "/level/whole.bin"), header + data);
    // Announced as given in the name, relative and with its separator converted, not as the full
    // path of the file.
    EXPECT_EQ(announced, PIECES{"level"});

    // Given a place for it, the method leaves the stream open and passes it to the caller, who can
    // add to it and has to close it.
    FILE* kept = nullptr;
    ASSERT_TRUE(util::saveToFileBinary("kept.bin", header.data(), header.size(), nullptr, 0, &kept));
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(util::addToFileBinary("kept.bin", more.data(), more.size(), &kept));
    EXPECT_TRUE(util::addToFileBinary("ignored-name.bin", data.data(), data.size(), &kept))
        << "an open stream is appended to whatever the name";
    std::fclose(kept);
    // The three writes follow each other through the one stream: "HEAD", "more", "data".
    EXPECT_EQ(readFile(writable + "/kept.bin"), header + more + data);
    EXPECT_FALSE(exists(writable + "/ignored-name.bin"));

    // A null stream asks addToFileBinary to create the file and hand back the stream. The second
    // call then finds it set and continues behind the first bytes.
    FILE* created = nullptr;
    ASSERT_TRUE(util::addToFileBinary("created.bin", data.data(), data.size(), &created));
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(util::addToFileBinary("created.bin", more.data(), more.size(), &created));
    std::fclose(created);
    EXPECT_EQ(readFile(writable + "/created.bin"), data + more);
}

TEST_F(FileUtilTest, SaveAndAddBinaryRefuseBadArgumentsAndLeaveTheStreamAlone) {
    // An open stream placed in the output argument before every call. A refusal must neither
    // replace it nor close it.
    FILE* sentinel = std::fopen(dir.write("sentinel.bin", "").c_str(), "wb");
    ASSERT_NE(sentinel, nullptr);
    const char bytes[] = "x";
    const struct {
        const char* what;
        // The lambdas capture nothing and so convert to plain function pointers, which lets calls
        // of two different functions share one table.
        bool (*call)(FILE**, const char*);
    } cases[] = {
        {"save without name", [](FILE** f, const char* b) { return util::saveToFileBinary(nullptr, b, 1, b, 1, f); }},
        {"save without header", [](FILE** f, const char* b) { return util::saveToFileBinary("n.bin", nullptr, 1, b, 1, f); }},
        {"save empty header", [](FILE** f, const char* b) { return util::saveToFileBinary("n.bin", b, 0, b, 1, f); }},
        {"save where no directory is",
         [](FILE** f, const char* b) { return util::saveToFileBinary("no-such-dir/n.bin", b, 1, b, 1, f); }},
        {"add without name", [](FILE** f, const char* b) { return util::addToFileBinary(nullptr, b, 1, f); }},
        {"add without data", [](FILE** f, const char*) { return util::addToFileBinary("n.bin", nullptr, 1, f); }},
        {"add nothing", [](FILE** f, const char* b) { return util::addToFileBinary("n.bin", b, 0, f); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A separate variable for each row, so that a changed pointer cannot carry over to the
        // next.
        FILE* stream = sentinel;
        EXPECT_FALSE(c.call(&stream, bytes));
        EXPECT_EQ(stream, sentinel);
    }
    // Unlike saveToFileBinary, adding needs somewhere to keep the stream, so a null argument is
    // refused.
    EXPECT_FALSE(util::addToFileBinary("n.bin", bytes, 1, nullptr));
    EXPECT_FALSE(exists(writable + "/n.bin"));
    // Writing to the stream and closing it without error shows that none of the refused calls had
    // closed it.
    EXPECT_GE(std::fputs("still open", sentinel), 0);
    EXPECT_EQ(std::fclose(sentinel), 0);
    EXPECT_EQ(readFile(dir.file("sentinel.bin")), "still open");
}

// /dev/full accepts opening and refuses every byte: a small write fails only
// when the buffer reaches the device at close, a large one at once.
TEST_F(FileUtilTest, AFailedWriteClosesTheFileAndClearsTheStream) {
    if (!exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    // Makes the name "full" resolve to /dev/full for both writers.
    jni->writableDirectory = "/dev";
    const std::string header = "HEAD";
    // 1 MiB, far more than stdio buffers, so the device's refusal is met during the write itself.
    const std::vector<char> large(1 << 20, 'z');

    // Four bytes stay in the buffer until the close, so this succeeds or fails by whether the
    // result of closing is checked.
    EXPECT_FALSE(util::saveToFileBinary("full", header.data(), header.size(), nullptr, 0, nullptr));

    FILE* sentinel = std::fopen(dir.write("sentinel.bin", "").c_str(), "wb");
    ASSERT_NE(sentinel, nullptr);
    // A copy of the pointer, because the call overwrites kept. The stream it held before is not
    // closed by the call, so sentinel has to be closed below.
    FILE* kept = sentinel;
    EXPECT_FALSE(util::saveToFileBinary("full", header.data(), header.size(), large.data(), large.size(), &kept));
    EXPECT_EQ(kept, nullptr);
    std::fclose(sentinel);

    FILE* created = nullptr;
    EXPECT_FALSE(util::addToFileBinary("full", large.data(), large.size(), &created));
    EXPECT_EQ(created, nullptr);

    FILE* open = std::fopen("/dev/full", "wb");
    ASSERT_NE(open, nullptr);
    // A failed write also closes a stream the caller opened, and null is the sign of it. The
    // caller must not close it again, which is why no fclose follows.
    EXPECT_FALSE(util::addToFileBinary("full", large.data(), large.size(), &open));
    EXPECT_EQ(open, nullptr);
}

TEST_F(FileUtilTest, OpenFileReadsThroughTheSearchListAndWritesInTheWritableDirectory) {
    const std::string assets = dir.file("assets");
    makeDirectory(assets);
    dir.write("assets/level.bin", "L");
    util::addPath(assets.c_str());

    // The bare name exists only under the listed directory, so a stream here proves that reading
    // went through the search list.
    FILE* read = util::openFile("level.bin", "rb");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(std::fgetc(read), 'L');
    std::fclose(read);

    makeDirectory(writable + "/out");
    // Drops what the setup and the read announced, leaving only the entry of the write to compare.
    announced.clear();
    FILE* written = util::openFile("out\\o.bin", "wb");
    ASSERT_NE(written, nullptr);
    std::fputs("o", written);
    std::fclose(written);
    EXPECT_EQ(readFile(writable + "/out/o.bin"), "o");
    EXPECT_EQ(announced, PIECES{"out"}) << "the directory of the name opened";

    // Neither a missing file nor a null argument may reach the search list, so the record has to
    // start empty here.
    announced.clear();
    EXPECT_EQ(util::openFile("never-there-o.bin", "rb"), nullptr);
    EXPECT_EQ(util::openFile(nullptr, "rb"), nullptr);
    EXPECT_EQ(util::openFile("level.bin", nullptr), nullptr);
    EXPECT_TRUE(announced.empty()) << "a file not opened adds nothing";
}

// With no directory from the host every writer would write into the root
// of the file system; each refuses instead, logging which name it refused.
TEST_F(FileUtilTest, EveryWriterRefusesUntilTheHostSetsAWritableDirectory) {
    const std::string working = dir.file("working");
    makeDirectory(working);
    // A file written by a relative name would land in this temporary directory, where it can be
    // seen and is removed with it.
    WORKING_DIRECTORY inside(working);
    jni->writableDirectory.clear();
    // The process number keeps the names unique, so a file found in the root could not be left
    // over from another run.
    const std::string unique = "zeq-refused-" + std::to_string(getpid()) + "-";
    const char header[] = "zeq";
    const struct {
        const char* what;
        bool (*write)(const std::string& name, const char* bytes);
    } writers[] = {
        {"fopenApp", [](const std::string& n, const char*) { return util::fopenApp(n.c_str(), "wb") != nullptr; }},
        {"openFile", [](const std::string& n, const char*) { return util::openFile(n.c_str(), "w") != nullptr; }},
        {"saveToFileBinary",
         [](const std::string& n, const char* b) { return util::saveToFileBinary(n.c_str(), b, 3, b, 3, nullptr); }},
        {"addToFileBinary",
         [](const std::string& n, const char* b) {
             // Counts as written if the call reports success or merely leaves a stream open; a
             // correct refusal does neither.
             FILE* file = nullptr;
             return util::addToFileBinary(n.c_str(), b, 3, &file) || file != nullptr;
         }},
    };
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.what);
        const std::string name = unique + writer.what + ".bin";
        test_support::LOG_CAPTURE log;
        EXPECT_FALSE(writer.write(name, header));
        // Exactly one line for each refusal, naming the file asked for, even where one writer
        // relies on another.
        EXPECT_EQ(log.count("refused to write [" + name + "]: the host has set no writable directory"), 1u);
        EXPECT_FALSE(exists("/" + name)) << "written into the root";
        EXPECT_FALSE(exists(working + "/" + name)) << "written into the working directory";
    }
    // Removal falls under the same rule: without a writable directory there is nothing it may
    // delete.
    EXPECT_FALSE(util::removeWritableFile("anything.bin"));
}

TEST_F(FileUtilTest, RemoveWritableFileRemovesOnlyWhatLiesInTheWritableDirectory) {
    const char header[] = "zeq";
    ASSERT_TRUE(util::saveToFileBinary("gone.bin", header, sizeof(header), nullptr, 0, nullptr));
    // Lies beside the writable directory, as the target for the name with "..". The check that it
    // still exists shows that the refusal happened before anything was deleted.
    dir.write("kept.bin", "k");
    makeDirectory(writable + "/sub");
    dir.write("writable/sub/deep.bin", "d");

    EXPECT_TRUE(util::removeWritableFile("gone.bin"));
    EXPECT_FALSE(exists(writable + "/gone.bin"));
    // Removing a file that is already gone counts as a failure, so true means that this call
    // deleted it.
    EXPECT_FALSE(util::removeWritableFile("gone.bin")) << "nothing left to remove";
    EXPECT_FALSE(util::removeWritableFile("../kept.bin"));
    EXPECT_TRUE(exists(dir.file("kept.bin")));
    EXPECT_TRUE(util::removeWritableFile("sub\\deep.bin")) << "separators converted as for every writer";
    EXPECT_FALSE(exists(writable + "/sub/deep.bin"));
    EXPECT_FALSE(util::removeWritableFile(nullptr));
}

}  // namespace
