// zeq::UBER_IMG: packing at each depth, expansion, round trips, every load
// and save message, and corrupt files that must fail without allocating
// what their headers claim.
#include "core_zeq/uber-image.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core_zeq/asset-header.h"
#include "support/allocation-watch.h"
#include "files/writable-dir-test.h"
#include "files/zlib-reference.h"
#include "support/mixed-content.h"
#include "support/temp-dir.h"

namespace {

using test_support::readFile;

// Offsets of the fields a test patches, from the start of the file.
constexpr std::size_t kFileHeaderSize = 56;
// The last field, the alpha flag, is a single byte at offset 16, so the header's fields end at 17
// and the other 3 bytes are padding.
constexpr std::size_t kImageHeaderSize = 20;
// 56 + 20 = 76. The compressed stream starts here and runs to the end of the file.
constexpr std::size_t kDataOffset = kFileHeaderSize + kImageHeaderSize;
constexpr std::size_t kTypeFileOffset = 16;
constexpr std::size_t kVersionOffset = 32;
constexpr std::size_t kMagicOffset = 36;
constexpr std::size_t kReservedOffset = 40;
// The offsets from here on lie in the image header, which also stands without the file header when
// an image is read from a stream that is already open.
constexpr std::size_t kWidthOffset = kFileHeaderSize + 0;
constexpr std::size_t kHeightOffset = kFileHeaderSize + 4;
constexpr std::size_t kDepthOffset = kFileHeaderSize + 8;
constexpr std::size_t kChannelOffset = kFileHeaderSize + 10;
constexpr std::size_t kSizeCompressedOffset = kFileHeaderSize + 12;
constexpr std::size_t kHasAlphaOffset = kFileHeaderSize + 16;
// What a rejected corrupt header may allocate at most: small buffers and
// the file's own bytes, never the image it claims.
constexpr std::size_t kSmallAllocation = 64 * 1024;

// Level q is q * 255 / 7 rounded to the nearest integer, for example 2 * 255 / 7 = 72.86, stored
// as 73. Unlike depth 4, where 255 / 15 is exactly 17, no whole factor gives these values.
const unsigned char kDepth3Levels[8] = {0, 36, 73, 109, 146, 182, 219, 255};

// The pointer is into the caller's string, which must outlive the call and must not be resized
// meanwhile.
unsigned char* bytes(std::string& text) { return reinterpret_cast<unsigned char*>(&text[0]); }

template <typename T>
T fieldAt(const std::string& file, std::size_t offset) {
    // Copied rather than read through a cast pointer, as the characters of a string promise
    // neither the alignment nor the type of T. Nothing checks the range, so the file must be known
    // to reach offset + sizeof(T).
    T value;
    std::memcpy(&value, file.data() + offset, sizeof(value));
    return value;
}

// The callers name T because it decides how many bytes are overwritten. Depth and channel are
// neighbours of two bytes each, so a plain int written at the depth would wipe out the channel as
// well.
template <typename T>
std::string patched(std::string file, std::size_t offset, T value) {
    std::memcpy(&file[offset], &value, sizeof(value));
    return file;
}

// The packed pixels a file holds, inflated by zlib itself.
std::string packedOf(const std::string& file) { return zlib_reference::inflate(file.substr(kDataOffset), 1u << 24); }

// What reading back a value stored at `depth` gives, worked out from the
// definition: the largest level q with q / maxLevel <= v / 255, then that
// level spread over 0-255 (q * 17 at depth 4, the table at depth 3).
unsigned char storedValue(unsigned char value, unsigned depth) {
    if (depth == 8) return value;
    const unsigned maxLevel = (1u << depth) - 1;
    // Counts up in whole numbers, so no rounding enters. For 128 at depth 3, 128 * 7 = 896 lies
    // between 3 * 255 = 765 and 4 * 255 = 1020, which gives level 3 and reads back as 109. The
    // loop ends at maxLevel at the latest, since value is at most 255.
    unsigned q = 0;
    while ((q + 1) * 255 <= value * maxLevel) ++q;
    return depth == 4 ? static_cast<unsigned char>(q * 17) : kDepth3Levels[q];
}

class UBER_IMAGE_TEST : public WRITABLE_DIR_TEST {
protected:
    // Shared by the loads and expansions of one test, so a load on it may have to replace or
    // release an earlier image.
    zeq::UBER_IMG uber;

    // Saves into the writable directory and returns the file's path.
    std::string save(std::string pixels, unsigned width, unsigned height, unsigned short depth, unsigned short channel,
                     const char* name = "image.uberimg") {
        // A separate object does the saving, so `uber` stays as the test left it.
        zeq::UBER_IMG writer;
        // The channel count is given twice, as input and as output, because save refuses a call
        // where they differ. The size is that of the string, so `pixels` must hold exactly width *
        // height * channel bytes.
        EXPECT_TRUE(writer.save(name, bytes(pixels), pixels.size(), width, height, depth, channel, channel));
        return dir.file(name);
    }

    // Runs `call` and returns what it printed on standard output.
    template <typename CALL>
    static std::string printedBy(CALL&& call) {
        // Google Test allows one capture of standard output at a time, so `call` must not start
        // its own. A failed ASSERT inside a lambda would leave only the lambda, which is why the
        // callers store the result and check it afterwards.
        testing::internal::CaptureStdout();
        call();
        return testing::internal::GetCapturedStdout();
    }

    // Loads `file`, expecting failure with `message` and a released object.
    void expectLoadFails(const std::string& contents, const std::string& message) {
        // Uses a name of its own, so the valid image.uberimg a test has saved remains available
        // for loading again.
        const std::string path = dir.write("broken.uberimg", contents);
        // Starts as true, so only a load that really returns false can satisfy the check below.
        bool loaded = true;
        // Reset after the broken file has been written, so the buffers used for writing it are not
        // counted against the load.
        allocation_watch::reset();
        // Compares the whole output, so a second message after the first would fail too.
        EXPECT_EQ(printedBy([&] { loaded = uber.load(path.c_str()); }), "\n" + message);
        EXPECT_LT(allocation_watch::largest(), kSmallAllocation);
        EXPECT_FALSE(loaded);
        // From here on the object must look empty even if it held an image before: a failed load
        // drops the old pixels instead of keeping them.
        EXPECT_EQ(uber.getImage(), nullptr);
        EXPECT_EQ(uber.getWidth(), 0u);
        EXPECT_EQ(uber.getHeight(), 0u);
        EXPECT_FALSE(uber.hasAlpha());
    }

    std::string image() const {
        // One byte per channel holds at every depth, because the pixels have been expanded by
        // then. Call this only after a successful load, as the pointer is null otherwise.
        return std::string(reinterpret_cast<const char*>(uber.getImage()),
                           uber.getWidth() * uber.getHeight() * uber.getChannel());
    }
};

TEST_F(UBER_IMAGE_TEST, SavePacksEachChannelIntoAContinuousBitStream) {
    // At depth 3 the levels 7 0 1 2 3 4 are the bits 111 000 001 010 011 100. Regrouped into bytes
    // they read 11100000 10100111 00, and six zero bits fill the last one, giving E0 A7 00. The
    // inputs 0x25, 0x49, 0x6E and 0x92 are the smallest bytes that reach levels 1 to 4: 37 * 7 =
    // 259 passes 255, while 36 * 7 = 252 does not.
    const struct {
        const char* name;
        std::string pixels;
        unsigned width, height;
        unsigned short depth, channel;
        std::string packed;
    } cases[] = {
        // Levels 15 0 8 2 3 4: one nibble each.
        {"2x1 RGB depth 4", {'\xFF', '\x00', '\x88', '\x22', '\x33', '\x44'}, 2, 1, 4, 3, {'\xF0', '\x82', '\x34'}},
        // Levels 7 0 1 2 3 4: 18 bits, so the last byte is mostly padding.
        {"2x1 RGB depth 3", {'\xFF', '\x00', '\x25', '\x49', '\x6E', '\x92'}, 2, 1, 3, 3, {'\xE0', '\xA7', '\x00'}},
        // Twelve bits set, four of padding.
        {"1x1 RGBA depth 3", {'\xFF', '\xFF', '\xFF', '\xFF'}, 1, 1, 3, 4, {'\xFF', '\xF0'}},
        {"1x2 RGBA depth 8",
         {'\x01', '\x02', '\x03', '\x04', '\x05', '\x06', '\x07', '\x08'},
         1,
         2,
         8,
         4,
         {'\x01', '\x02', '\x03', '\x04', '\x05', '\x06', '\x07', '\x08'}},
    };
    for (const auto& image : cases) {
        SCOPED_TRACE(image.name);
        const std::string file = readFile(save(image.pixels, image.width, image.height, image.depth, image.channel));
        // Guards the field reads below, which do not check the file's length themselves.
        ASSERT_GT(file.size(), kDataOffset);
        // Compares the inflated bits, not the compressed bytes, so the test does not depend on the
        // compression level.
        EXPECT_EQ(packedOf(file), image.packed);

        EXPECT_EQ(std::string(file.data(), 4), std::string("zeq\0", 4));
        // Twelve characters including the closing zero. The explicit length makes that zero part
        // of the comparison.
        EXPECT_EQ(std::string(file.data() + kTypeFileOffset, 12), std::string("img uberimg\0", 12));
        EXPECT_EQ(fieldAt<std::int32_t>(file, kVersionOffset), 1);
        EXPECT_EQ(fieldAt<std::uint32_t>(file, kMagicOffset), 0x010203FFu);
        EXPECT_EQ(std::string(file.data() + kReservedOffset, 16), std::string(16, '\0'));
        EXPECT_EQ(fieldAt<std::uint32_t>(file, kWidthOffset), image.width);
        EXPECT_EQ(fieldAt<std::uint32_t>(file, kHeightOffset), image.height);
        EXPECT_EQ(fieldAt<std::uint16_t>(file, kDepthOffset), image.depth);
        EXPECT_EQ(fieldAt<std::uint16_t>(file, kChannelOffset), image.channel);
        // The stored size must match the rest of the file exactly, so nothing may follow the
        // compressed data.
        EXPECT_EQ(fieldAt<std::uint32_t>(file, kSizeCompressedOffset), file.size() - kDataOffset);
        // The flag follows from the channel count alone: save does not look at whether an alpha
        // value is below 255.
        EXPECT_EQ(fieldAt<std::uint8_t>(file, kHasAlphaOffset), image.channel == 4 ? 1 : 0);
    }
}

TEST_F(UBER_IMAGE_TEST, ThreeBitValuesComeBackOnTheirLevels) {
    const std::string path = save({'\x00', '\x80', '\xFF'}, 1, 1, 3, 3);
    ASSERT_TRUE(uber.load(path.c_str()));
    // 0x80 lands on level 3 and returns as 109, not 128. The two mappings are not inverses: 110 is
    // the smallest byte that packs to level 3, yet level 3 is read back as 109.
    EXPECT_EQ(image(), std::string({'\x00', '\x6D', '\xFF'}));  // 0 109 255
}

// Every depth and channel count, on an odd size whose bit stream ends
// inside a byte, with the values of every level.
TEST_F(UBER_IMAGE_TEST, SaveThenLoadGivesTheStoredValuesAndLoadFromFileOpenedTheSame) {
    // 7 * 3 pixels of 3 channels are 63 values, which take 189 bits at depth 3: 23 full bytes and
    // 5 bits of another.
    const unsigned width = 7;
    const unsigned height = 3;
    for (unsigned short depth : {8, 4, 3}) {
        for (unsigned short channel : {3, 4}) {
            SCOPED_TRACE("depth " + std::to_string(depth) + " channel " + std::to_string(channel));
            // The second argument is different for each pair of depth and channel, from 33 to 84,
            // so no two rounds share it.
            const std::string pixels = test_support::randomBytes(width * height * channel, depth * 10 + channel);
            const std::string path = save(pixels, width, height, depth, channel);
            // The expected image is worked out by storedValue and not by the class under test. The
            // cast inside the loop matters where char is signed, since a byte such as 0xFF would
            // otherwise not count as 255.
            std::string expected = pixels;
            for (char& value : expected)
                value = static_cast<char>(storedValue(static_cast<unsigned char>(value), depth));

            ASSERT_TRUE(uber.load(path.c_str()));
            EXPECT_EQ(uber.getWidth(), width);
            EXPECT_EQ(uber.getHeight(), height);
            EXPECT_EQ(uber.getDepth(), depth);
            EXPECT_EQ(uber.getChannel(), channel);
            EXPECT_EQ(uber.hasAlpha(), channel == 4);
            EXPECT_EQ(image(), expected);

            zeq::UBER_IMG fromStream;
            FILE* file = std::fopen(path.c_str(), "rb");
            ASSERT_NE(file, nullptr);
            // loadFromFileOpened expects the stream to stand at the image header, so the file
            // header is skipped here by hand.
            ASSERT_EQ(std::fseek(file, kFileHeaderSize, SEEK_SET), 0);
            EXPECT_TRUE(fromStream.loadFromFileOpened(file));
            // The position must be just after the compressed data, so that a caller can go on
            // reading whatever follows an embedded image.
            EXPECT_EQ(std::ftell(file), static_cast<long>(std::filesystem::file_size(path)))
                << "left open, after the data";
            // The stream still belongs to the caller, who has to close it.
            std::fclose(file);
            EXPECT_EQ(fromStream.getDepth(), depth);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(fromStream.getImage()), expected.size()), expected);
        }
    }
}

TEST_F(UBER_IMAGE_TEST, ExpansionsSpreadEveryLevelOverTheFullRange) {
    // 0x01 0x23 ... 0xEF holds the sixteen 4-bit levels in order.
    const unsigned char nibbles[] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    // 000 001 010 011 100 101 110 111: the eight 3-bit levels in order.
    const unsigned char triples[] = {0x05, 0x39, 0x77};
    // Multiplying by 17 repeats a nibble in both halves of the byte, 0xA becoming 0xAA, so level
    // 15 reaches 255 and level 0 stays 0.
    std::string levels4(16, '\0');
    for (unsigned q = 0; q < 16; ++q) levels4[q] = static_cast<char>(q * 17);
    const std::string levels3(reinterpret_cast<const char*>(kDepth3Levels), 8);

    // A null result becomes the text "<null>", so the comparison fails with a readable message
    // instead of reading through the pointer.
    auto text = [](const unsigned char* pixels, std::size_t size) {
        return pixels ? std::string(reinterpret_cast<const char*>(pixels), size) : std::string("<null>");
    };
    // The expansions work on an object that has loaded nothing. The values come out in the order
    // of the stream, whatever channel order the method names suggest.
    EXPECT_EQ(text(uber.getDataPixelARGBfrom4Depth(nibbles, 4, 1), 16), levels4);
    // 5 pixels of 3 channels are 15 nibbles, so the low half of the eighth byte is padding and
    // must not appear in the result.
    EXPECT_EQ(text(uber.getDataPixelRGBfrom4Depth(nibbles, 5, 1), 15), levels4.substr(0, 15));
    EXPECT_EQ(text(uber.getDataPixelARGBfrom3Depth(triples, 1, 2), 8), levels3);
    // Six values take 18 bits, so the expansion ends two bits into the third byte.
    EXPECT_EQ(text(uber.getDataPixelRGBfrom3Depth(triples, 2, 1), 6), levels3.substr(0, 6));
}

TEST_F(UBER_IMAGE_TEST, GetImage8bitsPerPixelChoosesByDepthAndChannel) {
    // These 48 bits are exactly what 3 RGBA pixels need at depth 4, and 3 more than the 45 bits of
    // 5 RGB pixels at depth 3.
    const unsigned char packed[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    // At depth 8 the input pointer itself comes back, so the result is not a new buffer and lives
    // only as long as the caller's data.
    EXPECT_EQ(uber.getImage8bitsPerPixel(packed, 1, 1, 8, 4), packed) << "depth 8 is already 8-bit";

    unsigned char* rgba4 = uber.getImage8bitsPerPixel(packed, 3, 1, 4, 4);
    ASSERT_NE(rgba4, nullptr);
    // The expanded pixels belong to the object, in image4 for depth 4 and image3 for depth 3, so
    // the caller must not free them.
    EXPECT_EQ(rgba4, uber.image4.get());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(rgba4), 12), std::string(12, '\xFF'));
    unsigned char* rgb3 = uber.getImage8bitsPerPixel(packed, 5, 1, 3, 3);
    ASSERT_NE(rgb3, nullptr);
    EXPECT_EQ(rgb3, uber.image3.get());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(rgb3), 15), std::string(15, '\xFF'));

    // An unknown depth, null data or a zero side must give null.
    EXPECT_EQ(uber.getImage8bitsPerPixel(packed, 1, 1, 5, 3), nullptr);
    EXPECT_EQ(uber.getImage8bitsPerPixel(nullptr, 1, 1, 4, 3), nullptr);
    EXPECT_EQ(uber.getImage8bitsPerPixel(packed, 0, 1, 3, 3), nullptr);
    EXPECT_EQ(uber.getImage8bitsPerPixel(packed, 1, 0, 4, 4), nullptr);
}

TEST_F(UBER_IMAGE_TEST, CorruptHeadersFailWithTheRecordsMessage) {
    // 4 * 4 pixels of 4 channels at depth 4 pack into 64 nibbles, 32 bytes. The size cases below
    // work by making the header ask for another number.
    const std::string valid = readFile(save(test_support::randomBytes(4 * 4 * 4, 1), 4, 4, 4, 4));
    const std::uint32_t sizeCompressed = fieldAt<std::uint32_t>(valid, kSizeCompressedOffset);
    std::string sprite = valid;
    // Eleven bytes replace the first eleven of the type field, whose twelfth is zero already, so
    // the type is the only thing that differs from a valid file.
    std::memcpy(&sprite[kTypeFileOffset], "Sprite zeq\0", 11);
    // Against the 32 bytes the stream holds, depth 8 asks for 64, a width of 5 for 40 and three
    // channels for 24, so a stream that is too long is refused just as one that is too short.
    // 65536 * 65536 is 2^32, which would wrap to 0 in 32 bits. 4096 x 4096 does not wrap but
    // claims 32 MiB, far above what expectLoadFails allows to be allocated.
    const struct {
        const char* name;
        std::string contents;
        const char* message;
    } cases[] = {
        {"Sprite zeq", sprite, "is not uberimg!"},
        {"not zeq", patched<char>(valid, 0, 'Z'), "is not uberimg!"},
        {"version 5", patched<std::int32_t>(valid, kVersionOffset, 5), "is not uberimg!"},
        {"magic", patched<std::uint32_t>(valid, kMagicOffset, 0x010203FE), "is not uberimg!"},
        {"reserved", patched<std::uint32_t>(valid, kReservedOffset, 1), "is not uberimg!"},
        {"width 0", patched<std::uint32_t>(valid, kWidthOffset, 0), "size of image unexpected ZERO!"},
        {"height 0", patched<std::uint32_t>(valid, kHeightOffset, 0), "size of image unexpected ZERO!"},
        {"compressed size 0", patched<std::uint32_t>(valid, kSizeCompressedOffset, 0),
         "size of compressed image unexpected ZERO!"},
        {"compressed size past the end", patched<std::uint32_t>(valid, kSizeCompressedOffset, sizeCompressed + 1),
         "failed to read image data"},
        {"compressed size 4 GiB", patched<std::uint32_t>(valid, kSizeCompressedOffset, 0xFFFFFFF0),
         "failed to read image data"},
        {"depth 5", patched<std::uint16_t>(valid, kDepthOffset, 5), "failed to read depth image data"},
        {"depth 8", patched<std::uint16_t>(valid, kDepthOffset, 8), "failed to decompress image"},
        {"one pixel wider", patched<std::uint32_t>(valid, kWidthOffset, 5), "failed to decompress image"},
        {"3 channels", patched<std::uint16_t>(valid, kChannelOffset, 3), "failed to decompress image"},
        {"wrong checksum", patched<char>(valid, valid.size() - 1, valid.back() ^ 1), "failed to decompress image"},
        // Sizes no stream of a few bytes could inflate to, some past 32 bits.
        {"4G x 4G",
         patched<std::uint32_t>(patched<std::uint32_t>(valid, kWidthOffset, 0xFFFFFFFF), kHeightOffset, 0xFFFFFFFF),
         "failed to decompress image"},
        {"64K x 64K", patched<std::uint32_t>(patched<std::uint32_t>(valid, kWidthOffset, 65536), kHeightOffset, 65536),
         "failed to decompress image"},
        {"4K x 4K", patched<std::uint32_t>(patched<std::uint32_t>(valid, kWidthOffset, 4096), kHeightOffset, 4096),
         "failed to decompress image"},
    };
    for (const auto& broken : cases) {
        SCOPED_TRACE(broken.name);
        // Loads the valid file again in each round, because the failure before it has emptied the
        // object.
        ASSERT_TRUE(uber.load(dir.file("image.uberimg").c_str())) << "a loaded image, to see it released";
        expectLoadFails(broken.contents, broken.message);
    }
}

TEST_F(UBER_IMAGE_TEST, TruncatedFilesFailAtTheRecordCut) {
    const std::string valid = readFile(save(test_support::randomBytes(6 * 2 * 3, 2), 6, 2, 3, 3));
    // Each record is cut at zero bytes and again one byte short of its end, so an empty read and a
    // partial read must give the same message. A length of exactly kFileHeaderSize passes the
    // first record whole and fails at the next.
    const struct {
        std::size_t length;
        const char* message;
    } cases[] = {
        {0, "failed to read in file!"},
        {kFileHeaderSize - 1, "failed to read in file!"},
        {kFileHeaderSize, "failed to read HEADER_IMG!"},
        {kDataOffset - 1, "failed to read HEADER_IMG!"},
        {kDataOffset, "failed to read image data"},
        {valid.size() - 1, "failed to read image data"},
    };
    for (const auto& cut : cases) {
        SCOPED_TRACE("cut at " + std::to_string(cut.length));
        expectLoadFails(valid.substr(0, cut.length), cut.message);
    }
}

TEST_F(UBER_IMAGE_TEST, ChannelOtherThanFourIsReadAsThree) {
    // Depth 8 stores the pixels unchanged, so the packed bytes can be compared with the loaded
    // image directly.
    const std::string valid = readFile(save(test_support::randomBytes(2 * 2 * 3, 3), 2, 2, 8, 3));
    // The data still holds three channels per pixel, so the load succeeds only if 0 is taken as 3
    // before the expected size is worked out.
    const std::string path = dir.write("zero-channel.uberimg", patched<std::uint16_t>(valid, kChannelOffset, 0));
    ASSERT_TRUE(uber.load(path.c_str()));
    EXPECT_EQ(uber.getChannel(), 3);
    EXPECT_EQ(image(), packedOf(valid));
}

TEST_F(UBER_IMAGE_TEST, LoadWithoutAFile) {
    bool loaded = true;
    // The null name has a message of its own and must be caught before the file is opened.
    EXPECT_EQ(printedBy([&] { loaded = uber.load(nullptr); }), "\nfile name is null!");
    EXPECT_FALSE(loaded);
    EXPECT_EQ(printedBy([&] { loaded = uber.load(dir.file("missing.uberimg").c_str()); }), "\nfailed to open in file!");
    EXPECT_FALSE(loaded);
}

// The stream's own remaining bytes bound the compressed size, not the file's
// length: here the file is long enough only when counted from its start.
TEST_F(UBER_IMAGE_TEST, LoadFromFileOpenedBoundsTheDataByWhatIsLeftAfterThePosition) {
    const std::string valid = readFile(save(test_support::randomBytes(4 * 4 * 3, 4), 4, 4, 8, 3));
    const std::uint32_t sizeCompressed = fieldAt<std::uint32_t>(valid, kSizeCompressedOffset);
    const std::string cut = valid.substr(0, valid.size() - 1);
    // The 4096 filler bytes make the file longer than the compressed size although its data is one
    // byte short. The file header is left out, as the stream starts at the image header.
    const std::string path = dir.write("embedded.bin", std::string(4096, 'x') + cut.substr(kFileHeaderSize));
    // Confirms that the data really is too short, as otherwise the load would have no reason to
    // fail.
    ASSERT_LT(cut.size() - kDataOffset, sizeCompressed);

    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fseek(file, 4096, SEEK_SET), 0);
    bool loaded = true;
    EXPECT_EQ(printedBy([&] { loaded = uber.loadFromFileOpened(file); }), "\nfailed to read image data");
    EXPECT_FALSE(loaded);
    // A failed load does not close the stream either, so closing it stays with the caller.
    std::fclose(file);
}

TEST_F(UBER_IMAGE_TEST, SaveRefusesBadArgumentsSilently) {
    // 16 bytes, as many as the largest size in the table, so no case claims more pixels than the
    // buffer holds.
    std::string pixels(2 * 2 * 4, '\x10');
    // Each case breaks one rule and keeps the others. The size for two channels is a correct 2 * 2
    // * 2 = 8, so the channel count itself must be what is refused. In the last case the true
    // product is 2^34 + 16, whose low 32 bits are 16, so a 32-bit product would match the given
    // size.
    const struct {
        const char* name;
        const char* file;
        unsigned char* pixels;
        unsigned size, width, height;
        unsigned short depth, channel, channelOut;
    } cases[] = {
        {"null name", nullptr, bytes(pixels), 12, 2, 2, 8, 3, 3},
        {"null pixels", "out.uberimg", nullptr, 12, 2, 2, 8, 3, 3},
        {"zero size", "out.uberimg", bytes(pixels), 0, 2, 2, 8, 3, 3},
        {"zero width", "out.uberimg", bytes(pixels), 12, 0, 2, 8, 3, 3},
        {"zero height", "out.uberimg", bytes(pixels), 12, 2, 0, 8, 3, 3},
        {"channel out differs", "out.uberimg", bytes(pixels), 12, 2, 2, 8, 3, 4},
        {"RGB with RGBA size", "out.uberimg", bytes(pixels), 16, 2, 2, 8, 3, 3},
        {"two channels", "out.uberimg", bytes(pixels), 8, 2, 2, 8, 2, 2},
        // 2^30 + 1 by 4 by 4 wraps to 16 in 32 bits.
        {"size that wraps", "out.uberimg", bytes(pixels), 16, (1u << 30) + 1, 4, 8, 4, 4},
    };
    for (const auto& refusal : cases) {
        SCOPED_TRACE(refusal.name);
        bool saved = true;
        EXPECT_EQ(printedBy([&] {
                      saved = uber.save(refusal.file, refusal.pixels, refusal.size, refusal.width, refusal.height,
                                        refusal.depth, refusal.channel, refusal.channelOut);
                  }),
                  "");
        EXPECT_FALSE(saved);
        // The arguments must be checked before the output is opened, or an empty file would be
        // left behind.
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.uberimg")));
    }
}

TEST_F(UBER_IMAGE_TEST, SaveMessages) {
    std::string small(2 * 2 * 3, '\x40');
    // Random pixels stay larger than the stdio buffer once deflated, so
    // their write fails in fwrite rather than when the file is closed.
    std::string large = test_support::randomBytes(64 * 64 * 4, 5);
    // Takes one side for square images and the size from the string, so `pixels` must hold side *
    // side * channel bytes.
    auto saveAndPrint = [&](std::string& pixels, unsigned side, unsigned short depth, unsigned short channel,
                            const char* name) {
        bool saved = true;
        const std::string printed = printedBy(
            [&] { saved = uber.save(name, bytes(pixels), pixels.size(), side, side, depth, channel, channel); });
        EXPECT_FALSE(saved);
        return printed;
    };
    EXPECT_EQ(saveAndPrint(small, 2, 5, 3, "out.uberimg"), "\nDepth not compatible!");
    setWritableDirectory(dir.file("missing-directory"));
    EXPECT_EQ(saveAndPrint(small, 2, 8, 3, "out.uberimg"), "\nfailed to open file de saida!");
    // Together with the name "full" this gives /dev/full, a Linux device that opens normally and
    // fails each write as if the disk had no space left.
    setWritableDirectory("/dev");
    // The small image fits into the stdio buffer, so fwrite appears to succeed and the error shows
    // only when the buffer is flushed. The large one in the next check fails earlier and has
    // another message.
    EXPECT_EQ(saveAndPrint(small, 2, 8, 3, "full"), "\nfailed to write to file! Disco Cheio!!!");
    EXPECT_EQ(saveAndPrint(large, 64, 8, 4, "full"), "\nFalha ao escrever a imagem no arquivo de saida!");
}

// 2 GiB of pixels is more than one stream may hold. The pages are mapped
// but never touched: the size is refused before any pixel is read.
TEST_F(UBER_IMAGE_TEST, SaveOfPixelsTooLargeToCompress) {
    // 2^15 * 2^14 pixels of 4 bytes are exactly 2^31, so the size agrees with the dimensions and
    // passes the argument checks. The refusal then has to come from the compression step, with its
    // message.
    const std::size_t size = 1ul << 31;
    void* pixels = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    // mmap reports failure as MAP_FAILED, which is not null.
    ASSERT_NE(pixels, MAP_FAILED);
    bool saved = true;
    EXPECT_EQ(printedBy([&] {
                  saved =
                      uber.save("out.uberimg", static_cast<unsigned char*>(pixels), size, 1u << 15, 1u << 14, 8, 4, 4);
              }),
              "\nfailed to copress image!");
    // EXPECT here and above lets the test run on to munmap after a failure, so the mapping is
    // released either way.
    EXPECT_FALSE(saved);
    munmap(pixels, size);
}

}  // namespace
