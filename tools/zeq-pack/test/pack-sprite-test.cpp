// Sprites packed by the real zeq-pack from PNG frames and from the cells of
// a sheet, embedded at every depth or naming their files, loaded through the
// mesh manager by SPRITE and drawn by the main loop: each frame's picture
// the right way up at the right place and size, transparency kept, the
// animations the command line asked for, and an effect stage by its
// dashed name.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core_zeq/animation.h"
#include "core_zeq/mesh-manager.h"
#include "core_zeq/mesh-zeq.h"
#include "pack-fixture.h"
#include "render/sprite.h"
#include "test-pictures.h"

namespace {

using namespace pack_test;
using test_support::pixelNear;

constexpr unsigned kSide = 16;  // pixels of every test frame, so world units of its quad
constexpr float kQuarter = kSide / 4.0f;
constexpr int kTolerance = 2;
constexpr RGBA8 kOpaqueBlack{0, 0, 0, 255};

struct PACKING {
    const char* name;
    std::vector<std::string> arguments;
};

void PrintTo(const PACKING& packing, std::ostream* out) { *out << packing.name; }

const PACKING kPackings[] = {
    {"files", {}},
    {"embedded", {"--embed"}},
    {"embeddedDepth4", {"--embed", "--depth", "4"}},
    {"embeddedDepth3", {"--embed", "--depth", "3"}},
};

class PackSpriteTest : public PACK_RENDER_TEST {
protected:
    // A 2D-world sprite of the packed file at the origin.
    zeq::SPRITE* sprite(const std::string& file) {
        zeq::SPRITE* s = make<zeq::SPRITE>(false, false);
        EXPECT_TRUE(s->load(dir.file(file).c_str()));
        s->position = zeq::VEC3(0, 0, 1);
        return s;
    }

    // The top and bottom halves of the frame drawn at the origin.
    void expectHalves(RGBA8 top, RGBA8 bottom) {
        EXPECT_TRUE(pixelNear(pixelAt2d(0, kQuarter), top, kTolerance)) << "top half";
        EXPECT_TRUE(pixelNear(pixelAt2d(0, -kQuarter), bottom, kTolerance)) << "bottom half";
    }
};

class PackSpriteFramesTest : public PackSpriteTest, public ::testing::WithParamInterface<PACKING> {};

TEST_P(PackSpriteFramesTest, EachFrameIsDrawnUprightWhereTheSpriteIs) {
    const std::string prefix = GetParam().name;
    const std::string first = prefix + "-first.png", second = prefix + "-second.png";
    writePng(dir.file(first), kSide, kSide, halves(kRed, kGreen, kSide));
    writePng(dir.file(second), kSide, kSide, halves(kBlue, kSeeThrough, kSide));
    std::vector<std::string> arguments = {
        "sprite", prefix + ".spt",      "--frame", first, "--frame", second, "--anim", "first:0-0:1:paused",
        "--anim", "second:1-1:1:paused"};
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    ASSERT_NO_FATAL_FAILURE(pack(arguments));

    const zeq::MESH_ZEQ* asset = zeq::MESH_MANAGER::getInstance()->load(dir.file(prefix + ".spt").c_str());
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->getTypeMesh(), util::TYPE_MESH_SPRITE);
    EXPECT_EQ(asset->getTotalFrame(), 2u);
    zeq::SPRITE* s = sprite(prefix + ".spt");
    ASSERT_EQ(s->getTotalAnimation(), 2u);
    ASSERT_GT(pixelOf2d(0, kQuarter).y, pixelOf2d(0, -kQuarter).y) << "the 2D world's y grows up the screen";

    frame();
    expectHalves(kRed, kGreen);
    EXPECT_TRUE(pixelNear(pixelAt2d(kSide / 2 + 2, 0), kCleared, 0)) << "the quad is the frame's pixel size";
    EXPECT_TRUE(pixelNear(pixelAt2d(kSide / 2 - 2, 0), kRed, kTolerance)) << "the quad is the frame's pixel size";
    s->setAnimation("second");
    frame();
    expectHalves(kBlue, kCleared);  // the transparent half shows what is behind it
}

INSTANTIATE_TEST_SUITE_P(Packings, PackSpriteFramesTest, ::testing::ValuesIn(kPackings),
                         [](const auto& info) { return std::string(info.param.name); });

class PackSpriteSheetTest : public PackSpriteTest, public ::testing::WithParamInterface<PACKING> {};

// Cells row by row from the top-left: red, green, blue, white, each over
// opaque black in its bottom half; --count 3 leaves the white one out.
TEST_P(PackSpriteSheetTest, CellsAreFramesRowByRowFromTheTopLeft) {
    const std::string prefix = GetParam().name;
    const RGBA8 cells[] = {kRed, kGreen, kBlue, kWhite};
    writePng(dir.file(prefix + "-sheet.png"), 2 * kSide, 2 * kSide, [&](unsigned x, unsigned y) {
        const RGBA8 colour = cells[(y / kSide) * 2 + x / kSide];
        return y % kSide < kSide / 2 ? colour : kOpaqueBlack;
    });
    std::vector<std::string> arguments = {"sprite",  prefix + ".spt",
                                          "--sheet", prefix + "-sheet.png",
                                          "--grid",  "2x2",
                                          "--count", "3",
                                          "--anim",  "c0:0-0:1:paused",
                                          "--anim",  "c1:1-1:1:paused",
                                          "--anim",  "c2:2-2:1:paused"};
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    ASSERT_NO_FATAL_FAILURE(pack(arguments));

    zeq::SPRITE* s = sprite(prefix + ".spt");
    ASSERT_TRUE(s->isLoaded());
    EXPECT_EQ(s->getMesh()->getTotalFrame(), 3u);
    for (unsigned cell = 0; cell < 3; ++cell) {
        SCOPED_TRACE("cell " + std::to_string(cell));
        s->setAnimation(("c" + std::to_string(cell)).c_str());
        frame();
        expectHalves(cells[cell], kOpaqueBlack);
        EXPECT_TRUE(pixelNear(pixelAt2d(kSide / 2 + 2, 0), kCleared, 0)) << "the quad is one cell's size";
    }
}

INSTANTIATE_TEST_SUITE_P(Packings, PackSpriteSheetTest, ::testing::ValuesIn(kPackings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PackSpriteTest, SizeSetsTheQuadWhateverThePictureIs) {
    writePng(dir.file("size.png"), kSide, kSide, halves(kRed, kGreen, kSide));
    ASSERT_NO_FATAL_FAILURE(pack({"sprite", "size.spt", "--frame", "size.png", "--size", "32x8"}));
    sprite("size.spt");
    frame();
    EXPECT_TRUE(pixelNear(pixelAt2d(14, 2), kRed, kTolerance)) << "32 wide";
    EXPECT_TRUE(pixelNear(pixelAt2d(-14, -2), kGreen, kTolerance)) << "32 wide";
    EXPECT_TRUE(pixelNear(pixelAt2d(0, 6), kCleared, 0)) << "8 high";
}

// Frames of different sizes each keep their own.
TEST_F(PackSpriteTest, FramesOfDifferentSizesKeepTheirOwn) {
    writePng(dir.file("small.png"), kSide / 2, kSide / 2, halves(kRed, kRed, kSide / 2));
    writePng(dir.file("large.png"), 2 * kSide, 2 * kSide, halves(kBlue, kBlue, 2 * kSide));
    ASSERT_NO_FATAL_FAILURE(pack({"sprite", "sizes.spt", "--frame", "small.png", "--frame", "large.png", "--anim",
                                  "small:0-0:1:paused", "--anim", "large:1-1:1:paused"}));
    zeq::SPRITE* s = sprite("sizes.spt");
    frame();
    EXPECT_TRUE(pixelNear(pixelAt2d(2, 2), kRed, kTolerance));
    EXPECT_TRUE(pixelNear(pixelAt2d(6, 6), kCleared, 0));
    s->setAnimation("large");
    frame();
    EXPECT_TRUE(pixelNear(pixelAt2d(12, 12), kBlue, kTolerance));
    EXPECT_TRUE(pixelNear(pixelAt2d(18, 0), kCleared, 0));
}

// Without --anim: one looping animation "default" over every frame, at ten
// frames a second, so after 0.1 s of 1/60 s frames the second frame shows.
TEST_F(PackSpriteTest, WithoutAnimOneDefaultAnimationLoopsOverAllFrames) {
    writePng(dir.file("loop-first.png"), kSide, kSide, halves(kRed, kRed, kSide));
    writePng(dir.file("loop-second.png"), kSide, kSide, halves(kBlue, kBlue, kSide));
    ASSERT_NO_FATAL_FAILURE(pack({"sprite", "loop.spt", "--frame", "loop-first.png", "--frame", "loop-second.png"}));
    zeq::SPRITE* s = sprite("loop.spt");
    ASSERT_EQ(s->getTotalAnimation(), 1u);
    const zeq::ANIMATION* animation = s->getAnimation();
    EXPECT_STREQ(animation->nameAnimation, "default");
    EXPECT_EQ(animation->typeAnim, zeq::TYPE_ANIMATION_FORWARD_LOOP);
    EXPECT_EQ(animation->initialFrame, 0);
    EXPECT_EQ(animation->finalFrame, 1);
    frame();
    EXPECT_TRUE(pixelNear(pixelAt2d(0, 0), kRed, kTolerance));
    for (int i = 0; i < 6; ++i) frame();
    EXPECT_TRUE(pixelNear(pixelAt2d(0, 0), kBlue, kTolerance));
}

// "color it.ps" paints its colour over the texture; the colour starts at
// its default, red, and moves toward white over two seconds.
TEST_F(PackSpriteTest, AnEffectStageNamedWithDashesShapesThePixels) {
    writePng(dir.file("effect.png"), kSide, kSide, halves(kBlue, kBlue, kSide));
    ASSERT_NO_FATAL_FAILURE(
        pack({"sprite", "effect.spt", "--frame", "effect.png", "--anim", "red:0-0:1:paused:color-it.ps"}));
    sprite("effect.spt");
    frame();
    EXPECT_TRUE(pixelNear(pixelAt2d(0, 0), kRed, 2 * kTolerance));
}

}  // namespace
