// Comparison of two RGBA8 images with a tolerance, for golden images: how
// many pixels have a channel further than `tolerance` levels from the
// expected image, and a difference image that shows where they are.
// Depends on nothing but the standard library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace golden {

struct IMAGE {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<std::uint8_t> rgba;   // width * height * 4 bytes, top row first
};

struct IMAGE_DIFFERENCE {
    bool sameSize = false;
    std::size_t pixelCount = 0;
    std::size_t pixelsBeyond = 0;    // pixels with a channel more than the tolerance away
    int largestDifference = 0;       // over every channel of every pixel
    // Same size as the images: pixels beyond the tolerance in full red,
    // pixels that differ within it in yellow, equal ones as a dark grey
    // copy of the expected image so that the picture stays recognisable.
    // Empty when the sizes differ.
    IMAGE picture;
};

IMAGE_DIFFERENCE compareImages(const IMAGE& actual, const IMAGE& expected, int tolerance);

// At most `maxFraction` of the pixels beyond the tolerance, same size.
bool withinLimits(const IMAGE_DIFFERENCE& difference, double maxFraction);

}  // namespace golden
