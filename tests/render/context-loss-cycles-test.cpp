// One scene holding an object of every drawable kind, taken through 100
// rounds of what a phone does to a game sent to the background: onStop, a
// real loss of the GL context, and onLostDevice called until the restore
// ends. After every round the frame is the first frame again, pixel for
// pixel; the GL names alive after the last round are as many as after the
// first; and the memory the process holds does not grow with the rounds.
// The head-mounted view fills the whole screen, so it goes through its
// rounds in a scene of its own. Depends on the clone fixture's sources of
// each kind, the GL fixture's real context loss and DejaVuSans.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "clone-fixture.h"
#include "core_zeq/device.h"
#include "core_zeq/texture.h"
#include "font-assets.h"
#include "render/font.h"
#include "render/hmd.h"
#include "render/render-2-texture.h"
#include "render/shape.h"
#include "render/sprite.h"
#include "render/texture-view.h"
#include "render/tile-obj.h"
#include "render/tile.h"
#include "test-assets.h"

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime's allocator interface (GCC ships no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#define CYCLES_UNDER_ASAN 1
#endif

namespace {

using render_test::CLONE_TEST;
using test_support::RGBA8;

constexpr int kRounds = 100;
// Held memory is compared between this round and the last, once the
// allocator and the driver have reached their working size.
constexpr int kSettledRound = 10;
// GL names are probed from 1 to this; the scene uses a few dozen.
constexpr GLuint kProbedNames = 4096;
constexpr unsigned kTextPixels = 12;
constexpr unsigned kTargetSide = 16;

struct GL_NAMES {
    int buffers = 0, textures = 0, programs = 0, shaders = 0, frameBuffers = 0, renderBuffers = 0;
    bool operator==(const GL_NAMES& o) const {
        return buffers == o.buffers && textures == o.textures && programs == o.programs && shaders == o.shaders &&
               frameBuffers == o.frameBuffers && renderBuffers == o.renderBuffers;
    }
};

std::ostream& operator<<(std::ostream& out, const GL_NAMES& n) {
    return out << "{buffers " << n.buffers << ", textures " << n.textures << ", programs " << n.programs
               << ", shaders " << n.shaders << ", frame buffers " << n.frameBuffers << ", render buffers "
               << n.renderBuffers << "}";
}

GL_NAMES liveGlNames() {
    GL_NAMES n;
    for (GLuint name = 1; name <= kProbedNames; ++name) {
        n.buffers += glIsBuffer(name) ? 1 : 0;
        n.textures += glIsTexture(name) ? 1 : 0;
        n.programs += glIsProgram(name) ? 1 : 0;
        n.shaders += glIsShader(name) ? 1 : 0;
        n.frameBuffers += glIsFramebuffer(name) ? 1 : 0;
        n.renderBuffers += glIsRenderbuffer(name) ? 1 : 0;
    }
    return n;
}

// What the process holds. Under AddressSanitizer the resident size is
// mostly its quarantine, which keeps freed blocks resident for a while (it
// grew by 70 MB over these rounds with nothing leaked), so there it is the
// bytes the allocator has handed out and not had back; elsewhere it is the
// resident set size, from the kernel's page counts.
#if defined(CYCLES_UNDER_ASAN)
long heldBytes() { return static_cast<long>(__sanitizer_get_current_allocated_bytes()); }
#else
long heldBytes() {
    long total = 0, resident = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return -1;
    const int read = std::fscanf(statm, "%ld %ld", &total, &resident);
    std::fclose(statm);
    return read == 2 ? resident * sysconf(_SC_PAGESIZE) : -1;
}
#endif

size_t exactlyDiffering(const std::vector<RGBA8>& a, const std::vector<RGBA8>& b) {
    size_t n = a.size() == b.size() ? 0 : a.size() + b.size();
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b || a[i].a != b[i].a) ++n;
    return n;
}

class ContextLossCyclesTest : public CLONE_TEST {
protected:
    // The sampling a game starts with (linear), rather than the nearest
    // sampling the picture tests choose.
    void SetUp() override {
        CLONE_TEST::SetUp();
        zeq::TEXTURE::enableFilter(true);
    }
    void TearDown() override {
        font.reset();
        CLONE_TEST::TearDown();
    }

    // Draws the frame whose picture every round must give back: the clock
    // starts again at a fixed 60 frames a second, so a frame after a
    // restore is drawn at the same frame time as the reference.
    std::vector<RGBA8> fixedClockFrame() {
        restartClock();
        return framePicture();
    }

    zeq::SPRITE* colourSprite(std::uint32_t rgb, bool is3d) {
        asset_writer::ASSET asset = render_test::spriteAsset({render_test::colourName(rgb)});
        asset.animations.push_back(asset_writer::animation("still", 0, 0, 1, 0));
        auto* sprite = make<zeq::SPRITE>(is3d, false);
        EXPECT_TRUE(sprite->load(write(render_test::colourName(rgb).substr(1) + ".spt", asset).c_str()));
        return sprite;
    }

    zeq::TEXT_DRAW* text(const char* letters, float x, float y) {
        font = std::make_unique<zeq::FONT_DRAW>(&scene);
        EXPECT_TRUE(font->loadFont(render_test::kDejaVuSans, kTextPixels, 0, 0, false));
        zeq::VEC2 at(x, y);
        zeq::TEXT_DRAW* added = font->addText(letters, at, true, false);
        ownedElsewhere.push_back(added);
        return added;
    }

    // The tile map's picture as well. Sampling follows a switch the last
    // asset loaded sets (a tile map turns linear sampling off), and the
    // restore loads 2D world objects before screen ones, so the shared
    // texture is made again by the map first: it must still come back
    // sampled as the view first had it.
    zeq::TEXTURE_VIEW* viewSharingTheMapsPicture(float x, float y) {
        auto* view = make<zeq::TEXTURE_VIEW>(false, true);
        EXPECT_TRUE(view->load(imagePath("quadrants.png").c_str(), 24, 16, false));
        view->position = zeq::VEC3(x, y, 0);
        return view;
    }

    zeq::SHAPE_MESH* circle(float x, float y) {
        auto* shape = make<zeq::SHAPE_MESH>(false, false);
        EXPECT_TRUE(shape->loadCircle("ring", 10, 10, false, 16));
        EXPECT_TRUE(shape->setColor(1, 0, 1, 1));
        shape->position = zeq::VEC3(x, y, 2);
        return shape;
    }

    // A target showing a yellow sprite drawn into it.
    zeq::RENDER_2_TEXTURE* targetHoldingASprite(float x, float y) {
        zeq::SPRITE* sprite = colourSprite(0xFFFF00, false);
        sprite->scale = zeq::VEC3(1.5f, 1.5f, 1);
        held.push_back(sprite);
        auto* target = make<zeq::RENDER_2_TEXTURE>(false, false);
        EXPECT_TRUE(target->load(kTargetSide, kTargetSide, kTargetSide, kTargetSide, "cycles-target", false, nullptr));
        target->position = zeq::VEC3(x, y, 3);
        holder = target;
        return target;
    }

    // A stop gives held objects back; the game hands them over again once
    // its scene is restored, as it set them up in the first place.
    void handHeldObjectsBack() {
        for (zeq::RENDERIZABLE* object : held) ASSERT_TRUE(holder->addObject2Render(object));
    }

    // Every object, held ones too, must add something to the picture, or a
    // restore that lost it would go unseen.
    void expectEveryObjectShows(const std::vector<RGBA8>& whole) {
        std::vector<zeq::RENDERIZABLE*> shown = ownedElsewhere;
        for (const std::unique_ptr<zeq::RENDERIZABLE>& object : objects) shown.push_back(object.get());
        for (zeq::RENDERIZABLE* object : shown) {
            object->enableRender = false;
            EXPECT_NE(0u, exactlyDiffering(whole, fixedClockFrame()))
                << "object of type class " << static_cast<int>(object->typeClass);
            object->enableRender = true;
        }
    }

    // The rounds, with their three checks.
    void expectStableThroughTheRounds() {
        handHeldObjectsBack();
        const std::vector<RGBA8> reference = fixedClockFrame();
        ASSERT_GT(render_test::litPixels(reference), 0u);
        expectEveryObjectShows(reference);

        GL_NAMES afterFirst;
        long heldSettled = 0;
        for (int round = 1; round <= kRounds; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            game->onStop();
            loseContextAndRestore();
            handHeldObjectsBack();
            ASSERT_EQ(0u, exactlyDiffering(reference, fixedClockFrame()));
            ASSERT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
            if (round == 1) afterFirst = liveGlNames();
            if (round == kSettledRound) heldSettled = heldBytes();
        }
        EXPECT_EQ(afterFirst, liveGlNames());
        const long heldLast = heldBytes();
        ASSERT_GT(heldSettled, 0);
        EXPECT_LT(heldLast - heldSettled, kGrowthBound)
            << heldSettled << " bytes after round " << kSettledRound << ", " << heldLast << " after the last";
    }

    // A clean run's resident size wanders by about 1 MiB (the allocator
    // maps blocks of that size now and then). Over the 90 rounds after the
    // settled one, 3 MiB is broken by a leak of about 35 KiB a round or more
    // (a block of 40 KiB kept each round was tried: 3.7 MB of growth). One
    // leaked glyph atlas of the text (512 x 256 RGBA texels, 512 KiB in the
    // driver) would add 45 MiB. Smaller leaks, a colour texture or the
    // target's own 16 x 16 one, are left to LeakSanitizer's check at the end
    // of the asan run.
    static constexpr long kGrowthBound = 3L * 1024 * 1024;

    std::unique_ptr<zeq::FONT_DRAW> font;
    // Objects a font or a map owns.
    std::vector<zeq::RENDERIZABLE*> ownedElsewhere;
    zeq::RENDER_2_TEXTURE* holder = nullptr;
    std::vector<zeq::RENDERIZABLE*> held;
};

TEST_F(ContextLossCyclesTest, ASceneOfEveryKindComesBackTheSameAHundredTimes) {
    fittingBackground();
    spriteOnThirdAnimation()->position = zeq::VEC3(-22, 20, 1);
    // In the band the fitted background leaves black, where no 2D object covers it.
    mesh3d()->position = zeq::VEC3(4, 30, 20);
    viewSharingTheMapsPicture(12, 10);
    // Nothing in the scene moves with time: the animations have one frame,
    // the particles stand still and live on, and the GIF is held on its
    // first frame, so every frame after a restore can equal the first.
    zeq::RENDERIZABLE* gif = gifView();
    gif->getAnimationManager()->getAnimation()->typeAnim = zeq::TYPE_ANIMATION_PAUSED;
    gif->position = zeq::VEC3(20, -22, 1);
    linesOnScreen();
    scatteredParticles();
    particlesOfAnAsset3d();
    auto* map = static_cast<zeq::TILE*>(tileMap());
    map->position = zeq::VEC3(-10, -14, 1);
    zeq::TILE_OBJ* tile = map->buildTileRenderizable(1, 0);
    ASSERT_NE(nullptr, tile);
    tile->position = zeq::VEC3(24, 4, 2);
    ownedElsewhere.push_back(tile);
    text("Zq", -16, -26);
    circle(-26, -6);
    targetHoldingASprite(24, 24);
    expectStableThroughTheRounds();
}

// The view shows the objects it holds on both halves of the screen,
// through its texture, so nothing else would be seen beside it. (Particles
// that add through the destination's alpha add nothing to its texture.)
TEST_F(ContextLossCyclesTest, AHeadMountedViewComesBackTheSameAHundredTimes) {
    game->device->camera.position = zeq::VEC3(0, 0, -30);
    zeq::SPRITE* sprite = colourSprite(0xFFFF00, true);
    sprite->position = zeq::VEC3(-6, 4, 0);
    zeq::RENDERIZABLE* mesh = mesh3d();
    mesh->position = zeq::VEC3(6, -2, 0);
    auto hmd = std::make_unique<zeq::HMD>(&scene);
    ASSERT_TRUE(hmd->load());
    holder = hmd.get();
    objects.push_back(std::move(hmd));
    held = {sprite, mesh};
    expectStableThroughTheRounds();
}

}  // namespace
