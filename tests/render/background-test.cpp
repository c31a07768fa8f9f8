// Backgrounds on the real GL context: an ImageMagick picture that fits or
// covers a 4:3 and a 16:9 surface with its edges where those put them, a
// 3D billboard seen with the default camera behind the scene or in front of
// it, the scale following the current animation, identity strings, bad
// input, and the same pixels after a lost context.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "core_zeq/device.h"
#include "core_zeq/texture-manager.h"
#include "picture-fixture.h"
#include "render/background.h"
#include "render/texture-view.h"
#include "support/log-capture.h"
#include "support/surface-fbo.h"
#include "test-assets.h"

namespace {

using render_test::colourName;
using render_test::kBlue;
using render_test::kCleared;
using render_test::kGreen;
using render_test::kRed;
using render_test::kTolerance;
using render_test::kWhite;
using test_support::pixelNear;
using test_support::RGBA8;

class BackgroundTest : public render_test::PICTURE_TEST {
protected:
    // Owned by the fixture, destroyed before the engine.
    zeq::BACKGROUND* empty(bool is3d) {
        auto object = std::make_unique<zeq::BACKGROUND>(&scene, is3d);
        zeq::BACKGROUND* raw = object.get();
        objects.push_back(std::move(object));
        return raw;
    }
    zeq::BACKGROUND* background(bool is3d, const std::string& file, bool fitOrCover) {
        zeq::BACKGROUND* b = empty(is3d);
        EXPECT_TRUE(b->load(file.c_str(), false, fitOrCover));
        return b;
    }
    // A sprite of an 8 x 8 red frame and a green one, animation "small"
    // showing the red with the asset's box of that size, "large" the green
    // with a second box twice as large.
    std::string twoBoxSprite() {
        asset_writer::ASSET asset = render_test::spriteAsset({colourName(0xFF0000), colourName(0x00FF00)});
        zeq::CUBE large;
        large.halfDim = zeq::VEC3(2 * render_test::kSpriteHalf, 2 * render_test::kSpriteHalf, 0);
        std::get<std::vector<zeq::CUBE>>(asset.details[0]).push_back(large);
        asset.animations.push_back(asset_writer::animation("small", 0, 0, 1, 0));
        asset.animations.push_back(asset_writer::animation("large", 1, 1, 1, 0));
        return write("two-boxes.spt", asset);
    }
    // A font asset of two 8 x 8 letters, 'A' drawn by a red frame and 'B' by
    // a green one, written under an extension no image has.
    std::string twoLetterFont() {
        asset_writer::ASSET font(util::TYPE_MESH_FONT);
        font.frames = render_test::spriteAsset({colourName(0xFF0000), colourName(0x00FF00)}).frames;
        asset_writer::FONT letters;
        letters.name = "blocks";
        letters.heightLetter = kLetterSide;
        letters.letters = {{'A', 0, kLetterSide, kLetterSide}, {'B', 1, kLetterSide, kLetterSide}};
        font.details.push_back(letters);
        font.animations.push_back(asset_writer::animation("letters", 0, 1, 1, 0));
        return write("blocks.fnt", font);
    }
    static constexpr std::int16_t kLetterSide = 8;
};

// The stripes (16 x 8: red, green, blue, white, 4 texels each) on a
// surface: where each stripe after the first begins, and the rows the
// picture covers, counted from the top.
struct FIT_CASE {
    const char* name;
    int width, height;
    bool cover;
    int stripeStarts[3];
    int firstRow, endRow;
};

void PrintTo(const FIT_CASE& c, std::ostream* out) { *out << c.name; }

class BackgroundFitTest : public BackgroundTest, public ::testing::WithParamInterface<FIT_CASE> {};

TEST_P(BackgroundFitTest, ThePicturesEdgesLandWhereFitAndCoverPutThem) {
    const FIT_CASE& c = GetParam();
    test_support::SURFACE_FBO surface(c.width, c.height);
    ASSERT_TRUE(surface.complete());
    useSurfaceSize(c.width, c.height);
    zeq::BACKGROUND* b = background(false, imagePath("stripes.png"), c.cover);
    frame();
    ASSERT_TRUE(b->isRender);
    const int middle = (c.firstRow + c.endRow) / 2;
    const RGBA8 stripes[] = {kRed, kGreen, kBlue, kWhite};
    EXPECT_TRUE(pixelNear(pixelFromTop(0, middle), kRed, kTolerance)) << "the left edge is on or off the screen";
    EXPECT_TRUE(pixelNear(pixelFromTop(c.width - 1, middle), kWhite, kTolerance)) << "and so is the right edge";
    for (int i = 0; i < 3; ++i) {
        const int start = c.stripeStarts[i];
        EXPECT_TRUE(pixelNear(pixelFromTop(start - 1, middle), stripes[i], kTolerance)) << "before column " << start;
        EXPECT_TRUE(pixelNear(pixelFromTop(start, middle), stripes[i + 1], kTolerance)) << "at column " << start;
    }
    EXPECT_TRUE(pixelNear(pixelFromTop(2, c.firstRow), kRed, kTolerance)) << "top edge at row " << c.firstRow;
    EXPECT_TRUE(pixelNear(pixelFromTop(2, c.endRow - 1), kRed, kTolerance)) << "bottom edge";
    if (c.firstRow > 0) {
        EXPECT_TRUE(pixelNear(pixelFromTop(2, c.firstRow - 1), kCleared, 0)) << "above the picture";
    }
    if (c.endRow < c.height) {
        EXPECT_TRUE(pixelNear(pixelFromTop(2, c.endRow), kCleared, 0)) << "below the picture";
    }
}

// Fit: the width decides (scale 4 on both), leaving bands above and below.
// Cover: the height decides (scale 6 on 64 x 48, 4.5 on 64 x 36) and the
// outer stripes run past the sides.
INSTANTIATE_TEST_SUITE_P(Surfaces, BackgroundFitTest,
                         ::testing::Values(FIT_CASE{"fit4by3", 64, 48, false, {16, 32, 48}, 8, 40},
                                           FIT_CASE{"cover4by3", 64, 48, true, {8, 32, 56}, 0, 48},
                                           FIT_CASE{"fit16by9", 64, 36, false, {16, 32, 48}, 2, 34},
                                           FIT_CASE{"cover16by9", 64, 36, true, {14, 32, 50}, 0, 36}),
                         [](const ::testing::TestParamInfo<FIT_CASE>& info) { return std::string(info.param.name); });

TEST_F(BackgroundTest, ScaleFactorsOfAPictureOnALargeBackBuffer) {
    // 200 x 100 on 1000 x 800: 5 across, 8 down.
    const std::vector<unsigned char> pixels(200 * 100 * 4, 255);
    ASSERT_NE(nullptr, zeq::TEXTURE_MANAGER::getInstance()->load(200, 100, pixels.data(), "wide", 8, 4));
    zeq::BACKGROUND* b = empty(false);
    ASSERT_TRUE(b->loadTexture("wide", false));
    EXPECT_EQ(zeq::TYPE_CLASS_BACKGROUND, b->typeClass);
    EXPECT_EQ(util::TYPE_MESH_TEXTURE, b->getType());
    EXPECT_STREQ("loadTexture|wide|0", b->fileName.c_str());
    useSurfaceSize(1000, 800);
    ASSERT_TRUE(b->setScale(true));
    EXPECT_EQ(8, b->scale.x);
    EXPECT_EQ(8, b->scale.y);
    ASSERT_TRUE(b->setScale(false));
    EXPECT_EQ(5, b->scale.x);
    EXPECT_EQ(5, b->scale.y);
    EXPECT_EQ(zeq::VEC3(100, 50, 0.5f), b->halfSize);
}

TEST_F(BackgroundTest, A3DBackgroundIsSeenWithTheDefaultCamera) {
    // It covers the view behind the scene: each quadrant of the picture
    // fills its quarter of the screen, row 0 at the top.
    zeq::BACKGROUND* b = background(true, imagePath("quadrants.png"), true);
    frame();
    ASSERT_TRUE(b->isRender);
    EXPECT_GT(b->scale.x, 0) << "scaled by the far view-volume size";
    EXPECT_TRUE(pixelNear(pixelFromTop(8, 8), kRed, kTolerance));
    EXPECT_TRUE(pixelNear(pixelFromTop(56, 8), kGreen, kTolerance));
    EXPECT_TRUE(pixelNear(pixelFromTop(8, 56), kBlue, kTolerance));
    EXPECT_TRUE(pixelNear(pixelFromTop(56, 56), kWhite, kTolerance));
    EXPECT_NEAR(800, b->position.z - game->device->camera.position.z, 0.01f) << "800 ahead of the eye";
}

TEST_F(BackgroundTest, AFrontGroundIsDrawnInFrontOfTheSceneAndABackGroundBehindIt) {
    // A small 3D stripes view at the origin, 100 in front of the eye.
    zeq::TEXTURE_VIEW* scenery = make<zeq::TEXTURE_VIEW>(true, false);
    ASSERT_TRUE(scenery->load(imagePath("stripes.png").c_str(), 16, 16, false));
    zeq::BACKGROUND* b = background(true, imagePath("quadrants.png"), true);
    frame();
    EXPECT_TRUE(pixelNear(pixelFromTop(33, 32), kBlue, kTolerance)) << "the scene in front of the background";
    EXPECT_TRUE(pixelNear(pixelFromTop(8, 8), kRed, kTolerance));

    ASSERT_TRUE(b->setFrontGround(true));
    frame();
    EXPECT_NEAR(60, b->position.z - game->device->camera.position.z, 0.01f);
    EXPECT_TRUE(pixelNear(pixelFromTop(36, 36), kWhite, kTolerance)) << "the front-ground hides the scene";
    EXPECT_TRUE(pixelNear(pixelFromTop(8, 8), kRed, kTolerance));
}

TEST_F(BackgroundTest, TheScaleFollowsTheCurrentAnimation) {
    // Fitting the 64 x 64 screen: the 8 x 8 box is scaled by 8, the 16 x 16
    // box by 4, so the green frame is a 32 x 32 square in the middle.
    zeq::BACKGROUND* b = background(false, twoBoxSprite(), false);
    EXPECT_EQ(util::TYPE_MESH_SPRITE, b->getType());
    frame();
    EXPECT_EQ(8, b->scale.x);
    EXPECT_TRUE(test_support::regionNear(0, 0, 64, 64, kRed, kTolerance));
    ASSERT_TRUE(b->setAnimationByIndex(1));
    frame();
    EXPECT_EQ(1, b->indexScaled);
    EXPECT_EQ(4, b->scale.x);
    EXPECT_TRUE(test_support::regionNear(16, 16, 32, 32, kGreen, kTolerance));
    EXPECT_TRUE(pixelNear(pixelFromTop(8, 32), kCleared, 0));
    EXPECT_TRUE(pixelNear(pixelFromTop(32, 56), kCleared, 0));
}

TEST_F(BackgroundTest, AMeshIsMeasuredByItsBoxOrElseItsSphereOrElseKeepsItsHalfSize) {
    // Covering the 64 x 64 screen: the larger of 64 / width and 64 / height.
    zeq::CUBE box;
    box.halfDim = zeq::VEC3(10, 5, 1);
    zeq::SPHERE sphere;
    sphere.ray = 16;
    const struct {
        const char* name;
        std::vector<asset_writer::DETAIL_BLOCK> shapes;
        zeq::VEC3 halfSize;
        float scale;
    } cases[] = {{"box.msh", {std::vector<zeq::CUBE>{box}}, zeq::VEC3(10, 5, 1), 6.4f},
                 {"sphere.msh", {std::vector<zeq::SPHERE>{sphere}}, zeq::VEC3(16, 16, 16), 2},
                 {"bare.msh", {}, zeq::VEC3(0.5f, 0.5f, 0.5f), 64}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        asset_writer::ASSET asset =
            render_test::meshAsset({colourName(0xFF0000)}, {{-1, -1, 0}, {-1, 1, 0}, {1, -1, 0}});
        asset.details = c.shapes;
        asset.animations.push_back(asset_writer::animation("still", 0, 0, 1, 0));
        zeq::BACKGROUND* b = background(false, write(c.name, asset), true);
        EXPECT_EQ(util::TYPE_MESH_3D, b->getType());
        EXPECT_EQ(c.halfSize, b->halfSize);
        EXPECT_FLOAT_EQ(c.scale, b->scale.x);
        EXPECT_FLOAT_EQ(c.scale, b->scale.y);
    }
}

TEST_F(BackgroundTest, AfterALostContextTheSameFramesDrawTheSamePixels) {
    // Behind everything a 3D picture; in the 2D world a band of stripes
    // fitted across the screen and, in front of it, a sprite asset from a
    // ".spt" file at its second animation. Loading an asset turns texture
    // filtering on for every later texture, so the sprite comes first: the
    // pictures are sampled alike before the loss and in the restore's order.
    const std::string sprite = twoBoxSprite();
    zeq::BACKGROUND* square = background(false, sprite, false);
    zeq::BACKGROUND* far = background(true, imagePath("quadrants.png"), true);
    const std::string stripes = imagePath("stripes.png");
    zeq::BACKGROUND* band = background(false, stripes, false);
    square->position.z = band->position.z - 1;
    ASSERT_TRUE(square->setAnimationByIndex(1));
    EXPECT_EQ("loadTexture|" + stripes + "|0", band->fileName);
    EXPECT_EQ("load|" + sprite, square->fileName);
    frame();
    const std::vector<RGBA8> before = picture();
    EXPECT_TRUE(pixelNear(pixelFromTop(2, 2), kRed, kTolerance)) << "the 3D picture above the band";
    EXPECT_TRUE(pixelNear(pixelFromTop(2, 32), kRed, kTolerance)) << "the band's red stripe";
    EXPECT_TRUE(pixelNear(pixelFromTop(62, 32), kWhite, kTolerance)) << "the band's white stripe";
    EXPECT_TRUE(pixelNear(pixelFromTop(32, 32), kGreen, kTolerance)) << "the sprite in front";

    game->onStop();
    for (zeq::BACKGROUND* b : {far, band, square}) EXPECT_FALSE(b->isLoaded());
    loseContextAndRestore();
    for (zeq::BACKGROUND* b : {far, band, square}) {
        EXPECT_TRUE(b->isLoaded());
        EXPECT_TRUE(b->enableRender);
    }
    EXPECT_EQ(1u, square->getIndexAnimation()) << "the animation it showed";
    frame();
    EXPECT_EQ(0u, differing(before, picture()));
}

TEST_F(BackgroundTest, FontModeCentresItsTextOnTheBackgroundAndComesBackAfterALostContext) {
    // "AB" at scale 2 is 32 x 16 pixels around the screen's centre: the
    // red A left of it, the green B right of it.
    const std::string font = twoLetterFont();
    zeq::BACKGROUND* title = empty(false);
    ASSERT_TRUE(title->loadFont(font.c_str(), "AB"));
    EXPECT_EQ(util::TYPE_MESH_FONT, title->getType());
    EXPECT_EQ("loadFont|" + font + "|AB", title->fileName);
    EXPECT_EQ(8, title->scale.x) << "a letter covers the screen";
    title->scale = zeq::VEC3(2, 2, 1);
    frame();
    const std::vector<RGBA8> before = picture();
    EXPECT_TRUE(test_support::regionNear(17, 25, 14, 14, kRed, kTolerance));
    EXPECT_TRUE(test_support::regionNear(33, 25, 14, 14, kGreen, kTolerance));
    EXPECT_TRUE(pixelNear(pixelFromTop(12, 32), kCleared, 0));
    EXPECT_TRUE(pixelNear(pixelFromTop(52, 32), kCleared, 0));
    EXPECT_TRUE(pixelNear(pixelFromTop(32, 20), kCleared, 0));

    game->onStop();
    EXPECT_FALSE(title->isLoaded());
    loseContextAndRestore();
    ASSERT_TRUE(title->isLoaded());
    EXPECT_EQ("AB", title->text);
    title->scale = zeq::VEC3(2, 2, 1);
    frame();
    EXPECT_EQ(0u, differing(before, picture()));
}

TEST_F(BackgroundTest, BadInputFailsWithoutACrash) {
    test_support::LOG_CAPTURE log;
    zeq::BACKGROUND* missing = empty(false);
    EXPECT_FALSE(missing->loadTexture(imagePath("no-such-picture.png").c_str(), false));
    EXPECT_TRUE(log.contains("no-such-picture.png"));
    EXPECT_FALSE(missing->loadMesh(dir.file("no-such-asset.spt").c_str()));
    EXPECT_FALSE(missing->load(nullptr, false, true));
    EXPECT_FALSE(missing->isLoaded());
    EXPECT_FALSE(missing->isOnFrustum());
    EXPECT_FALSE(missing->setScale(true));
    frame();
    EXPECT_FALSE(missing->isRender);

    zeq::BACKGROUND* shown = background(false, imagePath("quadrants.png"), true);
    EXPECT_TRUE(shown->load(imagePath("stripes.png").c_str(), false, true)) << "keeps what it shows";
    EXPECT_NE(nullptr, strstr(shown->getFileName(), "quadrants.png"));

    const struct {
        std::string identity;
        bool restored;
    } keys[] = {{"", false},
                {"loadTexture", false},
                {"loadTexture|quadrants.png", false},
                {"loadTexture|quadrants.png|0|extra", false},
                {"loadTexture|no-such-picture.png|0", false},
                {"load|quadrants.png", false},
                {"load|no-such-asset.zeq", false},
                {"loadFont|no-such-font.fnt|text", false},
                {"loadFont|" + twoLetterFont() + "|A", true},
                {"someOtherKey|quadrants.png", true}};
    for (const auto& key : keys) {
        SCOPED_TRACE(key.identity);
        zeq::BACKGROUND* b = empty(false);
        b->fileName = key.identity;
        EXPECT_EQ(key.restored, b->onRestoreDevice());
        EXPECT_EQ(key.identity.rfind("loadFont|", 0) == 0 && key.restored, b->isLoaded());
    }
}

}  // namespace
