// Image files of every format through TEXTURE_MANAGER::load over a real GL
// context: ImageMagick's pattern reads back pixel for pixel (JPEG within a
// tolerance), the same files cut short and HDR are refused with one error
// line naming the file and the reason, and the pixel budget a host sets
// refuses what does not fit it, through each decoder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_zeq/file-util.h"
#include "core_zeq/texture-manager.h"
#include "core_zeq/texture.h"
#include "core_zeq/uber-image.h"
#include "gl/test-name.h"
#include "gl/texture-fixture.h"
#include "support/image-magick.h"
#include "support/log-capture.h"
#include "support/pattern-images.h"

namespace {

using test_support::kPatternHeight;
using test_support::kPatternWidth;
using test_support::RGBA8;

constexpr int kJpegTolerance = 12;
// Four bytes a pixel: what the budget counts.
constexpr std::uint64_t kPatternBudget = kPatternWidth * kPatternHeight * 4;

class TextureFormatTest : public TEXTURE_TEST, public ::testing::WithParamInterface<test_support::PATTERN_IMAGE> {};

TEST_P(TextureFormatTest, LoadsThePatternPixelForPixel) {
    const test_support::PATTERN_IMAGE& image = GetParam();
    ASSERT_FALSE(test_support::writePatternImage(dir, image.name).empty());
    util::addPath(dir.file(image.name).c_str());  // the manager finds files by base name
    const bool lossy = std::string(image.name).find(".jpg") != std::string::npos;
    for (const bool hasAlpha : {true, false}) {
        zeq::TEXTURE_MANAGER::release();
        test_support::LOG_CAPTURE log;
        const zeq::TEXTURE* texture = zeq::TEXTURE_MANAGER::getInstance()->load(dir.file(image.name).c_str(), hasAlpha);
        ASSERT_NE(nullptr, texture) << image.name;
        EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
        ASSERT_EQ(kPatternWidth, texture->width);
        ASSERT_EQ(kPatternHeight, texture->height);
        const std::vector<RGBA8> pixels = readTexture(texture->idTexture, kPatternWidth, kPatternHeight);
        const std::vector<RGBA8> expected = test_support::patternPixels(image.grey);
        ASSERT_EQ(expected.size(), pixels.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_TRUE(test_support::pixelNear(pixels[i], expected[i], lossy ? kJpegTolerance : 0))
                << image.name << " pixel " << i << ": " << pixels[i] << " for " << expected[i];
    }
}

std::vector<test_support::PATTERN_IMAGE> decodedPatterns() {
    std::vector<test_support::PATTERN_IMAGE> decoded;
    for (const test_support::PATTERN_IMAGE& image : test_support::patternImages())
        if (std::string(image.name).find(".hdr") == std::string::npos) decoded.push_back(image);
    return decoded;
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, TextureFormatTest, ::testing::ValuesIn(decodedPatterns()),
                         [](const auto& info) { return testName(info.param.name); });

// `path` refused: no texture, and one error line that names the file and
// holds `reason`, with no second try through the Java host after it.
void expectRefused(const std::string& path, const std::string& reason) {
    util::addPath(path.c_str());  // the manager finds files by base name
    test_support::LOG_CAPTURE log;
    EXPECT_EQ(nullptr, zeq::TEXTURE_MANAGER::getInstance()->load(path.c_str(), true)) << path;
    ASSERT_EQ(1u, log.lines().size()) << path;
    const std::string& line = log.lines().front().text;
    EXPECT_NE(std::string::npos, line.find("[" + path + "] refused: it ")) << line;
    EXPECT_NE(std::string::npos, line.find(reason)) << line;
}

TEST_F(TEXTURE_TEST, FilesCutShortOfTheirPixelsAndHdrAreRefusedWithTheReason) {
    struct CUT {
        const char* name;
        std::size_t dropped;
        const char* reason;
    };
    const CUT cuts[] = {
        {"pattern.bmp", 1, "header needs"},
        {"pattern-rle.tga", 1, "run-length packets cover its 4 x 2 pixels"},
        {"pattern-rle.psd", 3, "run-length data covers its 4 x 2 pixels"},
        {"pattern16.ppm", 1, "holds 47 bytes of pixels where its 4 x 2 header needs 48"},
        {"pattern.gif", 1, "ends before its trailer"},
        {"pattern.hdr", 0, "is a Radiance HDR image"},
    };
    for (const CUT& cut : cuts) {
        const std::string bytes = test_support::writePatternImage(dir, cut.name);
        ASSERT_GT(bytes.size(), cut.dropped);
        expectRefused(dir.write(std::string("cut-") + cut.name, bytes.substr(0, bytes.size() - cut.dropped)),
                      cut.reason);
    }
}

TEST_F(TEXTURE_TEST, ThePixelBudgetTheHostSetsRefusesEveryDecoderOverIt) {
    const unsigned char pixels[kPatternWidth * kPatternHeight * 3] = {};
    zeq::UBER_IMG writer;
    ASSERT_TRUE(writer.save("pattern.uberimg", const_cast<unsigned char*>(pixels), sizeof(pixels), kPatternWidth,
                            kPatternHeight, 8, 3, 3));
    // lodepng, stb_image, the engine's own 16-bit PNM reader and the uber image.
    const char* const files[] = {"pattern.png", "pattern.bmp", "pattern16.ppm", "pattern.uberimg"};
    for (const char* name : files) {
        if (std::string(name) != "pattern.uberimg") {
            ASSERT_FALSE(test_support::writePatternImage(dir, name).empty());
        }
        zeq::TEXTURE_MANAGER::release();
        zeq::TEXTURE_MANAGER* manager = zeq::TEXTURE_MANAGER::getInstance();
        EXPECT_EQ(zeq::TEXTURE_MANAGER::kDefaultPixelBudgetBytes, manager->pixelBudgetBytes);
        manager->pixelBudgetBytes = kPatternBudget - 1;
        expectRefused(dir.file(name), "is 4 x 2, whose 32 bytes exceed the pixel budget of 31");
        manager->pixelBudgetBytes = kPatternBudget;
        EXPECT_NE(nullptr, manager->load(dir.file(name).c_str(), true)) << name << " fits a budget of its own size";
    }
}

TEST_F(TEXTURE_TEST, ASmallBudgetRefusesAMediumImageTheDefaultLoads) {
    ASSERT_FALSE(test_support::convertImage(dir, "-size 1024x512 xc:orange -depth 8", "medium.png").empty());
    zeq::TEXTURE_MANAGER* manager = zeq::TEXTURE_MANAGER::getInstance();
    manager->pixelBudgetBytes = std::uint64_t{1} << 20;
    expectRefused(dir.file("medium.png"), "is 1024 x 512, whose 2097152 bytes exceed the pixel budget of 1048576");
    manager->pixelBudgetBytes = zeq::TEXTURE_MANAGER::kDefaultPixelBudgetBytes;
    const zeq::TEXTURE* texture = manager->load(dir.file("medium.png").c_str(), false);
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(1024u, texture->width);
}

}  // namespace
