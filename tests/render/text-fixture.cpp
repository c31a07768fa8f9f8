/*
 * Makes the fonts the text tests draw with and measures what a frame leaves on framebuffer 0. Each
 * font is created on the fixture's scene, kept in `fonts` and handed out as a raw pointer that
 * stays good until TearDown. A test gets a font, adds texts, draws a frame and then reads the ink,
 * which is taken from the framebuffer as it stands at that moment.
 */
#include "text-fixture.h"

#include <algorithm>

#include "support/gl-fixture.h"
#include "test-assets.h"

namespace render_test {

namespace {

constexpr unsigned kDejaVuPixels = 32;
// Below this in every channel a pixel counts as background (anti-aliased fringes included).
constexpr int kInkThreshold = 64;

}  // namespace

void TEXT_TEST::TearDown() {
    // The fonts were built with a pointer to the scene, so they go before the base class tears
    // down.
    fonts.clear();
    RENDER_TEST::TearDown();
}

zeq::FONT_DRAW* TEXT_TEST::newFont() {
    fonts.push_back(std::make_unique<zeq::FONT_DRAW>(&scene));
    return fonts.back().get();
}

zeq::FONT_DRAW* TEXT_TEST::quadFont(const std::string& name, short spaceX, short spaceY) {
    QUAD_FONT font;
    font.letters = {{'W', kWideWidth}, {'i', kNarrowWidth}, {'A', 10}, {'B', 6}, {0xE9, 8}, {0x84, 12}};
    font.heightLetter = kQuadHeight;
    font.spaceX = spaceX;
    font.spaceY = spaceY;
    asset_writer::ASSET asset = quadFontAsset(font);
    // The order matters: markers count animations from 1, so $1$ picks "white" (index 0) and $2$
    // picks "red" (index 1).
    asset.animations.push_back(asset_writer::animation("white", 0, 0, 1, 0));
    asset_writer::ANIMATION red = asset_writer::animation("red", 0, 0, 1, 0);
    red.effect = pixelEffect("font.ps", 0, 1, {{1, 0, 0, 0}}, {{1, 0, 0, 0}});
    asset.animations.push_back(red);
    zeq::FONT_DRAW* result = newFont();
    EXPECT_TRUE(result->loadFont(write(name, asset).c_str(), kQuadHeight, spaceX, spaceY, false));
    return result;
}

zeq::FONT_DRAW* TEXT_TEST::dejaVu() {
    zeq::FONT_DRAW* result = newFont();
    EXPECT_TRUE(result->loadFont(kDejaVuSans, kDejaVuPixels, 0, 0, false));
    return result;
}

INK TEXT_TEST::inkBetween(int bottomRow, int topRow) const {
    const int width = test_support::glSurfaceWidth(), height = test_support::glSurfaceHeight();
    bottomRow = std::max(bottomRow, 0);
    topRow = std::min(topRow, height - 1);
    INK box;
    if (topRow < bottomRow) return box;
    const auto pixels = test_support::readRegion(0, bottomRow, width, topRow - bottomRow + 1);
    bool any = false;
    for (int row = bottomRow; row <= topRow; ++row) {
        for (int x = 0; x < width; ++x) {
            const test_support::RGBA8& p = pixels[static_cast<std::size_t>((row - bottomRow) * width + x)];
            if (std::max({p.r, p.g, p.b}) < kInkThreshold) continue;
            // The first lit pixel seeds the box; the default left of 0 would otherwise win every
            // min().
            if (!any) box = {x, x, row, row};
            any = true;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.bottom = std::min(box.bottom, row);
            box.top = std::max(box.top, row);
        }
    }
    return box;
}

INK TEXT_TEST::ink() const { return inkBetween(0, test_support::glSurfaceHeight() - 1); }

}  // namespace render_test
