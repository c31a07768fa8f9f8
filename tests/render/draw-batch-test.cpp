// Merged draws on the real GL context: a scene of every kind of sprite draw
// the merging must tell apart (textures, alpha, effects with values of
// their own, every blend function and equation, a vertex stage of its own,
// indexed and plain frames, 2D world, 2D screen, 3D, a render target) looks
// pixel for pixel the same with merging on and off, also after a real
// context loss; and runs of compatible sprites really become one draw,
// split exactly where an incompatible one stands between them.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core_zeq/draw-batch.h"
#include "core_zeq/texture.h"
#include "picture-fixture.h"
#include "render/mesh.h"
#include "render/render-2-texture.h"
#include "render/sprite.h"
#include "test-assets.h"

namespace {

using render_test::kSpriteHalf;
using test_support::RGBA8;

constexpr zeq::BLEND_OPENGLES kLastBlendState = zeq::BLEND_INV_DEST_COLOR;
// Past the table: the blend function the engine falls back to.
constexpr int kBlendStates = kLastBlendState + 2;
// 0 is no operation: the equation is left as the draw before set it.
constexpr int kBlendOperations = zeq::BLEND_OPERATION_MAX + 1;

// The two triangles of asset_writer::squareFrame through an element buffer.
asset_writer::FRAME indexedSquare(const char* texture) {
    const float h = kSpriteHalf;
    asset_writer::FRAME frame;
    frame.stride = util::kStride2d;
    frame.subsets.push_back(asset_writer::indexSubset(texture, 0, 6));
    frame.positions = {-h, -h, -h, h, h, -h, h, h};
    frame.uv = {0, 0, 0, 1, 1, 0, 1, 1};
    frame.indices = {0, 1, 2, 2, 1, 3};
    return frame;
}

class DrawBatchTest : public render_test::PICTURE_TEST {
protected:
    void SetUp() override {
        PICTURE_TEST::SetUp();
        // Filtered, so a texture coordinate that is off at all shows.
        zeq::TEXTURE::enableFilter(true);
    }

    zeq::DRAW_BATCH& batch() { return game->device->drawBatch; }

    // A still animation, with `effect` when given, over one frame.
    std::string asset(const std::string& name, asset_writer::FRAME frame,
                      const std::optional<asset_writer::EFFECT>& effect = std::nullopt) {
        asset_writer::ASSET a = render_test::spriteAsset({});
        a.frames.push_back(std::move(frame));
        asset_writer::ANIMATION still = asset_writer::animation("still", 0, 0, 1, 0);
        still.effect = effect;
        a.animations.push_back(still);
        return write(name, a);
    }

    template <typename DRAWABLE = zeq::SPRITE>
    DRAWABLE* place(const std::string& path, const zeq::VEC3& at, bool is3d = false, bool is2dScreen = false) {
        DRAWABLE* object = make<DRAWABLE>(is3d, is2dScreen);
        EXPECT_TRUE(object->load(path.c_str())) << path;
        object->position = at;
        return object;
    }

    // One frame with merging on or off, read back whole.
    std::vector<RGBA8> frameMerged(bool merged) {
        game->device->batchDraws = merged;
        batch().resetCounters();
        frame();
        return test_support::readSurface();
    }

    static ::testing::AssertionResult samePixels(const std::vector<RGBA8>& a, const std::vector<RGBA8>& b) {
        if (a.size() != b.size()) return ::testing::AssertionFailure() << a.size() << " pixels against " << b.size();
        size_t differing = 0, first = 0;
        for (size_t i = a.size(); i-- > 0;)
            if (!test_support::pixelNear(a[i], b[i], 0)) {
                ++differing;
                first = i;
            }
        if (differing == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << differing << " pixels differ, the first at index " << first << ": "
                                             << a[first] << " against " << b[first];
    }

    static size_t covered(const std::vector<RGBA8>& pixels) {
        size_t n = 0;
        for (const RGBA8& p : pixels) n += p.r != 0 || p.g != 0 || p.b != 0 || p.a != 0;
        return n;
    }
};

// font.ps subtracts the complement of colorFont from the texel.
asset_writer::EFFECT tint() { return render_test::pixelEffect("font.ps", 0, 1, {{1, 1, 1, 0}}, {{1, 1, 1, 0}}); }
// blend.ps mixes in a second texture.
asset_writer::EFFECT secondTexture() {
    const std::vector<asset_writer::SHADER_VALUE> values = {
        {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0.25f, 0, 0}, {0, 0, 0, 0.5f}};
    return render_test::pixelEffect("blend.ps", 0, 1, values, values, "stripes.png");
}
// scale.vs: a vertex stage of its own, never merged.
asset_writer::EFFECT ownVertexStage() {
    asset_writer::EFFECT effect;
    effect.vertex.shaderName = "scale.vs";
    effect.vertex.typeVars.assign(1, 2);
    effect.vertex.minVars = {{1.25f, 0.75f, 1, 0}};
    effect.vertex.maxVars = effect.vertex.minVars;
    return effect;
}

TEST_F(DrawBatchTest, AMixedSceneLooksTheSameMergedOrNotAlsoAfterARealContextLoss) {
    const std::vector<std::string> kinds = {
        asset("quadrants.spt", asset_writer::squareFrame("quadrants.png", kSpriteHalf)),
        asset("stripes.spt", indexedSquare("stripes.png")),
        asset("half-red.spt", asset_writer::squareFrame("rgba-half-red.png", kSpriteHalf)),
        asset("tinted.spt", indexedSquare("quadrants.png"), tint()),
        asset("two-textures.spt", asset_writer::squareFrame("quadrants.png", kSpriteHalf), secondTexture()),
        asset("scaled.spt", asset_writer::squareFrame("rgba-half-red.png", kSpriteHalf), ownVertexStage()),
    };
    constexpr int kSprites = 180;
    std::vector<zeq::SPRITE*> sprites;
    for (int i = 0; i < kSprites; ++i) {
        // Two bands of depth a kind, so that runs of one kind form and
        // overlap the next kind; no two depths equal, as the sort leaves
        // equal ones in no order of their own.
        const size_t kind = static_cast<size_t>(i) % kinds.size();
        const zeq::VEC3 at(static_cast<float>(i * 7 % 56 - 28), static_cast<float>(i * 5 % 50 - 25),
                           0.5f + static_cast<float>(kind) * 0.1f + static_cast<float>(i % 2) * 0.05f +
                               static_cast<float>(i) * 1e-4f);
        zeq::SPRITE* s = place(kinds[kind], at, false, i % 9 == 8);
        s->scale = zeq::VEC3(0.75f + static_cast<float>(i % 5) * 0.5f, 1 + static_cast<float>(i % 3) * 0.5f, 1);
        s->angle.z = static_cast<float>(i % 6) * 15;
        sprites.push_back(s);
    }
    // What the asset does not say, so again after the restore reloads them.
    const auto dress = [&sprites] {
        const float kTints[][4] = {{1, 0.5f, 0.25f, 0}, {0.25f, 1, 0.5f, 0}};
        for (int i = 0; i < kSprites; ++i) {
            zeq::ANIMATION* animation = sprites[static_cast<size_t>(i)]->getAnimation();
            ASSERT_NE(nullptr, animation);
            if (i % 8 == 1) animation->blendState = static_cast<zeq::BLEND_OPENGLES>(i / 8 % kBlendStates);
            if (i % 10 == 2) animation->fx.blendOperation = i / 10 % kBlendOperations;
            animation->fx.setVarPShader("colorFont", kTints[i / 16 % 2]);
        }
    };
    dress();
    const std::string cube = write("cube.msh", [] {
        asset_writer::ASSET a = render_test::meshAsset(
            {"quadrants.png"}, {{-1, -1, 0}, {0, 1, 0}, {1, -1, 0}, {1, -1, 0}, {0, 1, 0}, {2, 1, 0}});
        a.animations.push_back(asset_writer::animation("still", 0, 0, 1, 0));
        return a;
    }());
    for (int i = 0; i < 6; ++i) {
        place(kinds[static_cast<size_t>(i) % 3], zeq::VEC3(static_cast<float>(i) * 4 - 10, 2, static_cast<float>(i)),
              true)->scale = zeq::VEC3(0.5f, 0.5f, 1);
        place<zeq::MESH>(cube, zeq::VEC3(static_cast<float>(i) * 3 - 8, -4, static_cast<float>(i) * 2), true);
    }
    zeq::RENDER_2_TEXTURE* target = make<zeq::RENDER_2_TEXTURE>(false, false);
    ASSERT_TRUE(target->load(24, 24, 32, 32, "batch-target", false, nullptr));
    target->position = zeq::VEC3(14, 14, 0.2f);
    std::vector<zeq::SPRITE*> held;
    for (int i = 0; i < 12; ++i) {
        held.push_back(place(kinds[static_cast<size_t>(i) % kinds.size()],
                             zeq::VEC3(static_cast<float>(i % 4) * 6 - 9, static_cast<float>(i / 4) * 6 - 6, 0.5f)));
        ASSERT_TRUE(target->addObject2Render(held.back()));
    }

    const std::vector<RGBA8> merged = frameMerged(true);
    // Runs are split wherever a blend or tint of its own stands in one.
    EXPECT_LT(3 * batch().mergedDraws, 2 * batch().mergedFrames) << "runs of many sprites were merged";
    EXPECT_GT(batch().directDraws, 0u) << "the meshes' frames and the own vertex stage go past";
    EXPECT_GT(covered(merged), merged.size() / 2);
    EXPECT_TRUE(samePixels(merged, frameMerged(false)));
    EXPECT_EQ(0u, batch().mergedDraws) << "switched off";

    game->onStop();
    loseContextAndRestore();
    dress();
    // A stop gives the target's objects back and the restore leaves them
    // out; the game adds them again, and the picture is the one before.
    for (zeq::SPRITE* s : held) ASSERT_TRUE(target->addObject2Render(s));
    const std::vector<RGBA8> restored = frameMerged(true);
    EXPECT_LT(3 * batch().mergedDraws, 2 * batch().mergedFrames);
    EXPECT_TRUE(samePixels(merged, restored)) << "restored";
    EXPECT_TRUE(samePixels(restored, frameMerged(false))) << "restored";
}

// An end callback run while a sprite's draw waits in a run may release that
// sprite, and with it the last holder of the run's program.
zeq::SPRITE* releasedAtTheEnd = nullptr;
int endCallbacks = 0;
void releaseTheWaitingSprite(const char*, zeq::RENDERIZABLE*) {
    ++endCallbacks;
    if (releasedAtTheEnd) releasedAtTheEnd->release();
    releasedAtTheEnd = nullptr;
}

TEST_F(DrawBatchTest, ASpriteReleasedWhileItsDrawWaitsIsDrawnAsItWouldHaveBeen) {
    const std::string waiting = asset("own-tint.spt", indexedSquare("quadrants.png"), tint());
    asset_writer::ASSET twoFrames = render_test::spriteAsset({"stripes.png", "rgba-half-red.png"});
    // Forward once over two frames, each shorter than the frame time: it
    // ends in its first step. Its effect puts a program of its own in use
    // after the callback, so GL really deletes the released one then.
    asset_writer::ANIMATION once = asset_writer::animation("once", 0, 1, render_test::kFrameTime / 4, 1);
    once.effect = secondTexture();
    twoFrames.animations.push_back(once);
    const std::string ending = write("ending.spt", twoFrames);
    std::vector<std::vector<RGBA8>> pictures;
    for (const bool merged : {true, false}) {
        SCOPED_TRACE(merged ? "merged" : "one draw each");
        releasedAtTheEnd = place(waiting, zeq::VEC3(-10, -10, 2));
        releasedAtTheEnd->scale = zeq::VEC3(2, 2, 1);
        zeq::SPRITE* last = place(ending, zeq::VEC3(0, 0, 1));
        last->scale = zeq::VEC3(2, 2, 1);
        last->onEndAnimation = releaseTheWaitingSprite;
        endCallbacks = 0;
        pictures.push_back(frameMerged(merged));
        EXPECT_EQ(1, endCallbacks);
        EXPECT_EQ(nullptr, releasedAtTheEnd);
        EXPECT_EQ(merged ? 2u : 0u, batch().mergedDraws) << "the waiting sprite's run, then the last one's";
        objects.clear();
    }
    EXPECT_TRUE(samePixels(pictures[0], pictures[1]));
    const render_test::PIXEL waitingAt = pixelOf2d(-10, -10);
    const size_t at = static_cast<size_t>(waitingAt.y * test_support::glSurfaceWidth() + waitingAt.x);
    EXPECT_NE(0, pictures[0][at].a) << "drawn before it went";
}

TEST_F(DrawBatchTest, ADrawOutsideTheMainLoopReachesGlAtOnce) {
    zeq::SPRITE* s = place(asset("quadrants.spt", asset_writer::squareFrame("quadrants.png", kSpriteHalf)),
                           zeq::VEC3(0, 0, 1));
    frame();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    batch().resetCounters();
    ASSERT_TRUE(s->render());
    const render_test::PIXEL centre = pixelOf2d(0, 0);
    EXPECT_EQ(255, test_support::readPixel(centre.x, centre.y).a) << "a host calling render() itself";
    EXPECT_EQ(0u, batch().mergedDraws);
}

// A hundred overlapping half-transparent sprites in a strict depth order,
// the middle one changed; what the merging drew, and the pixels against one
// draw each.
struct MIDDLE_ASSETS {
    std::string otherTexture;    // the run's effect over another texture
    std::string ownVertexStage;  // the run's texture through scale.vs
};

struct RUN_CASE {
    const char* name;
    std::function<void(zeq::SPRITE& middle, const MIDDLE_ASSETS& assets)> change;
    std::uint64_t mergedDraws, mergedFrames, directDraws;
};

void PrintTo(const RUN_CASE& c, std::ostream* out) { *out << c.name; }

class DrawBatchRunTest : public DrawBatchTest, public ::testing::WithParamInterface<RUN_CASE> {};

constexpr int kRun = 100;

TEST_P(DrawBatchRunTest, CompatibleNeighboursAreOneDrawSplitInOrderAroundTheMiddle) {
    const RUN_CASE& c = GetParam();
    const std::string tinted = asset("tinted.spt", indexedSquare("rgba-half-red.png"), tint());
    const MIDDLE_ASSETS middle{asset("other.spt", indexedSquare("quadrants.png"), tint()),
                               asset("scaled.spt", indexedSquare("rgba-half-red.png"), ownVertexStage())};
    std::vector<zeq::SPRITE*> run;
    for (int i = 0; i < kRun; ++i) {
        const float step = static_cast<float>(i) * 0.4f - 20;
        run.push_back(place(tinted, zeq::VEC3(step, step * 0.5f, 1 - static_cast<float>(i) * 0.005f)));
        run.back()->scale = zeq::VEC3(2, 2, 1);
    }
    c.change(*run[kRun / 2], middle);

    const std::vector<RGBA8> merged = frameMerged(true);
    EXPECT_EQ(c.mergedDraws, batch().mergedDraws);
    EXPECT_EQ(c.mergedFrames, batch().mergedFrames);
    EXPECT_EQ(c.directDraws, batch().directDraws);
    EXPECT_EQ(kRun, game->device->count2dRendered);
    EXPECT_TRUE(samePixels(merged, frameMerged(false)));
    EXPECT_EQ(0u, batch().mergedDraws);
    EXPECT_EQ(static_cast<std::uint64_t>(kRun), batch().directDraws) << "one draw each when switched off";
}

void setTint(zeq::SPRITE& s, const float (&value)[4]) { ASSERT_TRUE(s.getFx()->setVarPShader("colorFont", value)); }

void reload(zeq::SPRITE& s, const std::string& path) {
    s.release();
    ASSERT_TRUE(s.load(path.c_str()));
}

INSTANTIATE_TEST_SUITE_P(
    Middle, DrawBatchRunTest,
    ::testing::Values(
        RUN_CASE{"unchanged", [](zeq::SPRITE&, const MIDDLE_ASSETS&) {}, 1, kRun, 0},
        RUN_CASE{"sameEffectValueSetAgain", [](zeq::SPRITE& s, const MIDDLE_ASSETS&) { setTint(s, {1, 1, 1, 0}); },
                 1, kRun, 0},
        RUN_CASE{"otherEffectValue", [](zeq::SPRITE& s, const MIDDLE_ASSETS&) { setTint(s, {0.25f, 1, 0.5f, 0}); },
                 3, kRun, 0},
        RUN_CASE{"otherBlendFunction",
                 [](zeq::SPRITE& s, const MIDDLE_ASSETS&) { s.getAnimation()->blendState = zeq::BLEND_ONE; }, 3,
                 kRun, 0},
        RUN_CASE{"otherBlendEquation",
                 [](zeq::SPRITE& s, const MIDDLE_ASSETS&) {
                     s.getAnimation()->fx.blendOperation = zeq::BLEND_OPERATION_REVERSE_SUBTRACT;
                 },
                 3, kRun, 0},
        RUN_CASE{"otherTexture", [](zeq::SPRITE& s, const MIDDLE_ASSETS& a) { reload(s, a.otherTexture); }, 3, kRun,
                 0},
        RUN_CASE{"ownVertexStage", [](zeq::SPRITE& s, const MIDDLE_ASSETS& a) { reload(s, a.ownVertexStage); }, 2,
                 kRun - 1, 1}),
    [](const ::testing::TestParamInfo<RUN_CASE>& info) { return std::string(info.param.name); });

}  // namespace
