// The layout of a text measured on fonts of solid-quad letters: the extent
// that spacing, tabs, new lines, scale, missing letters, UTF-8 sequences and
// animation markers give, the decoding helpers on their own, and the sizes
// a new text hands to its bounds.
#include <gtest/gtest.h>

#include <ostream>

#include "core_zeq/mesh-zeq.h"
#include "core_zeq/physics.h"
#include "render/text-decode.h"
#include "text-fixture.h"

namespace {

using render_test::kQuadHeight;

class TextLayoutTest : public render_test::TEXT_TEST {};

// One text with the spacing and scale it is laid out with, and the extent expected in world units.
struct EXTENT_CASE {
    const char* name;
    const char* text;
    short spaceX;
    float scale;
    float width;
    float height;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of its raw bytes.
void PrintTo(const EXTENT_CASE& c, std::ostream* out) { *out << c.name; }

class TextExtentTest : public TextLayoutTest, public ::testing::WithParamInterface<EXTENT_CASE> {};

// A letter of width w advances the pen by w (+ spaceX) and the extent reaches
// a quarter of the last letter's width past the pen: "A" (10) is 12.5 wide.
// A missing letter advances by the half-width of the letter before it, twice.
TEST_P(TextExtentTest, ReachesWhereTheLettersAdvanceThePen) {
    const EXTENT_CASE& c = GetParam();
    zeq::FONT_DRAW* font = quadFont("quads.fnt", c.spaceX);
    zeq::TEXT_DRAW* text = font->addText("", true, false);
    ASSERT_NE(nullptr, text);
    // The marker sign, the scale and the text are all set before renderText, which measures with
    // the values it finds then.
    text->specialCharacter = '$';
    text->scale = zeq::VEC3(c.scale, c.scale, 1);
    text->text = c.text;
    ASSERT_TRUE(text->renderText(false));
    float w = 0, h = 0;
    ASSERT_TRUE(text->getWidthHeight(&w, &h));
    EXPECT_FLOAT_EQ(c.width, w);
    EXPECT_FLOAT_EQ(c.height, h);
    // The box edges must agree with the reported width, since other code can read either.
    EXPECT_FLOAT_EQ(c.width, text->right - text->left);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextExtentTest,
    ::testing::Values(EXTENT_CASE{"one", "A", 0, 1, 12.5f, kQuadHeight},
                      EXTENT_CASE{"two", "AB", 0, 1, 17.5f, kQuadHeight},
                      EXTENT_CASE{"spaceX", "AB", 2, 1, 21.5f, kQuadHeight},
                      EXTENT_CASE{"scaled", "AB", 0, 2, 35, 2 * kQuadHeight},
                      EXTENT_CASE{"spaceXUnscaled", "AB", 2, 2, 39, 2 * kQuadHeight},
                      EXTENT_CASE{"newLine", "A\nB", 0, 1, 12.5f, 2 * kQuadHeight},
                      EXTENT_CASE{"widestLineCounts", "B\nAB", 0, 1, 17.5f, 2 * kQuadHeight},
                      EXTENT_CASE{"tabIsFourHalfWidths", "A\tB", 0, 1, 37.5f, kQuadHeight},
                      EXTENT_CASE{"tabWithSpacing", "A\tB", 1, 1, 43.5f, kQuadHeight},
                      EXTENT_CASE{"missingLetter", "AzB", 0, 1, 22.5f, kQuadHeight},
                      EXTENT_CASE{"missingFirst", "zA", 0, 1, 12.5f, kQuadHeight},
                      EXTENT_CASE{"missingFirstSpacing", "zA", 3, 1, 18.5f, kQuadHeight},
                      EXTENT_CASE{"eAcuteUtf8", "\xC3\xA9", 0, 1, 10, kQuadHeight},
                      EXTENT_CASE{"aDiaeresisKeepsItsByte", "\xC3\x84", 0, 1, 15, kQuadHeight},
                      EXTENT_CASE{"latin1Byte", "\xE9", 0, 1, 10, kQuadHeight},
                      EXTENT_CASE{"codePointWithoutSlot", "A\xE2\x82\xAC" "B", 0, 1, 22.5f, kQuadHeight},
                      EXTENT_CASE{"fourByteSequence", "A\xF0\x9F\x98\x80" "B", 0, 1, 22.5f, kQuadHeight},
                      EXTENT_CASE{"byteFF", "A\xFF" "B", 0, 1, 22.5f, kQuadHeight},
                      EXTENT_CASE{"strayContinuation", "A\x82" "B", 0, 1, 22.5f, kQuadHeight},
                      EXTENT_CASE{"cutSequenceIsBytes", "A\xE2\x82", 0, 1, 22.5f, kQuadHeight},
                      EXTENT_CASE{"leadAtTheEnd", "A\xC3", 0, 1, 17.5f, kQuadHeight},
                      EXTENT_CASE{"markerTakesNoRoom", "A$2$B", 0, 1, 17.5f, kQuadHeight},
                      EXTENT_CASE{"markerOutOfRange", "A$3$B", 0, 1, 17.5f, kQuadHeight},
                      EXTENT_CASE{"emptyMarker", "A$$B", 0, 1, 17.5f, kQuadHeight},
                      EXTENT_CASE{"unclosedMarkerIsLetters", "A$B", 0, 1, 17.5f, kQuadHeight},
                      EXTENT_CASE{"noLetterAtAll", "\n\t$2$", 0, 1, 0, 2 * kQuadHeight},
                      EXTENT_CASE{"empty", "", 0, 1, 0, 0}),
    [](const ::testing::TestParamInfo<EXTENT_CASE>& info) { return info.param.name; });

// Three lines have two gaps between them, so the height is 2 * (8 + 3) + 8 = 30: top is 6 and
// bottom -24.
TEST_F(TextLayoutTest, LinesStepDownByTheLetterHeightAndTheFontsLineSpacing) {
    constexpr short kSpaceY = 3;
    zeq::FONT_DRAW* font = quadFont("spaced.fnt", 0, kSpaceY);
    zeq::VEC3 at(-20, 10, 1);
    zeq::TEXT_DRAW* text = font->addText("A\nB\nW", at, true, false);
    ASSERT_NE(nullptr, text);
    EXPECT_FLOAT_EQ(kSpaceY, text->spaceY);
    EXPECT_FLOAT_EQ(-20, text->left);
    // The first line's middle lies half a letter below the position.
    EXPECT_FLOAT_EQ(10 - kQuadHeight / 2.0f, text->top);
    EXPECT_FLOAT_EQ(text->top - 2 * (kQuadHeight + kSpaceY) - kQuadHeight, text->bottom);
    // Only y is scaled. The expected 60 is twice the whole 30, so the line spacing grows with the
    // scale, unlike spaceX in the extent cases.
    text->scale = zeq::VEC3(1, 2, 1);
    ASSERT_TRUE(text->renderText(false));
    EXPECT_FLOAT_EQ(2 * (2 * (kQuadHeight + kSpaceY) + kQuadHeight), text->top - text->bottom);
}

TEST_F(TextLayoutTest, ANewTextIsSizedAndItsBoundsFollowTheText) {
    zeq::FONT_DRAW* font = quadFont();
    zeq::VEC2 at(5, 6);
    zeq::TEXT_DRAW* text = font->addText("AB", at, true, false);
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(zeq::TYPE_CLASS_FONT, text->typeClass);
    EXPECT_STREQ("font", text->getTypeClassName());
    EXPECT_FALSE(text->is3d);
    EXPECT_FLOAT_EQ(1.0f, text->position.z) << "a 2D position puts the text at z 1";
    // 10 + 6 for the letters and a quarter of B's 6 past the pen. The box is already right here,
    // without a call to renderText or a drawn frame.
    EXPECT_FLOAT_EQ(17.5f, text->aabb.x);
    EXPECT_FLOAT_EQ(kQuadHeight, text->aabb.y);
    const zeq::INFO_PHYSICS* physics = text->getInfoPhysics();
    ASSERT_NE(nullptr, physics);
    ASSERT_FALSE(physics->lsCube.empty());
    EXPECT_FLOAT_EQ(17.5f / 2, physics->lsCube[0]->halfDim.x);

    // The text is formatted as printf does. The sizes are read only after forceCalcSize has
    // measured the new text.
    text->setText("%s%d", "W", 7);
    EXPECT_EQ("W7", text->text);
    text->forceCalcSize();
    // W (12) and a missing 7 that advances by W's half-width twice.
    EXPECT_FLOAT_EQ(21, text->aabb.x);
    EXPECT_FLOAT_EQ(21.0f / 2, physics->lsCube[0]->halfDim.x) << "the shared asset's cube follows the last text";

    // A null text falls back to the built-in greeting, and with both flags false the text is a 3D
    // one.
    zeq::TEXT_DRAW* unnamed = font->addText(nullptr, false, false);
    ASSERT_NE(nullptr, unnamed);
    EXPECT_EQ("Hello Font!", unnamed->text);
    EXPECT_TRUE(unnamed->is3d);
    // Texts are numbered from 0 in the order they were added, and an index past the last gives
    // null.
    EXPECT_EQ(2u, font->getTotalText());
    EXPECT_EQ(text, font->getText(0));
    EXPECT_EQ(unnamed, font->getText(1));
    EXPECT_EQ(nullptr, font->getText(2));
}

TEST_F(TextLayoutTest, AnEmptyTextHasNoExtentAndMeasuringLeavesTheTextAlone) {
    zeq::FONT_DRAW* font = quadFont();
    zeq::TEXT_DRAW* text = font->addText("", false, false);
    ASSERT_NE(nullptr, text);
    // Laying out nothing counts as success and leaves a box of no size, not an error.
    EXPECT_TRUE(text->renderText(true));
    EXPECT_FLOAT_EQ(text->left, text->right);
    EXPECT_FLOAT_EQ(text->top, text->bottom);

    text->text = "AB";
    text->alignment = zeq::TEXT_DRAW::kAlignRight;
    ASSERT_TRUE(text->renderText(false));
    // The edges are copied before the other string is measured, so that a measurement which
    // overwrote the text's own box would show up below.
    const float extent[] = {text->left, text->top, text->right, text->bottom};
    float w = 0, h = 0;
    // Each line is a W, 12 + 3 = 15 wide, and the two lines are 16 high. The text keeps its own
    // "AB", whose width is 17.5.
    ASSERT_TRUE(text->getWidthHeightString(&w, &h, "W\nW"));
    EXPECT_FLOAT_EQ(15, w);
    EXPECT_FLOAT_EQ(2 * kQuadHeight, h);
    EXPECT_EQ("AB", text->text);
    EXPECT_FLOAT_EQ(extent[0], text->left);
    EXPECT_FLOAT_EQ(extent[1], text->top);
    EXPECT_FLOAT_EQ(extent[2], text->right);
    EXPECT_FLOAT_EQ(extent[3], text->bottom);
    EXPECT_FLOAT_EQ(17.5f, text->right - text->left) << "alignment never changes a measure";
}

TEST_F(TextLayoutTest, MarkersAreReadAndRemovedAsTheyAreWritten) {
    zeq::FONT_DRAW* font = quadFont();
    zeq::TEXT_DRAW* text = font->addText("Hi $2$th\xC3\xA9re$1$!", true, false);
    ASSERT_NE(nullptr, text);
    text->specialCharacter = '$';
    // The markers vanish and the two-byte e-acute comes back as the single byte 0xE9, the code
    // under which the font holds that letter.
    EXPECT_EQ("Hi th\xE9re!", text->getTextWithoutSpecialLetters());

    // `index` goes in at the opening sign and comes out where the reading stopped, which the
    // caller needs in order to continue after the marker.
    struct MARKER_CASE {
        const char* text;
        unsigned opening;
        bool found;
        unsigned index;      // where the reading leaves `index`
        unsigned animation;  // what it stores in indexAnimation
    };
    // In "a$2$b" the signs stand at 1 and 3, so the reading ends at 3 and stores animation 2 - 1 =
    // 1. Numbers 0 and 3 name no animation of this font: the index still moves to the closing sign
    // but the animation is left as it was. With no number, as in "a$$b", the index stays at 1. In
    // "a$2" the end of the string closes the marker and the index stops on the digit.
    const MARKER_CASE cases[] = {
        {"a$2$b", 1, true, 3, 1}, {"a$1$b", 1, true, 3, 0}, {"a$3$b", 1, false, 3, 9},
        {"a$$b", 1, false, 1, 9}, {"a$2", 1, true, 2, 1},   {"a$", 1, false, 1, 9},
        {"a$0$b", 1, false, 3, 9},
    };
    for (const MARKER_CASE& c : cases) {
        const std::string s = c.text;
        // The font has two animations, so 9 can't be a stored result; finding it afterwards shows
        // that nothing was written.
        unsigned index = c.opening, animation = 9;
        zeq::ANIMATION* found = text->getNextIndexSpecialAnim(s, static_cast<unsigned>(s.size()), &index, animation);
        EXPECT_EQ(c.found, found != nullptr) << c.text;
        EXPECT_EQ(c.index, index) << c.text;
        EXPECT_EQ(c.animation, animation) << c.text;
        if (found) {
            EXPECT_EQ(text->getAnimation(c.animation), found) << c.text;
        }
    }
}

TEST(TextDecodeTest, TwoByteLatinLettersMapToTheirSlots) {
    struct MAP_CASE {
        unsigned char ch, lead, code;
    };
    // After lead byte 0xC3 a letter usually moves up by 0x40, as 0xA9 to 0xE9. The bytes 0x84,
    // 0x8B, 0x96, 0xAB and 0xBC keep their value instead, which is why the quad font has a letter
    // at 0x84. With the other leads tried here the byte is unchanged.
    const MAP_CASE cases[] = {
        {0x80, 0xC3, 0xC0}, {0x83, 0xC3, 0xC3}, {0x84, 0xC3, 0x84}, {0x87, 0xC3, 0xC7}, {0x8B, 0xC3, 0x8B},
        {0x8E, 0xC3, 0xCE}, {0x92, 0xC3, 0xD2}, {0x96, 0xC3, 0x96}, {0x9B, 0xC3, 0xDB}, {0xA0, 0xC3, 0xE0},
        {0xA9, 0xC3, 0xE9}, {0xAB, 0xC3, 0xAB}, {0xB5, 0xC3, 0xF5}, {0xBB, 0xC3, 0xFB}, {0xBC, 0xC3, 0xBC},
        {0xA9, 0xC2, 0xA9}, {0x41, 0x41, 0x41},
    };
    for (const MAP_CASE& c : cases)
        EXPECT_EQ(c.code, zeq::TEXT_DRAW::withoutBOM2Map(c.ch, c.lead)) << std::hex << int(c.lead) << " " << int(c.ch);

    // `size` is the number of bytes the letter takes up, the distance a caller has to advance to
    // reach the next one.
    struct DECODE_CASE {
        const char* text;
        unsigned char code;
        unsigned size;
    };
    // A complete sequence without a slot is consumed whole and gives kNoLetter, so the euro sign
    // is one missing letter of 3 bytes. A cut sequence yields its first byte alone with size 1: in
    // "\xE2\x82" "A" the third byte is no continuation, so 0xE2 is returned and the rest is
    // decoded afterwards.
    const DECODE_CASE decoded[] = {
        {"A", 'A', 1},           {"\xC3\xA9", 0xE9, 2},         {"\xC2\xA9", 0xA9, 2}, {"\xC3", 0xC3, 1},
        {"\xC5\x93", zeq::kNoLetter, 2}, {"\xE2\x82\xAC", zeq::kNoLetter, 3}, {"\xE2\x82" "A", 0xE2, 1},
        {"\xF0\x9F\x98\x80", zeq::kNoLetter, 4}, {"\xF0\x9F", 0xF0, 1}, {"\xFF", 0xFF, 1},
    };
    for (const DECODE_CASE& c : decoded) {
        const zeq::DECODED_LETTER letter = zeq::decodeLetter(c.text, 0);
        EXPECT_EQ(c.code, letter.code) << c.text;
        EXPECT_EQ(c.size, letter.size) << c.text;
    }
}

}  // namespace
