// Texts drawn by the main loop on the real GL context: letters of solid
// quads land exactly where the layout puts them, lines align on the widest,
// markers switch the animation where they stand; DejaVuSans at 32 pixels
// inks the box the layout measures and aligns its lines as the quads do;
// and the same pixels come back after a real loss of the context.
#include <gtest/gtest.h>

#include <vector>

#include "core_zeq/mesh-zeq.h"
#include "support/gl-fixture.h"
#include "text-fixture.h"

namespace {

using render_test::INK;
using render_test::kQuadHeight;
using render_test::PIXEL;
using test_support::RGBA8;

// Used both as the allowed difference between colours and, for the DejaVu letters, as a distance
// in pixels.
constexpr int kTolerance = 2;
// DejaVu's 32-pixel letters drawn at half size, so that three lines fit the surface.
constexpr float kHalf = 0.5f;

// The helpers place a text and find the ink of one of its lines. Rows are counted upwards from the
// bottom of framebuffer 0, while text lines go down from the position.
class TextRenderTest : public render_test::TEXT_TEST {
protected:
    // 2D-world text at (x, y) with the given alignment and scale.
    zeq::TEXT_DRAW* place(zeq::FONT_DRAW* font, const char* text, float x, float y, unsigned char alignment = 0,
                          float scale = 1) {
        zeq::VEC3 at(x, y, 1);
        zeq::TEXT_DRAW* t = font->addText(text, at, true, false);
        EXPECT_NE(nullptr, t);
        // A function that returns a value can't use the ASSERT macros, so the failure is recorded
        // above and the null is passed on.
        if (t == nullptr) return nullptr;
        // Alignment and scale are set after addText has already measured the text, so they show in
        // the pixels only once a frame is drawn.
        t->alignment = alignment;
        t->scale = zeq::VEC3(scale, scale, 1);
        return t;
    }
    // The ink of line `line` (from 0) of a text whose lines are `lineHeight` world units apart.
    INK lineInk(const zeq::TEXT_DRAW& text, int line, float lineHeight) {
        const float top = text.position.y - line * lineHeight;
        const PIXEL high = pixelOf2d(text.position.x, top), low = pixelOf2d(text.position.x, top - lineHeight);
        // The boundary rows are left out at both ends so that ink of the neighbouring lines
        // doesn't leak into the band.
        return inkBetween(low.y + 1, high.y - 1);
    }
    int pixelX(float x) { return pixelOf2d(x, 0).x; }
    int pixelY(float y) { return pixelOf2d(0, y).y; }
};

TEST_F(TextRenderTest, QuadLettersLandInTheBoxesTheLayoutGivesThem) {
    zeq::TEXT_DRAW* text = place(quadFont(), "AB", -20, 20);
    frame();
    const INK box = ink();
    ASSERT_FALSE(box.empty());
    // A covers [-20, -10], B [-10, -4]; the line [20 - 8, 20].
    EXPECT_NEAR(pixelX(-20), box.left, 1);
    // The box is inclusive, so its last lit column is one less than the pixel where B's right edge
    // falls; the top row below loses one for the same reason.
    EXPECT_NEAR(pixelX(-4) - 1, box.right, 1);
    EXPECT_NEAR(pixelY(20) - 1, box.top, 1);
    EXPECT_NEAR(pixelY(20 - kQuadHeight), box.bottom, 1);
    EXPECT_FLOAT_EQ(-20, text->left);
}

TEST_F(TextRenderTest, AScreenTextHangsFromItsScreenPositionLessAQuarterOfItsFirstLetter) {
    zeq::VEC3 at(20, 10, 1);
    zeq::TEXT_DRAW* text = quadFont()->addText("WW", at, false, true);
    ASSERT_NE(nullptr, text);
    // W is 12 wide: the first layout sets the shift to a quarter of that.
    EXPECT_FLOAT_EQ(render_test::kWideWidth / 4.0f, text->firstLetterShift);
    frame();
    const INK box = ink();
    const int height = test_support::glSurfaceHeight();
    EXPECT_NEAR(20 - 3, box.left, 1);
    // The shift of 3 moves the start from 20 to 17, and two letters of 12 end at 41, so the last
    // lit column is 40.
    EXPECT_NEAR(20 - 3 + 2 * render_test::kWideWidth - 1, box.right, 1);
    // Screen rows grow downwards: the letters fill screen rows 10 to 18.
    EXPECT_NEAR(height - 10 - 1, box.top, 1);
    // The cast keeps the subtraction signed, as kQuadHeight is unsigned.
    EXPECT_NEAR(height - 10 - static_cast<int>(kQuadHeight), box.bottom, 1);
}

TEST_F(TextRenderTest, ATextOffScreenIsNotDrawnAndANewTextureReachesEveryLetter) {
    zeq::FONT_DRAW* font = quadFont();
    zeq::TEXT_DRAW* shown = place(font, "AB", -20, 20);
    // The same text and height as the visible one; only x = 1000 takes it out of view.
    zeq::TEXT_DRAW* away = place(font, "AB", 1000, 20);
    frame();
    EXPECT_TRUE(shown->isRender);
    EXPECT_FALSE(away->isRender) << "off screen";

    // The return value says nothing about success for stage 0, so the change is proved by the
    // pixels of the next frame.
    EXPECT_FALSE(shown->setTexture(shown->getMesh(), "#00FF00", 0, false)) << "stage 0 answers false though done";
    frame();
    // The samples are taken at the middle of the line and of each letter: A spans -20 to -10, B
    // spans -10 to -4. Both must turn green, as one call has to reach every letter of the text.
    const int row = pixelY(20 - kQuadHeight / 2.0f);
    const RGBA8 green{0, 255, 0, 255};
    EXPECT_TRUE(test_support::pixelNear(test_support::readPixel(pixelX(-15), row), green, kTolerance)) << "A";
    EXPECT_TRUE(test_support::pixelNear(test_support::readPixel(pixelX(-7), row), green, kTolerance)) << "B";
    // For stage 1 the answer does tell success from failure: true with the second texture set,
    // false when the picture can't be found.
    EXPECT_TRUE(shown->setTexture(shown->getMesh(), "#0000FF", 1, false));
    ASSERT_NE(nullptr, shown->getAnimation()->fx.textureStage2);
    EXPECT_FALSE(shown->setTexture(shown->getMesh(), dir.file("no such picture.png").c_str(), 1, false));
}

// The widths include the quarter past the pen: W is 12 + 3 = 15 and i is 4 + 1 = 5. The short line
// lacks 10, so it moves by 5 when centred and by 10 at the right.
struct ALIGN_CASE {
    const char* name;
    unsigned char alignment;
    float shortLineShift;  // of the "i" line under "W", whose lines measure 15 and 5
};

void PrintTo(const ALIGN_CASE& c, std::ostream* out) { *out << c.name; }

class TextAlignTest : public TextRenderTest, public ::testing::WithParamInterface<ALIGN_CASE> {};

TEST_P(TextAlignTest, ShiftsEachLineByWhatItLacksOfTheWidest) {
    const ALIGN_CASE& c = GetParam();
    zeq::FONT_DRAW* font = quadFont();
    zeq::TEXT_DRAW* text = place(font, "W\ni", -20, 20, c.alignment);
    // Set well below the first text, whose two lines end at y 4, so that their bands can't mix.
    zeq::TEXT_DRAW* single = place(font, "i", -20, -10, c.alignment);
    frame();
    const INK wide = lineInk(*text, 0, kQuadHeight), narrow = lineInk(*text, 1, kQuadHeight);
    EXPECT_NEAR(pixelX(-20), wide.left, 1) << "the widest line stays";
    // It is the measured widths that line up, not the ink. At the right the i covers -10 to -6,
    // while the W above it ends at -8.
    EXPECT_NEAR(pixelX(-20 + c.shortLineShift), narrow.left, 1);
    EXPECT_NEAR(pixelX(-20 + c.shortLineShift + render_test::kNarrowWidth) - 1, narrow.right, 1);
    EXPECT_NEAR(pixelX(-20), lineInk(*single, 0, kQuadHeight).left, 1) << "a single line is never shifted";
    EXPECT_FLOAT_EQ(15, text->right - text->left) << "drawing aligned leaves the extent as measured";
}

// The value 7 pins down that an alignment other than 0 or 1 is treated as right.
INSTANTIATE_TEST_SUITE_P(Alignments, TextAlignTest,
                         ::testing::Values(ALIGN_CASE{"left", 0, 0}, ALIGN_CASE{"centre", 1, 5},
                                           ALIGN_CASE{"right", 2, 10}, ALIGN_CASE{"anyOtherIsRight", 7, 10}),
                         [](const ::testing::TestParamInfo<ALIGN_CASE>& info) { return info.param.name; });

TEST_F(TextRenderTest, MarkersSwitchTheAnimationForTheLettersAfterThem) {
    zeq::TEXT_DRAW* text = place(quadFont(), "W$2$W$1$W$9$W", -24, 20);
    // Set before the frame, so that the layout which is drawn reads '$' as the marker sign.
    text->specialCharacter = '$';
    frame();
    // Letters 12 wide from x = -24: middles at -18, -6, 6 and 18.
    const int row = pixelY(20 - kQuadHeight / 2.0f);
    const RGBA8 white{255, 255, 255, 255}, red{255, 0, 0, 255};
    EXPECT_TRUE(test_support::pixelNear(test_support::readPixel(pixelX(-18), row), white, kTolerance));
    EXPECT_TRUE(test_support::pixelNear(test_support::readPixel(pixelX(-6), row), red, kTolerance))
        << "$2$ turns to the second animation";
    EXPECT_TRUE(test_support::pixelNear(test_support::readPixel(pixelX(6), row), white, kTolerance))
        << "$1$ back to the first";
    EXPECT_TRUE(test_support::pixelNear(test_support::readPixel(pixelX(18), row), white, kTolerance))
        << "a marker without such an animation keeps the current one";
    // The switch lasts for the drawing only; otherwise the next frame would start in whatever
    // animation the last marker left.
    EXPECT_EQ(0u, text->getIndexAnimation()) << "markers do not change the text's own animation";
}

TEST_F(TextRenderTest, DejaVuInksTheBoxTheLayoutMeasures) {
    zeq::FONT_DRAW* font = dejaVu();
    zeq::TEXT_DRAW* text = place(font, "Hg", -28, 24, 0, kHalf);
    frame();
    const INK box = ink();
    ASSERT_FALSE(box.empty());
    float w = 0, h = 0;
    ASSERT_TRUE(text->getWidthHeight(&w, &h));
    // The extent runs a quarter of the last letter's scaled width past its ink.
    const auto& last = font->getMesh()->getInfoFont()->letter[static_cast<unsigned char>('g')].detail;
    ASSERT_TRUE(last);
    // The extent already contains the scale, so the quarter width has to be scaled too before it
    // is taken off.
    const float overhang = kHalf * last->widthLetter * 0.25f;
    EXPECT_NEAR(pixelX(-28), box.left, kTolerance);
    EXPECT_NEAR(pixelX(-28 + w - overhang), box.right, kTolerance);
    // Vertically the ink stays in the line the text hangs from its position.
    EXPECT_LE(box.top, pixelY(24) + 1);
    EXPECT_GE(box.bottom, pixelY(24 - h) - 1);
    EXPECT_GT(box.top - box.bottom, h / 2) << "H and g fill most of the line";
}

TEST_F(TextRenderTest, DejaVuLinesCentreOnTheWidestAndEndAtItsRightEdge) {
    zeq::FONT_DRAW* font = dejaVu();
    // The font is baked at 32 and drawn at half size, so lines are 16 apart; three of them reach
    // from y 28 down to -20.
    const float line = 32 * kHalf;
    {
        zeq::TEXT_DRAW* centred = place(font, "Wide\nno", -30, 28, zeq::TEXT_DRAW::kAlignCentre, kHalf);
        frame();
        const INK first = lineInk(*centred, 0, line), second = lineInk(*centred, 1, line);
        ASSERT_FALSE(first.empty());
        ASSERT_FALSE(second.empty());
        EXPECT_NEAR(first.centreX(), second.centreX(), kTolerance);
        // Equal centres alone don't show that alignment did anything, so the short line must also
        // start clearly further right.
        EXPECT_GT(second.left, first.left + 4) << "the short line moved";
        // The texts that follow use the same position, so this one has to be hidden or its ink
        // would be measured with theirs.
        centred->enableRender = false;
    }
    // Every line ends in m, so the quarter width that the measure adds past the last letter is the
    // same on each, and here the ink edges do coincide.
    zeq::TEXT_DRAW* right = place(font, "mum\nHam\nm", -30, 28, zeq::TEXT_DRAW::kAlignRight, kHalf);
    frame();
    const INK widest = lineInk(*right, 0, line);
    ASSERT_FALSE(widest.empty());
    for (int i = 1; i < 3; ++i) {
        const INK other = lineInk(*right, i, line);
        ASSERT_FALSE(other.empty()) << "line " << i;
        EXPECT_NEAR(widest.right, other.right, kTolerance) << "line " << i;
    }
    right->enableRender = false;
    zeq::TEXT_DRAW* single = place(font, "m", -30, 28, zeq::TEXT_DRAW::kAlignRight, kHalf);
    frame();
    EXPECT_NEAR(pixelX(-30), lineInk(*single, 0, line).left, kTolerance) << "a single line is never shifted";
}

TEST_F(TextRenderTest, TheSamePixelsAfterTheContextIsLost) {
    // Three texts cover what has to survive: a marker in the middle of a text, a baked font with
    // centred lines, and a text whose own animation isn't the first.
    zeq::TEXT_DRAW* quads = place(quadFont(), "W$2$Wi", -30, 28);
    quads->specialCharacter = '$';
    zeq::TEXT_DRAW* dejavu = place(dejaVu(), "Ab\nc", -30, 12, zeq::TEXT_DRAW::kAlignCentre, kHalf);
    dejavu->setAnimationByIndex(0);
    // The second quad font is written under its own file name, so it is loaded separately from the
    // first.
    zeq::TEXT_DRAW* tinted = place(quadFont("second.fnt"), "A", 10, -20);
    ASSERT_TRUE(tinted->setAnimationByIndex(1));
    frame();
    const int width = test_support::glSurfaceWidth(), height = test_support::glSurfaceHeight();
    const std::vector<RGBA8> before = test_support::readRegion(0, 0, width, height);
    // Two blank frames would also compare as equal, so the first one must contain ink.
    ASSERT_FALSE(ink().empty());

    // Stopping the game releases the meshes and unloads the fonts while the text objects stay,
    // which is why the same pointers can be used after the restore.
    game->onStop();
    EXPECT_EQ(nullptr, quads->getMesh());
    EXPECT_FALSE(quads->font->isLoaded());
    loseContextAndRestore();
    EXPECT_EQ(1u, tinted->getIndexAnimation()) << "the restore keeps the current animation";
    frame();
    const std::vector<RGBA8> after = test_support::readRegion(0, 0, width, height);
    // The loop below indexes both vectors by the size of the first, so a difference here has to
    // end the test.
    ASSERT_EQ(before.size(), after.size());
    // Counted rather than checked one by one, so a bad restore gives one number and not a failure
    // for each pixel.
    int differing = 0;
    for (std::size_t i = 0; i < before.size(); ++i)
        if (!test_support::pixelNear(after[i], before[i], kTolerance)) ++differing;
    EXPECT_EQ(0, differing);
    // The font's name joins the path with the values dejaVu() loaded it with: size 32 and two
    // spacings of 0. It must be unchanged after the reload.
    EXPECT_STREQ((std::string(render_test::kDejaVuSans) + "|32.000000|0|0").c_str(), dejavu->font->getFileName());
}

}  // namespace
