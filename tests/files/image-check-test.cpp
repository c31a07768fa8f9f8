// The checks an image file passes before stb_image sees it: valid files of
// every format ImageMagick writes pass with their size, the same files cut
// short or with a patched header are refused with a reason that names the
// fault, the GIF scan counts frames and finds the disposal stb misreads,
// 16-bit PNM samples are scaled to 8 bits, and the pixel budget.
#include "core_zeq/image-check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core_zeq/gif-scan.h"
#include "core_zeq/pnm-read.h"
#include "support/gif-writer.h"
#include "support/pattern-images.h"
#include "support/temp-dir.h"

namespace {

using zeq::image_check::IMAGE_FACTS;
using zeq::image_check::IMAGE_FORMAT;

// What the check finds in each pattern image: the format, and whether it
// reads the size itself (lodepng_inspect or stbi_info size the others).
struct EXPECTED_FACTS {
    // Doubles as the key for made(), so it must be a name writePatternImage knows. The suffix
    // "16.p" also carries meaning for the size test, which takes it to mean 16-bit samples.
    const char* name;
    IMAGE_FORMAT format;
    // False for PNG and JPEG, whose width and height must then come back as 0. True means the
    // check itself must report 4 x 2.
    bool sized;
};

// The pattern.hdr image is left out because the check refuses it, and its refusal is tested among
// the misread headers. A new pattern must measure 4 x 2 to be listed here, since the test compares
// each sized entry with those numbers.
const EXPECTED_FACTS kExpectedFacts[] = {
    {"pattern.png", IMAGE_FORMAT::PNG, false},      {"pattern.bmp", IMAGE_FORMAT::BMP, true},
    {"pattern.tga", IMAGE_FORMAT::TGA, true},       {"pattern-rle.tga", IMAGE_FORMAT::TGA, true},
    {"pattern.psd", IMAGE_FORMAT::PSD, true},       {"pattern-rle.psd", IMAGE_FORMAT::PSD, true},
    {"pattern.ppm", IMAGE_FORMAT::PNM, true},       {"pattern16.ppm", IMAGE_FORMAT::PNM, true},
    {"greys.pgm", IMAGE_FORMAT::PNM, true},         {"greys16.pgm", IMAGE_FORMAT::PNM, true},
    {"pattern.gif", IMAGE_FORMAT::GIF, true},       {"pattern.jpg", IMAGE_FORMAT::JPEG, false},
    {"pattern-progressive.jpg", IMAGE_FORMAT::JPEG, false},
};

// Gives each test a fresh temporary directory for its pattern files, and wraps the check so that
// tests can hand it plain strings. The strings hold binary data, so their length comes from size()
// and zero bytes inside them count.
class ImageCheckTest : public ::testing::Test {
protected:
    test_support::TEMP_DIR dir;

    std::string made(const char* name) { return test_support::writePatternImage(dir, name); }

    // Passes the reason and facts through untouched, so a test can look at facts.format even after
    // a refusal.
    static bool check(const std::string& bytes, IMAGE_FACTS& facts, std::string& reason) {
        return zeq::image_check::check(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), facts,
                                       reason);
    }

    // The reason `bytes` are refused for; a test failure when they pass.
    static std::string refusal(const std::string& bytes) {
        IMAGE_FACTS facts;
        std::string reason;
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value. When the bytes pass unexpectedly, the caller still gets the reason string to
        // compare and reports its own mismatch as well.
        EXPECT_FALSE(check(bytes, facts, reason));
        return reason;
    }
};

TEST_F(ImageCheckTest, ValidImagesOfEveryFormatPassWithTheirSize) {
    for (const EXPECTED_FACTS& image : kExpectedFacts) {
        const std::string bytes = made(image.name);
        // Stops here when the pattern could not be made, so that a missing file is not reported as
        // a failure of the check.
        ASSERT_FALSE(bytes.empty()) << image.name;
        IMAGE_FACTS facts;
        std::string reason;
        EXPECT_TRUE(check(bytes, facts, reason)) << image.name << ": " << reason;
        EXPECT_EQ(image.format, facts.format) << image.name;
        // For a format the check does not size, zero is the required answer, not merely a
        // tolerated one. It tells the caller that another reader still has to supply the size.
        EXPECT_EQ(image.sized ? 4u : 0u, facts.width) << image.name;
        EXPECT_EQ(image.sized ? 2u : 0u, facts.height) << image.name;
        // Only "pattern16.ppm" and "greys16.pgm" contain "16.p". Every other entry must come back
        // with widePnm false, the 8-bit PNM files included.
        EXPECT_EQ(std::string(image.name).find("16.p") != std::string::npos, facts.widePnm) << image.name;
    }
}

struct CUT {
    const char* name;
    std::size_t dropped;  // bytes cut off the end
    const char* reason;
};

// The expected numbers follow from the 4 x 2 size: 8 pixels of 3 samples make 24 bytes, 48 at two
// bytes a sample, and 16 for grey at two bytes. Dropping 1, 1 and 2 bytes leaves 23, 47 and 14.
// For the GIF, one byte removes just the trailer, while four reach back past the block terminator
// into the image data, so the same file gives two different reasons.
TEST_F(ImageCheckTest, ImagesCutShortOfTheirPixelsAreRefused) {
    // ImageMagick ends each PSD run-length row with a no-op byte, which a
    // cut of one byte removes harmlessly; three bytes reach the pixels.
    const CUT cuts[] = {
        {"pattern.bmp", 1, "bytes of pixels where its 4 x 2 header needs"},
        {"pattern.tga", 1, "bytes of pixels where its 4 x 2 header needs"},
        {"pattern-rle.tga", 1, "run-length packets cover its 4 x 2 pixels"},
        {"pattern.psd", 1, "bytes of pixels where its 4 x 2 header needs"},
        {"pattern-rle.psd", 3, "run-length data covers its 4 x 2 pixels"},
        {"pattern.ppm", 1, "holds 23 bytes of pixels where its 4 x 2 header needs 24"},
        {"pattern16.ppm", 1, "holds 47 bytes of pixels where its 4 x 2 header needs 48"},
        {"greys16.pgm", 2, "holds 14 bytes of pixels where its 4 x 2 header needs 16"},
        {"pattern.gif", 1, "ends before its trailer"},
        {"pattern.gif", 4, "ends inside the image data of frame 1"},
    };
    for (const CUT& cut : cuts) {
        const std::string bytes = made(cut.name);
        // The subtraction below is unsigned. With a file shorter than the cut it would wrap to a
        // huge count, and substr would then return the file uncut.
        ASSERT_GT(bytes.size(), cut.dropped) << cut.name;
        EXPECT_NE(std::string::npos, refusal(bytes.substr(0, bytes.size() - cut.dropped)).find(cut.reason))
            << cut.name << " less " << cut.dropped << ": " << refusal(bytes.substr(0, bytes.size() - cut.dropped));
    }
    // The cut turns the maxval into a plain 6, which is still a valid number below 256, so the
    // samples count as one byte each: 33 * 17 * 3 = 1683. Nothing follows the digit, hence 0 bytes
    // of pixels.
    EXPECT_EQ("holds 0 bytes of pixels where its 33 x 17 header needs 1683", refusal("P6\n33 17\n6"))
        << "a header alone, cut inside its maxval";
}

// A JPEG of nothing but markers: the start of image, the segments given,
// the end of image.
std::string jpegOf(const std::string& segments) { return "\xFF\xD8" + segments + "\xFF\xD9"; }

// The length field is big-endian and counts its own two bytes but not the marker. A 29-byte table
// gives 31, written as 0x00 0x1F. The body must stay below 65534 bytes for the sum to fit in 16
// bits.
std::string segment(unsigned char marker, const std::string& body) {
    const std::size_t length = body.size() + 2;
    return std::string{'\xFF', static_cast<char>(marker), static_cast<char>(length >> 8),
                       static_cast<char>(length & 0xFF)} +
           body;
}

// One Huffman table: class and id, the sixteen counts, then `values` bytes.
std::string huffmanTable(unsigned char classAndId, const std::vector<unsigned char>& counts, std::size_t values) {
    std::string table(1, static_cast<char>(classAndId));
    // Entry i is the number of codes that are i + 1 bits long. A short `counts` list is filled up
    // with zeros, so the table has its sixteen counts whatever the caller gives.
    for (std::size_t i = 0; i < 16; ++i) table.push_back(static_cast<char>(i < counts.size() ? counts[i] : 0));
    return table + std::string(values, '\x01');
}

TEST_F(ImageCheckTest, JpegHuffmanTablesOfMoreThan256CodesABadClassOrNoneForAScanAreRefused) {
    // The counts add up to 1 + 5 + 6 = 12, matching the twelve values. Class and id share one
    // byte, class in the high half, so 0x00 is DC table 0 and 0x10 below is AC table 0.
    const std::string fine = huffmanTable(0x00, {0, 1, 5, 1, 1, 1, 1, 1, 1}, 12);
    // One count is a single byte and stops at 255, so 257 codes need two lengths. 255 codes of 9
    // bits and 2 of 10 bits fit in the code space, which leaves the total as the only thing wrong
    // with this table.
    const std::string tooMany = huffmanTable(0x10, {0, 0, 0, 0, 0, 0, 0, 0, 255, 2}, 257);
    struct JPEG_CASE {
        const char* what;
        std::string bytes;
        const char* reason;  // null: passes
    };
    // A scan's entropy data with a stuffed 0xFF and a restart marker, after
    // which a progressive JPEG defines its next tables.
    const std::string entropy("\x12\xFF\x00\x34\xFF\xD0\x56", 7);
    // The scan has one component that uses DC table 0 and AC table 0 and covers coefficients 0 to
    // 63. The explicit lengths here and below keep the zero bytes, at which a plain C string would
    // end.
    const std::string scan = segment(0xDA, std::string("\x01\x01\x00\x00\x3F\x00", 6)) + entropy;
    // Starts at coefficient 1 instead of 0, so in a progressive file this scan decodes AC
    // coefficients only and needs no DC table.
    const std::string acScan = segment(0xDA, std::string("\x01\x01\x00\x01\x3F\x00", 6)) + entropy;
    // A 1 x 1 frame of one component. Marker 0xC2 makes the file progressive, and that changes
    // which tables a scan needs: the same `scan` with the DC table alone is refused without this
    // frame and passes with it.
    const std::string progressiveFrame = segment(0xC2, std::string("\x08\x00\x01\x00\x01\x01\x01\x11\x00", 9));
    const std::string dcAndAc = fine + huffmanTable(0x10, {0, 2, 1}, 3);
    // The case "values beyond the segment" keeps 4 bytes of marker and length, 17 of class and
    // counts, and 5 of the 12 values. Its length is patched to 0x18 = 24 = 2 + 17 + 5, so the
    // segment is consistent but its table is not. The last case leaves the length at 31 and cuts
    // the segment to 12 bytes, without an end marker, so there it is the file that runs out.
    const JPEG_CASE cases[] = {
        {"two valid tables in one segment", jpegOf(segment(0xC4, fine + fine)), nullptr},
        {"257 codes", jpegOf(segment(0xC4, fine + tooMany)), "has a Huffman table of 257 codes (at most 256)"},
        {"257 codes after a scan", jpegOf(segment(0xC4, dcAndAc) + scan + segment(0xC4, tooMany)),
         "has a Huffman table of 257 codes"},
        {"257 codes behind bytes that start no marker, which stb skips",
         jpegOf(segment(0xC4, fine) + std::string(5, '\x33') + segment(0xC4, tooMany)), "of 257 codes"},
        {"a scan with its tables defined", jpegOf(segment(0xC4, dcAndAc) + scan), nullptr},
        {"a scan with no table defined", jpegOf(scan),
         "has a scan that decodes with a Huffman table no segment before it defines"},
        {"a scan without its AC table", jpegOf(segment(0xC4, fine) + scan), "no segment before it defines"},
        {"a progressive DC scan with its DC table alone", jpegOf(progressiveFrame + segment(0xC4, fine) + scan),
         nullptr},
        {"a progressive AC scan without its AC table", jpegOf(progressiveFrame + segment(0xC4, fine) + acScan),
         "no segment before it defines"},
        {"class 2", jpegOf(segment(0xC4, huffmanTable(0x20, {1}, 1))), "has a Huffman table of class 2 and id 0"},
        {"id 4", jpegOf(segment(0xC4, huffmanTable(0x04, {1}, 1))), "of class 0 and id 4"},
        {"values beyond the segment", jpegOf(segment(0xC4, fine).substr(0, 4 + 17 + 5).replace(3, 1, 1, '\x18')),
         "values beyond their segment"},
        {"counts cut by the segment", jpegOf(segment(0xC4, fine.substr(0, 10))), "cut short by its segment"},
        {"segment past the end of the file", std::string("\xFF\xD8", 2) + segment(0xC4, fine).substr(0, 12),
         "runs past the end of the file"},
    };
    for (const JPEG_CASE& c : cases) {
        IMAGE_FACTS facts;
        std::string reason;
        const bool passed = check(c.bytes, facts, reason);
        // The format must be set before the tables are examined, because it is expected for
        // refused files too.
        EXPECT_EQ(IMAGE_FORMAT::JPEG, facts.format) << c.what;
        if (c.reason == nullptr) {
            EXPECT_TRUE(passed) << c.what << ": " << reason;
        } else {
            EXPECT_FALSE(passed) << c.what;
            EXPECT_NE(std::string::npos, reason.find(c.reason)) << c.what << ": " << reason;
        }
    }
}

// Overwrites as many bytes as `with` holds, so the size and the later offsets stay the same. The
// copy taken by value leaves the valid file intact for the next case.
std::string patched(std::string bytes, std::size_t at, const std::string& with) {
    return bytes.replace(at, with.size(), with);
}

TEST_F(ImageCheckTest, HeadersStbWouldMisreadAreRefused) {
    const std::string bmp = made("pattern.bmp");
    const std::string psd = made("pattern.psd");
    const std::string gif = test_support::writeGif(2, 2, {{}, {}});
    ASSERT_FALSE(bmp.empty());
    ASSERT_FALSE(psd.empty());
    // Adds up to 33, where the first frame's image descriptor starts. Its width follows the
    // separator byte and two 2-byte positions, at + 5, and the LZW code size follows the 10-byte
    // descriptor, at + 10. The palette is 12 bytes because it holds four colours of three bytes.
    const std::size_t gifFirstFrame = 6 + 7 + 12 + 8;  // header, screen, palette, graphic control block
    struct REFUSED {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    // BMP fields are little-endian and PSD fields big-endian, so the patches differ in byte order.
    // INT_MIN matters as a height because its absolute value does not fit an int. The GIF without
    // colour tables needs two edits: clearing the flags at offset 10 says there is no palette, and
    // erasing 12 bytes from offset 13 removes it, so the blocks after it are still found.
    const REFUSED cases[] = {
        {"BMP height INT_MIN", patched(bmp, 22, std::string("\x00\x00\x00\x80", 4)), "has a BMP size of 4 x "},
        {"BMP of 7 bits", patched(bmp, 28, std::string("\x07\x00", 2)), "has 7 bits per BMP pixel"},
        {"BMP pixels inside the header", patched(bmp, 10, std::string("\x10\x00\x00\x00", 4)),
         "puts its pixels inside its BMP header"},
        {"BMP header of 41 bytes", patched(bmp, 14, std::string("\x29", 1)), "has a BMP header of 41 bytes"},
        {"PNM side of 12 digits", "P6\n123456789012 1\n255\n", "a header number of more than 8 digits"},
        {"PNM maxval 70000", std::string("P5 1 1 70000\n\x01\x02", 15), "has a maxval of 70000"},
        {"PNM zero width", "P5 0 1 255\n", "has a zero side"},
        {"PSD of no channels", patched(psd, 12, std::string("\x00\x00", 2)), "is a PSD of no channels"},
        {"PSD of 12 bits", patched(psd, 22, std::string("\x00\x0C", 2)), "is a PSD of 12 bits per channel"},
        {"PSD resources past the end", patched(psd, 30, std::string("\x7F\xFF\xFF\xFF", 4)),
         "ends inside its PSD image resources"},
        {"TGA colour map of no entries",
         std::string("\x00\x01\x01\x00\x00\x00\x00\x18\x00\x00\x00\x00\x01\x00\x01\x00\x08\x00\x00", 19),
         "has a TGA colour map of no entries"},
        {"Radiance HDR", "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 1\n\x01\x01\x01\x80",
         "is a Radiance HDR image"},
        {"GIF frame wider than the screen", patched(gif, gifFirstFrame + 5, std::string("\x03", 1)),
         "frame 1 lies outside the 2 x 2 screen"},
        {"GIF LZW code size 13", patched(gif, gifFirstFrame + 10, std::string("\x0D", 1)),
         "frame 1 has an LZW code size above 12"},
        {"GIF byte that starts no block", patched(gif, gif.size() - 1, std::string("\x00", 1)),
         "has a byte 0x00 at offset"},
        {"GIF of no frames", test_support::writeGif(2, 2, {}), "holds no frame"},
        {"GIF without colour tables", patched(gif, 10, std::string("\x00", 1)).erase(13, 12),
         "frame 1 has no colour table"},
        {"Radiance HDR by ImageMagick", made("pattern.hdr"), "is a Radiance HDR image"},
        {"unknown bytes", "hello, not an image", "is not an image format the engine decodes"},
    };
    for (const REFUSED& c : cases) {
        // The search is for a part of the reason, so the wording around it may change. What must
        // stay is the phrase that tells this refusal from the others.
        const std::string reason = refusal(c.bytes);
        EXPECT_NE(std::string::npos, reason.find(c.reason)) << c.what << ": " << reason;
    }
}

TEST_F(ImageCheckTest, GifScanCountsFramesAndFindsRestoreToPreviousAfterTheFirstFrame) {
    struct DISPOSALS {
        std::vector<unsigned> disposals;
        // Whether the file must be flagged as one stb misreads. The file itself is valid, so the
        // scan still has to succeed.
        bool misread;
    };
    const DISPOSALS cases[] = {
        {{0, 0, 0}, false},
        {{3}, false},        // a single frame: stb has no frame to restore from
        {{3, 0, 0}, false},  // the first frame's disposal is replaced by the second's
        {{0, 3}, true},      // applied when stb looks for a third frame
        {{1, 2, 3, 0}, true},
    };
    for (const DISPOSALS& c : cases) {
        std::vector<test_support::GIF_FRAME> frames;
        for (unsigned disposal : c.disposals) frames.push_back({test_support::GIF_BLUE, disposal, 10});
        const std::string bytes = test_support::writeGif(3, 2, frames);
        // A new layout for each case, so that a flag or a frame count from the file before cannot
        // carry over.
        zeq::gif_scan::GIF_LAYOUT layout;
        std::string reason;
        ASSERT_TRUE(zeq::gif_scan::scan(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), layout,
                                        reason))
            << reason;
        EXPECT_EQ(c.disposals.size(), layout.frames);
        EXPECT_EQ(3u, layout.width);
        EXPECT_EQ(2u, layout.height);
        EXPECT_EQ(c.misread, layout.restoresPreviousAfterFirstFrame) << c.disposals.size() << " frames";
    }
}

TEST_F(ImageCheckTest, WidePnmSamplesAreBigEndianAndScaledByTheirMaxval) {
    // maxval 1000: 0, 500, 1000 and 0x0102 = 258, then a sample above maxval.
    const std::string ppm =
        std::string("P6 2 1 1000\n", 12) + std::string("\x00\x00\x01\xF4\x03\xE8\x01\x02\x03\xE8\xFF\xFF", 12);
    // Shared by both reads below, so the second also shows that readHeader replaces what the first
    // left: size, maxval and pixel offset.
    zeq::pnm_read::PNM_HEADER header;
    std::string reason;
    const auto* data = reinterpret_cast<const unsigned char*>(ppm.data());
    ASSERT_TRUE(zeq::pnm_read::readHeader(data, ppm.size(), header, reason)) << reason;
    EXPECT_EQ(12u, header.pixelOffset);
    EXPECT_EQ(2u, header.bytesPerSample());
    // decodeWide is given no data length, so the caller must know that the pixels the header
    // promises are there. With maxval 1000, 500 gives 500 * 255 / 1000 = 127.5, rounded to 128,
    // and 258 gives 65.79, rounded to 66. 0xFFFF exceeds the maxval and is held at 255. The fourth
    // channel is filled with 255.
    const std::vector<unsigned char> rgba = zeq::pnm_read::decodeWide(data, header, 4);
    EXPECT_EQ((std::vector<unsigned char>{0, 128, 255, 255, 66, 255, 255, 255}), rgba);

    const std::string pgm = std::string("P5\n# a comment\n2 1\n65535\n", 25) + std::string("\xFF\xFF\x80\x00", 4);
    ASSERT_TRUE(zeq::pnm_read::readHeader(reinterpret_cast<const unsigned char*>(pgm.data()), pgm.size(), header,
                                          reason))
        << reason;
    const std::vector<unsigned char> rgb =
        zeq::pnm_read::decodeWide(reinterpret_cast<const unsigned char*>(pgm.data()), header, 3);
    // 0x8000 of 65535 is 127.502 on the 8-bit scale and rounds up to 128.
    EXPECT_EQ((std::vector<unsigned char>{255, 255, 255, 128, 128, 128}), rgb) << "grey fills every channel";
}

TEST_F(ImageCheckTest, PixelBudgetCountsFourBytesAPixelAndTheGlLimit) {
    struct BUDGET_CASE {
        unsigned width;
        unsigned height;
        std::uint64_t budget;
        unsigned maxSide;
        const char* reason;  // null: fits
    };
    // Both limits are inclusive: 4 * 2 * 4 = 32 bytes fit a budget of 32 but not 31, and a side of
    // 16 fits a limit of 16 but not 17. At 65535 x 65535 the image takes 17179344900 bytes, so the
    // product must be formed in 64 bits. The 64-bit type in the table is needed for the shift by
    // 40 too.
    const BUDGET_CASE cases[] = {
        {4, 2, 32, 16, nullptr},
        {4, 2, 31, 16, "is 4 x 2, whose 32 bytes exceed the pixel budget of 31"},
        {16, 1, 1 << 20, 16, nullptr},
        {17, 1, 1 << 20, 16, "is 17 x 1, larger than the GL limit of 16"},
        {1, 17, 1 << 20, 16, "larger than the GL limit"},
        {0, 2, 32, 16, "has a size of 0 x 2"},
        {65535, 65535, std::uint64_t{1} << 40, 65535, nullptr},
        {16384, 16384, std::uint64_t{256} << 20, 16384, "whose 1073741824 bytes exceed the pixel budget of 268435456"},
    };
    for (const BUDGET_CASE& c : cases) {
        std::string reason;
        const bool fits = zeq::image_check::fitsBudget(c.width, c.height, c.budget, c.maxSide, reason);
        EXPECT_EQ(c.reason == nullptr, fits) << c.width << " x " << c.height;
        // The reason is looked at only after a refusal; what it holds for an image that fits is
        // left open.
        if (c.reason) {
            EXPECT_NE(std::string::npos, reason.find(c.reason)) << reason;
        }
    }
}

}  // namespace
