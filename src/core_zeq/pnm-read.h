// Binary PNM images (P5 grey, P6 RGB) as stb_image reads them: the header
// parsed the same way, so that a check agrees with stb on where the pixels
// start, and a decoder of its own for 16-bit samples (maxval above 255),
// which stb's conversion to 8 bits reads beyond its buffer for. Depends on
// nothing but the standard library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zeq {
namespace pnm_read {

struct PNM_HEADER {
    unsigned width = 0;
    unsigned height = 0;
    unsigned channels = 0;  // 1 (P5) or 3 (P6)
    unsigned maxValue = 0;
    std::size_t pixelOffset = 0;  // first byte of the samples

    unsigned bytesPerSample() const;
    // width x height x channels x bytesPerSample: the samples the file must hold.
    std::uint64_t sampleBytes() const;
};

// "P5" or "P6" at the start of the data: what stb takes for a PNM.
bool isPnm(const unsigned char* data, std::size_t size);

// False with `reason` for a header stb would misread (a number too long for
// an int, a zero side, a maxval of 0 or above 65535) or samples missing.
bool readHeader(const unsigned char* data, std::size_t size, PNM_HEADER& header, std::string& reason);

// The samples of a header with 16-bit samples, scaled to 8 bits, as
// `outChannels` (3 or 4, alpha opaque) channels; grey fills R, G and B.
std::vector<unsigned char> decodeWide(const unsigned char* data, const PNM_HEADER& header, unsigned outChannels);

}  // namespace pnm_read
}  // namespace zeq
