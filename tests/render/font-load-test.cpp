// What a font does with what it is given: the file kinds it accepts by
// extension, engine font assets and TrueType files that cannot serve, texts
// asked of a font that cannot hold them, and a font whose texts' animations
// cannot be built, which gives no text and stays usable.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core_zeq/mesh-zeq.h"
#include "support/log-capture.h"
#include "test-assets.h"
#include "text-fixture.h"

namespace {

using render_test::kQuadHeight;
using test_support::LOG_CAPTURE;

// Adds to the text fixture a font that loads but fails later, when a text first needs its
// animation.
class FontLoadTest : public render_test::TEXT_TEST {
protected:
    // A quad font whose animation's pixel stage is not in the library.
    std::string unbuildableFont(const std::string& name = "broken.fnt") {
        render_test::QUAD_FONT font;
        font.letters = {{'A', 10}};
        asset_writer::ASSET asset = render_test::quadFontAsset(font);
        asset_writer::ANIMATION broken = asset_writer::animation("broken", 0, 0, 1, 0);
        // Only the shader name is wrong. The letter and its frame are sound, so loadFont accepts
        // the file and the failure waits until addText builds the animation.
        broken.effect = render_test::pixelEffect("no such stage.ps", 0, 1, {}, {});
        asset.animations.push_back(broken);
        return write(name, asset);
    }
};

// The choice of loader rests on the last extension alone: "font.ttf.bak" is refused although
// ".ttf" stands inside it.
TEST_F(FontLoadTest, OnlyAssetAndTrueTypeExtensionsAreTriedAndOthersFailSilently) {
    const std::string arial = dir.file("Arial.TTF");
    std::filesystem::copy_file(render_test::kDejaVuSans, arial);
    EXPECT_TRUE(newFont()->loadFont(arial.c_str(), 16, 0, 0, false)) << "the extension in any case";

    // Capturing starts after the good load, so whatever that load logs cannot spoil the check for
    // silence.
    LOG_CAPTURE log;
    for (const char* name : {"picture.png", "noextension", "", "font.ttf.bak"})
        EXPECT_FALSE(newFont()->loadFont(name, 16, 0, 0, false)) << name;
    EXPECT_FALSE(newFont()->loadFont(nullptr, 16, 0, 0, false));
    // The streamed message is evaluated only when the expectation fails, so front() is never
    // called on an empty log.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
}

// Each file is refused at a different point, and the logged text tells which. The font must then
// stay empty and hand out no text.
TEST_F(FontLoadTest, FilesThatCannotServeAsFontsFailWithTheirReason) {
    // The temporary stream closes at the end of the statement, so the bytes are on disk before any
    // load reads them.
    std::ofstream(dir.file("garbage.ttf"), std::ios::binary) << "this is no TrueType font at all";
    asset_writer::ASSET sprite = render_test::spriteAsset({render_test::colourName(0xFF0000)});
    sprite.animations.push_back(asset_writer::animation("still", 0, 0, 1, 0));
    const std::string spriteAsFont = write("sprite.fnt", sprite);
    // With no letters the asset gets no frames either, so the animation added below points at a
    // frame 0 that does not exist.
    render_test::QUAD_FONT empty;
    asset_writer::ASSET emptyAsset = render_test::quadFontAsset(empty);
    emptyAsset.animations.push_back(asset_writer::animation("white", 0, 0, 1, 0));
    const std::string noLetters = write("empty.fnt", emptyAsset);
    // Both letters name frame 1, which the one-frame asset lacks.
    render_test::QUAD_FONT past;
    past.letters = {{'A', 10}};
    asset_writer::ASSET pastAsset = render_test::quadFontAsset(past);
    // Drops the block that quadFontAsset made, whose A points at the valid frame 0, so that only
    // the hand-made letters count.
    pastAsset.details.clear();
    asset_writer::FONT block;
    block.heightLetter = kQuadHeight;
    block.letters = {{'A', 1, 10, 8}, {'B', 1, 6, 8}};
    pastAsset.details.push_back(block);
    pastAsset.animations.push_back(asset_writer::animation("white", 0, 0, 1, 0));
    const std::string pastFrames = write("past.fnt", pastAsset);

    struct BAD_CASE {
        std::string file;
        const char* message;
    };
    const BAD_CASE cases[] = {
        {dir.file("missing.ttf"), "failed to bake the TrueType font"},
        {dir.file("garbage.ttf"), "failed to bake the TrueType font"},
        {dir.file("missing.fnt"), "missing.fnt"},
        {spriteAsFont, "type of file is not font!\ntype: sprite"},
        {noLetters, "has no frame: a font draws nothing without one"},
        {pastFrames, "font has no letter with a frame to draw"},
    };
    // A new log and a new font for each case keep an earlier case's message or state from
    // satisfying a later one.
    for (const BAD_CASE& c : cases) {
        LOG_CAPTURE log;
        zeq::FONT_DRAW* font = newFont();
        EXPECT_FALSE(font->loadFont(c.file.c_str(), 16, 0, 0, false)) << c.file;
        EXPECT_FALSE(font->isLoaded()) << c.file;
        EXPECT_TRUE(log.contains(c.message)) << c.file << " logged no \"" << c.message << "\" but " << (log.lines().empty() ? "nothing" : log.lines().front().text);
        EXPECT_EQ(nullptr, font->addText("A", true, false)) << c.file;
        EXPECT_EQ(0u, font->getTotalText()) << c.file;
    }
}

// Unlike a font with no drawable letter at all, which is refused, one usable letter is enough for
// the load to succeed.
TEST_F(FontLoadTest, LettersPastTheFramesAreMissingLetters) {
    render_test::QUAD_FONT quads;
    quads.letters = {{'A', 10}};
    asset_writer::ASSET asset = render_test::quadFontAsset(quads);
    asset.details.clear();
    asset_writer::FONT block;
    block.heightLetter = kQuadHeight;
    // B names frame 1 of a one-frame asset; the letter table allows it, the frames do not.
    block.letters = {{'A', 0, 10, 8}, {'B', 1, 6, 8}};
    asset.details.push_back(block);
    asset.animations.push_back(asset_writer::animation("white", 0, 0, 1, 0));
    zeq::FONT_DRAW* font = newFont();
    ASSERT_TRUE(font->loadFont(write("half.fnt", asset).c_str(), kQuadHeight, 0, 0, false));
    zeq::VEC3 at(-20, 20, 1);
    zeq::TEXT_DRAW* text = font->addText("AB", at, true, false);
    ASSERT_NE(nullptr, text);
    // A's width of 10 leaves 7.5 for B. Its listed width of 6 would have given 16.
    EXPECT_FLOAT_EQ(17.5f, text->right - text->left) << "B advances as a missing letter";
    frame();
    const render_test::INK box = ink();
    // The text starts at x -20 and A is 10 wide, so its ink ends just before -10. A drawn B would
    // reach further right.
    EXPECT_NEAR(pixelOf2d(-10, 0).x - 1, box.right, 1) << "only A is drawn";
}

TEST_F(FontLoadTest, AFontAlreadyLoadedKeepsWhatItHas) {
    zeq::FONT_DRAW* font = quadFont();
    const std::string identity = font->getFileName();
    // The identity joins the path, the height and the two spacings given to loadFont.
    EXPECT_EQ(dir.file("quads.fnt") + "|8.000000|0|0", identity);
    EXPECT_EQ("quads", font->fontName);
    // Path, height and spacings all differ from the first load, yet the call returns true: success
    // here means the font is loaded, not that these arguments were taken.
    EXPECT_TRUE(font->loadFont(render_test::kDejaVuSans, 32, 1, 1, false));
    EXPECT_EQ(identity, font->getFileName());
}

TEST_F(FontLoadTest, TextsWithoutAFontAssetOrANameFailCleanly) {
    zeq::FONT_DRAW* font = quadFont();
    zeq::TEXT_DRAW* text = font->addText("AB", true, false);
    ASSERT_NE(nullptr, text);
    LOG_CAPTURE log;
    // A null text is refused with a log line and the old text stays, so the object remains usable
    // for the calls below.
    text->setText(nullptr);
    EXPECT_EQ("AB", text->text);
    EXPECT_TRUE(log.contains("setText with a null text"));
    float w = 0, h = 0;
    EXPECT_FALSE(text->getWidthHeightString(&w, &h, nullptr));

    // Stopping the text is enough for its font to count as unloaded. From here each query must
    // answer false or null.
    text->onStop();
    EXPECT_FALSE(font->isLoaded());
    EXPECT_FALSE(text->renderText(true));
    EXPECT_FALSE(text->getWidthHeight(&w, &h));
    EXPECT_FALSE(text->getWidthHeightString(&w, &h, "A"));
    EXPECT_FALSE(text->isOnFrustum());
    EXPECT_EQ(nullptr, text->getFx());
    EXPECT_EQ(nullptr, text->getInfoPhysics());
    frame();  // the main loop draws an unloaded text as nothing
    EXPECT_TRUE(ink().empty());
}

TEST_F(FontLoadTest, BytesThatAreNotUtf8AreToldAndStillDrawnAsLetterCodes) {
    zeq::FONT_DRAW* font = quadFont();
    LOG_CAPTURE log;
    // One, two and three byte sequences: A, then U+00E9, then U+20AC.
    zeq::TEXT_DRAW* text = font->addText("A\xC3\xA9\xE2\x82\xAC", true, false);
    ASSERT_NE(nullptr, text);
    EXPECT_TRUE(log.lines().empty()) << "well-formed UTF-8 says nothing";
    // In order: a lead byte without its followers, a stray continuation byte, a two-byte and a
    // three-byte sequence cut short, a byte UTF-8 never uses, an overlong zero, and a five-byte
    // form.
    const char* broken[] = {"A\xE9", "A\x82", "A\xC3", "A\xE2\x82", "A\xFF", "A\xC0\x80", "A\xF8\x88\x80\x80\x80"};
    for (const char* bytes : broken) {
        // Cleared for each string, so the count of one below means one warning per text, however
        // many bad bytes it holds.
        log.clear();
        // setText takes a format, so the bytes go in as an argument.
        text->setText("%s", bytes);
        EXPECT_EQ(1u, log.count("text is not UTF-8")) << bytes;
        EXPECT_EQ("WARN", log.lines().empty() ? "" : log.lines().front().tag) << bytes;
        EXPECT_TRUE(text->renderText(true)) << bytes;
        EXPECT_GT(text->right - text->left, 0) << bytes;
    }
    log.clear();
    // The t is no hex digit and so ends the first escape, which leaves three bytes: E9, 74, E9.
    EXPECT_NE(nullptr, font->addText("\xE9t\xE9", true, false));
    EXPECT_TRUE(log.contains("text is not UTF-8")) << "from the constructor too";
}

TEST_F(FontLoadTest, ATextWhoseAnimationsCannotBeBuiltIsNotHandedOutAndTheFontGoesOn) {
    zeq::FONT_DRAW* font = newFont();
    // The load itself must succeed, or the null text below would prove nothing about building
    // animations.
    ASSERT_TRUE(font->loadFont(unbuildableFont().c_str(), kQuadHeight, 0, 0, false));
    LOG_CAPTURE log;
    EXPECT_EQ(nullptr, font->addText("A", true, false));
    EXPECT_TRUE(log.contains("error on add animation!!"));
    EXPECT_EQ(0u, font->getTotalText());
    EXPECT_EQ(nullptr, font->getText(0));
    EXPECT_FALSE(font->isLoaded()) << "the font gave its asset up";
    frame();  // the destroyed text is not drawn: it left the device too

    font->release();
    zeq::FONT_DRAW* good = quadFont("good.fnt");
    ASSERT_TRUE(good->isLoaded());
    // The same font object that failed is loaded again, now from a sound file, to show that the
    // failure left nothing behind that blocks it.
    ASSERT_TRUE(font->loadFont(dir.file("good.fnt").c_str(), kQuadHeight, 0, 0, false));
    zeq::VEC3 at(-20, 20, 1);
    zeq::TEXT_DRAW* text = font->addText("AB", at, true, false);
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(1u, font->getTotalText());
    frame();
    EXPECT_FALSE(ink().empty()) << "the font draws its new text";
}

// Losing the asset during a restore must take every text with it, so the count checked is that of
// two texts, not one.
TEST_F(FontLoadTest, AFontThatCannotBeRebuiltAfterALostContextLetsItsTextsGo) {
    zeq::FONT_DRAW* font = quadFont("swapped.fnt");
    ASSERT_NE(nullptr, font->addText("AB", true, false));
    ASSERT_NE(nullptr, font->addText("W", true, false));
    frame();
    // The order matters: stop, replace the file, then restore. The restore reads the file again by
    // name and so meets the broken animation.
    game->onStop();
    // The file the font restores from now holds animations that cannot be built.
    unbuildableFont("swapped.fnt");
    loseContextAndRestore();
    EXPECT_EQ(0u, font->getTotalText()) << "the texts went with the font's asset";
    EXPECT_FALSE(font->isLoaded());
    // Drawing once more shows that the main loop copes with the texts being gone.
    frame();
    EXPECT_TRUE(ink().empty());
}

}  // namespace
