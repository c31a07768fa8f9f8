/*
 * Builds the sound and picture files byte by byte in memory and writes each out in one go. The WAV
 * and the TIFF go through a little-endian byte buffer, while the PNG is left to lodepng. Both
 * picture writers take their pixels from the same function, so a test may compare the two files as
 * shown on screen, pixel for pixel. Each writer returns false and fills the caller's error text on
 * failure, and leaves that text alone on success.
 */
#include "jvm-test-files.h"

#include <lodepng.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

namespace desktop_test {

namespace {

constexpr unsigned kChannels = 3;
constexpr double kToneHz = 440;
constexpr double kToneAmplitude = 8000;
constexpr double kTwoPi = 6.283185307179586;

class BYTES {
public:
    // Low byte first, whatever the machine's own order: 0x1234 is stored as 34 12. Bits above the
    // sixteenth are dropped.
    void u16(unsigned value) {
        bytes.push_back(static_cast<char>(value & 0xFF));
        bytes.push_back(static_cast<char>(value >> 8 & 0xFF));
    }
    void u32(std::uint32_t value) {
        u16(value & 0xFFFF);
        u16(value >> 16);
    }
    // Copies exactly four bytes, a zero byte included, so the argument must have at least four; a
    // copy that stopped at the terminator would cut the TIFF signature short.
    void text(const char* four) { bytes.append(four, 4); }
    void byte(unsigned value) { bytes.push_back(static_cast<char>(value)); }
    std::size_t size() const { return bytes.size(); }

    bool save(const std::string& path, std::string& error) const {
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // The flush pushes buffered bytes out before the state is read, so a late write error is
        // reported too. A file that could not be opened also ends here, as the stream is already
        // in a failed state.
        if (!out.flush()) error = "cannot write " + path;
        return static_cast<bool>(out);
    }

private:
    std::string bytes;
};

std::vector<unsigned char> pictureRgb() {
    constexpr unsigned kHalf = kPictureSide / 2;
    std::vector<unsigned char> rgb;
    for (unsigned y = 0; y < kPictureSide; ++y)
        for (unsigned x = 0; x < kPictureSide; ++x) {
            // Row half adds 0 or 2 and column half 0 or 1: pixel x 5, y 2 takes entry 1, the top
            // right colour.
            const unsigned colour = kPictureRgb[(y < kHalf ? 0 : 2) + (x < kHalf ? 0 : 1)];
            for (int shift : {16, 8, 0}) rgb.push_back(static_cast<unsigned char>(colour >> shift & 0xFF));
        }
    return rgb;
}

}  // namespace

bool writeWav(const std::string& path, int sampleFrames, std::string& error) {
    constexpr unsigned kBytesPerSample = 2;
    constexpr unsigned kBitsPerSample = 16;
    constexpr unsigned kPcm = 1;
    constexpr unsigned kMono = 1;
    constexpr std::uint32_t kFormatChunkSize = 16;
    // Counts what follows the RIFF size field up to the samples: 4 for WAVE, 8 + 16 for the format
    // chunk, 8 for the data chunk's header. With 2000 sample frames the data is 4000 bytes and the
    // RIFF size 4036.
    constexpr std::uint32_t kHeaderAfterRiffSize = 36;
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(sampleFrames) * kBytesPerSample;
    BYTES wav;
    wav.text("RIFF");
    wav.u32(kHeaderAfterRiffSize + dataBytes);
    wav.text("WAVE");
    wav.text("fmt ");
    wav.u32(kFormatChunkSize);
    wav.u16(kPcm);
    wav.u16(kMono);
    wav.u32(kWavSampleRate);
    wav.u32(kWavSampleRate * kBytesPerSample);
    wav.u16(kBytesPerSample);
    wav.u16(kBitsPerSample);
    wav.text("data");
    wav.u32(dataBytes);
    for (int i = 0; i < sampleFrames; ++i) {
        const double sample = kToneAmplitude * std::sin(kTwoPi * kToneHz * i / kWavSampleRate);
        // The cast through int16_t keeps the two's complement pattern of negative samples: -1
        // becomes 0xFFFF. The amplitude of 8000 stays well inside the 16-bit range.
        wav.u16(static_cast<unsigned>(static_cast<std::int16_t>(std::lround(sample))) & 0xFFFF);
    }
    return wav.save(path, error);
}

bool writePictureTiff(const std::string& path, std::string& error) {
    // Little-endian TIFF: header, one directory of nine entries, the three
    // bits-per-sample values, then one strip of RGB rows, top row first.
    constexpr unsigned kShort = 3;
    constexpr unsigned kLong = 4;
    constexpr std::uint32_t kDirectoryAt = 8;
    constexpr unsigned kEntries = 9;
    // The directory takes a 2-byte count, 12 bytes an entry and a 4-byte link to the next one, so
    // the bit depths start at 8 + 2 + 108 + 4 = 122 and the pixels at 128. Adding an entry below
    // means raising kEntries, or these offsets point to the wrong bytes.
    constexpr std::uint32_t kBitsAt = kDirectoryAt + 2 + kEntries * 12 + 4;
    constexpr std::uint32_t kPixelsAt = kBitsAt + 3 * 2;
    constexpr std::uint32_t kPixelBytes = kPictureSide * kPictureSide * kChannels;
    BYTES tiff;
    tiff.text("II*\0");
    tiff.u32(kDirectoryAt);
    tiff.u16(kEntries);
    auto entry = [&tiff](unsigned tag, unsigned type, std::uint32_t count, std::uint32_t value) {
        tiff.u16(tag);
        tiff.u16(type);
        tiff.u32(count);
        tiff.u32(value);  // a SHORT sits in the low half, as little-endian files put it first
    };
    // TIFF wants the entries in ascending order of tag.
    entry(256, kShort, 1, kPictureSide);  // width
    entry(257, kShort, 1, kPictureSide);  // height
    // Three 16-bit values need 6 bytes and the value field holds 4, so the entry carries their
    // offset instead.
    entry(258, kShort, 3, kBitsAt);       // bits per sample, stored apart
    entry(259, kShort, 1, 1);             // no compression
    entry(262, kShort, 1, 2);             // RGB
    entry(273, kLong, 1, kPixelsAt);      // strip offset
    entry(277, kShort, 1, kChannels);     // samples per pixel
    entry(278, kShort, 1, kPictureSide);  // rows per strip
    entry(279, kLong, 1, kPixelBytes);    // strip bytes
    tiff.u32(0);                          // no next directory
    for (int i = 0; i < 3; ++i) tiff.u16(8);
    for (unsigned char value : pictureRgb()) tiff.byte(value);
    return tiff.save(path, error);
}

bool writePicturePng(const std::string& path, std::string& error) {
    const unsigned status = lodepng::encode(path, pictureRgb(), kPictureSide, kPictureSide, LCT_RGB);
    if (status != 0) error = path + ": " + lodepng_error_text(status);
    return status == 0;
}

}  // namespace desktop_test
