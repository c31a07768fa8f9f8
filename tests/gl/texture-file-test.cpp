// Textures from image files made by ImageMagick (tests/data/images): PNG
// through lodepng, JPEG and GIF through stb_image, the engine's uber image;
// and a table of files and arguments that must fail without crashing.
#include <gtest/gtest.h>

#include <lodepng.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core_zeq/texture-manager.h"
#include "core_zeq/texture.h"
#include "core_zeq/uber-image.h"
#include "gl/test-name.h"
#include "gl/texture-fixture.h"
#include "support/log-capture.h"

namespace {

using test_support::pixelNear;
using test_support::RGBA8;

// Loads image files through TEXTURE::load and checks size, alpha flag and the pixels read back
// from GL. Further tests write their own files into the writable directory: an uber image that
// must load, and damaged or oversized files that must not. The last test passes bad arguments to
// TEXTURE and TEXTURE_MANAGER. After a failure idTexture must be 0, and the manager's load must
// return null.
constexpr int kJpegTolerance = 8;

struct FILE_CASE {
    const char* file;
    bool hasAlpha;
    // The fixtures are square, so one number serves as both width and height.
    unsigned side;
    RGBA8 expected;
    // Passed to pixelNear. Only the JPEG needs slack, because its lossy coding may return a green
    // slightly off 255; PNG and GIF must match exactly.
    int tolerance;
};

class TextureFileTest : public TEXTURE_TEST, public ::testing::WithParamInterface<FILE_CASE> {};

TEST_P(TextureFileTest, DecodesTheFixtureToItsKnownColour) {
    const FILE_CASE& c = GetParam();
    zeq::TEXTURE texture;
    ASSERT_TRUE(texture.load(imagePath(c.file).c_str(), c.hasAlpha));
    EXPECT_EQ(c.side, texture.getWidth());
    EXPECT_EQ(c.side, texture.getHeight());
    EXPECT_EQ(c.hasAlpha, texture.useAlpha);
    const int side = static_cast<int>(c.side);
    const std::vector<RGBA8> pixels = readTexture(texture.idTexture, side, side);
    // The count is asserted first because readTexture returns no pixels when it fails, and the
    // loop below would then pass without checking anything.
    ASSERT_EQ(c.side * c.side, pixels.size());
    for (const RGBA8& pixel : pixels) ASSERT_TRUE(pixelNear(pixel, c.expected, c.tolerance)) << c.file;
}

// Without alpha the texture is RGB: the framebuffer reads alpha 255.
INSTANTIATE_TEST_SUITE_P(Fixtures, TextureFileTest,
                         ::testing::Values(FILE_CASE{"rgba-half-red.png", true, 4, {255, 0, 0, 127}, 0},
                                           FILE_CASE{"rgba-half-red.png", false, 4, {255, 0, 0, 255}, 0},
                                           FILE_CASE{"rgb-blue.png", true, 4, {0, 0, 255, 255}, 0},
                                           FILE_CASE{"rgb-blue.png", false, 4, {0, 0, 255, 255}, 0},
                                           FILE_CASE{"green.jpg", false, 16, {0, 255, 0, 255}, kJpegTolerance},
                                           FILE_CASE{"three-frames.gif", true, 4, {255, 0, 0, 255}, 0}),
                         [](const auto& info) {
                             // The two PNG files each appear with and without alpha, so the file
                             // name alone would not be unique.
                             return testName(info.param.file) + (info.param.hasAlpha ? "_alpha" : "_opaque");
                         });

TEST_F(TEXTURE_TEST, UberImageFileUploadsItsPixels) {
    unsigned char pixels[] = {10, 20, 30, 40, 50, 60};
    zeq::UBER_IMG writer;
    // The bare name is written to the writable directory, which SetUp points at dir; that is why
    // the load below finds it through dir.file. Six bytes make two RGB pixels.
    ASSERT_TRUE(writer.save("two.UberImg", pixels, sizeof(pixels), 2, 1, 8, 3, 3));
    zeq::TEXTURE texture;
    ASSERT_TRUE(texture.load(dir.file("two.UberImg").c_str(), false)) << "extension compared ignoring case";
    const std::vector<RGBA8> read = readTexture(texture.idTexture, 2, 1);
    ASSERT_EQ(2u, read.size());
    EXPECT_TRUE(pixelNear(read[1], {40, 50, 60, 255}, 0));
}

// The fixture's bytes, cut or altered.
std::string fixtureBytes(const std::string& name) { return test_support::readFile(TEXTURE_TEST::imagePath(name)); }

// A valid PNG one pixel wider than GL accepts, made by lodepng: only the
// size check can refuse it (GL alone would leave an empty texture behind).
std::string pngWiderThan(int maxTextureSize) {
    // One row is enough to exceed the limit and keeps the image small: a limit of 8192 gives 8193
    // by 1 pixels, or 24579 bytes at three per pixel.
    const unsigned width = static_cast<unsigned>(maxTextureSize) + 1;
    const std::vector<unsigned char> pixels(width * 3, 0x7F);
    unsigned char* png = nullptr;
    size_t size = 0;
    // lodepng returns 0 on success. An empty string tells the caller that encoding failed.
    if (lodepng_encode24(&png, &size, pixels.data(), width, 1) != 0) return std::string();
    std::string bytes(reinterpret_cast<const char*>(png), size);
    // lodepng allocates the buffer with malloc by default and leaves it to the caller, so it is
    // freed here once the string holds a copy.
    std::free(png);
    return bytes;
}

struct BAD_FILE {
    const char* name;  // written into the writable directory
    std::string bytes;
};

TEST_F(TEXTURE_TEST, BadFilesFailWithoutATexture) {
    const std::string png = fixtureBytes("rgba-half-red.png");
    const std::string jpg = fixtureBytes("green.jpg");
    const std::string wide = pngWiderThan(zeq::queryMaxTextureSize());
    // An empty string here would turn the oversized cases into empty files, which fail for another
    // reason and would hide a missing size check.
    ASSERT_FALSE(wide.empty());
    std::string flippedPng = png;
    // A PNG starts with the byte 0x89 followed by the letters PNG, so index 1 is the P. The rest
    // of the file stays intact.
    flippedPng[1] = 'X';  // signature broken
    const BAD_FILE cases[] = {
        {"empty.png", ""},
        {"cut.png", png.substr(0, png.size() / 2)},
        {"signature.png", flippedPng},
        {"cut.jpg", jpg.substr(0, 20)},
        {"text.bmp", "BM not really a bitmap"},
        {"cut.gif", fixtureBytes("three-frames.gif").substr(0, 12)},
        {"wide.png", wide},
        {"wide.bmp-as.jpg", wide},  // the same through stb_image
        {"notes.uberimg", "img uberimg but nothing after"},
        {"notes.ttf", "not a font at all"},
    };
    test_support::LOG_CAPTURE log;
    for (const BAD_FILE& c : cases) {
        const std::string path = dir.write(c.name, c.bytes);
        zeq::TEXTURE texture;
        EXPECT_FALSE(texture.load(path.c_str(), true)) << c.name;
        EXPECT_EQ(0u, texture.idTexture) << c.name;
        // The same path goes through the manager as well, which must pass the failure on as null
        // rather than hand out an empty texture.
        EXPECT_EQ(nullptr, zeq::TEXTURE_MANAGER::getInstance()->load(path.c_str(), true)) << c.name;
    }
}

TEST_F(TEXTURE_TEST, BadArgumentsFail) {
    zeq::TEXTURE_MANAGER* manager = zeq::TEXTURE_MANAGER::getInstance();
    const unsigned max = static_cast<unsigned>(manager->maxTextureSize);
    // If the limit were 0, max + 1 would be an ordinary width of 1 and the size checks below would
    // prove nothing.
    ASSERT_GT(max, 0u);
    // Holds a single RGBA pixel, so the calls with larger sizes must be refused before any pixel
    // is read.
    const unsigned char pixel[4] = {1, 2, 3, 4};
    zeq::TEXTURE texture;
    EXPECT_FALSE(texture.load(nullptr, true));
    EXPECT_FALSE(texture.loadFromData(nullptr, 1, 1, 8, 4, true));
    EXPECT_FALSE(texture.loadFromData(pixel, 0, 1, 8, 4, true));
    EXPECT_FALSE(texture.loadFromData(pixel, 1, 1, 5, 4, true)) << "no such depth";
    EXPECT_FALSE(texture.loadFromData(pixel, max + 1, 1, 8, 4, true)) << "refused before reading the pixels";
    // The byte count of this size, about 4 * 2^64, overflows even 64 bits, so the sides must be
    // checked before they are multiplied.
    EXPECT_FALSE(texture.loadFromData(pixel, 0xFFFFFFFFu, 0xFFFFFFFFu, 8, 4, true));
    EXPECT_FALSE(texture.loadFromResourceData(nullptr));
    EXPECT_FALSE(texture.loadTTF(nullptr, nullptr, nullptr, 32, false));
    // One object took all the refusals above, so this shows that none of them left a GL name
    // behind.
    EXPECT_EQ(0u, texture.idTexture);

    EXPECT_EQ(nullptr, manager->load(nullptr, true));
    // The pixel is valid here; the missing name alone must cause the refusal.
    EXPECT_EQ(nullptr, manager->load(1, 1, pixel, nullptr, 8, 4));
    EXPECT_EQ(nullptr, manager->load(max + 1, 1, pixel, "big", 8, 4));
    EXPECT_EQ(nullptr, manager->load(1, 1, nullptr, "null-pixels", 8, 4));
    const zeq::IMAGE_RESOURCE huge(max + 1, 1, 0, "huge", reinterpret_cast<const unsigned*>(pixel), 0);
    EXPECT_EQ(nullptr, manager->load(&huge));
    const zeq::IMAGE_RESOURCE empty(1, 1, 0, "no-pixels", nullptr, 0);
    EXPECT_EQ(nullptr, manager->load(&empty));
    // The cast selects the resource overload of load for the null pointer.
    EXPECT_EQ(nullptr, manager->load(static_cast<const zeq::IMAGE_RESOURCE*>(nullptr)));
    EXPECT_EQ(nullptr, manager->loadTTF(nullptr, nullptr, nullptr, 32, false));
    zeq::INFO_GIF info;
    EXPECT_FALSE(manager->loadGIF(nullptr, info));
    EXPECT_FALSE(manager->existTexture(nullptr));
    // Reuses the name that failed above with null pixels: a failed load must not leave an entry
    // that blocks or replaces a later good one.
    EXPECT_TRUE(manager->load(1, 1, pixel, "null-pixels", 8, 4) != nullptr) << "a failed name may load later";
}

}  // namespace
