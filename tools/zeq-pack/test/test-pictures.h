// PNG pictures for the packer's tests, written with lodepng: every pixel
// painted by a function of its column and its row counted from the top, as
// a picture is seen. Depends on the GL fixture's pixel type.
#pragma once

#include <functional>
#include <string>

#include "support/gl-fixture.h"

namespace pack_test {

using test_support::RGBA8;
using PAINT = std::function<RGBA8(unsigned x, unsigned y)>;

constexpr RGBA8 kRed{255, 0, 0, 255};
constexpr RGBA8 kGreen{0, 255, 0, 255};
constexpr RGBA8 kBlue{0, 0, 255, 255};
constexpr RGBA8 kWhite{255, 255, 255, 255};
constexpr RGBA8 kSeeThrough{255, 255, 255, 0};
// What framebuffer 0 holds where nothing was drawn.
constexpr RGBA8 kCleared{0, 0, 0, 0};

// Writes the picture and gives its path back.
std::string writePng(const std::string& path, unsigned width, unsigned height, const PAINT& paint);

PAINT halves(RGBA8 top, RGBA8 bottom, unsigned height);
PAINT quadrants(RGBA8 topLeft, RGBA8 topRight, RGBA8 bottomLeft, RGBA8 bottomRight, unsigned width, unsigned height);
// Pixels no compressor can shrink, the same for the same seed.
PAINT noise(unsigned seed);

}  // namespace pack_test
