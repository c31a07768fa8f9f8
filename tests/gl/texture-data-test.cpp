// Textures from memory: colour names, raw pixels of 8, 4 and 3 bits per
// channel, images compiled into the host, and the sampling the filter flag
// chooses; each read back from GL.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cstring>
#include <vector>

#include "core_zeq/image-resource.h"
#include "core_zeq/texture-manager.h"
#include "core_zeq/texture.h"
#include "gl/test-name.h"
#include "gl/texture-fixture.h"

namespace {

using test_support::pixelNear;
using test_support::RGBA8;

// Creates textures from colour names, packed pixels and image resources, then checks their flags
// and the exact pixels that readTexture gets back from GL. Parameterised suites supply the
// colours, bit depths and filter flags, while plain tests cover refusal, widening to RGBA,
// resources and release. The sampling tests change a static flag of TEXTURE, which the fixture
// saves before and restores after each test.
constexpr int kSolidSide = 4;

struct COLOUR_CASE {
    const char* name;
    bool hasAlpha;
    RGBA8 expected;  // alpha 255 read back from an RGB texture
};

class TextureColourTest : public TEXTURE_TEST, public ::testing::WithParamInterface<COLOUR_CASE> {};

TEST_P(TextureColourTest, FillsAFourByFourTexture) {
    const COLOUR_CASE& c = GetParam();
    zeq::TEXTURE texture;
    ASSERT_TRUE(texture.load(c.name, c.hasAlpha));
    EXPECT_STREQ(c.name, texture.getFileNameTexture());
    EXPECT_EQ(c.hasAlpha, texture.useAlpha);
    ASSERT_EQ(4u, texture.getWidth());
    ASSERT_EQ(4u, texture.getHeight());
    const std::vector<RGBA8> pixels = readTexture(texture.idTexture, kSolidSide, kSolidSide);
    ASSERT_EQ(16u, pixels.size());
    for (const RGBA8& pixel : pixels) EXPECT_TRUE(pixelNear(pixel, c.expected, 0));
}

// Eight digits put alpha first: #80FF0000 is alpha 0x80 = 128 with full red, and the alpha is lost
// when hasAlpha is false. Six digits mean alpha 255, in either letter case: 0a, 1B, 2c are 10, 27,
// 44. A wrong digit count or a digit that is not hexadecimal still loads, as transparent black.
INSTANTIATE_TEST_SUITE_P(Names, TextureColourTest,
                         ::testing::Values(COLOUR_CASE{"#FF0000", true, {255, 0, 0, 255}},
                                           COLOUR_CASE{"#80FF0000", true, {255, 0, 0, 128}},
                                           COLOUR_CASE{"#80FF0000", false, {255, 0, 0, 255}},
                                           COLOUR_CASE{"#0a1B2c", true, {10, 27, 44, 255}},
                                           COLOUR_CASE{"#F00", true, {0, 0, 0, 0}},
                                           COLOUR_CASE{"#FF00000", true, {0, 0, 0, 0}},
                                           COLOUR_CASE{"#GG0000", true, {0, 0, 0, 0}},
                                           COLOUR_CASE{"#", true, {0, 0, 0, 0}}),
                         [](const auto& info) {
                             // The prefix stands for the skipped '#', which testName would turn
                             // into an underscore. The suffix keeps the two #80FF0000 cases apart,
                             // since GoogleTest requires unique names within a suite.
                             return "hash" + testName(info.param.name + 1) +
                                    (info.param.hasAlpha ? "_alpha" : "_opaque");
                         });

// A missing hash or a null name is refused outright, unlike bad digits after a hash, which give a
// transparent texture. No GL name may remain after the refusal.
TEST_F(TEXTURE_TEST, ColourNameWithoutHashIsRefused) {
    zeq::TEXTURE texture;
    EXPECT_FALSE(texture.loadSolidColor("FF0000", true));
    EXPECT_FALSE(texture.loadSolidColor(nullptr, true));
    EXPECT_EQ(0u, texture.idTexture);
}

struct RAW_CASE {
    const char* what;
    unsigned short depth;
    unsigned short channels;
    // Samples are packed from the high bits down with no padding between pixels. Two 3-bit RGB
    // pixels need 18 bits, so they take three bytes and leave the last six bits unused.
    std::vector<unsigned char> packed;  // two pixels
    RGBA8 first, second;
};

class TextureRawTest : public TEXTURE_TEST, public ::testing::WithParamInterface<RAW_CASE> {};

// The expected bytes are the depth expansion (q * 255 / max, rounded) of the
// packed values, so a texture built from unexpanded bytes fails.
TEST_P(TextureRawTest, ExpandsToEightBitsBeforeUpload) {
    const RAW_CASE& c = GetParam();
    zeq::TEXTURE texture;
    // Alpha is requested just for four-channel data, so the RGB cases stay RGB and read back alpha
    // 255.
    ASSERT_TRUE(texture.loadFromData(c.packed.data(), 2, 1, c.depth, c.channels, c.channels == 4));
    const std::vector<RGBA8> pixels = readTexture(texture.idTexture, 2, 1);
    ASSERT_EQ(2u, pixels.size());
    EXPECT_TRUE(pixelNear(pixels[0], c.first, 0)) << c.what;
    EXPECT_TRUE(pixelNear(pixels[1], c.second, 0)) << c.what;
}

// The 3-bit case tells rounding from truncation: 4 * 255 / 7 is 145.7 and must give 146, while 3 *
// 255 / 7 is 109.3 and gives 109. In the 4-bit case 8 * 17 is 136.
INSTANTIATE_TEST_SUITE_P(
    Depths, TextureRawTest,
    ::testing::Values(RAW_CASE{"8-bit RGB", 8, 3, {1, 2, 3, 250, 251, 252}, {1, 2, 3, 255}, {250, 251, 252, 255}},
                      RAW_CASE{"8-bit RGBA", 8, 4, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4}, {5, 6, 7, 8}},
                      // (F,0,8,F) (0,F,0,F): four bits each, q * 17
                      RAW_CASE{"4-bit RGBA", 4, 4, {0xF0, 0x8F, 0x0F, 0x0F}, {255, 0, 136, 255}, {0, 255, 0, 255}},
                      // (7,0,3) (0,4,7): 111 000 011 000 100 111, q * 255 / 7
                      RAW_CASE{"3-bit RGB", 3, 3, {0xE1, 0x89, 0xC0}, {255, 0, 109, 255}, {0, 146, 255, 255}}),
    [](const auto& info) { return testName(info.param.what); });

TEST_F(TEXTURE_TEST, RgbWithAlphaIsWidenedToOpaqueRgba) {
    const unsigned char rgb[] = {9, 8, 7, 6, 5, 4, 3, 2, 1};  // three pixels: rows of 9 bytes, unaligned
    zeq::TEXTURE texture;
    // Three channels with the alpha flag set make the loader add an alpha of 255 to each pixel.
    ASSERT_TRUE(texture.loadFromData(rgb, 3, 1, 8, 3, true));
    EXPECT_TRUE(texture.useAlpha);
    const std::vector<RGBA8> pixels = readTexture(texture.idTexture, 3, 1);
    ASSERT_EQ(3u, pixels.size());
    // A wrong stride shows most in the last pixel: it starts at byte 6 of the source, but stepping
    // four bytes per pixel would start at byte 8.
    EXPECT_TRUE(pixelNear(pixels[2], {3, 2, 1, 255}, 0));
}

TEST_F(TEXTURE_TEST, ResourcePixelsUploadInMemoryOrder) {
    // Bytes red, green, blue, alpha in memory, whatever the host's endianness.
    const unsigned char bytes[2][4] = {{200, 100, 50, 25}, {0, 0, 255, 255}};
    unsigned pixels[2];
    // Copying the bytes keeps their order in memory; words written as hexadecimal literals would
    // be laid out differently on little-endian and big-endian hosts.
    std::memcpy(pixels, bytes, sizeof(pixels));
    const zeq::IMAGE_RESOURCE resource(2, 1, 0, "res/icon.raw", pixels, 0);
    zeq::TEXTURE_MANAGER* manager = zeq::TEXTURE_MANAGER::getInstance();
    zeq::TEXTURE* texture = manager->load(&resource);
    ASSERT_NE(nullptr, texture);
    // The texture keeps the name without its directory: res/icon.raw becomes icon.raw.
    EXPECT_EQ("icon.raw", texture->fileName);
    EXPECT_TRUE(texture->useAlpha);
    // Loading the same resource again must return the same texture object, not a second upload.
    EXPECT_EQ(texture, manager->load(&resource));
    const std::vector<RGBA8> read = readTexture(texture->idTexture, 2, 1);
    ASSERT_EQ(2u, read.size());
    EXPECT_TRUE(pixelNear(read[0], {200, 100, 50, 25}, 0));
    EXPECT_TRUE(pixelNear(read[1], {0, 0, 255, 255}, 0));
}

struct SAMPLING_CASE {
    bool enableFilter;
    GLint wrap, minify, magnify;
};

class TextureSamplingTest : public TEXTURE_TEST, public ::testing::WithParamInterface<SAMPLING_CASE> {};

TEST_P(TextureSamplingTest, FilterFlagChoosesParametersOfLaterTextures) {
    const SAMPLING_CASE& c = GetParam();
    // The flag must be set before the loads below, because it affects textures as they are
    // created. It is stored inverted, in no_filter.
    zeq::TEXTURE::enableFilter(c.enableFilter);
    EXPECT_EQ(!c.enableFilter, zeq::TEXTURE::no_filter);
    // With all four bytes equal, the host's byte order cannot matter here.
    unsigned pixel = 0xFFFFFFFFu;
    const zeq::IMAGE_RESOURCE resource(1, 1, 0, "one.raw", &pixel, 0);
    zeq::TEXTURE fromData;
    zeq::TEXTURE fromResource;
    ASSERT_TRUE(fromData.load("#123456", true));
    ASSERT_TRUE(fromResource.loadFromResourceData(&resource));
    // Both ways of creating a texture are checked, so neither can ignore the flag.
    for (const zeq::TEXTURE* texture : {&fromData, &fromResource}) {
        // glGetTexParameteriv reports on the bound texture, so each one is bound before its
        // queries.
        glBindTexture(GL_TEXTURE_2D, texture->idTexture);
        GLint value[4] = {};
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &value[0]);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &value[1]);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value[2]);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &value[3]);
        EXPECT_EQ(c.wrap, value[0]);
        EXPECT_EQ(c.wrap, value[1]);
        EXPECT_EQ(c.minify, value[2]);
        EXPECT_EQ(c.magnify, value[3]);
    }
}

// The flag switches wrapping and magnification, while minification stays GL_NEAREST in both cases.
// That filter needs no mipmaps, unlike GL's default one.
INSTANTIATE_TEST_SUITE_P(Flags, TextureSamplingTest,
                         ::testing::Values(SAMPLING_CASE{true, GL_CLAMP_TO_EDGE, GL_NEAREST, GL_LINEAR},
                                           SAMPLING_CASE{false, GL_REPEAT, GL_NEAREST, GL_NEAREST}),
                         [](const auto& info) { return info.param.enableFilter ? "Filtered" : "Unfiltered"; });

TEST_F(TEXTURE_TEST, ReleaseDeletesTheGlTexture) {
    zeq::TEXTURE texture;
    ASSERT_TRUE(texture.load("#FFFFFF", true));
    // The name is copied first because release sets idTexture to 0, and glIsTexture could then no
    // longer be asked about the old name.
    const GLuint name = texture.idTexture;
    ASSERT_TRUE(glIsTexture(name));
    texture.release();
    EXPECT_FALSE(glIsTexture(name));
    EXPECT_EQ(0u, texture.idTexture);
    EXPECT_EQ(0u, texture.width);
    EXPECT_FALSE(texture.useAlpha);
}

}  // namespace
