/*
 * Reads and writes images as a file header, a HEADER_IMG and one deflate stream of channel values
 * packed at 8, 4 or 3 bits. Saving checks the pixel count, packs the values if the depth is
 * reduced, compresses them and only then opens the file. Loading runs the other way: readImage
 * checks HEADER_IMG, inflates into `miniz` and, for 4 or 3 bits, expands into `image4` or
 * `image3`. getImage picks whichever of these buffers holds the 8-bit pixels, so they must stay in
 * place until the next load or release.
 */
#include "core_zeq/uber-image.h"

#include <climits>
#include <cstring>
#include <new>

#include "core_zeq/asset-header.h"
#include "core_zeq/file-util.h"

namespace zeq {

namespace {

constexpr unsigned kMaxChannelValue = 255;
constexpr unsigned kBitsPerByte = 8;
// Bits per channel value; these numbers are stored unchanged in HEADER_IMG, so changing one
// changes the file format.
constexpr unsigned short kDepthFull = 8;
constexpr unsigned short kDepthHalf = 4;
constexpr unsigned short kDepthThird = 3;
constexpr unsigned short kChannelRgba = 4;
constexpr unsigned short kChannelRgb = 3;
// The strongest level of the compression class.
constexpr int kSaveLevel = MINIZ::kMaxLevel;
// Bytes of the file header that identify an uber image.
constexpr std::size_t kTypeAppCompared = 3;
constexpr std::size_t kTypeFileCompared = 11;
// Deflate's largest expansion: a 258-byte match from two bits of input,
// 1032:1. A header claiming more pixels than its stream could hold is corrupt.
constexpr std::uint64_t kMaxInflateRatio = 1032;

// The packing loops move at most one byte per value, so a new depth must not exceed 8 bits.
bool isDepthValid(unsigned depth) { return depth == kDepthFull || depth == kDepthHalf || depth == kDepthThird; }

// Channel values in an image; false when the count does not fit 64 bits.
bool countValues(unsigned width, unsigned height, unsigned channels, std::uint64_t* count) {
    const std::uint64_t pixels = static_cast<std::uint64_t>(width) * height;  // < 2^64: both < 2^32
    return !__builtin_mul_overflow(pixels, channels, count);
}

// Bytes of `count` values at `depth` bits, the last byte zero-padded.
bool packedBytes(std::uint64_t count, unsigned depth, std::uint64_t* bytes) {
    std::uint64_t bits = 0;
    // Five RGB pixels at depth 3 are 15 values or 45 bits: five whole bytes plus one for the last
    // 5 bits, so 6. Values run on across pixels and rows with no alignment between them.
    if (__builtin_mul_overflow(count, depth, &bits)) return false;
    *bytes = bits / kBitsPerByte + (bits % kBitsPerByte != 0);
    return true;
}

// truncate(v / 255 * maxValue), in integers: the same level for every 8-bit
// value, with no floating point to reason about.
unsigned reduce(unsigned value, unsigned maxValue) { return value * maxValue / kMaxChannelValue; }

// q * 255 / maxValue rounded to nearest, halves up: q * 17 at depth 4,
// 0 36 73 109 146 182 219 255 at depth 3.
unsigned char expand(unsigned quantized, unsigned maxValue) {
    // Numerator and denominator are doubled so that adding maxValue adds exactly one half before
    // the division. Level 3 at depth 3 gives (3 * 510 + 7) / 14 = 109.
    return static_cast<unsigned char>((quantized * kMaxChannelValue * 2 + maxValue) / (2 * maxValue));
}

// Writes `count` values at `depth` bits each into one bit stream, most
// significant bit first.
void packValues(const unsigned char* values, std::size_t count, unsigned depth, unsigned char* out) {
    const unsigned maxValue = (1u << depth) - 1;
    unsigned pending = 0;
    // Number of low bits in `pending` not yet written, below 8 at the start of each round. At
    // depth 3 it runs 3, 6, 9, where a byte goes out and 1 stays, then 4, 7, 10 with 2 left, then
    // 5, 8 with none: eight values fill three bytes.
    unsigned bits = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // The reduction truncates, so at depth 4 a value of 200 becomes level 11 and reads back as
        // 187, while 254 becomes 14; only 255 reaches level 15.
        pending = (pending << depth) | reduce(values[i], maxValue);
        bits += depth;
        if (bits >= kBitsPerByte) {
            bits -= kBitsPerByte;
            *out++ = static_cast<unsigned char>(pending >> bits);
            pending &= (1u << bits) - 1;
        }
    }
    // The leftover bits move to the top of the last byte, where expandValues looks first. Three
    // values at depth 4 end in a byte whose low four bits are zero.
    if (bits != 0) *out = static_cast<unsigned char>(pending << (kBitsPerByte - bits));
}

// Reads `count` values of `depth` bits back as 8-bit values; reads exactly
// the packed size of the image.
void expandValues(const unsigned char* packed, std::size_t count, unsigned depth, unsigned char* out) {
    const unsigned maxValue = (1u << depth) - 1;
    unsigned pending = 0;
    unsigned bits = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // A byte is fetched only when the bits at hand cannot fill the next value. This keeps the
        // read within the size given by packedBytes, as the padding after the last value never
        // asks for another byte.
        if (bits < depth) {
            pending = (pending << kBitsPerByte) | *packed++;
            bits += kBitsPerByte;
        }
        bits -= depth;
        out[i] = expand((pending >> bits) & maxValue, maxValue);
        pending &= (1u << bits) - 1;
    }
}

// Replaces `target` with the 8-bit expansion of a packed image.
unsigned char* expandImage(std::unique_ptr<unsigned char[]>& target, const unsigned char* packed, unsigned width,
                           unsigned height, unsigned channels, unsigned depth) {
    // The old buffer goes first, so any failure below leaves `target` empty instead of holding an
    // earlier image, and both buffers are never held at once.
    target.reset();
    std::uint64_t count = 0;
    if (packed == nullptr || width == 0 || height == 0 || !countValues(width, height, channels, &count) ||
        count > SIZE_MAX)
        return nullptr;
    target.reset(new (std::nothrow) unsigned char[count]);
    if (target) expandValues(packed, count, depth, target.get());
    return target.get();
}

// Only the leading bytes of the two type fields are compared, so what follows them does not
// matter; magic, version and the first reserved byte must match exactly.
bool isUberHeader(const util::HEADER& header) {
    const util::HEADER expected(UBER_IMG::kTypeFile, UBER_IMG::kVersion);
    return std::memcmp(header.typeApp, expected.typeApp, kTypeAppCompared) == 0 &&
           std::memcmp(header.typeFile, expected.typeFile, kTypeFileCompared) == 0 &&
           header.magic == util::HEADER::kMagic && header.reserved[0] == 0 && header.version == UBER_IMG::kVersion;
}

// Bytes between the stream's position and its end; the position is kept.
bool bytesLeft(FILE* file, std::uint64_t* left) {
    const long position = std::ftell(file);
    if (position < 0 || std::fseek(file, 0, SEEK_END) != 0) return false;
    const long end = std::ftell(file);
    // The seek back comes before the comparison, so the position is restored even when the end is
    // unusable. A failed ftell gives -1, which is below any valid position and is refused here
    // too.
    if (std::fseek(file, position, SEEK_SET) != 0 || end < position) return false;
    *left = static_cast<std::uint64_t>(end - position);
    return true;
}

}  // namespace

// A null name returns before release and keeps the current image; any later failure leaves the
// object empty. The file opened here is closed on every return path, by onFail or after readImage,
// which never closes it.
bool UBER_IMG::load(const char* fileName) {
    if (fileName == nullptr) return onFail(nullptr, "file name is null!");
    release();
    FILE* file = util::openFile(fileName, "rb");
    if (file == nullptr) return onFail(nullptr, "failed to open in file!");
    util::HEADER header;
    if (std::fread(&header, sizeof(header), 1, file) != 1) return onFail(file, "failed to read in file!");
    if (!isUberHeader(header)) return onFail(file, "is not uberimg!");
    const bool loaded = readImage(file);
    std::fclose(file);
    return loaded;
}

// Expects the stream to stand at a HEADER_IMG, with no file header checked. The stream stays open
// for the caller on success and failure alike, and after success stands just past the compressed
// bytes.
bool UBER_IMG::loadFromFileOpened(FILE* file) {
    release();
    return readImage(file);
}

bool UBER_IMG::readImage(FILE* file) {
    // Members are filled in step by step, so a late failure must clear them all. The null passed
    // to onFail keeps it from closing a stream that belongs to the caller.
    const auto fail = [this](const char* message) {
        release();
        return onFail(nullptr, message);
    };
    HEADER_IMG info;
    if (file == nullptr || std::fread(&info, sizeof(info), 1, file) != 1) return fail("failed to read HEADER_IMG!");
    if (info.width == 0 || info.height == 0) return fail("size of image unexpected ZERO!");
    if (info.sizeCompressed == 0) return fail("size of compressed image unexpected ZERO!");
    // Checked before the buffer is allocated, so a corrupt size costs nothing.
    std::uint64_t left = 0;
    if (!bytesLeft(file, &left) || info.sizeCompressed > left) return fail("failed to read image data");
    std::unique_ptr<unsigned char[]> compressed(new unsigned char[info.sizeCompressed]);
    if (std::fread(compressed.get(), 1, info.sizeCompressed, file) != info.sizeCompressed)
        return fail("failed to read image data");

    alpha = info.hasAlpha != 0;
    // Anything but 4 counts as 3 channels, and the sizes below are computed from this value, not
    // from the raw header field.
    channel = info.channel == kChannelRgba ? kChannelRgba : kChannelRgb;
    if (!isDepthValid(info.depth)) return fail("failed to read depth image data");
    std::uint64_t count = 0;
    std::uint64_t sizePacked = 0;
    // Each test relies on the one before it: the value count gives the packed size, which must fit
    // the unsigned parameter and the deflate limit before inflating starts. A stream of 100 bytes
    // may claim at most 103200 packed bytes.
    if (!countValues(info.width, info.height, channel, &count) || !packedBytes(count, info.depth, &sizePacked) ||
        sizePacked > UINT_MAX || sizePacked > info.sizeCompressed * kMaxInflateRatio ||
        !miniz.decompressStream(compressed.get(), info.sizeCompressed, static_cast<unsigned>(sizePacked)))
        return fail("failed to decompress image");
    width = info.width;
    height = info.height;
    depth = info.depth;

    // At depth 8 neither branch runs and the inflated stream itself serves as the pixels.
    if (depth == kDepthHalf && !getImage8bitsPerPixel(miniz.getDataStreamOut(), width, height, depth, channel))
        return fail("failed to get data RGB of image 4 bits RGB!");
    if (depth == kDepthThird && !getImage8bitsPerPixel(miniz.getDataStreamOut(), width, height, depth, channel))
        return fail(channel == kChannelRgba ? "failed to get ARGB from image of 3 bits RGB!"
                                            : "failed to get data RGB of image 3 bits RGB!");
    return true;
}

bool UBER_IMG::save(const char* fileName, unsigned char* pixels, unsigned sizePixels, unsigned imageWidth,
                    unsigned imageHeight, unsigned short imageDepth, unsigned short imageChannel,
                    unsigned short channelOut) {
    if (fileName == nullptr || pixels == nullptr || sizePixels == 0 || imageWidth == 0 || imageHeight == 0 ||
        channelOut != imageChannel)
        return false;
    // Any other channel count would be read back as 3 and fail to inflate.
    if (imageChannel != kChannelRgb && imageChannel != kChannelRgba) return false;
    // In 64 bits, so that a product that wraps around 32 bits cannot match.
    std::uint64_t count = 0;
    // For example, 65537 x 65536 pixels with 3 channels would wrap to 196608 in 32 bits and match
    // a buffer of that size.
    if (!countValues(imageWidth, imageHeight, imageChannel, &count) || count != sizePixels) return false;
    if (!isDepthValid(imageDepth)) return onFail(nullptr, "Depth not compatible!");

    unsigned char* packed = pixels;
    std::uint64_t sizePacked = sizePixels;
    std::unique_ptr<unsigned char[]> packedStore;
    if (imageDepth != kDepthFull) {
        packedBytes(count, imageDepth, &sizePacked);  // smaller than sizePixels, so it fits
        packedStore.reset(new unsigned char[sizePacked]);
        packValues(pixels, count, imageDepth, packedStore.get());
        packed = packedStore.get();
    }
    // Compressing before the file is opened for writing means a failure here leaves an existing
    // file untouched. The local compressor also keeps `miniz`, which may hold a loaded image, out
    // of it.
    MINIZ compressor;
    if (!compressor.compressStream(packed, static_cast<unsigned>(sizePacked), kSaveLevel, nullptr, 0))
        return onFail(nullptr, "failed to copress image!");

    FILE* file = util::openFile(fileName, "wb");
    if (file == nullptr) return onFail(nullptr, "failed to open file de saida!");
    // Both structs are written as raw memory and read back the same way, so their field order,
    // sizes and padding are part of the file format.
    const util::HEADER header(kTypeFile, kVersion);
    HEADER_IMG info;
    info.width = imageWidth;
    info.height = imageHeight;
    info.depth = imageDepth;
    info.channel = imageChannel;
    info.sizeCompressed = compressor.getSizeDataStreamOut();
    info.hasAlpha = imageChannel == kChannelRgba;
    if (std::fwrite(&header, sizeof(header), 1, file) != 1 || std::fwrite(&info, sizeof(info), 1, file) != 1)
        return onFail(file, "failed to write to file!");
    if (info.sizeCompressed == 0) return onFail(file, "size of compressed image is ZERO!");
    if (std::fwrite(compressor.getDataStreamOut(), 1, info.sizeCompressed, file) != info.sizeCompressed)
        return onFail(file, "Falha ao escrever a imagem no arquivo de saida!");
    // Buffered data may reach the disk only on closing, so a full disk can first show up here. The
    // stream is gone even if fclose fails, hence the null.
    if (std::fclose(file) != 0) return onFail(nullptr, "failed to write to file! Disco Cheio!!!");
    return true;
}

// The pointer belongs to this object; callers must not free it or keep it past the next load or
// release.
const unsigned char* UBER_IMG::getImage() const {
    if (image4) return image4.get();
    if (image3) return image3.get();
    return miniz.getDataStreamOut();
}

// At depths 4 and 3 the result is owned by this object, and the next call at the same depth frees
// it, whatever the channel count, because RGB and RGBA share one buffer per depth. At depth 8 the
// result is the caller's own pointer.
unsigned char* UBER_IMG::getImage8bitsPerPixel(const unsigned char* packed, unsigned imageWidth, unsigned imageHeight,
                                               unsigned short imageDepth, unsigned short imageChannel) {
    const bool rgba = imageChannel == kChannelRgba;
    switch (imageDepth) {
        // The caller's pixels are already 8-bit; handing them back spares a copy.
        case kDepthFull: return const_cast<unsigned char*>(packed);
        case kDepthHalf:
            return rgba ? getDataPixelARGBfrom4Depth(packed, imageWidth, imageHeight)
                        : getDataPixelRGBfrom4Depth(packed, imageWidth, imageHeight);
        case kDepthThird:
            return rgba ? getDataPixelARGBfrom3Depth(packed, imageWidth, imageHeight)
                        : getDataPixelRGBfrom3Depth(packed, imageWidth, imageHeight);
        default: return nullptr;
    }
}

unsigned char* UBER_IMG::getDataPixelARGBfrom4Depth(const unsigned char* packed, unsigned w, unsigned h) {
    return expandImage(image4, packed, w, h, kChannelRgba, kDepthHalf);
}

unsigned char* UBER_IMG::getDataPixelRGBfrom4Depth(const unsigned char* packed, unsigned w, unsigned h) {
    return expandImage(image4, packed, w, h, kChannelRgb, kDepthHalf);
}

unsigned char* UBER_IMG::getDataPixelARGBfrom3Depth(const unsigned char* packed, unsigned w, unsigned h) {
    return expandImage(image3, packed, w, h, kChannelRgba, kDepthThird);
}

unsigned char* UBER_IMG::getDataPixelRGBfrom3Depth(const unsigned char* packed, unsigned w, unsigned h) {
    return expandImage(image3, packed, w, h, kChannelRgb, kDepthThird);
}

// Always returns false, so callers can report, close and leave in one statement. A null `file`
// means there is nothing to close.
bool UBER_IMG::onFail(FILE* file, const char* message) {
    if (file != nullptr) std::fclose(file);
    std::printf("\n%s", message);
    return false;
}

// Takes ownership of `buffer`, which must come from new[] or be null.
bool UBER_IMG::onFail(FILE* file, const char* message, unsigned char* buffer) {
    delete[] buffer;
    return onFail(file, message);
}

// Runs twice in a row when readImage fails, once before reading and once in its failure path, so
// it has to work on an object that is already empty.
void UBER_IMG::release() {
    image4.reset();
    image3.reset();
    miniz.release();
    width = 0;
    height = 0;
    depth = kEmptyDepth;
    channel = kEmptyChannel;
    alpha = false;
}

}  // namespace zeq
