// A drawable's animation list over the real GL context and the real parsed
// shader library: animations built from asset files written with the asset
// writer and loaded with MESH_ZEQ::load, their programs, variables, second
// textures and blend states; the list operations; and replacing the
// texture of an animation's frames, shown by drawing.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "asset-writer/asset-writer.h"
#include "core_zeq/animation-manager.h"
#include "core_zeq/device.h"
#include "core_zeq/mesh-zeq.h"
#include "core_zeq/shader.h"
#include "core_zeq/texture-manager.h"
#include "core_zeq/texture.h"
#include "gl/asset-load-fixture.h"

namespace {

using asset_writer::ASSET;
using asset_writer::SHADER_STAGE;
using test_support::RGBA8;

constexpr RGBA8 kRed{255, 0, 0, 255};
constexpr RGBA8 kGreen{0, 255, 0, 255};
constexpr RGBA8 kBlue{0, 0, 255, 255};

// An empty shader name makes a stage that names no program, and an empty texture one that names no
// second texture; tests set any other field they need on the returned copy.
SHADER_STAGE stage(const char* shader, const char* texture = "") {
    SHADER_STAGE s;
    s.shaderName = shader;
    s.textureStage2 = texture;
    return s;
}

// Takes the animation by value and returns the changed copy, so it can wrap
// asset_writer::animation in one expression. Animations not passed through here have no effect
// record, which is how the tests reach the default program.
asset_writer::ANIMATION withEffect(asset_writer::ANIMATION animation, SHADER_STAGE pixel, SHADER_STAGE vertex) {
    animation.effect = asset_writer::EFFECT{pixel, vertex};
    return animation;
}

// Frames covering the whole viewport with one untextured quad each; frame 1
// draws its quad as two subsets (one triangle each).
void addFrames(ASSET& asset, unsigned count) {
    for (unsigned f = 0; f < count; ++f) {
        asset_writer::FRAME frame;
        frame.stride = util::kStride2d;
        if (f == 1) {
            // The two subsets split the same six vertices, 0 to 2 and 3 to 5, so frame 1 covers
            // the same area as the others and leaves a visible half undrawn if one subset is
            // missed.
            frame.subsets.push_back(asset_writer::vertexSubset(util::kTextureNone, 0, 3));
            frame.subsets.push_back(asset_writer::vertexSubset(util::kTextureNone, 3, 3));
        } else {
            frame.subsets.push_back(asset_writer::vertexSubset(util::kTextureNone, 0, 6));
        }
        // Six x,y pairs: the triangle (-1,-1), (1,-1), (1,1) and then (-1,-1), (1,1), (-1,1).
        // These are already the corners of clip space, so they fill the viewport only under the
        // identity matrices that draw() sets.
        frame.positions = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
        frame.uv = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
        asset.frames.push_back(frame);
    }
}

// Joins a mesh loaded from a written asset with the manager under test. The usual order is load(),
// then populate() for the headers wanted, then draw() or checks on the list. Each test gets a new
// mesh and manager, while the shader library and the textures are reached through singletons.
class ANIMATION_MANAGER_TEST : public MESH_ZEQ_TEST {
protected:
    void SetUp() override {
        MESH_ZEQ_TEST::SetUp();
        // The library the main loop parses on its first frame.
        zeq::SHADER_CFG_LOADER& library = zeq::DEVICE::getInstance()->cfgLoader;
        // The library belongs to the device singleton, so one that already has shaders is used as
        // it is. Sorting comes after parsing, and a failed parse returns from SetUp before it.
        if (library.lsPixelShader.empty()) {
            ASSERT_TRUE(library.parserCFGFromResource());
            library.sortShader();
        }
    }
    // The file has to be written before the mesh reads it from path. A failed ASSERT_TRUE returns
    // from this helper only, not from the test that called it.
    void load(const ASSET& asset) {
        write(asset);
        ASSERT_TRUE(mesh.load(path.c_str()));
    }
    // Points into the loaded mesh, so load() must have run and i must be below the number of
    // animations in the asset.
    util::HEADER_ANIMATION* header(unsigned i) { return &mesh.infoAnimation.lsHeaderAnim[i]->headerAnimation; }
    // The index i selects the header, not the place in the manager: animations are listed in the
    // order of the calls, so populate(1) followed by populate(0) puts header 1 at index 0.
    bool populate(unsigned i) { return manager.populateAnimationFromHeader(&mesh, header(i), i); }
    // Loading a name again yields the same TEXTURE, so tests can compare this pointer with the one
    // the manager stored.
    zeq::TEXTURE* texture(const char* name) { return zeq::TEXTURE_MANAGER::getInstance()->load(name, true); }
    static void expectFloats(const float* actual, const float* expected, int count, const char* what) {
        for (int k = 0; k < count; ++k) EXPECT_FLOAT_EQ(expected[k], actual[k]) << what << " component " << k;
    }
    // Checks variable i of a stage against both the asset's values and the linked program. The
    // step is the change per second: an end pair of 0.1 and 0.9 over 2 seconds gives 0.4. Passing
    // 0 for seconds expects a step of 0 and avoids the division. Only the first sizeVar components
    // are compared.
    static void expectVariable(const zeq::BASE_SHADER& stage, unsigned i, const char* name, const float* min,
                               const float* max, const float* current, float seconds, unsigned program) {
        SCOPED_TRACE(name);
        const zeq::VAR_SHADER* v = stage.getVar(i);
        ASSERT_NE(nullptr, v);
        EXPECT_EQ(name, v->name);
        // Needed beside the next check: glGetUniformLocation also returns -1 for a uniform the
        // program lacks, so two values of -1 would compare equal.
        EXPECT_NE(-1, v->location);
        EXPECT_EQ(glGetUniformLocation(program, name), v->location);
        expectFloats(v->minValue, min, v->sizeVar, "min");
        expectFloats(v->maxValue, max, v->sizeVar, "max");
        expectFloats(v->current, current, v->sizeVar, "current");
        for (int k = 0; k < v->sizeVar; ++k)
            EXPECT_FLOAT_EQ(seconds == 0 ? 0 : (max[k] - min[k]) / seconds, v->step[k]) << "step " << k;
    }
    // Draws `frame` of the mesh with the current animation's program over the whole viewport.
    void draw(unsigned frame) {
        // The matrices are static members of SHADER, so values left by earlier drawing would still
        // apply; identity keeps the frame's corners at the edges of the viewport.
        zeq::MatrixIdentity(&zeq::SHADER::mvpMatrix);
        zeq::MatrixIdentity(&zeq::SHADER::modelView);
        glClear(GL_COLOR_BUFFER_BIT);
        // Needs a current animation, since getAnimation() returns null when there is none.
        ASSERT_TRUE(mesh.render(frame, &manager.getAnimation()->fx.shader, 0));
    }

    zeq::MESH_ZEQ mesh;
    zeq::ANIMATION_MANAGER manager;
};

TEST_F(ANIMATION_MANAGER_TEST, HeaderFieldsAreCopiedAndAnEmptyNameBecomesDefault) {
    ASSET asset(util::TYPE_MESH_SPRITE);
    asset.animations.push_back(asset_writer::animation("walk", 1, 2, 0.25f, zeq::TYPE_ANIMATION_FORWARD_LOOP));
    asset.animations.push_back(asset_writer::animation("", 0, 2, 0.5f, zeq::TYPE_ANIMATION_BACKWARD));
    // Play mode 257 does not fit in a byte: only 1 would be left of it. The memset below then
    // fills the whole name field without a terminator, so the copy has to stop by its own limit.
    asset_writer::ANIMATION unterminated = asset_writer::animation("", 0, 0, 1, 257);
    std::memset(unterminated.header.nameAnimation, 'x', sizeof(unterminated.header.nameAnimation));
    asset.animations.push_back(unterminated);
    addFrames(asset, 3);
    load(asset);

    // Populating in header order makes the manager's indices equal the header indices for the rest
    // of this test.
    for (unsigned i = 0; i < 3; ++i) ASSERT_TRUE(populate(i)) << i;
    ASSERT_EQ(3u, manager.getTotalAnimation());
    const zeq::ANIMATION& walk = *manager.getAnimation(0);
    EXPECT_STREQ("walk", walk.nameAnimation);
    EXPECT_EQ(1, walk.initialFrame);
    EXPECT_EQ(2, walk.finalFrame);
    EXPECT_EQ(0.25f, walk.interval);
    EXPECT_EQ(zeq::TYPE_ANIMATION_FORWARD_LOOP, walk.typeAnim);
    EXPECT_EQ(zeq::BLEND_DISABLE, walk.blendState);
    EXPECT_TRUE(walk.fx.shader.isLoad()) << "without an effect record: the default program";
    EXPECT_EQ(nullptr, walk.fx.shader.pixelStage);
    EXPECT_EQ(nullptr, walk.fx.fxPS->shader);

    EXPECT_STREQ("default", manager.getNameAnimation(1));
    EXPECT_EQ(std::string(31, 'x'), manager.getNameAnimation(2)) << "at most 31 characters of a full name field";
    EXPECT_NE(zeq::TYPE_ANIMATION_FORWARD, manager.getAnimation(2)->typeAnim)
        << "a play mode wider than a byte must not wrap into a valid one";

    // The search uses the name stored in the manager, so header 1, whose own name is empty, is
    // found as "default".
    manager.setAnimation("default");
    EXPECT_EQ(1u, manager.getIndexAnimation());
    EXPECT_STREQ("default", manager.getNameAnimation());
    EXPECT_EQ(2, manager.getAnimation()->indexFrame) << "restarted: a backward animation starts on its last frame";
    EXPECT_FALSE(manager.getAnimation()->forward);

    // One interval of 0.5 seconds moves the backward animation from frame 2 to frame 1. The failed
    // lookup that follows can then be told from a restart, which would put it back on frame 2.
    manager.getAnimation()->updateAnimation(0.5f, nullptr, nullptr, nullptr);
    manager.setAnimation("run");
    EXPECT_EQ(1u, manager.getIndexAnimation()) << "an unknown name leaves the current animation";
    EXPECT_EQ(1, manager.getAnimation()->indexFrame) << "and does not restart it";
    manager.setAnimation(nullptr);
    EXPECT_EQ(1u, manager.getIndexAnimation());

    zeq::ANIMATION& unknownMode = *manager.getAnimation(2);
    // Five intervals pass in one call, and a mode outside the known ones still leaves the
    // animation on frame 0.
    unknownMode.updateAnimation(5, nullptr, nullptr, nullptr);
    EXPECT_EQ(0, unknownMode.indexFrame);
    // A null mesh or header is refused without adding an entry, unlike a missing shader stage,
    // which fails but leaves the animation listed.
    EXPECT_FALSE(manager.populateAnimationFromHeader(nullptr, header(0), 0));
    EXPECT_FALSE(manager.populateAnimationFromHeader(&mesh, nullptr, 0));
    EXPECT_EQ(3u, manager.getTotalAnimation());
    // GL holds an error until it is read, so this covers the calls made earlier in the test too.
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

// The asset stores three of blend.ps's four variables and two ends for
// scale.vs's one: each library variable with an entry gets the asset's
// ends, the fourth keeps the ends it was added with.
TEST_F(ANIMATION_MANAGER_TEST, EffectRecordBuildsItsProgramWithTheAssetsEnds) {
    ASSET asset(util::TYPE_MESH_SPRITE);
    SHADER_STAGE pixel = stage("blend.ps", "#FF0000");
    pixel.typeAnimation = zeq::TYPE_ANIMATION_FORWARD_LOOP;
    pixel.timeAnimation = 2;
    pixel.blendOperation = 3;
    pixel.typeVars = {1, 1, 4};
    // Entries pair with the library's variables by position, each row holding up to four
    // components: row 2 belongs to colorAdd, and there is no row 3 for junctionRemove.
    pixel.minVars = {{0.5f, 0, 0, 0}, {0.25f, 0, 0, 0}, {0.1f, 0.2f, 0.3f, 0}};
    pixel.maxVars = {{1, 0, 0, 0}, {0.75f, 0, 0, 0}, {0.9f, 0.8f, 0.7f, 0}};
    SHADER_STAGE vertex = stage("vs-scale.vs");
    vertex.typeAnimation = zeq::TYPE_ANIMATION_PING_PONG;
    vertex.timeAnimation = 4;
    vertex.blendOperation = 2;
    vertex.typeVars = {2, 2};
    // The row of sevens has no variable to go to; it would show in the checks on scale if the
    // wrong row were taken.
    vertex.minVars = {{1, 1, 1, 0}, {7, 7, 7, 7}};
    vertex.maxVars = {{2, 3, 4, 0}, {7, 7, 7, 7}};
    asset.animations.push_back(withEffect(asset_writer::animation("glow", 0, 0, 1, 0), pixel, vertex));
    SHADER_STAGE blendOnly = stage("");
    blendOnly.blendOperation = 4;
    asset.animations.push_back(withEffect(asset_writer::animation("blend only", 0, 0, 1, 0), blendOnly, stage("")));
    addFrames(asset, 1);
    load(asset);

    // Header 1 goes first, so "blend only" becomes animation 0 and "glow" animation 1.
    ASSERT_TRUE(populate(1));
    const zeq::FX& stageless = manager.getAnimation(0)->fx;
    EXPECT_TRUE(stageless.shader.isLoad()) << "a record naming no stage: the default program";
    EXPECT_EQ(nullptr, stageless.shader.pixelStage);
    EXPECT_EQ(4, stageless.blendOperation) << "but the record's blend operation";

    ASSERT_TRUE(populate(0));
    ASSERT_EQ(2u, manager.getTotalAnimation());
    const zeq::FX& fx = manager.getAnimation(1)->fx;
    ASSERT_TRUE(fx.shader.isLoad());
    const unsigned program = fx.shader.idProgram;
    ASSERT_NE(nullptr, fx.fxPS->shader);
    ASSERT_NE(nullptr, fx.fxVS->shader);
    // The effect and its program refer to the same stage objects, so variables looked up through
    // fxPS and fxVS are those of the linked program.
    EXPECT_EQ(fx.fxPS->shader, fx.shader.pixelStage);
    EXPECT_EQ(fx.fxVS->shader, fx.shader.vertexStage);
    EXPECT_EQ("blend.ps", fx.fxPS->shader->fileName);
    EXPECT_EQ("vs-scale.vs", fx.fxVS->shader->fileName) << "the stage keeps the name the asset uses";
    EXPECT_EQ(2, fx.blendOperation) << "the record's, which is the last stage's";
    EXPECT_EQ(zeq::TYPE_ANIMATION_FORWARD_LOOP, fx.fxPS->typeAnim);
    EXPECT_EQ(2, fx.fxPS->timeAnim);
    EXPECT_EQ(zeq::TYPE_ANIMATION_PING_PONG, fx.fxVS->typeAnim);
    EXPECT_EQ(4, fx.fxVS->timeAnim);
    EXPECT_NE(-1, fx.shader.locSample1);

    const zeq::BASE_SHADER& ps = *fx.fxPS->shader;
    ASSERT_EQ(4u, ps.getTotalVar());
    const float zero[4] = {}, one[4] = {1, 1, 1, 1};
    // Starting values are not taken from the asset, nor pulled inside its ends: disableSample1
    // starts at 0 although its minimum is 0.5, and the first component of colorAdd starts at 1
    // although its maximum is 0.9.
    const float red[4] = {1, 0, 0, 0};
    const float junction[4] = {0.2f, 0.2f, 0.2f, 0};
    expectVariable(ps, 0, "disableSample1", pixel.minVars[0].data(), pixel.maxVars[0].data(), zero, 2, program);
    expectVariable(ps, 1, "invertSample", pixel.minVars[1].data(), pixel.maxVars[1].data(), zero, 2, program);
    expectVariable(ps, 2, "colorAdd", pixel.minVars[2].data(), pixel.maxVars[2].data(), red, 2, program);
    // With no entry in the asset both ends stay 0, so the step is 0 and the current value is not
    // derived from the ends.
    expectVariable(ps, 3, "junctionRemove", zero, zero, junction, 0, program);
    const zeq::BASE_SHADER& vs = *fx.fxVS->shader;
    ASSERT_EQ(1u, vs.getTotalVar());
    expectVariable(vs, 0, "scale", vertex.minVars[0].data(), vertex.maxVars[0].data(), one, 4, program);

    ASSERT_NE(nullptr, fx.textureStage2);
    EXPECT_EQ(texture("#FF0000"), fx.textureStage2) << "the colour texture the record names, shared";
    for (const RGBA8& p : readTexture(fx.textureStage2->idTexture, 1, 1)) EXPECT_TRUE(test_support::pixelNear(p, kRed, 0));
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

TEST_F(ANIMATION_MANAGER_TEST, AStageTheLibraryLacksFailsAndLeavesTheAnimationListed) {
    struct CASE {
        const char* pixel;
        const char* vertex;
    };
    // Covers an unknown pixel stage alone, an unknown vertex stage beside a pixel stage that
    // exists, and an unknown vertex stage alone: one missing stage is enough to fail the whole
    // program.
    const CASE cases[] = {{"no such.ps", ""}, {"font.ps", "no such.vs"}, {"", "missing.vs"}};
    ASSET asset(util::TYPE_MESH_SPRITE);
    for (const CASE& c : cases)
        asset.animations.push_back(
            withEffect(asset_writer::animation("broken", 0, 0, 1, 0), stage(c.pixel), stage(c.vertex)));
    addFrames(asset, 1);
    load(asset);
    for (unsigned i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(populate(i));
        // The failed animation keeps its place, so manager indices still match header indices. The
        // assertion also guards the getAnimation(i) dereference below.
        ASSERT_EQ(i + 1, manager.getTotalAnimation());
        EXPECT_STREQ("broken", manager.getNameAnimation(i));
        EXPECT_FALSE(manager.getAnimation(i)->fx.shader.isLoad());
    }
}

TEST_F(ANIMATION_MANAGER_TEST, SecondTexturesAndBlendStatesComeFromTheEffectRecords) {
    ASSET asset(util::TYPE_MESH_SPRITE);
    asset_writer::ANIMATION both = withEffect(asset_writer::animation("both", 0, 0, 1, 0),
                                              stage("font.ps", "#00FF00"), stage("scale.vs", "#0000FF"));
    both.header.blendState = zeq::BLEND_SRC_ALPHA;
    asset_writer::ANIMATION plain = asset_writer::animation("plain", 0, 0, 1, 0);
    // This blend state is set on a header without an effect record, so it shows that the value is
    // ignored there and not merely absent.
    plain.header.blendState = zeq::BLEND_DEST_ALPHA;
    asset_writer::ANIMATION missingVertex = withEffect(asset_writer::animation("missing", 0, 0, 1, 0),
                                                       stage("font.ps", "#00FF00"), stage("scale.vs", "missing.png"));
    missingVertex.header.blendState = 11;
    asset_writer::ANIMATION unlisted = withEffect(asset_writer::animation("unlisted", 0, 0, 1, 0),
                                                  stage("font.ps", "#FF0000"), stage(""));
    asset.animations = {both, plain, missingVertex, unlisted};
    addFrames(asset, 1);
    load(asset);
    // Three animations for four headers: the fourth has none to give to.
    for (int i = 0; i < 3; ++i) manager.addAnimation();

    // Pairs header i with animation i, so the animations must already be in the list; this call
    // adds none.
    manager.populateTextureStage2FromMesh(&mesh);
    EXPECT_EQ(texture("#0000FF"), manager.getAnimation(0)->fx.textureStage2) << "the vertex texture wins";
    EXPECT_EQ(zeq::BLEND_SRC_ALPHA, manager.getAnimation(0)->blendState);
    EXPECT_EQ(nullptr, manager.getAnimation(1)->fx.textureStage2);
    EXPECT_EQ(zeq::BLEND_DISABLE, manager.getAnimation(1)->blendState) << "no effect record: blend state 0";
    EXPECT_EQ(texture("#00FF00"), manager.getAnimation(2)->fx.textureStage2)
        << "a vertex texture that fails to load leaves the pixel one";
    // The header's number is carried over unchanged, and the failed vertex texture does not stop
    // it.
    EXPECT_EQ(11, manager.getAnimation(2)->blendState);
    EXPECT_TRUE(zeq::TEXTURE_MANAGER::getInstance()->existTexture("#FF0000")) << "loaded though no animation takes it";
    // A null mesh has to be tolerated; the call only needs to return.
    manager.populateTextureStage2FromMesh(nullptr);
}

TEST_F(ANIMATION_MANAGER_TEST, AddedAnimationsDrawWithTheDefaultProgramAndBecomeCurrent) {
    // On an empty list the getters return null, the ended query is false and a restart does
    // nothing, so callers need no separate check for emptiness.
    EXPECT_EQ(nullptr, manager.getAnimation());
    EXPECT_EQ(nullptr, manager.getNameAnimation());
    EXPECT_FALSE(manager.isEndedAnimation());
    manager.restartAnimation();

    // The return value is the new animation's index, which also becomes the current index.
    EXPECT_EQ(0u, manager.addAnimation());
    EXPECT_EQ(1u, manager.addAnimation());
    EXPECT_EQ(1u, manager.getIndexAnimation());
    const zeq::ANIMATION& added = *manager.getAnimation();
    EXPECT_EQ(manager.getAnimation(1), &added);
    EXPECT_STREQ("", added.nameAnimation);
    EXPECT_EQ(1.0f, added.interval);
    EXPECT_EQ(zeq::TYPE_ANIMATION_PAUSED, added.typeAnim);
    EXPECT_TRUE(added.forward);
    EXPECT_TRUE(added.fx.shader.isLoad());
    EXPECT_NE(-1, added.fx.shader.locSample0);

    // The default program draws the frame's own texture.
    ASSET asset(util::TYPE_MESH_SPRITE);
    asset.animations.push_back(asset_writer::animation("still", 0, 0, 1, 0));
    addFrames(asset, 1);
    load(asset);
    // The asset names no texture for the subset, so one is set here. The header "still" is never
    // populated: draw() uses the program of the animation added last.
    ASSERT_TRUE(mesh.setTexture(0, 0, "#00FF00", false));
    draw(0);
    EXPECT_TRUE(test_support::regionNear(0, 0, test_support::glSurfaceWidth(), test_support::glSurfaceHeight(),
                                         kGreen, 0));
}

TEST_F(ANIMATION_MANAGER_TEST, IndexOperationsStopAtTheEndOfTheList) {
    for (const char* name : {"a", "b", "c"}) {
        // Added animations start paused, so a play mode is set for the updateAnimation call
        // further down. Adding also makes the animation current, which is why the next line can
        // reach it without an index.
        manager.getAnimation(manager.addAnimation())->typeAnim = zeq::TYPE_ANIMATION_FORWARD;
        std::strcpy(manager.getAnimation()->nameAnimation, name);
    }
    EXPECT_EQ(nullptr, manager.getAnimation(3));
    EXPECT_EQ(nullptr, manager.getNameAnimation(3));
    // Index 3 is one past the end; the refusal leaves the current index at 2, where the last
    // addition put it.
    EXPECT_FALSE(manager.setAnimationByIndex(3));
    EXPECT_EQ(2u, manager.getIndexAnimation());

    zeq::ANIMATION& first = *manager.getAnimation(0);
    // Puts the animation in a finished state, on its last frame with the ended flag set, so that
    // the selection below has both to undo.
    first.finalFrame = 4;
    first.indexFrame = 4;
    first.isEndedAnim = true;
    EXPECT_TRUE(manager.setAnimationByIndex(0));
    EXPECT_EQ(0, first.indexFrame) << "restarted";
    EXPECT_FALSE(manager.isEndedAnimation());
    // At one second a frame, 10 seconds outlast frames 0 to 4, so a single update reaches the end.
    first.updateAnimation(10, nullptr, nullptr, nullptr);
    EXPECT_TRUE(manager.isEndedAnimation());
    manager.restartAnimation();
    EXPECT_FALSE(manager.isEndedAnimation());

    // An index past the end is ignored: neither the list nor the current index changes.
    manager.removeAnimation(3);
    EXPECT_EQ(3u, manager.getTotalAnimation());
    EXPECT_EQ(0u, manager.getIndexAnimation());
    // Removing "a" leaves "b" and "c" at indices 0 and 1, and the current index moves from 0 to 1.
    manager.removeAnimation(0);
    ASSERT_EQ(2u, manager.getTotalAnimation());
    EXPECT_EQ(1u, manager.getIndexAnimation()) << "the last animation becomes current";
    EXPECT_STREQ("c", manager.getNameAnimation());
    EXPECT_STREQ("b", manager.getNameAnimation(0));
    // Removing from the back empties the list, and the index falls back to 0 instead of going
    // below it.
    manager.removeAnimation(1);
    manager.removeAnimation(0);
    EXPECT_EQ(0u, manager.getIndexAnimation());
    EXPECT_EQ(nullptr, manager.getAnimation());

    manager.addAnimation();
    manager.addAnimation();
    // The index stays at 1 while the list is empty, so getAnimation() and isEndedAnimation() must
    // compare it with the list's size before using it.
    manager.releaseAnimation();
    EXPECT_EQ(0u, manager.getTotalAnimation());
    EXPECT_EQ(1u, manager.getIndexAnimation()) << "releasing keeps the index";
    EXPECT_EQ(nullptr, manager.getAnimation());
    EXPECT_FALSE(manager.isEndedAnimation());
}

TEST_F(ANIMATION_MANAGER_TEST, SetTextureChangesTheAnimationsFramesOrItsSecondTexture) {
    ASSET asset(util::TYPE_MESH_SPRITE);
    asset.animations.push_back(asset_writer::animation("walk", 1, 2, 1, 0));
    addFrames(asset, 3);
    load(asset);
    // The mesh and the colour are both usable here, so the refusal comes from the empty list
    // alone.
    EXPECT_FALSE(manager.setTexture(&mesh, "#FF0000", 0, false)) << "no current animation";
    ASSERT_TRUE(populate(0));
    EXPECT_FALSE(manager.setTexture(&mesh, "no-such-file.png", 0, false));

    ASSERT_TRUE(manager.setTexture(&mesh, "#FF0000", 0, false));
    zeq::TEXTURE* red = texture("#FF0000");
    EXPECT_EQ(nullptr, mesh.getTexture(0, 0)) << "frame 0 is not the animation's";
    // The mesh's texture pointer and the GL buffer's texture id are separate records, so both are
    // checked; 0 is GL's name for no texture.
    EXPECT_EQ(0u, mesh.getBuffer(0)->bufferGL->idTexture0[0]);
    for (unsigned f = 1; f <= 2; ++f)
        for (unsigned s = 0; s < mesh.getTotalSubset(f); ++s) {
            EXPECT_EQ(red, mesh.getTexture(f, s)) << f << "/" << s;
            EXPECT_EQ(red->idTexture, mesh.getBuffer(f)->bufferGL->idTexture0[s]) << f << "/" << s;
        }
    // Frame 1 needs both of its triangles to fill the viewport, so a subset left without the new
    // texture would show as a half that is not red.
    draw(1);
    EXPECT_TRUE(test_support::regionNear(0, 0, test_support::glSurfaceWidth(), test_support::glSurfaceHeight(),
                                         kRed, 0)) << "both subsets of frame 1 draw the new texture";

    EXPECT_FALSE(manager.setTexture(nullptr, "#0000FF", 0, false)) << "stage 0 needs the mesh";
    // Stage 1 belongs to the animation and not to the frames, so a null mesh is accepted.
    EXPECT_TRUE(manager.setTexture(nullptr, "#0000FF", 1, false));
    EXPECT_EQ(texture("#0000FF"), manager.getAnimation()->fx.textureStage2);
    EXPECT_EQ(red, mesh.getTexture(1, 0)) << "another stage leaves the frames";
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

// The frame range comes from the file: frames the mesh lacks and subsets
// the GL buffer keeps no texture entry for are skipped.
TEST_F(ANIMATION_MANAGER_TEST, SetTextureSkipsFramesAndSubsetsTheMeshLacks) {
    ASSET asset(util::TYPE_MESH_SPRITE);
    // The mesh has frames 0 to 2. The range -2 to 40 overlaps them on both sides, while 3 to 7
    // starts just past the last one.
    asset.animations.push_back(asset_writer::animation("wide", -2, 40, 1, 0));
    asset.animations.push_back(asset_writer::animation("outside", 3, 7, 1, 0));
    addFrames(asset, 3);
    load(asset);
    // Populating accepts a range the mesh cannot satisfy, so the limits have to be applied when
    // the frames are used.
    ASSERT_TRUE(populate(0));
    ASSERT_TRUE(populate(1));
    // Frame 1 has two subsets; cutting the list to one id leaves subset 1 with no entry to write.
    mesh.getBuffer(1)->bufferGL->idTexture0.resize(1);

    ASSERT_TRUE(manager.setAnimationByIndex(0));
    ASSERT_TRUE(manager.setTexture(&mesh, "#0000FF", 0, false));
    zeq::TEXTURE* blue = texture("#0000FF");
    for (unsigned f = 0; f < 3; ++f) {
        EXPECT_EQ(blue, mesh.getTexture(f, 0)) << f;
        EXPECT_EQ(blue->idTexture, mesh.getBuffer(f)->bufferGL->idTexture0[0]) << f;
    }
    // The subset still gets its texture in the mesh; only the GL write is skipped, and the next
    // check shows that the id list is not grown to fit.
    EXPECT_EQ(blue, mesh.getTexture(1, 1));
    EXPECT_EQ(1u, mesh.getBuffer(1)->bufferGL->idTexture0.size());

    ASSERT_TRUE(manager.setAnimationByIndex(1));
    // The colour itself loads, but success requires at least one frame to change, and the frames
    // keep their earlier blue.
    EXPECT_FALSE(manager.setTexture(&mesh, "#00FF00", 0, false)) << "not one of its frames is in the mesh";
    for (unsigned f = 0; f < 3; ++f) EXPECT_EQ(blue, mesh.getTexture(f, 0)) << f;
}

}  // namespace
