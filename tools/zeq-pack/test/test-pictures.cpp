/*
 * Paints a picture by asking a function for each pixel's colour, row by row from the top, and has
 * lodepng encode the collected bytes; the other functions build such painters.
 */
#include "test-pictures.h"

#include <gtest/gtest.h>
#include <lodepng.h>

#include <random>
#include <vector>

namespace pack_test {

std::string writePng(const std::string& path, unsigned width, unsigned height, const PAINT& paint) {
    std::vector<unsigned char> rgba;
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x) {
            const RGBA8 p = paint(x, y);
            rgba.insert(rgba.end(), {p.r, p.g, p.b, p.a});
        }
    const unsigned code = lodepng::encode(path, rgba, width, height);
    EXPECT_EQ(code, 0u) << lodepng_error_text(code);
    return path;
}

// The division rounds down: with a height of 5, rows 0 and 1 are top and rows 2 to 4 bottom.
PAINT halves(RGBA8 top, RGBA8 bottom, unsigned height) {
    return [=](unsigned, unsigned y) { return y < height / 2 ? top : bottom; };
}

PAINT quadrants(RGBA8 topLeft, RGBA8 topRight, RGBA8 bottomLeft, RGBA8 bottomRight, unsigned width, unsigned height) {
    return [=](unsigned x, unsigned y) {
        const bool left = x < width / 2, top = y < height / 2;
        return top ? (left ? topLeft : topRight) : (left ? bottomLeft : bottomRight);
    };
}

PAINT noise(unsigned seed) {
    // Copies of the painter share this one generator. It steps on with every call, whatever the
    // position, so a second picture from the same painter continues the sequence.
    auto random = std::make_shared<std::mt19937>(seed);
    return [random](unsigned, unsigned) {
        const auto value = (*random)();
        return RGBA8{static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                     static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    };
}

}  // namespace pack_test
