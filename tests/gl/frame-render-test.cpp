// What a frame draws, read back from the real framebuffer: the clear
// colour, 3D far before near, 2D world behind 2D screen, culling, and render
// targets drawn into their own frame buffers first.
#include <gtest/gtest.h>

#include <memory>

#include "engine-doubles.h"
#include "support/gl-fixture.h"
#include "support/stub-drawable.h"

namespace {

using test_support::CALL_LOG;
using test_support::COLOR_DRAWABLE;
using test_support::PIXEL_RECT;
using test_support::pixelNear;
using test_support::readPixel;
using test_support::RECORDING_SCENE;
using test_support::RGBA8;
using test_support::IDLE_GAME;

const zeq::COLOR kRed(1, 0, 0, 1), kGreen(0, 1, 0, 1), kBlue(0, 0, 1, 1), kWhite(1, 1, 1, 1);
const RGBA8 kRedPixel{255, 0, 0, 255}, kGreenPixel{0, 255, 0, 255}, kBluePixel{0, 0, 255, 255},
    kWhitePixel{255, 255, 255, 255};

// Starts the scene in SetUp, so each frame a test runs comes after the one that initialised it.
// The fixture owns the drawables and targets, and every drawable logs into the shared drawOrder.
class FrameRenderTest : public test_support::ENGINE_TEST {
protected:
    void SetUp() override {
        ENGINE_TEST::SetUp();
        // A fatal failure inside startScene does not leave SetUp by itself, but here nothing
        // follows that depends on it.
        startScene(scene);
    }
    void TearDown() override {
        // Both kinds of object unregister from the device in their destructors, so they go while
        // the engine still exists.
        targets.clear();
        drawables.clear();
        ENGINE_TEST::TearDown();
    }

    // Position and rect are independent: position decides culling and order, rect decides which
    // pixels get painted. The returned pointer is owned by the fixture and dies when drawables is
    // cleared.
    COLOR_DRAWABLE* add(bool is3d, bool is2dScreen, zeq::COLOR color, PIXEL_RECT rect, const char* name,
                        zeq::VEC3 position) {
        drawables.push_back(std::make_unique<COLOR_DRAWABLE>(scene.getIdScene(), is3d, is2dScreen, color, rect, name,
                                                             &drawOrder, position));
        return drawables.back().get();
    }
    void frame() {
        // Emptied first, so that drawOrder holds the names of the latest frame only.
        drawOrder.clear();
        ASSERT_EQ(0, game->loop(nullptr, nullptr));
    }

    RECORDING_SCENE scene;
    CALL_LOG drawOrder;
    std::vector<std::unique_ptr<COLOR_DRAWABLE>> drawables;
    std::vector<std::unique_ptr<zeq::RENDERIZABLE_TO_TARGET>> targets;
};

TEST_F(FrameRenderTest, EmptyFrameClearsToTheClearColour) {
    game->device->clearColor = zeq::COLOR(0, 0.5f, 1, 1);
    frame();
    // 0.5 * 255 is 127.5, which may be stored as 127 or 128; the tolerance of 1 accepts both.
    EXPECT_TRUE(test_support::regionNear(0, 0, test_support::glSurfaceWidth(), test_support::glSurfaceHeight(),
                                         {0, 128, 255, 255}, 1));
}

TEST_F(FrameRenderTest, DrawsIn3dFarToNearThen2dWorldThen2dScreen) {
    // Registered in the opposite of drawing order; each later layer paints
    // over part of the earlier ones.
    add(false, true, kWhite, {0, 0, 8, 8}, "screen", zeq::VEC3(10, 10, 1));
    add(false, false, kBlue, {0, 0, 16, 16}, "world", zeq::VEC3(0, 0, 1));
    add(true, false, kGreen, {0, 0, 32, 32}, "near", zeq::VEC3(0, 0, -50));
    add(true, false, kRed, {0, 0, 64, 64}, "far", zeq::VEC3(0, 0, 200));
    frame();
    EXPECT_EQ((CALL_LOG{"far", "near", "world", "screen"}), drawOrder);
    // Each sample point lies under one more layer than the point before: (60, 60) is covered by
    // "far" alone, (24, 24) also by "near", (12, 12) also by "world", and (2, 2) by all four. A
    // wrong order would let an earlier layer's colour show.
    EXPECT_TRUE(pixelNear(readPixel(60, 60), kRedPixel, 1));
    EXPECT_TRUE(pixelNear(readPixel(24, 24), kGreenPixel, 1));
    EXPECT_TRUE(pixelNear(readPixel(12, 12), kBluePixel, 1));
    EXPECT_TRUE(pixelNear(readPixel(2, 2), kWhitePixel, 1));
    EXPECT_EQ(2, game->device->count3dTotal);
    EXPECT_EQ(2, game->device->count2dTotal);
    EXPECT_EQ(2, game->device->count3dRendered);
    EXPECT_EQ(2, game->device->count2dRendered);
}

TEST_F(FrameRenderTest, LargerZIsDrawnFirstAndTheDeviceListsKeepTheirOrder) {
    add(false, false, kRed, {0, 0, 1, 1}, "z1", zeq::VEC3(0, 0, 1));
    add(false, false, kRed, {0, 0, 1, 1}, "z3", zeq::VEC3(0, 0, 3));
    add(false, false, kRed, {0, 0, 1, 1}, "z2", zeq::VEC3(0, 0, 2));
    frame();
    EXPECT_EQ((CALL_LOG{"z3", "z2", "z1"}), drawOrder);
    // Registered as z1, z3, z2 and drawn as z3, z2, z1, the device's list still has z1 at index 0
    // and z2 at index 2. Sorting the list itself would put z3 first.
    EXPECT_EQ(drawables[0].get(), game->device->lsRenderizable2dw[0]);
    EXPECT_EQ(drawables[2].get(), game->device->lsRenderizable2dw[2]);
}

TEST_F(FrameRenderTest, OffScreenAndDisabledObjectsAreNotDrawn) {
    COLOR_DRAWABLE* offScreen = add(false, false, kRed, {0, 0, 4, 4}, "off", zeq::VEC3(100000, 0, 1));
    COLOR_DRAWABLE* behind = add(true, false, kRed, {0, 0, 4, 4}, "behind", zeq::VEC3(0, 0, -500));
    COLOR_DRAWABLE* disabled = add(false, true, kRed, {0, 0, 4, 4}, "disabled", zeq::VEC3(5, 5, 1));
    // Sits at the same far-off x as offScreen, so alwaysRenderize alone accounts for its being
    // drawn.
    COLOR_DRAWABLE* forced = add(false, false, kGreen, {8, 8, 4, 4}, "forced", zeq::VEC3(100000, 0, 1));
    // Stands in the middle of the view, so only the isRender2Texture flag can keep it out of the
    // frame.
    COLOR_DRAWABLE* inTarget = add(false, false, kRed, {0, 0, 4, 4}, "inTarget", zeq::VEC3(0, 0, 1));
    disabled->enableRender = false;
    forced->alwaysRenderize = true;
    inTarget->isRender2Texture = true;
    frame();
    EXPECT_EQ((CALL_LOG{"forced"}), drawOrder);
    EXPECT_FALSE(offScreen->isRender);
    EXPECT_FALSE(behind->isRender);
    EXPECT_FALSE(disabled->isRender);
    EXPECT_FALSE(inTarget->isRender);
    EXPECT_TRUE(forced->isRender);
    // Only "forced" counts as visible out of four 2D objects; the disabled one and the one meant
    // for a texture are left out as well.
    EXPECT_EQ(1, game->device->count2dVisible);
    EXPECT_EQ(0, game->device->count3dVisible);
}

TEST_F(FrameRenderTest, NoClearWhenTheHostTurnsItOff) {
    game->device->clearEachFrame = false;
    // Magenta is painted beforehand and the scene has no drawables, so the colour survives only if
    // the loop itself does not clear.
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    frame();
    EXPECT_TRUE(pixelNear(readPixel(30, 30), {255, 0, 255, 255}, 1));
}

// A render target with a real frame buffer, colour texture and depth buffer;
// render2Texture paints its whole texture.
class COLOR_TARGET : public test_support::STUB_DRAWABLE<zeq::RENDERIZABLE_TO_TARGET> {
public:
    zeq::COLOR paint;
    bool succeeds = true;
    // Counts calls to render2Texture, including those that report failure.
    int drawn = 0;
    COLOR_TARGET(const zeq::SCENE* scene, int size, zeq::COLOR paint_, bool complete)
        : STUB_DRAWABLE(scene, zeq::TYPE_CLASS_RENDER_TO_TEXTURE, false, false), paint(paint_) {
        width = height = size;
        // The names are generated in both variants; only the complete one gets depth storage and a
        // texture. The code here does not itself attach either to the frame buffer.
        glGenFramebuffers(1, &frameBuffer);
        glGenRenderbuffers(1, &depthBuffer);
        if (complete) {
            // Without storage the depth attachment is empty, which makes
            // the frame buffer incomplete.
            glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
            // Depth buffer and texture share one size, as OpenGL ES 2.0 requires of the
            // attachments of a complete frame buffer.
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, size, size);
            glBindRenderbuffer(GL_RENDERBUFFER, 0);
            glGenTextures(1, &texture);
            glBindTexture(GL_TEXTURE_2D, texture);
            // A null pointer reserves the texture's storage without uploading pixels, so its
            // content is undefined until something is drawn into it.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        // Registration comes last, when the size and the GL objects are ready for the device to
        // use.
        zeq::DEVICE::getInstance()->addObjectRender2Texture(this);
    }
    ~COLOR_TARGET() override {
        if (zeq::DEVICE::instanceDevice) zeq::DEVICE::instanceDevice->removeObjectRender2Texture(this);
        if (texture) glDeleteTextures(1, &texture);
    }
    bool render2Texture() override {
        ++drawn;
        // Clears whichever frame buffer is bound, so the caller must bind this target's own first.
        glClearColor(paint.r, paint.g, paint.b, paint.a);
        glClear(GL_COLOR_BUFFER_BIT);
        return succeeds;
    }
    void removeFromRender2Texture(zeq::RENDERIZABLE*) override {}

    // Reads from the target's frame buffer, then binds 0 again so that later readPixel calls see
    // the surface.
    RGBA8 texel(int x, int y) {
        glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
        const RGBA8 pixel = readPixel(x, y);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return pixel;
    }
};

TEST_F(FrameRenderTest, RenderTargetsAreDrawnIntoTheirTexturesBeforeTheFrame) {
    auto target = std::make_unique<COLOR_TARGET>(&scene, 16, kGreen, true);
    // Ownership moves into targets on the next line; the raw pointer stays valid until TearDown
    // clears that vector.
    COLOR_TARGET* raw = target.get();
    targets.push_back(std::move(target));
    add(false, false, kBlue, {0, 0, 8, 8}, "world", zeq::VEC3(0, 0, 1));
    game->device->clearColor = zeq::COLOR(1, 0, 0, 1);
    frame();
    EXPECT_EQ(1, raw->drawn);
    EXPECT_TRUE(pixelNear(raw->texel(10, 10), kGreenPixel, 1));
    // (40, 40) lies outside the 8 x 8 drawable, so it shows the frame's red clear, while the
    // target's texture keeps its green.
    EXPECT_TRUE(pixelNear(readPixel(40, 40), kRedPixel, 1)) << "the frame is drawn after the target";
    EXPECT_TRUE(pixelNear(readPixel(2, 2), kBluePixel, 1));
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    // viewport[2] is the width; a leftover 16 would mean the target's viewport was still in force.
    EXPECT_EQ(test_support::glSurfaceWidth(), viewport[2]) << "the viewport returns to the surface";
}

TEST_F(FrameRenderTest, HiddenTargetIsSkipped) {
    auto target = std::make_unique<COLOR_TARGET>(&scene, 16, kGreen, true);
    target->isRender = false;
    COLOR_TARGET* raw = target.get();
    targets.push_back(std::move(target));
    frame();
    EXPECT_EQ(0, raw->drawn);
}

TEST_F(FrameRenderTest, FailingTargetEndsTheFrameWithoutClearing) {
    struct CASE {
        bool complete;
        bool succeeds;
    };
    // The first case fails before painting can count, for want of depth storage; the second has a
    // complete frame buffer, but render2Texture returns false.
    for (CASE c : {CASE{false, true}, CASE{true, false}}) {
        SCOPED_TRACE(c.complete ? "render2Texture fails" : "incomplete frame buffer");
        auto target = std::make_unique<COLOR_TARGET>(&scene, 16, kGreen, c.complete);
        target->succeeds = c.succeeds;
        add(false, false, kBlue, {0, 0, 8, 8}, "world", zeq::VEC3(0, 0, 1));
        glClearColor(1, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // The loop must still return 0 here: a failed target costs the frame, not the run.
        frame();
        EXPECT_TRUE(drawOrder.empty());
        EXPECT_TRUE(pixelNear(readPixel(2, 2), {255, 0, 255, 255}, 1)) << "the screen is not cleared";
        GLint framebuffer = -1;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        // A failed target must not stay bound, or later drawing and reading would go to it instead
        // of the surface.
        EXPECT_EQ(0, framebuffer);
        // Both objects unregister here, so the second case starts with empty device lists and
        // cannot fail because of the first one's target.
        drawables.clear();
        target.reset();
    }
}

}  // namespace
