// GIF views on the real GL context, with an ImageMagick GIF of four frames
// (tests/data/gif/schedule.gif): each frame on screen for its own delay at a
// fixed 60 frames a second and the frames looping, a zero delay shown for
// 1/100 s, a frame smaller than the canvas drawn over the one before, a
// transparent half showing what lies behind, the identity string, size and
// box, setTexture and setTextureToNull, bad files, and the same frames
// drawing the same pixels after a lost context.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core_zeq/animation.h"
#include "core_zeq/device.h"
#include "core_zeq/file-util.h"
#include "core_zeq/texture.h"
#include "picture-fixture.h"
#include "render/gif-view.h"
#include "render/texture-view.h"
#include "support/log-capture.h"
#include "support/temp-dir.h"

namespace {

using render_test::kBlue;
using render_test::kCleared;
using render_test::kGreen;
using render_test::kRed;
using render_test::kTolerance;
using render_test::kWhite;
using test_support::pixelNear;
using test_support::RGBA8;

constexpr RGBA8 kYellow{255, 255, 0, 255};
constexpr const char* kScheduleGif = "schedule.gif";
constexpr float kCanvasSide = 8;  // schedule.gif is 8 x 8
constexpr int kSurfaceSide = 64;  // the GL fixture's surface
constexpr unsigned kDisplayRate = 60;

// Three sample points of the 64 x 64 surface, a canvas drawn over all of
// it: canvas texels (1, 1), (6, 1) and (6, 6), each 8 pixels wide.
struct SAMPLE {
    int x, row;
    const char* where;
};
constexpr SAMPLE kSamples[] = {{12, 12, "top left"}, {52, 12, "top right"}, {52, 52, "bottom right"}};

// What schedule.gif holds, frame by frame: its delay in hundredths of a
// second as the file stores it, the delay the view shows it for, and the
// colours at the sample points over the blue picture behind it.
struct GIF_FRAME {
    unsigned storedDelay;
    unsigned shownDelay;
    RGBA8 colours[3];
    const char* what;
};
constexpr GIF_FRAME kFrames[] = {
    {7, 7, {kBlue, kRed, kRed}, "left half transparent, right half red"},
    {0, 1, {kGreen, kGreen, kGreen}, "lime with a delay of 0"},
    {23, 23, {kGreen, kYellow, kGreen}, "a 4x4 yellow frame at the top right over the lime"},
    {6, 6, {kWhite, kWhite, kWhite}, "white"},
};
constexpr int kFrameCount = 4;

// Exact times in 1/300 s, which counts both display frames at 60 a second
// (5 units) and GIF delays in hundredths (3 units).
constexpr unsigned kUnitsPerDisplayFrame = 5;
constexpr unsigned kUnitsPerHundredth = 3;

unsigned loopUnits() {
    unsigned total = 0;
    for (const GIF_FRAME& f : kFrames) total += f.shownDelay * kUnitsPerHundredth;
    return total;
}

// The frame on screen `units` after the start, or -1 when a frame change
// falls exactly there and either frame may be shown.
int frameAt(unsigned units) {
    unsigned at = units % loopUnits();
    for (int i = 0; i < kFrameCount; ++i) {
        if (at == 0) return -1;
        const unsigned delay = kFrames[i].shownDelay * kUnitsPerHundredth;
        if (at < delay) return i;
        at -= delay;
    }
    return -1;
}

class GifViewTest : public render_test::PICTURE_TEST {
protected:
    void SetUp() override {
        PICTURE_TEST::SetUp();
        // The texture manager finds GIF files by base name on the search list.
        util::addPath(gifPath(kScheduleGif).c_str());
        util::addPath(scratch.path().c_str());
        game->device->setFakeFps(kFakeFrames, kDisplayRate);
    }

    static std::string gifPath(const std::string& name) {
        std::string path = imagePath(name);
        const std::string images = "/images/";
        return path.replace(path.rfind(images), images.size(), "/gif/");
    }

    // A GIF view over the whole surface, in front of a blue picture of the
    // same size that shows where the GIF is transparent.
    zeq::GIF_VIEW* fullScreenGif() {
        zeq::TEXTURE_VIEW* behind = make<zeq::TEXTURE_VIEW>(false, true);
        EXPECT_TRUE(behind->load(imagePath("rgb-blue.png").c_str(), kSurfaceSide, kSurfaceSide, false));
        behind->position = zeq::VEC3(kSurfaceSide / 2, kSurfaceSide / 2, 2);
        zeq::GIF_VIEW* gif = make<zeq::GIF_VIEW>(false, true);
        EXPECT_TRUE(gif->load(gifPath(kScheduleGif).c_str(), kSurfaceSide, kSurfaceSide));
        gif->position = zeq::VEC3(kSurfaceSide / 2, kSurfaceSide / 2, 1);
        return gif;
    }

    // Whether the surface shows frame `i` at every sample point.
    ::testing::AssertionResult showsFrame(int i) const {
        for (int s = 0; s < 3; ++s) {
            const RGBA8 seen = pixelFromTop(kSamples[s].x, kSamples[s].row);
            if (!pixelNear(seen, kFrames[i].colours[s], kTolerance))
                return ::testing::AssertionFailure() << "frame " << i << " (" << kFrames[i].what << ") expected, "
                                                     << kSamples[s].where << " is " << seen;
        }
        return ::testing::AssertionSuccess();
    }

    // Holds frame `i` on the view so that the next frames draw it.
    static void holdFrame(zeq::GIF_VIEW* gif, int i) {
        gif->getAnimation()->typeAnim = zeq::TYPE_ANIMATION_PAUSED;
        gif->getAnimation()->indexFrame = i;
    }

    static constexpr unsigned kFakeFrames = 1000;
    test_support::TEMP_DIR scratch;
};

TEST_F(GifViewTest, AtSixtyFramesASecondEachFrameIsOnScreenForItsOwnDelayAndTheFramesLoop) {
    zeq::GIF_VIEW* gif = fullScreenGif();
    constexpr int kLoops = 4;
    const int displayFrames = static_cast<int>(kLoops * loopUnits() / kUnitsPerDisplayFrame);
    int shown[kFrameCount] = {};
    int checked = 0;
    for (int k = 1; k <= displayFrames; ++k) {
        frame();
        const int expected = frameAt(static_cast<unsigned>(k) * kUnitsPerDisplayFrame);
        if (expected < 0) continue;
        SCOPED_TRACE(testing::Message() << "display frame " << k);
        ASSERT_TRUE(showsFrame(expected));
        ASSERT_EQ(expected, gif->getAnimation()->indexFrame);
        EXPECT_FLOAT_EQ(kFrames[expected].shownDelay / 100.0f, gif->getAnimation()->interval);
        EXPECT_EQ(gif->lsTexture[static_cast<size_t>(expected)], gif->getTexture());
        ++shown[expected];
        ++checked;
    }
    EXPECT_GT(checked, displayFrames * 9 / 10) << "few display frames fall on a frame change";
    // Over four loops of 0.37 s: the 1/100 s frame is caught once, the 23/100 s
    // one for about 14 display frames a loop.
    for (int i = 0; i < kFrameCount; ++i) {
        SCOPED_TRACE(kFrames[i].what);
        EXPECT_GE(shown[i], 1);
    }
    EXPECT_GE(shown[2], kLoops * 13);
    EXPECT_EQ(zeq::TYPE_ANIMATION_FORWARD_LOOP, gif->getAnimation()->typeAnim);
    EXPECT_FALSE(gif->getAnimation()->isEndedAnim);
}

TEST_F(GifViewTest, OneLongFrameTimeLandsOnTheFrameTheScheduleGivesThen) {
    // A slow device's frame time can span several GIF frames; the short
    // frames it passes must not make the long ones after them go by as fast.
    const struct {
        float seconds;
        int frame;
    } cases[] = {{0.075f, 1}, {0.0833f, 2}, {0.2f, 2}, {0.32f, 3}, {0.38f, 0}, {0.37f * 3 + 0.2f, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s");
        zeq::GIF_VIEW* gif = make<zeq::GIF_VIEW>(false, true);
        ASSERT_TRUE(gif->load(gifPath(kScheduleGif).c_str(), kSurfaceSide, kSurfaceSide));
        gif->position = zeq::VEC3(kSurfaceSide / 2, kSurfaceSide / 2, 1);
        game->device->delta = c.seconds;
        ASSERT_TRUE(gif->render());
        EXPECT_EQ(c.frame, gif->getAnimation()->indexFrame);
        EXPECT_EQ(gif->lsTexture[static_cast<size_t>(c.frame)], gif->getTexture());
        const SAMPLE& topRight = kSamples[1];
        EXPECT_TRUE(pixelNear(pixelFromTop(topRight.x, topRight.row), kFrames[c.frame].colours[1], kTolerance));
    }
}

int endsHeard = 0;
void countEnd(const char*, zeq::RENDERIZABLE*) { ++endsHeard; }

TEST_F(GifViewTest, PlayedOnceTheGifStopsOnItsLastFrameAndSaysSoOnce) {
    zeq::GIF_VIEW* gif = fullScreenGif();
    gif->getAnimation()->typeAnim = zeq::TYPE_ANIMATION_FORWARD;
    gif->onEndAnimation = countEnd;
    endsHeard = 0;
    // 0.37 s a loop: the end comes in the 23rd display frame.
    for (int k = 1; k <= 22; ++k) frame();
    EXPECT_EQ(0, endsHeard);
    EXPECT_EQ(3, gif->getAnimation()->indexFrame);
    for (int k = 0; k < 30; ++k) frame();
    EXPECT_EQ(1, endsHeard);
    EXPECT_TRUE(gif->getAnimation()->isEndedAnim);
    EXPECT_EQ(3, gif->getAnimation()->indexFrame);
    EXPECT_TRUE(showsFrame(3));
}

TEST_F(GifViewTest, In3DAndInThe2DWorldTheCanvasLandsWhereTheCameraProjectsIt) {
    // Frame 2: yellow in the top-right quarter of the canvas, lime elsewhere.
    constexpr float kSide = 40, kQuarter = kSide / 4;
    zeq::GIF_VIEW* board = make<zeq::GIF_VIEW>(true, false);
    ASSERT_TRUE(board->load(gifPath(kScheduleGif).c_str(), kSide, kSide));
    holdFrame(board, 2);
    frame();
    ASSERT_TRUE(board->isRender);
    render_test::PIXEL p = pixelOf3d(zeq::VEC3(kQuarter, kQuarter, 0));
    EXPECT_TRUE(pixelNear(test_support::readPixel(p.x, p.y), kYellow, kTolerance));
    p = pixelOf3d(zeq::VEC3(-kQuarter, -kQuarter, 0));
    EXPECT_TRUE(pixelNear(test_support::readPixel(p.x, p.y), kGreen, kTolerance));

    board->enableRender = false;
    zeq::GIF_VIEW* world = make<zeq::GIF_VIEW>(false, false);
    ASSERT_TRUE(world->load(gifPath(kScheduleGif).c_str(), kSide, kSide));
    world->position = zeq::VEC3(-4, 4, 1);
    holdFrame(world, 2);
    frame();
    p = pixelOf2d(-4 + kQuarter, 4 + kQuarter);
    EXPECT_TRUE(pixelNear(test_support::readPixel(p.x, p.y), kYellow, kTolerance));
    p = pixelOf2d(-4 - kQuarter, 4 + kQuarter);
    EXPECT_TRUE(pixelNear(test_support::readPixel(p.x, p.y), kGreen, kTolerance));
    p = pixelOf2d(-4 + kSide / 2 + 4, 4);
    EXPECT_TRUE(pixelNear(test_support::readPixel(p.x, p.y), kCleared, 0)) << "right of the GIF";
}

TEST_F(GifViewTest, LoadTakesTheFramesDelaysAndSizeOfTheGifAndWritesTheIdentityString) {
    zeq::GIF_VIEW* gif = make<zeq::GIF_VIEW>(false, true);
    EXPECT_EQ(nullptr, gif->getTexture()) << "no animation yet";
    EXPECT_FALSE(gif->isLoaded());
    EXPECT_FALSE(gif->isOnFrustum());
    EXPECT_FALSE(gif->render());
    EXPECT_EQ(zeq::TYPE_CLASS_GIF, gif->typeClass);
    EXPECT_STREQ("gif", gif->getTypeClassName());
    EXPECT_FALSE(gif->is3d);
    EXPECT_TRUE(make<zeq::GIF_VIEW>(true, false)->is3d);
    EXPECT_FALSE(make<zeq::GIF_VIEW>(true, true)->is3d) << "on the 2D screen";

    const std::string path = gifPath(kScheduleGif);
    ASSERT_TRUE(gif->load(path.c_str(), 0, 0));
    EXPECT_TRUE(gif->isLoaded());
    EXPECT_EQ(path + "|0.000000|0.000000", gif->getFileName());
    ASSERT_EQ(4u, gif->lsTexture.size());
    ASSERT_EQ(4u, gif->lsDelay.size());
    for (int i = 0; i < kFrameCount; ++i) {
        SCOPED_TRACE(kFrames[i].what);
        EXPECT_FLOAT_EQ(kFrames[i].shownDelay / 100.0f, gif->lsDelay[static_cast<size_t>(i)]);
        ASSERT_NE(nullptr, gif->lsTexture[static_cast<size_t>(i)]);
        EXPECT_EQ(kCanvasSide, gif->lsTexture[static_cast<size_t>(i)]->getWidth()) << "frames are whole canvases";
    }
    const zeq::ANIMATION* animation = gif->getAnimation();
    ASSERT_EQ(1u, gif->getTotalAnimation());
    EXPECT_EQ(zeq::TYPE_ANIMATION_FORWARD_LOOP, animation->typeAnim);
    EXPECT_EQ(0, animation->initialFrame);
    EXPECT_EQ(3, animation->finalFrame);
    EXPECT_EQ(0, animation->indexFrame);
    EXPECT_FLOAT_EQ(0.07f, animation->interval);
    EXPECT_EQ(gif->lsTexture[0], gif->getTexture());
    // The quad takes the GIF's size when none is asked for.
    ASSERT_EQ(1u, gif->getInfoPhysics()->lsCube.size());
    EXPECT_EQ(kCanvasSide / 2, gif->getInfoPhysics()->lsCube[0]->halfDim.x);
    EXPECT_EQ(kCanvasSide / 2, gif->getInfoPhysics()->lsCube[0]->halfDim.y);

    const std::vector<zeq::TEXTURE*> frames = gif->lsTexture;
    EXPECT_TRUE(gif->load(imagePath("three-frames.gif").c_str(), 32, 32)) << "a second load changes nothing";
    EXPECT_EQ(frames, gif->lsTexture);
    EXPECT_EQ(path + "|0.000000|0.000000", gif->getFileName());

    // At its own size in the top-left corner: 8 x 8 pixels, the left half
    // transparent over the cleared surface.
    gif->position = zeq::VEC3(kCanvasSide / 2, kCanvasSide / 2, 1);
    frame();
    ASSERT_TRUE(gif->isRender);
    EXPECT_TRUE(pixelNear(pixelFromTop(6, 1), kRed, kTolerance));
    EXPECT_TRUE(pixelNear(pixelFromTop(4, 7), kRed, kTolerance));
    EXPECT_TRUE(pixelNear(pixelFromTop(1, 1), kCleared, 0)) << "transparent";
    EXPECT_TRUE(pixelNear(pixelFromTop(9, 1), kCleared, 0)) << "nothing right of the GIF";
    EXPECT_TRUE(pixelNear(pixelFromTop(6, 9), kCleared, 0)) << "nothing below the GIF";
}

TEST_F(GifViewTest, SetFrameResizesTheQuadTheBoxAndTheIdentityString) {
    zeq::GIF_VIEW* gif = make<zeq::GIF_VIEW>(false, true);
    const std::string path = gifPath(kScheduleGif);
    ASSERT_TRUE(gif->load(path.c_str(), 0, 0));
    zeq::CUBE& box = *gif->getInfoPhysics()->lsCube[0];

    ASSERT_TRUE(gif->setFrame(20, 10));
    EXPECT_EQ(path + "|20.000000|10.000000", gif->getFileName());
    EXPECT_EQ(10, box.halfDim.x);
    EXPECT_EQ(5, box.halfDim.y);

    // A square keeps the winding that faces the camera: it draws.
    ASSERT_TRUE(gif->setFrame(16));
    EXPECT_EQ(path + "|16.000000|16.000000", gif->getFileName());
    gif->position = zeq::VEC3(8, 8, 1);
    frame();
    EXPECT_TRUE(pixelNear(pixelFromTop(12, 4), kRed, kTolerance));
    EXPECT_TRUE(pixelNear(pixelFromTop(3, 4), kCleared, 0)) << "transparent";
    EXPECT_TRUE(pixelNear(pixelFromTop(17, 4), kCleared, 0)) << "16 pixels wide";

    // A size of 0 draws 100 wide and high but the box takes the 0. Centred on
    // the surface the quad covers it all: canvas texels are 12.5 pixels.
    ASSERT_TRUE(gif->setFrame(0, 0));
    EXPECT_EQ(path + "|0.000000|0.000000", gif->getFileName());
    EXPECT_EQ(0, box.halfDim.x);
    gif->position = zeq::VEC3(32, 32, 1);
    gif->alwaysRenderize = true;  // a box of size 0 would be culled
    frame();
    EXPECT_TRUE(test_support::regionNear(kSurfaceSide / 2 + 1, 0, kSurfaceSide / 2 - 1, kSurfaceSide, kRed, kTolerance))
        << "the right half of the canvas covers the right half of the surface and more";
    EXPECT_TRUE(pixelNear(pixelFromTop(10, 30), kCleared, 0));

    // Other identity strings are left alone.
    gif->fileName = "made by hand";
    ASSERT_TRUE(gif->setFrame(4, 4));
    EXPECT_STREQ("made by hand", gif->getFileName());
}

TEST_F(GifViewTest, SetTextureReplacesTheShownFrameAndAFailedOneKeepsIt) {
    zeq::GIF_VIEW* gif = fullScreenGif();
    // quadrants.png: red top left, lime top right, white bottom right.
    ASSERT_TRUE(gif->setTexture(nullptr, imagePath("quadrants.png").c_str(), 0, false));
    frame();
    ASSERT_EQ(0, gif->getAnimation()->indexFrame);
    const RGBA8 quadrants[] = {kRed, kGreen, kWhite};
    for (int s = 0; s < 3; ++s)
        EXPECT_TRUE(pixelNear(pixelFromTop(kSamples[s].x, kSamples[s].row), quadrants[s], kTolerance))
            << kSamples[s].where;
    zeq::TEXTURE* replaced = gif->getTexture();
    ASSERT_NE(nullptr, replaced);
    EXPECT_NE(std::string::npos, std::string(replaced->getFileNameTexture()).find("quadrants.png"));

    test_support::LOG_CAPTURE log;
    EXPECT_FALSE(gif->setTexture(nullptr, "no-such-picture.png", 0, false));
    EXPECT_EQ(replaced, gif->getTexture());
    EXPECT_EQ(replaced, gif->lsTexture[0]);
    frame();
    EXPECT_TRUE(pixelNear(pixelFromTop(kSamples[0].x, kSamples[0].row), kRed, kTolerance));

    // Only the shown frame changed, and the change stays when it comes round again.
    for (int i : {1, 2, 3}) {
        holdFrame(gif, i);
        frame();
        EXPECT_TRUE(showsFrame(i));
    }
    holdFrame(gif, 0);
    frame();
    EXPECT_TRUE(pixelNear(pixelFromTop(kSamples[1].x, kSamples[1].row), kGreen, kTolerance)) << "quadrants again";
}

TEST_F(GifViewTest, SetTextureToNullHidesTheShownFrameOnly) {
    zeq::GIF_VIEW* gif = fullScreenGif();
    holdFrame(gif, 3);
    gif->setTextureToNull();
    EXPECT_EQ(nullptr, gif->lsTexture[3]);
    EXPECT_EQ(nullptr, gif->getTexture());
    EXPECT_TRUE(gif->isLoaded()) << "the other frames are still there";
    frame();
    EXPECT_TRUE(test_support::regionNear(0, 0, kSurfaceSide, kSurfaceSide, kBlue, kTolerance))
        << "only the picture behind";
    EXPECT_EQ(1, game->device->count2dRendered) << "the GIF drew nothing";
    for (int i : {0, 1, 2}) {
        holdFrame(gif, i);
        frame();
        EXPECT_TRUE(showsFrame(i));
    }
}

TEST_F(GifViewTest, RenderToRestoreClearsAndDrawsTheViewAlone) {
    zeq::GIF_VIEW* gif = make<zeq::GIF_VIEW>(false, true);
    ASSERT_TRUE(gif->load(gifPath(kScheduleGif).c_str(), 32, 32));
    gif->position = zeq::VEC3(16, 16, 1);
    frame();
    ASSERT_TRUE(test_support::regionNear(0, 0, kSurfaceSide, 16, kCleared, 0)) << "the bottom rows hold nothing";
    EXPECT_TRUE(gif->renderToRestore());
    EXPECT_TRUE(pixelNear(pixelFromTop(28, 4), kRed, kTolerance));
    const RGBA8 clearedWhite{255, 255, 255, 0};
    EXPECT_TRUE(pixelNear(pixelFromTop(4, 4), clearedWhite, 0)) << "transparent over the clear colour";
    EXPECT_TRUE(pixelNear(pixelFromTop(40, 40), clearedWhite, 0));
}

TEST_F(GifViewTest, FilesThatAreNotGifsFailWithAMessageAndNothingLoaded) {
    std::string gif;
    ASSERT_FALSE((gif = test_support::readFile(gifPath(kScheduleGif))).empty());
    const std::string cutInHeader = scratch.write("cut-in-header.gif", gif.substr(0, 40));
    const std::string garbage = scratch.write("garbage.gif", "GIF89a" + std::string(64, '\x7f'));
    const std::string text = scratch.write("notes.gif", "not a picture at all\n");
    const std::string empty = scratch.write("empty.gif", "");
    const struct {
        std::string path;
        const char* what;
    } cases[] = {{scratch.file("no-such.gif"), "a missing file"},
                 {imagePath("quadrants.png"), "a PNG"},
                 {text, "text"},
                 {empty, "an empty file"},
                 {cutInHeader, "a GIF cut before its first image"},
                 {garbage, "a GIF header over garbage"}};
    test_support::LOG_CAPTURE log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zeq::GIF_VIEW* view = make<zeq::GIF_VIEW>(false, false);
        EXPECT_FALSE(view->load(c.path.c_str(), 0, 0));
        EXPECT_FALSE(view->isLoaded());
        EXPECT_TRUE(view->lsTexture.empty());
        EXPECT_TRUE(log.contains(util::getBaseName(c.path.c_str()))) << "the log names the file";
        EXPECT_FALSE(view->render());
    }
    // The same GIF whole, in the same folder, loads.
    zeq::GIF_VIEW* control = make<zeq::GIF_VIEW>(false, false);
    EXPECT_TRUE(control->load(scratch.write("whole.gif", gif).c_str(), 0, 0));

    zeq::GIF_VIEW* view = make<zeq::GIF_VIEW>(false, false);
    EXPECT_FALSE(view->load(nullptr, 0, 0));
    log.clear();
    EXPECT_FALSE(view->load("a|b.gif", 0, 0));
    EXPECT_TRUE(log.contains("a|b.gif"));
    frame();

    // Identity strings of another form are not restored, and the view keeps
    // what it shows.
    ASSERT_TRUE(view->load(gifPath(kScheduleGif).c_str(), 0, 0));
    for (const char* identity : {"", "schedule.gif|8", "schedule.gif|8|8|1"}) {
        SCOPED_TRACE(identity);
        view->fileName = identity;
        EXPECT_FALSE(view->onRestoreDevice());
        EXPECT_TRUE(view->isLoaded());
        EXPECT_EQ(4u, view->lsTexture.size());
    }
}

TEST_F(GifViewTest, AfterALostContextTheSameFramesDrawTheSamePixels) {
    zeq::GIF_VIEW* gif = fullScreenGif();
    std::vector<std::vector<RGBA8>> before;
    for (int i = 0; i < kFrameCount; ++i) {
        holdFrame(gif, i);
        frame();
        ASSERT_TRUE(showsFrame(i));
        before.push_back(picture());
    }
    // A replaced frame is not part of the GIF: the restore reads the file again.
    holdFrame(gif, 0);
    ASSERT_TRUE(gif->setTexture(nullptr, imagePath("quadrants.png").c_str(), 0, false));
    // Frame 2 in the forward-once mode: both come back.
    gif->getAnimation()->typeAnim = zeq::TYPE_ANIMATION_FORWARD;
    gif->getAnimation()->indexFrame = 2;
    const std::string identity = gif->getFileName();

    game->onStop();
    EXPECT_FALSE(gif->isLoaded());
    EXPECT_TRUE(gif->lsTexture.empty());
    loseContextAndRestore();
    ASSERT_TRUE(gif->isLoaded());
    EXPECT_EQ(identity, gif->getFileName());
    ASSERT_EQ(4u, gif->lsDelay.size());
    EXPECT_FLOAT_EQ(0.23f, gif->lsDelay[2]);
    ASSERT_EQ(1u, gif->getTotalAnimation());
    EXPECT_EQ(zeq::TYPE_ANIMATION_FORWARD, gif->getAnimation()->typeAnim);
    EXPECT_EQ(2, gif->getAnimation()->indexFrame);
    EXPECT_EQ(3, gif->getAnimation()->finalFrame);
    frame();
    EXPECT_EQ(0u, differing(before[2], picture()));
    for (int i = 0; i < kFrameCount; ++i) {
        SCOPED_TRACE(kFrames[i].what);
        holdFrame(gif, i);
        frame();
        EXPECT_EQ(0u, differing(before[static_cast<size_t>(i)], picture()));
    }

    // A view that never had an animation restores looping from the first frame.
    zeq::GIF_VIEW* copy = make<zeq::GIF_VIEW>(false, true);
    ASSERT_TRUE(gif->clone(copy));
    EXPECT_EQ(zeq::TYPE_ANIMATION_FORWARD_LOOP, copy->getAnimation()->typeAnim);
    EXPECT_EQ(0, copy->getAnimation()->indexFrame);
    EXPECT_EQ(gif->lsTexture, copy->lsTexture) << "the frames come from the texture cache";
}

TEST_F(GifViewTest, ARestoreThatFindsNoGifFailsAndTheNextOneBringsBackTheFrameAndMode) {
    const std::string gif = test_support::readFile(gifPath(kScheduleGif));
    ASSERT_FALSE(gif.empty());
    const std::string path = scratch.write("moved.gif", gif);
    zeq::GIF_VIEW* view = make<zeq::GIF_VIEW>(false, true);
    ASSERT_TRUE(view->load(path.c_str(), 0, 0));
    view->getAnimation()->typeAnim = zeq::TYPE_ANIMATION_BACKWARD_LOOP;
    view->getAnimation()->indexFrame = 3;

    game->onStop();
    std::filesystem::remove(path);
    test_support::LOG_CAPTURE log;
    EXPECT_FALSE(view->onRestoreDevice());
    EXPECT_FALSE(view->isLoaded());
    EXPECT_TRUE(log.contains("moved.gif"));
    // The failed attempt left an animation of its own behind.
    EXPECT_FALSE(view->onRestoreDevice());

    scratch.write("moved.gif", gif);
    ASSERT_TRUE(view->onRestoreDevice());
    EXPECT_TRUE(view->isLoaded());
    EXPECT_EQ(zeq::TYPE_ANIMATION_BACKWARD_LOOP, view->getAnimation()->typeAnim);
    EXPECT_EQ(3, view->getAnimation()->indexFrame);
}

}  // namespace
