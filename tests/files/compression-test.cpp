// zeq::MINIZ: file and memory round trips at every level, each failure text,
// and the streams it writes checked with zlib itself.
#include "core_zeq/compression.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "files/writable-dir-test.h"
#include "files/zlib-reference.h"
#include "support/allocation-watch.h"
#include "support/log-capture.h"
#include "support/mixed-content.h"
#include "support/temp-dir.h"

namespace {

using test_support::readFile;

// Room for the longest text compared here, kLevelText, together with its terminator. A smaller
// buffer would cut the texts, and the EXPECT_STREQ checks on whole messages would fail.
constexpr int kMessageSize = 256;
// A few MiB, not a multiple of the 1 MiB chunk, so that reads, writes and
// the stream cross several chunk boundaries unevenly.
constexpr std::size_t kMixedSize = 3 * (1u << 20) + 12345;
// Files of 2 GiB or more are refused; a sparse file reaches that size
// without using the disk.
constexpr unsigned long kTooLarge = 1ul << 31;
// Larger than any stdio buffer, so a write to /dev/full fails in fwrite
// rather than when the file is closed.
constexpr std::size_t kUnbufferedSize = 2 * (1u << 20);
// Compared character for character in the refusals of both compressFile and compressStream, so a
// change of wording in the library has to be repeated here.
constexpr const char* kLevelText =
    "allow leve 0 and 10.\n0:no compression10:UBER compression! but not compitible zlib.\n9:best compression and "
    "compatible zlib.";

// Points into the string's own storage without copying. The string must outlive the use of the
// pointer and must not be resized meanwhile. The calls taking it want a non-const pointer, which
// is why several inputs below are not const.
unsigned char* bytes(std::string& text) { return reinterpret_cast<unsigned char*>(&text[0]); }

// googletest builds a new fixture for every test, so each one starts with its own MINIZ and an
// empty message. Inputs are given by their full path, while an output name is relative to the
// writable directory; that is why tests write "out.z" but read dir.file("out.z").
class COMPRESSION_TEST : public WRITABLE_DIR_TEST {
protected:
    // Keeps the result of the stream calls between calls: compressStream adds to it,
    // decompressStream replaces it, release() drops it.
    zeq::MINIZ miniz;
    char message[kMessageSize] = {0};

    // Takes the input as a std::string, so it cannot pass a null name. Tests of null names call
    // miniz directly.
    bool compressFile(const std::string& in, const char* out, int level) {
        return miniz.compressFile(in.c_str(), out, level, message, kMessageSize);
    }
    bool decompressFile(const std::string& in, const char* out) {
        return miniz.decompressFile(in.c_str(), out, message, kMessageSize);
    }
    // Writes an empty file and then extends it, so the added range reads as zeros and takes no
    // blocks on file systems with sparse file support.
    std::string sparseFile(const char* name, unsigned long size) {
        const std::string path = dir.write(name, "");
        std::filesystem::resize_file(path, size);
        return path;
    }
    // Looks in the directory where relative output names land, unless a test has redirected the
    // writable directory.
    bool created(const char* name) const { return std::filesystem::exists(dir.file(name)); }
    // Turns the placeholders of a refusal case into paths.
    static const char* inputOf(const char* in, const std::string& readable, const std::string& big) {
        // Null must come through as null, since it is itself a case, and strcmp may not be given
        // it. The returned pointers belong to the caller's strings, so both strings have to live
        // as long as the result is used.
        if (in == nullptr) return nullptr;
        if (std::strcmp(in, "@") == 0) return readable.c_str();
        if (std::strcmp(in, "@big") == 0) return big.c_str();
        return in;
    }
};

// Each stream is first inflated by zlib itself and then by decompressFile. A mistake mirrored in
// both halves of MINIZ would pass the round trip alone but not the first check.
TEST_F(COMPRESSION_TEST, FilesRoundTripAtEveryLevelAsStandardZlibStreams) {
    const std::string data = test_support::mixedContent(kMixedSize, 7);
    const std::string in = dir.write("in.bin", data);
    std::vector<std::string> streams;
    for (int level = 0; level <= zeq::MINIZ::kMaxLevel; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_TRUE(compressFile(in, "out.z", level)) << message;
        const std::string stream = readFile(dir.file("out.z"));
        EXPECT_EQ(zlib_reference::inflate(stream, data.size()), data);

        ASSERT_TRUE(decompressFile(dir.file("out.z"), "back.bin")) << message;
        EXPECT_EQ(readFile(dir.file("back.bin")), data);
        // Success writes a message too: the size of the stream read and of the data written. Here
        // the second number is 3 * 1048576 + 12345 = 3158073.
        EXPECT_STREQ(
            message,
            ("in bytes: " + std::to_string(stream.size()) + "\nout bytes: " + std::to_string(data.size())).c_str());
        // Levels run upwards from 0, so the index into streams is the level; the comparisons below
        // rely on it.
        streams.push_back(stream);
    }
    // Stored blocks keep the data as it is and add block headers, besides the zlib header and
    // checksum, so the stream must be longer than its input.
    EXPECT_GT(streams[0].size(), data.size()) << "level 0 stores";
    EXPECT_LT(streams[9].size(), streams[1].size());
    EXPECT_EQ(streams[10], streams[9]) << "level 10 is zlib's best level";
}

// An empty input still yields a complete stream with header and checksum, which is what lets it be
// decompressed again.
TEST_F(COMPRESSION_TEST, EmptyFileRoundTrips) {
    const std::string in = dir.write("empty.bin", "");
    ASSERT_TRUE(compressFile(in, "out.z", 6)) << message;
    ASSERT_TRUE(decompressFile(dir.file("out.z"), "back.bin")) << message;
    // Asks for the file itself, so that the empty contents compared next are known to come from an
    // output that was made.
    EXPECT_TRUE(created("back.bin"));
    EXPECT_EQ(readFile(dir.file("back.bin")), "");
    // The first count is taken from the stream on disk rather than written as a number, because it
    // is not zero even for empty data.
    EXPECT_STREQ(message,
                 ("in bytes: " + std::to_string(readFile(dir.file("out.z")).size()) + "\nout bytes: 0").c_str());
}

// One row of a refusal table, shared by the compressFile and decompressFile tests. A row spoils
// one argument and keeps the others usable, so the expected text shows which check refused it.
struct REFUSAL {
    const char* name;
    const char* in;   // "@" stands for a readable file, "@big" for one of 2 GiB
    const char* out;  // created in the writable directory
    // Passed to compressFile only; the rows for decompressFile hold 0.
    int level;
    const char* expected;
};

// The order of the checks shows in the "same names" row: no test makes a file called "same", yet
// the text is about the names and not about opening, so the names are compared before the input is
// opened.
TEST_F(COMPRESSION_TEST, CompressFileRefusalsCreateNoOutput) {
    const std::string readable = dir.write("in.bin", "some bytes");
    const std::string big = sparseFile("big.bin", kTooLarge);
    const REFUSAL cases[] = {
        {"null in", nullptr, "out.z", 6, "Filename in is NULL"},
        {"null out", "@", nullptr, 6, "filename out is NULL!"},
        {"same names", "same", "same", 6, "filename in is the same as out"},
        {"level 11", "@", "out.z", 11, kLevelText},
        {"level -1", "@", "out.z", -1, kLevelText},
        {"missing input", "/no/such/file.bin", "out.z", 6, "failed to open in file!"},
        {"2 GiB input", "@big", "out.z", 6, "file is too large to be processed"},
    };
    for (const REFUSAL& refusal : cases) {
        SCOPED_TRACE(refusal.name);
        const char* in = inputOf(refusal.in, readable, big);
        // Seeds the buffer so that a call which fails without writing a message is caught, instead
        // of passing on the text of an earlier row.
        std::strcpy(message, "untouched");
        EXPECT_FALSE(miniz.compressFile(in, refusal.out, refusal.level, message, kMessageSize));
        EXPECT_STREQ(message, refusal.expected);
        EXPECT_FALSE(created("out.z"));
    }
}

TEST_F(COMPRESSION_TEST, DecompressFileRefusals) {
    // Makes a genuine stream for the "@" rows, so that the row with a null output has nothing else
    // wrong with it. No message buffer is passed, which the method accepts.
    miniz.compressFile(dir.write("in.bin", "some bytes").c_str(), "in.z", 6, nullptr, 0);
    const std::string readable = dir.file("in.z");
    const std::string big = sparseFile("big.z", kTooLarge);
    const REFUSAL cases[] = {
        {"null in", nullptr, "out.bin", 0, "file name in is NULL"},
        {"null out", "@", nullptr, 0, "file name out is NULL"},
        {"same names", "same", "same", 0, "file in is the same file out"},
        {"missing input", "/no/such/file.z", "out.bin", 0, "failed to open in file"},
        {"2 GiB input", "@big", "out.bin", 0, "file is to long!"},
    };
    for (const REFUSAL& refusal : cases) {
        SCOPED_TRACE(refusal.name);
        const char* in = inputOf(refusal.in, readable, big);
        std::strcpy(message, "untouched");
        // Calls the overload without a size limit. Its texts differ from those of compressFile for
        // the same mistakes, so the two tables cannot be merged.
        EXPECT_FALSE(miniz.decompressFile(in, refusal.out, message, kMessageSize));
        EXPECT_STREQ(message, refusal.expected);
        EXPECT_FALSE(created("out.bin"));
    }
}

// The input keeps its full path and stays readable while the writable directory points nowhere, so
// opening the output is the step that fails.
TEST_F(COMPRESSION_TEST, OutputThatCannotBeCreatedFails) {
    const std::string in = dir.write("in.bin", "some bytes");
    setWritableDirectory(dir.file("missing-directory"));
    EXPECT_FALSE(compressFile(in, "out.z", 6));
    EXPECT_STREQ(message, "failed to open out file!");

    // The valid directory has to come back for a moment: the second half needs a real stream on
    // disk, or decompressFile would fail on its input before it reached the output.
    setWritableDirectory(dir.path());
    ASSERT_TRUE(compressFile(in, "in.z", 6)) << message;
    setWritableDirectory(dir.file("missing-directory"));
    EXPECT_FALSE(decompressFile(dir.file("in.z"), "out.bin"));
    EXPECT_STREQ(message, "failed to open out file");
}

// /dev/full accepts buffered writes and fails the flush: a small output
// fails when it is closed, one larger than the stdio buffer in fwrite.
TEST_F(COMPRESSION_TEST, FullDiskFailsTheWriteOrTheClose) {
    const std::string small = dir.write("small.bin", "some bytes");
    // Random bytes do not shrink, and level 0 stores them anyway, so both the stream and the data
    // inflated from it stay near 2 MiB and overrun the stdio buffer in either direction.
    const std::string large = dir.write("large.bin", test_support::randomBytes(kUnbufferedSize, 3));
    ASSERT_TRUE(compressFile(small, "small.z", 6)) << message;
    ASSERT_TRUE(compressFile(large, "large.z", 0)) << message;
    const std::string smallStream = dir.file("small.z");
    const std::string largeStream = dir.file("large.z");
    // From here the output name "full" means /dev/full. Both streams have to be written before
    // this switch, because the calls below take them as inputs.
    setWritableDirectory("/dev");

    EXPECT_FALSE(compressFile(small, "full", 6));
    // The texts tell the two failures apart. For compressFile "write to" reports the close and
    // "write on" the fwrite; decompressFile says "close out file" and "write file out" for the
    // same two.
    EXPECT_STREQ(message, "failed to write to out file!");
    EXPECT_FALSE(compressFile(large, "full", 0));
    EXPECT_STREQ(message, "failed to write on out file!");
    EXPECT_FALSE(decompressFile(smallStream, "full"));
    EXPECT_STREQ(message, "failed to close out file");
    EXPECT_FALSE(decompressFile(largeStream, "full"));
    EXPECT_STREQ(message, "failed to write file out");
}

// A sysfs file claims a whole page and reads back a few bytes: the read
// comes up short.
TEST_F(COMPRESSION_TEST, ShortReadOfTheInputFails) {
    // Which of these exist, and what they hold, depends on the kernel, so they are tried at run
    // time. With no break in the loop, the last one that fits is used.
    const char* const candidates[] = {"/sys/devices/system/cpu/online", "/sys/kernel/mm/transparent_hugepage/enabled"};
    std::string shortFile;
    for (const char* candidate : candidates) {
        const std::string contents = readFile(candidate);
        // Compares what a read delivers with what the file's status claims: a file listed as 4096
        // bytes that yields the 4 bytes "0-7\n" qualifies. An empty result is left out, as it may
        // come from a file that cannot be read.
        if (!contents.empty() && contents.size() < std::filesystem::file_size(candidate)) shortFile = candidate;
    }
    // Without such a file the case cannot be set up, so the test is skipped rather than failed.
    if (shortFile.empty()) GTEST_SKIP() << "no sysfs file that reads shorter than its size";
    EXPECT_FALSE(compressFile(shortFile, "out.z", 6));
    EXPECT_STREQ(message, "failed to read in file!");
    EXPECT_FALSE(decompressFile(shortFile, "out.bin"));
    EXPECT_STREQ(message, "failed to read in file");
}

TEST_F(COMPRESSION_TEST, DecompressFileFailsOnDataThatIsNotACompleteZlibStream) {
    const std::string data = test_support::mixedContent(kMixedSize, 11);
    // Made by zlib itself, so the damage added below is the only thing wrong with the stream.
    const std::string stream = zlib_reference::deflate(data);
    std::string badChecksum = stream;
    // A zlib stream ends with the Adler-32 checksum of its data. Flipping one bit there leaves the
    // compressed data whole, so everything inflates and the failure appears at the very end.
    badChecksum.back() ^= 1;
    // Status -3 is zlib's Z_DATA_ERROR and -5 its Z_BUF_ERROR, meaning no progress is possible.
    // Plain text fails at the header: 'p' is 0x70, whose low four bits are 0 where deflate needs
    // 8. A cut stream is valid as far as it goes and simply runs out of input, even when one byte
    // is missing.
    const struct {
        const char* name;
        std::string contents;
        const char* expected;
    } cases[] = {
        {"not zlib", "plain text, no zlib header at all", "inflate() failed status -3!"},
        {"empty", "", "inflate() failed status -5!"},
        {"cut in the first chunk", stream.substr(0, 1000), "inflate() failed status -5!"},
        {"cut after several chunks", stream.substr(0, stream.size() - 1), "inflate() failed status -5!"},
        {"wrong checksum", badChecksum, "inflate() failed status -3!"},
    };
    for (const auto& broken : cases) {
        SCOPED_TRACE(broken.name);
        // Nothing is asserted about out.bin, because damage is found while inflating and by then
        // some output may have been written.
        EXPECT_FALSE(decompressFile(dir.write("broken.z", broken.contents), "out.bin"));
        EXPECT_STREQ(message, broken.expected);
    }
}

TEST_F(COMPRESSION_TEST, MessagesAreCutToTheCallersBufferAndMayBeOmitted) {
    char small[8];
    std::memset(small, '#', sizeof(small));
    // Two bytes fewer than the array, so a write past the stated size lands in the test's own '#'
    // filler. Six bytes hold "Filen" and its terminator; small[6] must stay as it was.
    const int given = 6;
    EXPECT_FALSE(miniz.compressFile(nullptr, "out.z", 6, small, given));
    EXPECT_STREQ(small, "Filen");
    EXPECT_EQ(small[given], '#') << "nothing written past the size given";
    // A null buffer means no message, whatever size comes with it: nonzero here and zero in the
    // next call.
    EXPECT_FALSE(miniz.compressFile(nullptr, "out.z", 6, nullptr, kMessageSize));
    EXPECT_FALSE(miniz.decompressFile(nullptr, "out.bin", nullptr, 0));
    EXPECT_FALSE(miniz.compressStream(nullptr, 1, 6, nullptr, kMessageSize));
}

TEST_F(COMPRESSION_TEST, CompressStreamRefusals) {
    // One byte is enough, since each row is refused for its arguments before any data would be
    // used.
    unsigned char byte = 0;
    const struct {
        const char* name;
        unsigned char* data;
        unsigned size;
        int level;
        const char* expected;
    } cases[] = {
        {"null data", nullptr, 1, 6, "data in is NULL!"},
        {"zero size", &byte, 0, 6, "size data in is ZERO!"},
        {"level 11", &byte, 1, 11, kLevelText},
        {"level -1", &byte, 1, -1, kLevelText},
        // Refused on its size alone, before a byte is read.
        {"2 GiB", &byte, 1u << 31, 6, "data stream is to long"},
    };
    for (const auto& refusal : cases) {
        SCOPED_TRACE(refusal.name);
        EXPECT_FALSE(miniz.compressStream(refusal.data, refusal.size, refusal.level, message, kMessageSize));
        EXPECT_STREQ(message, refusal.expected);
        // A refused call must leave no stream behind. The object is new and no row succeeds, so
        // null and 0 hold throughout the loop.
        EXPECT_EQ(miniz.getDataStreamOut(), nullptr);
        EXPECT_EQ(miniz.getSizeDataStreamOut(), 0u);
    }
}

TEST_F(COMPRESSION_TEST, CompressStreamAtEveryLevelInflatesBack) {
    std::string data = test_support::mixedContent(200000, 5);
    for (int level = 0; level <= zeq::MINIZ::kMaxLevel; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        // compressStream appends to what the object already holds. Without this call, the stream
        // of level 1 would stand behind that of level 0 and the comparison would inflate the wrong
        // one.
        miniz.release();
        ASSERT_TRUE(miniz.compressStream(bytes(data), data.size(), level, message, kMessageSize)) << message;
        // Built from pointer and size, because compressed data may contain zero bytes that would
        // end a C string early.
        const std::string stream(reinterpret_cast<char*>(miniz.getDataStreamOut()), miniz.getSizeDataStreamOut());
        EXPECT_EQ(zlib_reference::inflate(stream, data.size()), data);
    }
}

TEST_F(COMPRESSION_TEST, TwoCompressStreamCallsLeaveBothStreamsInOrder) {
    std::string first = test_support::mixedContent(50000, 1);
    std::string second = test_support::randomBytes(30000, 2);
    // A second object compresses the first input by itself, giving the exact prefix to expect and
    // the position where the second stream starts.
    zeq::MINIZ alone;
    ASSERT_TRUE(alone.compressStream(bytes(first), first.size(), 9, message, kMessageSize));
    const std::string firstStream(reinterpret_cast<char*>(alone.getDataStreamOut()), alone.getSizeDataStreamOut());

    ASSERT_TRUE(miniz.compressStream(bytes(first), first.size(), 9, message, kMessageSize));
    ASSERT_TRUE(miniz.compressStream(bytes(second), second.size(), 9, message, kMessageSize));
    const std::string both(reinterpret_cast<char*>(miniz.getDataStreamOut()), miniz.getSizeDataStreamOut());
    // Random bytes deflate to more than themselves: the second stream
    // outgrows its input.
    ASSERT_GT(both.size(), firstStream.size() + second.size());
    EXPECT_EQ(both.substr(0, firstStream.size()), firstStream);
    // Each call writes a complete zlib stream of its own, so the second one inflates independently
    // once the first has been cut off.
    EXPECT_EQ(zlib_reference::inflate(both.substr(firstStream.size()), second.size()), second);
}

TEST_F(COMPRESSION_TEST, DecompressStreamNeedsTheExactSize) {
    const std::string data = test_support::mixedContent(100000, 9);
    std::string stream = zlib_reference::deflate(data);
    const unsigned size = data.size();
    // One byte too small leaves no room for the last byte of the data. One too large, tried next,
    // would leave a byte that was never filled. Both are failures and leave no output.
    EXPECT_FALSE(miniz.decompressStream(bytes(stream), stream.size(), size - 1));
    EXPECT_EQ(miniz.getDataStreamOut(), nullptr);
    EXPECT_EQ(miniz.getSizeDataStreamOut(), 0u);
    EXPECT_FALSE(miniz.decompressStream(bytes(stream), stream.size(), size + 1)) << "bytes the stream never wrote";
    EXPECT_EQ(miniz.getSizeDataStreamOut(), 0u);

    // The same object succeeds after two failures, so a refused call does not spoil it for the
    // next.
    ASSERT_TRUE(miniz.decompressStream(bytes(stream), stream.size(), size));
    EXPECT_EQ(miniz.getSizeDataStreamOut(), size);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(miniz.getDataStreamOut()), size), data);
}

TEST_F(COMPRESSION_TEST, DecompressStreamRefusesBadInputAndDropsThePreviousOutput) {
    std::string data = "a short text a short text a short text";
    std::string stream = zlib_reference::deflate(data);
    std::string garbage = "not a zlib stream";
    std::string tiny = zlib_reference::deflate("x");
    // Rows that spoil the input size keep the right output size, and the other way round. The 2
    // GiB row claims far more than the string holds, so it has to be refused on the number alone.
    const struct {
        const char* name;
        unsigned char* data;
        unsigned sizeIn;
        unsigned sizeOut;
    } cases[] = {
        {"null data", nullptr, 10, 10},
        {"zero size in", bytes(stream), 0, static_cast<unsigned>(data.size())},
        {"2 GiB in", bytes(stream), 1u << 31, static_cast<unsigned>(data.size())},
        {"zero size out", bytes(stream), static_cast<unsigned>(stream.size()), 0},
        {"not zlib", bytes(garbage), static_cast<unsigned>(garbage.size()), 100},
        {"stream cut short", bytes(stream), static_cast<unsigned>(stream.size() - 1),
         static_cast<unsigned>(data.size())},
    };
    for (const auto& refusal : cases) {
        SCOPED_TRACE(refusal.name);
        // Gives the object a one-byte output first. Otherwise the null and zero checks below would
        // hold even if a refused call left the old output in place.
        ASSERT_TRUE(miniz.decompressStream(bytes(tiny), tiny.size(), 1));
        EXPECT_FALSE(miniz.decompressStream(refusal.data, refusal.sizeIn, refusal.sizeOut));
        EXPECT_EQ(miniz.getDataStreamOut(), nullptr);
        EXPECT_EQ(miniz.getSizeDataStreamOut(), 0u);
    }
}

// zlib's best ratio on zeros is close to deflate's limit of 1032 bytes per
// input byte: a size beyond that limit is refused before its room is
// allocated, one within it still inflates.
TEST_F(COMPRESSION_TEST, DecompressStreamAllocatesNoMoreThanItsInputCanInflateTo) {
    const std::string zeros(16u << 20, '\0');
    std::string stream = zlib_reference::deflate(zeros);
    const unsigned sizeIn = static_cast<unsigned>(stream.size());
    // Guards the premise, and also bounds sizeIn below 16778, so the product on the next line fits
    // in 32 bits.
    ASSERT_GT(zeros.size(), 1000u * sizeIn) << "the stream is a near-limit bomb";

    // Just past the limit for this stream: a sizeIn of 16300, for example, gives 1032 * 16300 +
    // 1025 = 16822625.
    const unsigned beyondRatio = 1032u * sizeIn + 1025u;
    for (const unsigned sizeOut : {0xFFFFFFFFu, beyondRatio}) {
        SCOPED_TRACE(sizeOut);
        // Starts the measurement after the large strings above were built, as they would otherwise
        // count as the largest allocation.
        allocation_watch::reset();
        EXPECT_FALSE(miniz.decompressStream(bytes(stream), sizeIn, sizeOut));
        // Both requested sizes exceed 16 MiB, so any attempt to make room for them would break
        // this 1 MiB bound.
        EXPECT_LT(allocation_watch::largest(), std::size_t{1} << 20);
        EXPECT_EQ(miniz.getDataStreamOut(), nullptr);
    }
    ASSERT_TRUE(miniz.decompressStream(bytes(stream), sizeIn, static_cast<unsigned>(zeros.size())));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(miniz.getDataStreamOut()), zeros.size()), zeros);
}

// The limit is checked before each chunk is written: a failed file holds
// at most the limit, and the default method keeps working as before.
TEST_F(COMPRESSION_TEST, DecompressFileStopsAtItsLimitWithoutWritingPastIt) {
    const std::string data = test_support::mixedContent(kMixedSize, 5);
    const std::string in = dir.write("in.z", zlib_reference::deflate(data));
    // Integer division gives 1579036, which lies between one and two chunks of 1 MiB, so a method
    // checking after the write would overshoot it.
    const unsigned long long limit = kMixedSize / 2;

    EXPECT_FALSE(miniz.decompressFile(in.c_str(), "out.bin", limit, message, kMessageSize));
    EXPECT_EQ(std::string(message), "inflated data passes the limit of " + std::to_string(limit) + " bytes");
    // The partial file is left in place after the failure, so a caller who does not want it has to
    // remove it.
    ASSERT_TRUE(created("out.bin"));
    EXPECT_LE(std::filesystem::file_size(dir.file("out.bin")), limit);

    // The limit is inclusive: inflating to exactly data.size() bytes succeeds.
    ASSERT_TRUE(miniz.decompressFile(in.c_str(), "exact.bin", data.size(), message, kMessageSize)) << message;
    EXPECT_EQ(readFile(dir.file("exact.bin")), data) << "a stream of exactly the limit inflates whole";
    ASSERT_TRUE(decompressFile(in, "whole.bin")) << message;
    EXPECT_EQ(readFile(dir.file("whole.bin")), data);
}

// A stream longer than what it inflates to (tiny images) still inflates.
TEST_F(COMPRESSION_TEST, DecompressStreamOfATinyOutput) {
    std::string stream = zlib_reference::deflate("ab");
    // The zlib header takes 2 bytes and the checksum 4, so the stream outgrows two bytes of data
    // before any of it is stored.
    ASSERT_GT(stream.size(), 2u);
    ASSERT_TRUE(miniz.decompressStream(bytes(stream), stream.size(), 2));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(miniz.getDataStreamOut()), 2), "ab");
}

TEST_F(COMPRESSION_TEST, StaticInflateForwardsStreamByTheCaller) {
    const std::string data = test_support::mixedContent(300000, 4);
    std::string stream = zlib_reference::deflate(data);
    std::string out(data.size(), '\0');
    // Zeroed so that the allocator pointers are null, which tells zlib to use its own, and no
    // input is pending at the start.
    zeq::mz_stream z{};
    ASSERT_EQ(zeq::MINIZ::InflateInit(&z), Z_OK);
    z.next_out = bytes(out);
    // All the output room is offered at once, so the loop has to refill the input and nothing
    // else.
    z.avail_out = out.size();
    int status = Z_OK;
    // Fed a few bytes at a time, the way a caller streaming by itself would.
    for (std::size_t offset = 0; offset < stream.size() && status == Z_OK; offset += 4096) {
        z.next_in = bytes(stream) + offset;
        // The last piece is shorter: the minimum keeps avail_in from reaching past the end of the
        // stream.
        z.avail_in = std::min<std::size_t>(4096, stream.size() - offset);
        status = zeq::MINIZ::Inflate(&z, Z_NO_FLUSH);
    }
    // Running out of input with the status still Z_OK would mean an unfinished stream, so the end
    // marker is required. zlib reports it after the checksum has matched.
    EXPECT_EQ(status, Z_STREAM_END);
    EXPECT_EQ(zeq::MINIZ::InflateEnd(&z), Z_OK);
    EXPECT_EQ(out, data);
}

TEST_F(COMPRESSION_TEST, ShowVersionLogsTheLinkedZlibOnce) {
    test_support::LOG_CAPTURE log;
    miniz.showVersion();
    // A second object asks again, which shows that the version is logged once for all objects and
    // not once for each.
    zeq::MINIZ().showVersion();
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].tag, "INFO");
    EXPECT_EQ(log.lines()[0].text, std::string("\nminiz.c version: ") + zlibVersion() + "\n");
}

}  // namespace
