// Images embedded in asset files: 8-bit pixels reduced to 8, 4 or 3 bits
// per channel and packed as the engine's uber images are, row after row,
// channels in stored order, one bit stream with the most significant bit
// first, zero-padded to a whole byte only at its end.
// Depends on the asset writer's description of an embedded image.
#pragma once

#include <cstdint>

#include "asset-writer/asset-writer.h"

namespace asset_writer {

constexpr std::uint16_t kImageDepthFull = 8;
constexpr std::uint16_t kImageDepthHalf = 4;
constexpr std::uint16_t kImageDepthThird = 3;

bool isImageDepth(unsigned depth);

// `values` reduced to `depth` bits each (8, 4 or 3), each to its nearest
// level, and packed. Any other depth gives nothing.
BYTES packPixels(const BYTES& values, unsigned depth);

// An embedded image of width x height pixels of `channels` bytes (3 RGB or
// 4 RGBA), packed to `depth` bits per channel; hasAlpha says whether the
// texture should blend with its alpha.
EMBEDDED_IMAGE embeddedImage(std::uint32_t width, std::uint32_t height, std::uint16_t channels, const BYTES& pixels,
                             std::uint16_t depth, bool hasAlpha);

}  // namespace asset_writer
