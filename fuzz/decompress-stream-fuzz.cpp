// MINIZ::decompressStream on arbitrary bytes, checked against zlib itself,
// and compressStream of the same bytes checked by inflating them back.
// Input: 3 bytes of expected size (little-endian, bounded), 1 byte of
// level, then the stream.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core_zeq/compression.h"

namespace {

constexpr size_t kPrefix = 4;
// Room asked of decompressStream is a caller's computed size, allocated
// whole; bounded so that a run costs little more than the inflate.
constexpr unsigned kMaxSizeOut = 1u << 16;
constexpr int kLevels = zeq::MINIZ::kMaxLevel + 1;

// decompressStream succeeds exactly when zlib inflates the stream to
// exactly sizeOut bytes, and then with zlib's bytes.
void checkDecompress(unsigned char* stream, unsigned sizeStream, unsigned sizeOut) {
    zeq::MINIZ miniz;
    const bool inflated = miniz.decompressStream(stream, sizeStream, sizeOut);
    std::vector<unsigned char> reference(sizeOut == 0 ? 1 : sizeOut);
    uLongf sizeReference = sizeOut;
    const bool zlibInflated = sizeOut != 0 &&
                              uncompress(reference.data(), &sizeReference, stream, sizeStream) == Z_OK &&
                              sizeReference == sizeOut;
    if (inflated != zlibInflated) std::abort();
    if (!inflated) {
        if (miniz.getDataStreamOut() != nullptr || miniz.getSizeDataStreamOut() != 0) std::abort();
        return;
    }
    if (miniz.getSizeDataStreamOut() != sizeOut ||
        std::memcmp(miniz.getDataStreamOut(), reference.data(), sizeOut) != 0)
        std::abort();
}

void checkRoundTrip(unsigned char* data, unsigned size, int level) {
    zeq::MINIZ compressor;
    if (!compressor.compressStream(data, size, level, nullptr, 0)) std::abort();
    zeq::MINIZ decompressor;
    if (!decompressor.decompressStream(compressor.getDataStreamOut(), compressor.getSizeDataStreamOut(), size) ||
        std::memcmp(decompressor.getDataStreamOut(), data, size) != 0)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size <= kPrefix) return 0;
    const unsigned sizeOut = (data[0] | data[1] << 8 | data[2] << 16) % (kMaxSizeOut + 1);
    const int level = data[3] % kLevels;
    // Copied so that the engine gets the writable buffer its interface asks for.
    std::vector<unsigned char> stream(data + kPrefix, data + size);
    const unsigned sizeStream = static_cast<unsigned>(stream.size());
    checkDecompress(stream.data(), sizeStream, sizeOut);
    checkRoundTrip(stream.data(), sizeStream, level);
    return 0;
}
