// Texts in a font packed from DejaVuSans and in the TrueType file itself,
// through FONT_DRAW and TEXT_DRAW on the GL fixture: the same layout bounds
// for one line, centred and right-aligned lines, tabs and Latin-1 letters
// from UTF-8, and the same pixels drawn through the main loop.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "pack-fixture.h"
#include "render/font.h"
#include "test-fonts.h"

namespace {

using namespace pack_test;
using test_support::glSurfaceHeight;
using test_support::glSurfaceWidth;
using test_support::readSurface;

constexpr float kHeight = 32;
// Small enough that every text fits the fixture's 64 x 64 surface whole.
constexpr float kTextScale = 0.2f;

struct TEXT_CASE {
    const char* name;
    const char* text;
    unsigned char alignment;
};

void PrintTo(const TEXT_CASE& c, std::ostream* out) { *out << c.name; }

const TEXT_CASE kTexts[] = {
    {"oneLine", "Hello, World!", zeq::TEXT_DRAW::kAlignLeft},
    {"centredLines", "Wide first line\nj\nmiddle", zeq::TEXT_DRAW::kAlignCentre},
    {"rightAlignedLines", "g\nQuite a long line\nyes", zeq::TEXT_DRAW::kAlignRight},
    {"tabsAndLatin1", "\xC3\x84pfel\tund \xC3\xA9t\xC3\xA9 \xC2\xBD", zeq::TEXT_DRAW::kAlignLeft},
};

class PackFontTextTest : public PACK_RENDER_TEST, public ::testing::WithParamInterface<TEXT_CASE> {
protected:
    void TearDown() override {
        // Texts go with their fonts, before the engine.
        packedFont.reset();
        trueTypeFont.reset();
        PACK_RENDER_TEST::TearDown();
    }

    zeq::TEXT_DRAW* text(zeq::FONT_DRAW& font) {
        zeq::TEXT_DRAW* t = font.addText(GetParam().text, true, false);
        EXPECT_NE(t, nullptr);
        if (t == nullptr) return nullptr;
        t->alignment = GetParam().alignment;
        t->scale = zeq::VEC3(kTextScale, kTextScale, 1);
        t->forceCalcSize();
        return t;
    }

    // Framebuffer 0 after a frame that draws `shown` and not `hidden`.
    std::vector<test_support::RGBA8> drawnAlone(zeq::TEXT_DRAW* shown, zeq::TEXT_DRAW* hidden) {
        shown->enableRender = true;
        hidden->enableRender = false;
        frame();
        return readSurface();
    }

    std::unique_ptr<zeq::FONT_DRAW> packedFont;
    std::unique_ptr<zeq::FONT_DRAW> trueTypeFont;
};

TEST_P(PackFontTextTest, LaysOutAndDrawsAsTheTrueTypeFileItCameFrom) {
    pack({"font", "sans.fnt", kDejaVuSans, "--height", "32", "--embed"});
    packedFont = std::make_unique<zeq::FONT_DRAW>(&scene);
    trueTypeFont = std::make_unique<zeq::FONT_DRAW>(&scene);
    ASSERT_TRUE(packedFont->loadFont(dir.file("sans.fnt").c_str(), kHeight, 0, 0, false));
    ASSERT_TRUE(trueTypeFont->loadFont(kDejaVuSans, kHeight, 0, 0, false));
    zeq::TEXT_DRAW* mine = text(*packedFont);
    zeq::TEXT_DRAW* theirs = text(*trueTypeFont);
    ASSERT_TRUE(mine && theirs);

    EXPECT_EQ(mine->left, theirs->left);
    EXPECT_EQ(mine->top, theirs->top);
    EXPECT_EQ(mine->right, theirs->right);
    EXPECT_EQ(mine->bottom, theirs->bottom);
    EXPECT_EQ(mine->firstLetterShift, theirs->firstLetterShift);
    float w = 0, h = 0, trueTypeW = 0, trueTypeH = 0;
    ASSERT_TRUE(mine->getWidthHeight(&w, &h));
    ASSERT_TRUE(theirs->getWidthHeight(&trueTypeW, &trueTypeH));
    EXPECT_EQ(w, trueTypeW);
    EXPECT_EQ(h, trueTypeH);
    EXPECT_GT(w, kHeight * kTextScale) << "the text was laid out at all";

    // Both texts centred on the view by the engine's own bounds.
    const zeq::VEC3 centred(-(theirs->left + theirs->right) / 2, -(theirs->top + theirs->bottom) / 2, 1);
    mine->position = centred;
    theirs->position = centred;
    const auto myPixels = drawnAlone(mine, theirs);
    const auto theirPixels = drawnAlone(theirs, mine);
    const int width = glSurfaceWidth();
    const int height = glSurfaceHeight();
    std::size_t lit = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const test_support::RGBA8& pixel = theirPixels[static_cast<std::size_t>(y * width + x)];
            if (pixel.r == 0 && pixel.g == 0 && pixel.b == 0) continue;
            ++lit;
            EXPECT_TRUE(x > 0 && y > 0 && x < width - 1 && y < height - 1)
                << "lit at the edge, " << x << ", " << y << ": the text does not fit the surface whole";
        }
    EXPECT_GT(lit, 0u) << "the TrueType text drew nothing";
    std::size_t differing = 0;
    for (std::size_t i = 0; i < myPixels.size(); ++i)
        differing += myPixels[i].r != theirPixels[i].r || myPixels[i].g != theirPixels[i].g ||
                     myPixels[i].b != theirPixels[i].b || myPixels[i].a != theirPixels[i].a;
    EXPECT_EQ(differing, 0u) << "of " << lit << " lit pixels";
}

// Every letter frame after the first names the atlas the first one embeds:
// after a lost context the reloaded font must find it again.
TEST_P(PackFontTextTest, DrawsTheSamePixelsAfterALostContext) {
    pack({"font", "sans.fnt", kDejaVuSans, "--height", "32", "--embed"});
    packedFont = std::make_unique<zeq::FONT_DRAW>(&scene);
    ASSERT_TRUE(packedFont->loadFont(dir.file("sans.fnt").c_str(), kHeight, 0, 0, false));
    zeq::TEXT_DRAW* mine = text(*packedFont);
    ASSERT_NE(mine, nullptr);
    mine->position = zeq::VEC3(-(mine->left + mine->right) / 2, -(mine->top + mine->bottom) / 2, 1);
    frame();
    const auto before = readSurface();
    game->onStop();
    ASSERT_NO_FATAL_FAILURE(loseContextAndRestore());
    frame();
    const auto after = readSurface();
    std::size_t lit = 0, differing = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        lit += before[i].r != 0 || before[i].g != 0 || before[i].b != 0;
        differing += before[i].r != after[i].r || before[i].g != after[i].g || before[i].b != after[i].b ||
                     before[i].a != after[i].a;
    }
    EXPECT_GT(lit, 0u) << "the text drew nothing";
    EXPECT_EQ(differing, 0u) << "of " << lit << " lit pixels";
}

INSTANTIATE_TEST_SUITE_P(Texts, PackFontTextTest, ::testing::ValuesIn(kTexts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
