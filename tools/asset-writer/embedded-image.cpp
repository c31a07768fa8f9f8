#include "asset-writer/embedded-image.h"

namespace asset_writer {

namespace {

constexpr unsigned kBitsPerByte = 8;
constexpr unsigned kMaxValue = 255;

// The level of `depth` bits nearest to the 8-bit `value`: the engine expands
// level q back to q * 255 / max, so rounding here keeps every value within
// half a level of where it started.
unsigned nearestLevel(unsigned value, unsigned maxLevel) {
    return (value * maxLevel * 2 + kMaxValue) / (2 * kMaxValue);
}

}  // namespace

bool isImageDepth(unsigned depth) {
    return depth == kImageDepthFull || depth == kImageDepthHalf || depth == kImageDepthThird;
}

BYTES packPixels(const BYTES& values, unsigned depth) {
    if (!isImageDepth(depth)) return {};
    if (depth == kImageDepthFull) return values;
    const unsigned maxLevel = (1u << depth) - 1;
    BYTES packed;
    packed.reserve((values.size() * depth + kBitsPerByte - 1) / kBitsPerByte);
    unsigned pending = 0;
    unsigned bits = 0;
    for (const std::uint8_t value : values) {
        pending = (pending << depth) | nearestLevel(value, maxLevel);
        bits += depth;
        if (bits >= kBitsPerByte) {
            bits -= kBitsPerByte;
            packed.push_back(static_cast<std::uint8_t>(pending >> bits));
            pending &= (1u << bits) - 1;
        }
    }
    if (bits != 0) packed.push_back(static_cast<std::uint8_t>(pending << (kBitsPerByte - bits)));
    return packed;
}

EMBEDDED_IMAGE embeddedImage(std::uint32_t width, std::uint32_t height, std::uint16_t channels, const BYTES& pixels,
                             std::uint16_t depth, bool hasAlpha) {
    EMBEDDED_IMAGE image;
    image.header.width = width;
    image.header.height = height;
    image.header.depth = depth;
    image.header.channel = channels;
    image.header.hasAlpha = hasAlpha ? 1 : 0;
    image.packed = packPixels(pixels, depth);
    return image;
}

}  // namespace asset_writer
