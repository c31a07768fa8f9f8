/*
 * Measures how far two RGBA images are apart and draws where. compareImages makes one pass over
 * the pixels, in which the largest channel difference of a pixel decides both its count and its
 * colour in the picture. withinLimits then judges that result against a fraction, so the tolerance
 * acts in the first call and the fraction in the second. Images of unequal size get no pass and
 * fail the limit.
 */
#include "image-compare.h"

#include <algorithm>
#include <cstdlib>

namespace golden {

namespace {

constexpr int kChannels = 4;
constexpr std::uint8_t kOpaque = 255;
constexpr std::uint8_t kBeyond[kChannels] = {255, 0, 0, kOpaque};
constexpr std::uint8_t kWithin[kChannels] = {255, 255, 0, kOpaque};
// Equal pixels are drawn at a quarter of their brightness, so the marks
// stand out against the scene they belong to.
constexpr int kBackdropDivisor = 4;

void paint(std::uint8_t* pixel, const std::uint8_t (&colour)[kChannels]) { std::copy(colour, colour + kChannels, pixel); }

void paintBackdrop(std::uint8_t* pixel, const std::uint8_t* expected) {
    for (int c = 0; c < kChannels - 1; ++c) pixel[c] = static_cast<std::uint8_t>(expected[c] / kBackdropDivisor);
    pixel[kChannels - 1] = kOpaque;
}

}  // namespace

IMAGE_DIFFERENCE compareImages(const IMAGE& actual, const IMAGE& expected, int tolerance) {
    IMAGE_DIFFERENCE result;
    // Widened before multiplying: 65536 x 65536 would wrap to 0 in 32-bit unsigned arithmetic.
    const std::size_t pixels = static_cast<std::size_t>(expected.width) * expected.height;
    result.sameSize = actual.width == expected.width && actual.height == expected.height &&
                      actual.rgba.size() == pixels * kChannels && expected.rgba.size() == pixels * kChannels;
    if (!result.sameSize) return result;

    result.pixelCount = pixels;
    result.picture.width = expected.width;
    result.picture.height = expected.height;
    result.picture.rgba.resize(expected.rgba.size());
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* a = &actual.rgba[i * kChannels];
        const std::uint8_t* e = &expected.rgba[i * kChannels];
        int largest = 0;
        for (int c = 0; c < kChannels; ++c) largest = std::max(largest, std::abs(a[c] - e[c]));
        result.largestDifference = std::max(result.largestDifference, largest);

        std::uint8_t* out = &result.picture.rgba[i * kChannels];
        // Strictly greater: with tolerance 3, a difference of 3 is painted yellow, while 4 is
        // counted and painted red.
        if (largest > tolerance) {
            ++result.pixelsBeyond;
            paint(out, kBeyond);
        } else if (largest > 0) {
            paint(out, kWithin);
        } else {
            paintBackdrop(out, e);
        }
    }
    return result;
}

bool withinLimits(const IMAGE_DIFFERENCE& difference, double maxFraction) {
    // Multiplying avoids a division by a zero pixel count. With 0.25 of 200 pixels allowed, 50
    // pass and 51 fail.
    return difference.sameSize &&
           static_cast<double>(difference.pixelsBeyond) <= maxFraction * static_cast<double>(difference.pixelCount);
}

}  // namespace golden
