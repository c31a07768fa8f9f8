// A render target saved as PNG: lodepng reads back the target's own texels,
// top row first, for the whole texture and for a region inside it, whatever
// frame buffer is bound; regions past an edge, names that climb out of the
// writable directory or repeat the identity string, and targets with
// nothing to read are refused with a message, no file and no GL error.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <lodepng.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "render-target-fixture.h"
#include "support/log-capture.h"
#include "test-assets.h"

namespace {

using test_support::RGBA8;

constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00;
constexpr int kSide = 32;

class RenderTargetPngTest : public render_test::RENDER_TARGET_TEST {
protected:
    // A target whose lower left holds red and upper right green, drawn once.
    zeq::RENDER_2_TEXTURE* drawnTarget() {
        zeq::RENDER_2_TEXTURE* t = target(kSide, 16, 16);
        t->clearColor = zeq::COLOR(0, 0, 1, 1);
        EXPECT_TRUE(t->addObject2Render(colourSprite(kRed, zeq::VEC3(-8, -8, 1))));
        EXPECT_TRUE(t->addObject2Render(colourSprite(kGreen, zeq::VEC3(6, 10, 1))));
        frame();
        return t;
    }
    // Every pixel of the PNG at `path` against the region of `texels`
    // (bottom row first) it was saved from, rows flipped.
    static void expectRegion(const std::string& path, const std::vector<RGBA8>& texels, int x, int y, int width,
                             int height) {
        std::vector<unsigned char> rgb;
        unsigned w = 0, h = 0;
        ASSERT_EQ(0u, lodepng::decode(rgb, w, h, path, LCT_RGB, 8)) << path;
        ASSERT_EQ(static_cast<unsigned>(width), w);
        ASSERT_EQ(static_cast<unsigned>(height), h);
        int differing = 0;
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column) {
                const RGBA8 t = texels[static_cast<size_t>((y + height - 1 - row) * kSide + x + column)];
                const unsigned char* p = &rgb[static_cast<size_t>((row * width + column) * 3)];
                if (p[0] != t.r || p[1] != t.g || p[2] != t.b) ++differing;
            }
        EXPECT_EQ(0, differing) << "pixels of " << path << " unlike the texels they came from";
    }
};

TEST_F(RenderTargetPngTest, WritesTheTargetsTexelsTopRowFirst) {
    zeq::RENDER_2_TEXTURE* t = drawnTarget();
    const std::vector<RGBA8> all = texels(*t);
    ASSERT_EQ(static_cast<size_t>(kSide * kSide), all.size());
    // The screen is bound: the target reads its own frame buffer anyway.
    ASSERT_TRUE(t->saveAsPNG("whole.png", 0, 0, kSide, kSide));
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(0, bound) << "the screen is bound again";
    expectRegion(writablePath("whole.png"), all, 0, 0, kSide, kSide);

    // Green sits in the upper half of the texture: in the PNG's first rows.
    std::vector<unsigned char> rgb;
    unsigned w = 0, h = 0;
    ASSERT_EQ(0u, lodepng::decode(rgb, w, h, writablePath("whole.png"), LCT_RGB, 8));
    const size_t greenRow = kSide - 1 - 26, greenColumn = 22;
    EXPECT_EQ(255, rgb[(greenRow * kSide + greenColumn) * 3 + 1]);
    EXPECT_EQ(0, rgb[(greenRow * kSide + greenColumn) * 3]);

    ASSERT_TRUE(t->saveAsPNG("region.png", 4, 6, 20, 24));
    expectRegion(writablePath("region.png"), all, 4, 6, 20, 24);
    ASSERT_TRUE(t->saveAsPNG("corner.png", kSide - 1, kSide - 1, 1, 1));
    expectRegion(writablePath("corner.png"), all, kSide - 1, kSide - 1, 1, 1);
}

TEST(RenderTargetFlipTest, SwapsRowsAroundTheMiddleAndLeavesOneRowAlone) {
    // Three rows of two 2-byte pixels; then a single row.
    std::vector<unsigned char> odd = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    zeq::RENDER_2_TEXTURE::flip_vertically(odd.data(), 2, 3, 2);
    EXPECT_EQ((std::vector<unsigned char>{9, 10, 11, 12, 5, 6, 7, 8, 1, 2, 3, 4}), odd);
    std::vector<unsigned char> even = {1, 2, 3, 4, 5, 6, 7, 8};
    zeq::RENDER_2_TEXTURE::flip_vertically(even.data(), 1, 4, 2);
    EXPECT_EQ((std::vector<unsigned char>{7, 8, 5, 6, 3, 4, 1, 2}), even);
    std::vector<unsigned char> one = {1, 2, 3};
    zeq::RENDER_2_TEXTURE::flip_vertically(one.data(), 1, 1, 3);
    EXPECT_EQ((std::vector<unsigned char>{1, 2, 3}), one);
}

// Stands for the target's own identity string, in capitals.
constexpr const char* kIdentityInCapitals = "IDENTITY";

struct REFUSAL {
    const char* label;
    const char* name;
    int x, y, width, height;
    const char* message;
};

void PrintTo(const REFUSAL& c, std::ostream* out) { *out << c.label; }

class RenderTargetPngRefusalTest : public RenderTargetPngTest, public ::testing::WithParamInterface<REFUSAL> {};

TEST_P(RenderTargetPngRefusalTest, IsLoggedAndWritesNothing) {
    const REFUSAL& c = GetParam();
    zeq::RENDER_2_TEXTURE* t = drawnTarget();
    std::string name = c.name ? c.name : "";
    if (name == kIdentityInCapitals) {
        name = t->fileName;
        for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    test_support::LOG_CAPTURE log;
    EXPECT_FALSE(t->saveAsPNG(c.name ? name.c_str() : nullptr, c.x, c.y, c.width, c.height));
    EXPECT_TRUE(log.contains(c.message)) << "logged: " << (log.lines().empty() ? "nothing" : log.lines()[0].text);
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    if (!name.empty()) {
        EXPECT_FALSE(std::filesystem::exists(writablePath(name)));
        EXPECT_FALSE(std::filesystem::exists(writablePath(std::filesystem::path(name).filename().string())));
    }
    const std::filesystem::path outside = std::filesystem::path(writablePath("")).parent_path().parent_path();
    EXPECT_FALSE(std::filesystem::exists(outside / "escape.png"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RenderTargetPngRefusalTest,
    ::testing::Values(REFUSAL{"NoName", nullptr, 0, 0, kSide, kSide, "file name to save png is null"},
                      REFUSAL{"ParentDirectory", "../escape.png", 0, 0, kSide, kSide, "leaves the writable directory"},
                      REFUSAL{"ParentInside", "a/../../escape.png", 0, 0, kSide, kSide,
                              "leaves the writable directory"},
                      REFUSAL{"TheIdentityString", kIdentityInCapitals, 0, 0, kSide, kSide,
                              "is the same as render2texture"},
                      REFUSAL{"PastTheRightEdge", "right.png", 20, 0, 16, 8, "size expected [0-0 32x32] got [20-0 16x8]"},
                      REFUSAL{"PastTheTopEdge", "top.png", 0, 30, 8, 4, "got [0-30 8x4]"},
                      REFUSAL{"Wider", "wide.png", 0, 0, 33, 32, "got [0-0 33x32]"},
                      REFUSAL{"Empty", "empty.png", 0, 0, 0, 8, "got [0-0 0x8]"},
                      REFUSAL{"NegativeStart", "negative.png", -1, 0, 8, 8, "got [-1-0 8x8]"},
                      REFUSAL{"SumPastInt", "huge.png", 8, 0, 2147483647, 8, "got [8-0 2147483647x8]"}),
    [](const ::testing::TestParamInfo<REFUSAL>& info) { return std::string(info.param.label); });

TEST_F(RenderTargetPngTest, ATargetWithNothingToReadIsRefused) {
    test_support::LOG_CAPTURE log;
    zeq::RENDER_2_TEXTURE* unloaded = make<zeq::RENDER_2_TEXTURE>(false, false);
    EXPECT_FALSE(unloaded->saveAsPNG("unloaded.png", 0, 0, 1, 1));
    EXPECT_TRUE(log.contains("render to texture is not loaded!"));

    // A copy made from the identity string shows the texture but owns no
    // frame buffer to read.
    zeq::RENDER_2_TEXTURE* source = drawnTarget();
    zeq::RENDER_2_TEXTURE* copy = make<zeq::RENDER_2_TEXTURE>(false, false);
    copy->fileName = source->fileName;
    ASSERT_TRUE(copy->onRestoreDevice());
    EXPECT_FALSE(copy->saveAsPNG("copy.png", 0, 0, kSide, kSide));
    EXPECT_TRUE(log.contains("texture is not created!"));
    EXPECT_FALSE(std::filesystem::exists(writablePath("unloaded.png")));
    EXPECT_FALSE(std::filesystem::exists(writablePath("copy.png")));
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

}  // namespace
