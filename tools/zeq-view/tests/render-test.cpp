// What zeq-view draws for each kind of input, read back from the PNG the
// real program wrote: images fill the view with their aspect kept, GIFs and
// sprites show the frame asked for, animations play for the time asked,
// meshes are framed by the camera whatever their size and place, fonts show
// their glyph atlas, and the background is the colour asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "core_zeq/type-animation.h"
#include "view-fixture.h"
#include "view-inputs.h"

namespace view_test {

namespace {

constexpr int kTolerance = 2;
// The JPEG-free inputs here are exact; linear filtering of a solid texture
// keeps it exact too, so a small tolerance covers only rounding.
constexpr RGB kBackground{0x12, 0x34, 0x56};
constexpr const char* kBackgroundName = "#123456";
constexpr RGB kPictureColour{250, 20, 90};

struct ASPECT_CASE {
    const char* name;
    unsigned imageWidth, imageHeight;
    unsigned viewWidth, viewHeight;
};

void PrintTo(const ASPECT_CASE& c, std::ostream* out) { *out << c.name; }

class PictureAspectTest : public VIEW_TEST, public ::testing::WithParamInterface<ASPECT_CASE> {};

// The picture is the largest rectangle of its aspect that fits, centred:
// its colour just inside each edge, the background just outside.
TEST_P(PictureAspectTest, SolidPngFillsTheViewWithItsAspectKept) {
    const ASPECT_CASE& c = GetParam();
    const std::string png = writePng("solid.png", c.imageWidth, c.imageHeight, kPictureColour);
    PICTURE picture;
    ASSERT_NO_FATAL_FAILURE(render({png, "--size", std::to_string(c.viewWidth) + "x" + std::to_string(c.viewHeight),
                                    "--background", kBackgroundName},
                                   picture));
    ASSERT_EQ(c.viewWidth, picture.width);
    ASSERT_EQ(c.viewHeight, picture.height);
    const double factor =
        std::min(static_cast<double>(c.viewWidth) / c.imageWidth, static_cast<double>(c.viewHeight) / c.imageHeight);
    const auto width = static_cast<unsigned>(c.imageWidth * factor),
               height = static_cast<unsigned>(c.imageHeight * factor);
    const unsigned left = (c.viewWidth - width) / 2, top = (c.viewHeight - height) / 2;
    const unsigned midX = c.viewWidth / 2, midY = c.viewHeight / 2;
    EXPECT_TRUE(near(picture.at(midX, midY), kPictureColour, kTolerance)) << picture.at(midX, midY);
    for (const auto& [x, y] : {std::pair{left + 1, midY}, std::pair{left + width - 2, midY}, std::pair{midX, top + 1},
                               std::pair{midX, top + height - 2}})
        EXPECT_TRUE(near(picture.at(x, y), kPictureColour, kTolerance))
            << "inside at " << x << "," << y << ": " << picture.at(x, y);
    if (left >= 2) {
        EXPECT_TRUE(near(picture.at(left - 2, midY), kBackground, kTolerance)) << picture.at(left - 2, midY);
        EXPECT_TRUE(near(picture.at(left + width + 1, midY), kBackground, kTolerance));
    }
    if (top >= 2) {
        EXPECT_TRUE(near(picture.at(midX, top - 2), kBackground, kTolerance)) << picture.at(midX, top - 2);
        EXPECT_TRUE(near(picture.at(midX, top + height + 1), kBackground, kTolerance));
    }
    EXPECT_TRUE(near(picture.at(0, 0),
                     c.imageWidth * c.viewHeight == c.imageHeight * c.viewWidth ? kPictureColour : kBackground,
                     kTolerance))
        << "the corner: " << picture.at(0, 0);
    EXPECT_EQ(255, picture.alphaAt(midX, midY)) << "the picture is opaque";
}

INSTANTIATE_TEST_SUITE_P(Shapes, PictureAspectTest,
                         ::testing::Values(ASPECT_CASE{"wideImageInSquareView", 8, 2, 64, 64},
                                           ASPECT_CASE{"tallImageInSquareView", 2, 8, 64, 64},
                                           ASPECT_CASE{"squareImageInWideView", 4, 4, 96, 48},
                                           ASPECT_CASE{"sameAspect", 3, 2, 60, 40}),
                         caseName<ASPECT_CASE>);

struct FRAME_CASE {
    unsigned frame;
    RGB colour;
};

void PrintTo(const FRAME_CASE& c, std::ostream* out) { *out << "frame " << c.frame; }

class GifFrameTest : public VIEW_TEST, public ::testing::WithParamInterface<FRAME_CASE> {};

TEST_P(GifFrameTest, ShowsTheFrameAsked) {
    PICTURE picture;
    ASSERT_NO_FATAL_FAILURE(render({std::string(CORE_ZEQ_TEST_DATA) + "/images/three-frames.gif", "--size", "32x32",
                                    "--frame", std::to_string(GetParam().frame)},
                                   picture));
    EXPECT_TRUE(near(picture.at(16, 16), GetParam().colour, kTolerance)) << picture.at(16, 16);
}

// three-frames.gif is red, then lime, then blue.
INSTANTIATE_TEST_SUITE_P(ThreeFrames, GifFrameTest,
                         ::testing::Values(FRAME_CASE{0, {255, 0, 0}}, FRAME_CASE{1, {0, 255, 0}},
                                           FRAME_CASE{2, {0, 0, 255}}));

// Four frames, one colour each; "idle" loops over the last two, "walk"
// over all four, a quarter of a second per frame.
const std::vector<std::uint32_t> kFrameColours = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
constexpr float kFrameSeconds = 0.25f;

asset_writer::ASSET walkingSprite() {
    asset_writer::ASSET asset = spriteAsset(kFrameColours);
    asset.animations.push_back(asset_writer::animation("idle", 2, 3, kFrameSeconds, zeq::TYPE_ANIMATION_FORWARD_LOOP));
    asset.animations.push_back(asset_writer::animation("walk", 0, 3, kFrameSeconds, zeq::TYPE_ANIMATION_FORWARD_LOOP));
    return asset;
}

class SpriteFrameTest : public VIEW_TEST, public ::testing::WithParamInterface<unsigned> {};

// The sprite is square, as is the view, so it fills all of it.
TEST_P(SpriteFrameTest, ShowsFrameNOfTheCurrentAnimationFillingTheView) {
    const std::string sprite = writeAsset("walker.spt", walkingSprite());
    PICTURE picture;
    ASSERT_NO_FATAL_FAILURE(render({sprite, "--size", "48x48", "--frame", std::to_string(GetParam())}, picture));
    // "idle", the current animation, starts at frame 2.
    const RGB expected = rgbOf(kFrameColours[2 + GetParam()]);
    EXPECT_TRUE(near(picture.at(24, 24), expected, kTolerance)) << picture.at(24, 24);
    EXPECT_TRUE(near(picture.at(1, 1), expected, kTolerance)) << picture.at(1, 1);
    EXPECT_TRUE(near(picture.at(46, 46), expected, kTolerance)) << picture.at(46, 46);
}

INSTANTIATE_TEST_SUITE_P(IdleFrames, SpriteFrameTest, ::testing::Values(0u, 1u));

class SpritePlaceTest : public VIEW_TEST {};

// Drawn where its collision box is, far from its own origin, the square
// sprite still lands in the middle of a view twice as wide as high.
TEST_F(SpritePlaceTest, SpriteAwayFromItsOriginIsCentredInTheView) {
    constexpr std::uint32_t kColour = 0x20E0A0;
    asset_writer::ASSET asset = spriteAsset({kColour}, zeq::VEC2(300, -120));
    asset.animations.push_back(asset_writer::animation("still", 0, 0, 1, zeq::TYPE_ANIMATION_PAUSED));
    PICTURE picture;
    ASSERT_NO_FATAL_FAILURE(
        render({writeAsset("away.spt", asset), "--size", "64x32", "--background", kBackgroundName}, picture));
    for (unsigned x : {17u, 32u, 46u}) EXPECT_TRUE(near(picture.at(x, 16), rgbOf(kColour), kTolerance)) << x;
    for (unsigned x : {1u, 14u, 49u, 62u}) EXPECT_TRUE(near(picture.at(x, 16), kBackground, kTolerance)) << x;
}

struct PLAY_CASE {
    const char* name;
    std::vector<std::string> arguments;
    unsigned shownFrame;
};

void PrintTo(const PLAY_CASE& c, std::ostream* out) { *out << c.name; }

class SpritePlayTest : public VIEW_TEST, public ::testing::WithParamInterface<PLAY_CASE> {};

TEST_P(SpritePlayTest, ShowsTheFrameTheAnimationReachesInTheTime) {
    const std::string sprite = writeAsset("walker.spt", walkingSprite());
    std::vector<std::string> arguments = {sprite, "--size", "16x16"};
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    PICTURE picture;
    ASSERT_NO_FATAL_FAILURE(render(arguments, picture));
    EXPECT_TRUE(near(picture.at(8, 8), rgbOf(kFrameColours[GetParam().shownFrame]), kTolerance)) << picture.at(8, 8);
}

// Times sit well inside a frame's quarter second, so a frame more or less
// of 1/60 s cannot change the answer.
INSTANTIATE_TEST_SUITE_P(Times, SpritePlayTest,
                         ::testing::Values(PLAY_CASE{"walkAtStart", {"--anim", "walk"}, 0},
                                           PLAY_CASE{"walkFirstStep", {"--anim", "walk", "--time", "0.3"}, 1},
                                           PLAY_CASE{"walkSecondStep", {"--anim", "walk", "--time", "0.6"}, 2},
                                           PLAY_CASE{"walkWrapsAround", {"--anim", "walk", "--time", "1.1"}, 0},
                                           PLAY_CASE{"currentAnimationPlays", {"--time", "0.3"}, 3}),
                         caseName<PLAY_CASE>);

struct MESH_CASE {
    const char* name;
    float half;
    zeq::VEC3 centre;
};

void PrintTo(const MESH_CASE& c, std::ostream* out) { *out << c.name; }

class MeshFramingTest : public VIEW_TEST, public ::testing::WithParamInterface<MESH_CASE> {};

// Whatever its size and place, the cube is in the middle of the picture,
// takes a good part of it without leaving it, and the corners show the
// background colour.
TEST_P(MeshFramingTest, CubeIsFramedInTheCentre) {
    constexpr std::uint32_t kCubeColour = 0xFFCC00;
    const MESH_CASE& c = GetParam();
    const std::string mesh = writeAsset("cube.msh", cubeAsset(kCubeColour, c.half, c.centre));
    PICTURE picture;
    ASSERT_NO_FATAL_FAILURE(render({mesh, "--size", "80x60", "--background", kBackgroundName}, picture));
    EXPECT_TRUE(near(picture.at(40, 30), rgbOf(kCubeColour), kTolerance)) << picture.at(40, 30);
    for (const auto& [x, y] : {std::pair{0u, 0u}, std::pair{79u, 0u}, std::pair{0u, 59u}, std::pair{79u, 59u}})
        EXPECT_TRUE(near(picture.at(x, y), kBackground, kTolerance))
            << "corner " << x << "," << y << ": " << picture.at(x, y);
    const double covered = shareOf(picture, rgbOf(kCubeColour), kTolerance);
    EXPECT_GT(covered, 0.1);
    EXPECT_LT(covered, 0.9);
}

// The engine's own camera sees 0.1 to 1000 units ahead of (0, 0, -100):
// the tiny cube would be a dot and the far one would not be seen at all.
INSTANTIATE_TEST_SUITE_P(Places, MeshFramingTest,
                         ::testing::Values(MESH_CASE{"tinyAtOrigin", 0.05f, {0, 0, 0}},
                                           MESH_CASE{"hugeFarAway", 400, {3000, -800, 5000}}),
                         caseName<MESH_CASE>);

class FontTest : public VIEW_TEST {};

TEST_F(FontTest, TrueTypeFontShowsItsGlyphAtlas) {
    constexpr int kLight = 200;
    PICTURE picture;
    ASSERT_NO_FATAL_FAILURE(render(
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "--size", "256x256", "--background", kBackgroundName},
        picture));
    std::size_t light = 0;
    for (unsigned y = 0; y < picture.height; ++y)
        for (unsigned x = 0; x < picture.width; ++x) {
            const RGB p = picture.at(x, y);
            light += std::min({p.r, p.g, p.b}) >= kLight;
        }
    const double share = static_cast<double>(light) / (picture.width * picture.height);
    EXPECT_GT(share, 0.01) << "white glyphs";
    EXPECT_GT(shareOf(picture, kBackground, kTolerance), 0.5) << "between the glyphs the background shows";
}

}  // namespace

}  // namespace view_test
