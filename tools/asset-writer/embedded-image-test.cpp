// Pixels packed to 4 and 3 bits come back through the engine's own
// expansion within half a level of where they started, at every 8-bit
// value, and an embedded image carries its header as given.
#include "asset-writer/embedded-image.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core_zeq/uber-image.h"

namespace {

using namespace asset_writer;

TEST(EmbeddedImageTest, EveryValueComesBackWithinHalfALevel) {
    // Every 8-bit value once per channel of a 256 x 1 RGB picture, in a
    // different order per channel so neighbours differ.
    constexpr unsigned kWidth = 256, kChannels = 3;
    BYTES values;
    for (unsigned x = 0; x < kWidth; ++x)
        for (unsigned c = 0; c < kChannels; ++c) values.push_back(static_cast<std::uint8_t>(x * (2 * c + 1)));
    for (const unsigned depth : {kImageDepthHalf, kImageDepthThird}) {
        SCOPED_TRACE("depth " + std::to_string(depth));
        const BYTES packed = packPixels(values, depth);
        EXPECT_EQ(packed.size(), (values.size() * depth + 7) / 8);
        zeq::UBER_IMG expander;
        const unsigned char* expanded =
            expander.getImage8bitsPerPixel(packed.data(), kWidth, 1, static_cast<unsigned short>(depth), kChannels);
        ASSERT_NE(expanded, nullptr);
        const int halfLevel = (255 / ((1 << depth) - 1) + 1) / 2;
        for (std::size_t i = 0; i < values.size(); ++i)
            ASSERT_LE(std::abs(int(expanded[i]) - int(values[i])), halfLevel) << "value " << int(values[i]);
    }
    EXPECT_EQ(packPixels(values, kImageDepthFull), values);
    EXPECT_TRUE(packPixels(values, 5).empty());
}

TEST(EmbeddedImageTest, TheHeaderSaysWhatThePixelsAre) {
    const BYTES rgba(2 * 3 * 4, 200);
    const EMBEDDED_IMAGE image = embeddedImage(2, 3, 4, rgba, kImageDepthHalf, true);
    EXPECT_EQ(image.header.width, 2u);
    EXPECT_EQ(image.header.height, 3u);
    EXPECT_EQ(image.header.channel, 4);
    EXPECT_EQ(image.header.depth, kImageDepthHalf);
    EXPECT_EQ(image.header.hasAlpha, 1);
    EXPECT_EQ(image.packed.size(), rgba.size() / 2);
}

}  // namespace
