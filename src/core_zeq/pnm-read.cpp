/*
 * Checks the header of a binary PNM held in memory and turns two-byte samples into 8-bit pixels.
 * readHeader moves a CURSOR over the header with one byte read ahead in `c`, and the place where
 * the cursor stops becomes pixelOffset. decodeWide makes no checks of its own: it needs the same
 * data and a header for which readHeader returned true, with a maxval above 255.
 */
#include "core_zeq/pnm-read.h"

namespace zeq {
namespace pnm_read {

namespace {

constexpr unsigned kWideThreshold = 255;  // a maxval above it means two bytes per sample
constexpr unsigned kMaxMaxValue = 65535;
// Beyond this stb's int accumulator overflows; no side of an image we can
// load comes near it.
constexpr std::uint64_t kMaxHeaderNumber = 99999999;
constexpr unsigned kGreyChannels = 1;
constexpr unsigned kRgbChannels = 3;
constexpr unsigned kRgbaChannels = 4;
constexpr unsigned char kOpaque = 255;

bool isSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Reads as stb does: a byte past the end reads as 0 and the position stays,
// and a loop that tests for the end tests before it looks at the byte it holds.
class CURSOR {
public:
    CURSOR(const unsigned char* data, std::size_t size, std::size_t at) : data(data), size(size), at(at) {}
    bool atEnd() const { return at >= size; }
    unsigned char next() { return at < size ? data[at++] : 0; }
    std::size_t position() const { return at; }

    void skipSpaceAndComments(unsigned char& c) {
        // Loops because a comment may be followed by more space or by another comment; the line
        // end that closes a comment is skipped as space in the next round.
        for (;;) {
            while (!atEnd() && isSpace(c)) c = next();
            if (atEnd() || c != '#') return;
            while (!atEnd() && c != '\n' && c != '\r') c = next();
        }
    }

    // Leaves `c` on the first byte after the digits. No digits at all gives 0 and still returns
    // true, so readHeader has to reject the zero.
    bool number(unsigned char& c, std::uint64_t& value) {
        value = 0;
        while (!atEnd() && isDigit(c)) {
            value = value * 10 + (c - '0');
            // Tested after each digit, so the value stays below 1000000000 and cannot wrap however
            // long the run of digits is.
            if (value > kMaxHeaderNumber) return false;
            c = next();
        }
        return true;
    }

private:
    const unsigned char* data;
    std::size_t size;
    std::size_t at;
};

}  // namespace

unsigned PNM_HEADER::bytesPerSample() const { return maxValue > kWideThreshold ? 2 : 1; }

std::uint64_t PNM_HEADER::sampleBytes() const {
    // The cast makes the whole product 64-bit. The largest header, 99999999 x 99999999 x 3 x 2, is
    // about 6e16 and fits, while 40000 x 40000 x 3 would already wrap in 32 bits.
    return static_cast<std::uint64_t>(width) * height * channels * bytesPerSample();
}

bool isPnm(const unsigned char* data, std::size_t size) {
    return data != nullptr && size >= 2 && data[0] == 'P' && (data[1] == '5' || data[1] == '6');
}

bool readHeader(const unsigned char* data, std::size_t size, PNM_HEADER& header, std::string& reason) {
    header = PNM_HEADER();
    if (!isPnm(data, size)) {
        reason = "is not a binary PNM";
        return false;
    }
    header.channels = data[1] == '6' ? kRgbChannels : kGreyChannels;
    CURSOR cursor(data, size, 2);
    unsigned char c = cursor.next();
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    std::uint64_t maxValue = 0;
    cursor.skipSpaceAndComments(c);
    // After a number that is too long, the && keeps the later ones from being read, as the cursor
    // then stands in the middle of its digits.
    bool fits = cursor.number(c, width);
    cursor.skipSpaceAndComments(c);
    fits = fits && cursor.number(c, height);
    cursor.skipSpaceAndComments(c);
    fits = fits && cursor.number(c, maxValue);
    if (!fits) {
        reason = "has a header number of more than 8 digits";
        return false;
    }
    if (width == 0 || height == 0) {
        reason = "has a zero side in its header";
        return false;
    }
    header.width = static_cast<unsigned>(width);
    header.height = static_cast<unsigned>(height);
    header.maxValue = static_cast<unsigned>(maxValue);
    // The one byte after maxval is already in `c`, so the cursor stands on the first sample: for
    // "P5 2 2 255\n" that is offset 11. It cannot pass `size`, so the subtraction below does not
    // wrap.
    header.pixelOffset = cursor.position();
    // Compared first: a file cut inside its header reads a maxval of 0.
    const std::uint64_t present = size - header.pixelOffset;
    if (present < header.sampleBytes()) {
        reason = "holds " + std::to_string(present) + " bytes of pixels where its " + std::to_string(width) + " x " +
                 std::to_string(height) + " header needs " + std::to_string(header.sampleBytes());
        return false;
    }
    if (maxValue == 0 || maxValue > kMaxMaxValue) {
        reason = "has a maxval of " + std::to_string(maxValue) + " (1 to 65535 are valid)";
        return false;
    }
    return true;
}

std::vector<unsigned char> decodeWide(const unsigned char* data, const PNM_HEADER& header, unsigned outChannels) {
    const std::size_t pixels = static_cast<std::size_t>(header.width) * header.height;
    const unsigned channels = outChannels == kRgbaChannels ? kRgbaChannels : kRgbChannels;
    // Filled with 255 beforehand because the loop writes only R, G and B; a fourth channel keeps
    // this value as its alpha.
    std::vector<unsigned char> out(pixels * channels, kOpaque);
    const unsigned char* sample = data + header.pixelOffset;
    const unsigned maxValue = header.maxValue;
    const auto scaled = [maxValue](const unsigned char* bytes) {
        unsigned value = (static_cast<unsigned>(bytes[0]) << 8) | bytes[1];  // samples are big-endian
        // A sample above maxval would scale past 255 and wrap in the narrowing cast.
        if (value > maxValue) value = maxValue;
        // Adding half of maxval rounds to the nearest: with a maxval of 1023, sample 512 gives
        // (130560 + 511) / 1023 = 128. The largest sum, 65535 x 255 + 32767, fits in 32 bits.
        return static_cast<unsigned char>((value * 255u + maxValue / 2) / maxValue);
    };
    for (std::size_t i = 0; i < pixels; ++i) {
        unsigned char* pixel = &out[i * channels];
        for (unsigned k = 0; k < kRgbChannels; ++k) {
            const unsigned source = header.channels == kGreyChannels ? 0 : k;
            pixel[k] = scaled(sample + source * 2);
        }
        // Two bytes per sample: 2 for a grey pixel, 6 for RGB.
        sample += header.channels * 2;
    }
    return out;
}

}  // namespace pnm_read
}  // namespace zeq
