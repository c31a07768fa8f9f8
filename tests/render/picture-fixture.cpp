/*
 * Sets up picture tests with texture filtering off and the folder of quadrants.png on the search
 * path. The filter flag is shared static state, so SetUp saves it before changing it and TearDown
 * writes it back. The readers take their extent from the device's back-buffer size, which
 * useSurfaceSize changes.
 */
#include "picture-fixture.h"

#include <cstdlib>

#include "core_zeq/file-util.h"
#include "core_zeq/texture.h"

namespace render_test {

void PICTURE_TEST::SetUp() {
    RENDER_TEST::SetUp();
    savedNoFilter = zeq::TEXTURE::no_filter;
    zeq::TEXTURE::enableFilter(false);
    util::addPath(imagePath("quadrants.png").c_str());
}

void PICTURE_TEST::TearDown() {
    RENDER_TEST::TearDown();
    zeq::TEXTURE::no_filter = savedNoFilter;
}

std::string PICTURE_TEST::imagePath(const std::string& name) {
    const char* data = std::getenv("CORE_ZEQ_TEST_DATA");
    return std::string(data ? data : "tests/data") + "/images/" + name;
}

void PICTURE_TEST::useSurfaceSize(int width, int height) {
    game->device->backBufferWidth = static_cast<float>(width);
    game->device->backBufferHeight = static_cast<float>(height);
    game->device->camera.expectedScreen = zeq::VEC2(static_cast<float>(width), static_cast<float>(height));
}

std::vector<test_support::RGBA8> PICTURE_TEST::picture() const {
    return test_support::readRegion(0, 0, static_cast<int>(game->device->backBufferWidth),
                                    static_cast<int>(game->device->backBufferHeight));
}

size_t PICTURE_TEST::differing(const std::vector<test_support::RGBA8>& a, const std::vector<test_support::RGBA8>& b) {
    // Unequal sizes start the count at their sum, so they never compare as equal: 4 against 6
    // pixels gives 10 plus the mismatches among the first 4.
    size_t n = a.size() == b.size() ? 0 : a.size() + b.size();
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (!test_support::pixelNear(a[i], b[i], 1)) ++n;
    return n;
}

test_support::RGBA8 PICTURE_TEST::pixelFromTop(int x, int row) const {
    // GL counts rows from the bottom, so with height 64 row 0 reads y = 63.
    return test_support::readPixel(x, static_cast<int>(game->device->backBufferHeight) - 1 - row);
}

}  // namespace render_test
