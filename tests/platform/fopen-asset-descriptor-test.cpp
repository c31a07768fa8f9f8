// fopenAsset and the descriptor Java hands over: the asset's region is found
// from the start of the file wherever Java left its descriptor, and the
// descriptor is still Java's (open, at its position) after the engine's
// streams are closed. Java's descriptor is found through /proc/self/fd.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core_zeq/platform/common-jni.h"
#include "support/jvm-fixture.h"
#include "support/temp-dir.h"

namespace {

using util::COMMON_JNI;

// The file has three regions: HEADER in bytes 0 to 5, payload-bytes in 6 to 18 and TRAILER in 19
// to 25, 26 bytes in all. The offset and length below must be changed along with this text.
constexpr const char* kPackageContents = "HEADERpayload-bytesTRAILER";
constexpr long long kPayloadOffset = 6;
constexpr long long kPayloadLength = 13;

// The descriptors of this process open on `path`.
std::vector<int> descriptorsOn(const std::string& path) {
    // The links under /proc/self/fd hold resolved paths, so the wanted path is resolved too; a
    // symbolic link in the temporary directory would otherwise prevent a match. canonical throws
    // if the file does not exist.
    const std::string wanted = std::filesystem::canonical(path).string();
    std::vector<int> found;
    DIR* directory = opendir("/proc/self/fd");
    if (directory == nullptr) return found;
    const int listing = dirfd(directory);
    while (const dirent* entry = readdir(directory)) {
        // Passes over "." and "..", on which std::stoi would throw.
        if (entry->d_name[0] == '.') continue;
        const int descriptor = std::stoi(entry->d_name);
        // The directory stream has a descriptor of its own that appears in the listing and is gone
        // after closedir.
        if (descriptor == listing) continue;
        char target[PATH_MAX];
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        // readlink adds no terminating null and gives -1 on failure, so the string is built from
        // the returned size and failures are skipped.
        const ssize_t size = readlink(link.c_str(), target, sizeof(target) - 1);
        if (size > 0 && std::string(target, static_cast<size_t>(size)) == wanted) found.push_back(descriptor);
    }
    closedir(directory);
    return found;
}

std::string readAll(FILE* stream) {
    std::string contents;
    char buffer[64];
    // Reads in pieces of up to 64 bytes until fread gives 0, so an asset may be longer than the
    // buffer.
    for (size_t got; (got = std::fread(buffer, 1, sizeof(buffer), stream)) > 0;) contents.append(buffer, got);
    return contents;
}

class FopenAssetDescriptorTest : public ::testing::Test {
protected:
    void SetUp() override {
        env = test_support::jvmEnv();
        test_support::resetJavaHost();
        COMMON_JNI::release();
        jni = COMMON_JNI::getInstance();
        jni->env = env;
        jni->cacheJavaClasses(test_support::kHostPackage);
        jni->writableDirectory = dir.path() + "/";
        packageFile = dir.write("package.apk", kPackageContents);
    }

    void TearDown() override {
        EXPECT_FALSE(env->ExceptionCheck()) << "a Java exception was left pending";
        env->ExceptionClear();
        COMMON_JNI::release();
    }

    // The asset's bytes as the engine's stream reads them; the stream is closed.
    std::string readAsset(const char* name) {
        FILE* stream = jni->fopenAsset(name, "rb");
        // None of the expected contents equals this text, so a missing stream shows up as a
        // readable mismatch instead of a crash in fread.
        if (stream == nullptr) return "(no stream)";
        const std::string contents = readAll(stream);
        EXPECT_EQ(std::fclose(stream), 0);
        return contents;
    }

    JNIEnv* env = nullptr;
    COMMON_JNI* jni = nullptr;
    test_support::TEMP_DIR dir;
    std::string packageFile;
};

TEST_F(FopenAssetDescriptorTest, TheRegionIsFoundFromTheStartWhereverJavaLeftTheDescriptor) {
    const long long fileSize = static_cast<long long>(std::string(kPackageContents).size());
    // Offsets count from the start of the file, whatever the position. In the second case the
    // descriptor stands at 9: counting offset 6 from there would begin at 15, in the middle of the
    // payload. The third case has to go back from 19 to 0, and the last starts at the end of the
    // file, 26.
    const struct {
        const char* name;
        long long position, offset, length;
        const char* contents;
    } cases[] = {
        {"payload at start", 0, kPayloadOffset, kPayloadLength, "payload-bytes"},
        {"payload, descriptor inside it", 9, kPayloadOffset, kPayloadLength, "payload-bytes"},
        {"header, descriptor at the trailer", kPayloadOffset + kPayloadLength, 0, kPayloadOffset, "HEADER"},
        {"trailer, descriptor at the end", fileSize, kPayloadOffset + kPayloadLength, 7, "TRAILER"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::setAssetDescriptor(c.name, packageFile, c.offset, c.length, c.position);
        EXPECT_EQ(readAsset(c.name), c.contents);
    }
}

TEST_F(FopenAssetDescriptorTest, JavasDescriptorStaysOpenAtItsPositionAfterTheStreamsClose) {
    // Position 4 is neither the start nor the end of a region read here (0, 6 and 19). Duplicated
    // descriptors share one file position, so a read that failed to restore it would be noticed.
    constexpr long long kJavaPosition = 4;
    // None may be open beforehand, or the count of three at the end would not come from this
    // test's calls.
    ASSERT_TRUE(descriptorsOn(packageFile).empty());
    test_support::setAssetDescriptor("level.zeq", packageFile, kPayloadOffset, kPayloadLength, kJavaPosition);
    test_support::setAssetDescriptor("header.bin", packageFile, 0, kPayloadOffset, kJavaPosition);

    EXPECT_EQ(readAsset("level.zeq"), "payload-bytes");
    // A failing read (a region past the end) leaves the descriptor alike.
    test_support::setAssetDescriptor("past-end.bin", packageFile, kPayloadOffset, 100, kJavaPosition);
    EXPECT_EQ(jni->fopenAsset("past-end.bin", "rb"), nullptr);
    EXPECT_EQ(readAsset("header.bin"), "HEADER");

    // One descriptor per openFD, each Java's: open, and where Java put it.
    const std::vector<int> javas = descriptorsOn(packageFile);
    // The three are for level.zeq, past-end.bin, whose region would end at 106 in a 26-byte file,
    // and header.bin. A descriptor left open by the engine would raise the count.
    ASSERT_EQ(javas.size(), 3u);
    for (const int descriptor : javas) {
        SCOPED_TRACE(descriptor);
        EXPECT_NE(fcntl(descriptor, F_GETFD), -1);
        // Moving by 0 from the current position only reports it. This must come before the read,
        // which advances the descriptor by one; the byte read is the E at index 4.
        EXPECT_EQ(lseek(descriptor, 0, SEEK_CUR), kJavaPosition);
        char byte = 0;
        EXPECT_EQ(read(descriptor, &byte, 1), 1);
        EXPECT_EQ(byte, kPackageContents[kJavaPosition]);
    }
}

}  // namespace
