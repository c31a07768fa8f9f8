// Texture views on the real GL context: an ImageMagick picture drawn on the
// 2D screen at a corner and in 3D through the camera with its texels where
// they belong (row 0 at the top), its identity string, size and box, the
// unregistered form, setTexture and setTextureToNull, bad input, and the
// same pixels after a lost context.
#include <gtest/gtest.h>

#include <string>

#include "core_zeq/device.h"
#include "core_zeq/image-resource.h"
#include "core_zeq/texture-manager.h"
#include "picture-fixture.h"
#include "render/texture-view.h"
#include "support/log-capture.h"

namespace {

using render_test::kBlue;
using render_test::kCleared;
using render_test::kGreen;
using render_test::kRed;
using render_test::kTolerance;
using render_test::kWhite;
using render_test::PIXEL;
using test_support::pixelNear;
using test_support::readPixel;
using test_support::RGBA8;

// quadrants.png is 8 x 8: red, green on top; blue, white below.
constexpr float kPictureSide = 8;

class TextureViewTest : public render_test::PICTURE_TEST {
protected:
    zeq::TEXTURE_VIEW* view(bool is3d, bool is2dScreen, const char* picture, float side) {
        zeq::TEXTURE_VIEW* v = make<zeq::TEXTURE_VIEW>(is3d, is2dScreen);
        EXPECT_TRUE(v->load(imagePath(picture).c_str(), side, side, false));
        return v;
    }
    // The colours at the four quadrant centres of a square of side `side`
    // around the origin, found on screen through `pixelOf`.
    template <typename PIXEL_OF>
    void expectQuadrants(PIXEL_OF pixelOf, float side) {
        const float q = side / 4;
        const struct {
            float x, y;
            RGBA8 colour;
            const char* where;
        } quadrants[] = {{-q, q, kRed, "top left"},
                         {q, q, kGreen, "top right"},
                         {-q, -q, kBlue, "bottom left"},
                         {q, -q, kWhite, "bottom right"}};
        for (const auto& quadrant : quadrants) {
            const PIXEL p = pixelOf(quadrant.x, quadrant.y);
            EXPECT_TRUE(pixelNear(readPixel(p.x, p.y), quadrant.colour, kTolerance))
                << quadrant.where << " at pixel " << p.x << ", " << p.y;
        }
    }
};

TEST_F(TextureViewTest, OnTheScreenAtACornerTheTopRowOfThePictureIsAtTheTop) {
    // 32 x 32 with its centre 16 pixels from the top-left corner: each
    // quadrant is a 16-pixel square of the screen's top-left quarter.
    zeq::TEXTURE_VIEW* corner = view(false, true, "quadrants.png", 32);
    corner->position = zeq::VEC3(16, 16, 1);
    frame();
    ASSERT_TRUE(corner->isRender);
    EXPECT_TRUE(pixelNear(pixelFromTop(0, 0), kRed, kTolerance));
    EXPECT_TRUE(pixelNear(pixelFromTop(15, 15), kRed, kTolerance));
    EXPECT_TRUE(pixelNear(pixelFromTop(16, 0), kGreen, kTolerance));
    EXPECT_TRUE(pixelNear(pixelFromTop(31, 15), kGreen, kTolerance));
    EXPECT_TRUE(pixelNear(pixelFromTop(0, 16), kBlue, kTolerance));
    EXPECT_TRUE(pixelNear(pixelFromTop(31, 31), kWhite, kTolerance));
    EXPECT_TRUE(pixelNear(pixelFromTop(32, 8), kCleared, 0)) << "nothing right of the picture";
    EXPECT_TRUE(pixelNear(pixelFromTop(8, 32), kCleared, 0)) << "nothing below the picture";
}

TEST_F(TextureViewTest, In3DThroughTheCameraEachTexelLandsWhereTheCameraProjectsIt) {
    constexpr float kSide = 60;
    zeq::TEXTURE_VIEW* board = view(true, false, "quadrants.png", kSide);
    board->position = zeq::VEC3(0, 0, 0);
    frame();
    ASSERT_TRUE(board->isRender);
    expectQuadrants([&](float x, float y) { return pixelOf3d(zeq::VEC3(x, y, 0)); }, kSide);
    const PIXEL outside = pixelOf3d(zeq::VEC3(kSide / 2 + 4, 0, 0));
    EXPECT_TRUE(pixelNear(readPixel(outside.x, outside.y), kCleared, 0));
}

TEST_F(TextureViewTest, SizeBoxAndIdentityStringFollowLoadAndSetFrame) {
    // Width and height 0 take the picture's own size.
    zeq::TEXTURE_VIEW* own = make<zeq::TEXTURE_VIEW>(false, false);
    ASSERT_TRUE(own->load(imagePath("quadrants.png").c_str(), 0, 0, true));
    EXPECT_STREQ("texture|quadrants.png|0.000000|0.000000|1", own->getFileName());
    ASSERT_EQ(1u, own->getInfoPhysics()->lsCube.size());
    EXPECT_EQ(kPictureSide / 2, own->getInfoPhysics()->lsCube[0]->halfDim.x);
    EXPECT_EQ(kPictureSide / 2, own->getInfoPhysics()->lsCube[0]->halfDim.y);
    EXPECT_EQ(0.5f, own->getInfoPhysics()->lsCube[0]->halfDim.z);
    EXPECT_NE(std::string::npos, own->getFileNameTexture().find("quadrants.png"));
    EXPECT_TRUE(own->load(imagePath("stripes.png").c_str(), 0, 0, true)) << "a second load changes nothing";
    EXPECT_NE(std::string::npos, own->getFileNameTexture().find("quadrants.png"));

    // A side of 0 or less draws 100 units but the box takes the value given.
    // Centred 18 units left of and below the screen's centre, the quad
    // covers the whole 64 x 64 surface, its quadrants meeting at pixel (14, 14).
    own->position = zeq::VEC3(-18, -18, 1);
    ASSERT_TRUE(own->setFrame(-1));
    EXPECT_STREQ("texture|quadrants.png|-1.000000|-1.000000|1", own->getFileName());
    EXPECT_EQ(-0.5f, own->getInfoPhysics()->lsCube[0]->halfDim.x);
    EXPECT_EQ(1u, own->getInfoPhysics()->lsCube.size());
    own->alwaysRenderize = true;  // the box of negative size would cull it
    frame();
    EXPECT_TRUE(test_support::regionNear(0, 0, 13, 13, kBlue, kTolerance));
    EXPECT_TRUE(test_support::regionNear(15, 15, 49, 49, kGreen, kTolerance)) << "the quad is 100 wide";
    EXPECT_TRUE(pixelNear(readPixel(5, 60), kRed, kTolerance));
    EXPECT_TRUE(pixelNear(readPixel(60, 5), kWhite, kTolerance));

    ASSERT_TRUE(own->setFrame(20, 10));
    EXPECT_STREQ("texture|quadrants.png|20.000000|10.000000|1", own->getFileName());
    EXPECT_EQ(10, own->getInfoPhysics()->lsCube[0]->halfDim.x);
    EXPECT_EQ(5, own->getInfoPhysics()->lsCube[0]->halfDim.y);
}

TEST_F(TextureViewTest, AViewMadeFromAnImageResourceNamesItInItsIdentityString) {
    const unsigned pixels[] = {0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu};  // RGBA bytes: red
    const zeq::IMAGE_RESOURCE resource(2, 2, 0, "hud-dot", pixels, 0);
    zeq::TEXTURE_VIEW* dot = make<zeq::TEXTURE_VIEW>(false, false);
    ASSERT_TRUE(dot->load(&resource));
    EXPECT_STREQ("texture|hud-dot|2|2|1", dot->getFileName());
    dot->scale = zeq::VEC3(8, 8, 1);
    dot->position = zeq::VEC3(0, 0, 1);
    frame();
    const PIXEL centre = pixelOf2d(0, 0);
    EXPECT_TRUE(pixelNear(readPixel(centre.x, centre.y), kRed, kTolerance));
}

TEST_F(TextureViewTest, TheUnregisteredFormBelongsToNoSceneAndIsNotInTheDevicesLists) {
    zeq::TEXTURE_VIEW inner(false, true);
    EXPECT_EQ(0, inner.getIdScene());
    EXPECT_EQ(zeq::TYPE_CLASS_TEXTURE, inner.typeClass);
    EXPECT_STREQ("texture", inner.getTypeClassName());
    zeq::TEXTURE_VIEW* registered = make<zeq::TEXTURE_VIEW>(false, true);
    const auto& screen = game->device->lsRenderizable2ds;
    EXPECT_EQ(1, std::count(screen.begin(), screen.end(), registered));
    EXPECT_EQ(0, std::count(screen.begin(), screen.end(), &inner));
    // It draws when its owner asks.
    ASSERT_TRUE(inner.load(imagePath("quadrants.png").c_str(), 64, 64, false));
    inner.position = zeq::VEC3(32, 32, 1);
    game->device->setProjectionMode(false, game->device->backBufferWidth, game->device->backBufferHeight);
    EXPECT_TRUE(inner.render());
    EXPECT_TRUE(pixelNear(pixelFromTop(8, 8), kRed, kTolerance));
}

TEST_F(TextureViewTest, SetTextureToNullStopsDrawingAndSetTextureSwapsThePicture) {
    zeq::TEXTURE_VIEW* v = view(false, false, "quadrants.png", 64);
    v->position = zeq::VEC3(0, 0, 1);
    ASSERT_TRUE(v->setTexture(nullptr, imagePath("stripes.png").c_str(), 0, false));
    frame();
    EXPECT_TRUE(pixelNear(pixelFromTop(4, 4), kRed, kTolerance));
    EXPECT_TRUE(pixelNear(pixelFromTop(4, 60), kRed, kTolerance)) << "stripes, not quadrants";
    EXPECT_TRUE(pixelNear(pixelFromTop(60, 60), kWhite, kTolerance));
    EXPECT_STREQ("texture|quadrants.png|64.000000|64.000000|0", v->getFileName()) << "the key keeps the first";

    v->setTextureToNull();
    EXPECT_FALSE(v->isLoaded());
    EXPECT_TRUE(v->getFrame()->isLoadedBuffer()) << "nothing is released";
    frame();
    EXPECT_TRUE(pixelNear(pixelFromTop(4, 4), kCleared, 0));
    EXPECT_EQ(0, game->device->count2dRendered);
}

TEST_F(TextureViewTest, BadInputFailsWithoutACrash) {
    test_support::LOG_CAPTURE log;
    zeq::TEXTURE_VIEW* missing = make<zeq::TEXTURE_VIEW>(false, false);
    EXPECT_FALSE(missing->load(imagePath("no-such-picture.png").c_str(), 0, 0, false));
    EXPECT_FALSE(missing->isLoaded());
    EXPECT_TRUE(log.contains("no-such-picture.png")) << "the log says which file";
    EXPECT_FALSE(missing->load(nullptr, 0, 0, false));
    EXPECT_FALSE(missing->load(static_cast<const zeq::IMAGE_RESOURCE*>(nullptr)));
    EXPECT_FALSE(missing->setTexture(nullptr, "no-such-picture.png", 0, false));
    frame();
    EXPECT_FALSE(missing->render());

    // Identity strings that are not a texture view's are not restored.
    for (const char* identity : {"", "texture|quadrants.png|8|8", "sprite|quadrants.png|8|8|1",
                                 "texture|quadrants.png|8|8|1|extra"}) {
        SCOPED_TRACE(identity);
        zeq::TEXTURE_VIEW* v = view(false, false, "quadrants.png", 8);
        v->fileName = identity;
        EXPECT_FALSE(v->onRestoreDevice());
        EXPECT_FALSE(v->isLoaded());
        EXPECT_FALSE(v->getFrame()->isLoadedBuffer()) << "the buffer is released";
    }
}

TEST_F(TextureViewTest, AfterALostContextTheSameFramesDrawTheSamePixels) {
    zeq::TEXTURE_VIEW* corner = view(false, true, "quadrants.png", 32);
    corner->position = zeq::VEC3(16, 16, 1);
    zeq::TEXTURE_VIEW* board = view(true, false, "quadrants.png", 40);
    board->position = zeq::VEC3(10, -10, 0);
    // Restored from its key, not from the texture set later.
    zeq::TEXTURE_VIEW* swapped = view(false, false, "stripes.png", 16);
    swapped->position = zeq::VEC3(-20, -20, 1);
    frame();
    const std::vector<RGBA8> before = picture();
    ASSERT_TRUE(swapped->setTexture(nullptr, imagePath("quadrants.png").c_str(), 0, false));
    frame();
    ASSERT_NE(0u, differing(before, picture()));

    game->onStop();
    for (zeq::TEXTURE_VIEW* v : {corner, board, swapped}) EXPECT_FALSE(v->isLoaded());
    // The manager forgets every texture; the views find their pictures by
    // base name on the search list.
    loseContextAndRestore();
    for (zeq::TEXTURE_VIEW* v : {corner, board, swapped}) {
        EXPECT_TRUE(v->isLoaded());
        EXPECT_TRUE(v->enableRender);
    }
    frame();
    EXPECT_EQ(0u, differing(before, picture()));
}

}  // namespace
