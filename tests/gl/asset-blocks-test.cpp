// The behaviour blocks of an asset read back through MESH_ZEQ::load: every
// field of the animation headers and their shader effects, the font letter
// table and the particle stages; and damaged blocks, each failing with its
// record's message without a large allocation.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "gl/asset-load-fixture.h"

namespace {

using asset_writer::ASSET;

// Builds small assets in memory, writes them to disk through the inherited fixture, loads them
// with the engine and compares what the mesh holds with the values that went in. The builders
// stack: triangleAsset() gives a loadable base, and effectAsset(), sansFont() and distinctStage()
// supply the blocks placed on it. Round-trip tests load into the mesh their fixture holds, while
// the parameterized suite hands each damaged variant to expectLoadFails(). Its cut offsets are
// computed from the strings and array sizes in effectAsset() and sansFont(), so a change to those
// builders has to be carried into failureCases().
constexpr unsigned kTriangleVertices = 3;

// The smallest sprite that loads: one frame of one untextured triangle.
ASSET triangleAsset(util::TYPE_MESH kind = util::TYPE_MESH_SPRITE) {
    // The kind is only a label on the asset: the frame stays the same, and a font or particle test
    // adds its own detail block afterwards.
    ASSET asset(kind);
    asset.animations.push_back(asset_writer::animation("still", 0, 0, 0, 0));
    asset_writer::FRAME frame;
    frame.stride = util::kStride2d;
    // The subset starts at vertex 0 and spans three vertices, so positions and uv below each need
    // 3 * 2 = 6 floats at the two-dimensional stride.
    frame.subsets.push_back(asset_writer::vertexSubset(util::kTextureNone, 0, kTriangleVertices));
    frame.positions = {0, 0, 1, 0, 1, 1};
    frame.uv = {0, 0, 1, 0, 1, 1};
    asset.frames.push_back(frame);
    return asset;
}

// Only the name and the blend operation are set. Whatever else a stage can carry keeps its
// default, which is why the vertex stage of effectAsset() is expected back without a second
// texture or variables.
asset_writer::SHADER_STAGE stage(const char* shader, std::int32_t blendOperation) {
    asset_writer::SHADER_STAGE s;
    s.shaderName = shader;
    s.blendOperation = blendOperation;
    return s;
}

// The stages are taken by value and copied into the optional effect, so a caller can go on using
// its own. An animation built without this helper has no effect.
asset_writer::ANIMATION withEffect(const char* name, asset_writer::SHADER_STAGE pixel,
                                   asset_writer::SHADER_STAGE vertex) {
    asset_writer::ANIMATION a = asset_writer::animation(name, 0, 0, 0, 0);
    a.effect = asset_writer::EFFECT{pixel, vertex};
    return a;
}

// First animation: both stages carry data; the pixel stage every optional part.
ASSET effectAsset() {
    ASSET asset = triangleAsset();
    // Blend operation 5 here and 7 on the vertex stage differ on purpose: the loaded effect keeps
    // a single value, and the number tells which stage it came from.
    asset_writer::SHADER_STAGE pixel = stage("font.ps", 5);
    pixel.textureStage2 = "stage2.png";
    pixel.typeAnimation = 3;
    pixel.timeAnimation = 0.75f;
    // Two type bytes call for two entries in minVars and two in maxVars. In the file that makes 2
    // + 32 + 32 bytes, the layout the CutTypeVars and CutMaxVars cases count on.
    pixel.typeVars = {2, 9};
    pixel.minVars = {{0.1f, 0.2f, 0.3f, 0.4f}, {-1, -2, -3, -4}};
    pixel.maxVars = {{1.1f, 1.2f, 1.3f, 1.4f}, {5, 6, 7, 8}};
    asset_writer::ANIMATION first = withEffect("glow", pixel, stage("basic.vs", 7));
    // Frames 2 to 9 do not exist in this one-frame asset. The load is still expected to succeed
    // and to return both numbers as written.
    first.header.initialFrame = 2;
    first.header.finalFrame = 9;
    first.header.timeBetweenFrame = 0.125f;
    first.header.typeAnimation = 4;
    first.header.blendState = 11;
    asset.animations = {first};
    return asset;
}

// The loaded variables lie in one flat float array: float k of variable v sits at v * 4 + k, so
// float 2 of variable 1 is stored[6], which is -3 for the minima of effectAsset(). The loop length
// comes from the expected list, so callers check totalVars before calling. Exact comparison works
// because the floats are stored and read back without arithmetic.
void expectValues(const float* stored, const std::vector<asset_writer::SHADER_VALUE>& expected) {
    for (std::size_t v = 0; v < expected.size(); ++v)
        for (std::size_t k = 0; k < util::kFloatsPerShaderVar; ++k)
            EXPECT_EQ(stored[v * util::kFloatsPerShaderVar + k], expected[v][k]) << "variable " << v << " float " << k;
}

class ASSET_BLOCKS_TEST : public MESH_ZEQ_TEST {
protected:
    // GoogleTest constructs a new fixture object for each test, so every test starts with a mesh
    // that has loaded nothing.
    zeq::MESH_ZEQ mesh;
    // ASSERT_TRUE leaves the enclosing function with a bare return, so this helper has to return
    // void.
    void load(const ASSET& asset) {
        write(asset);
        ASSERT_TRUE(mesh.load(path.c_str()));
    }
};

TEST_F(ASSET_BLOCKS_TEST, AnimationWithBothEffectStagesRoundTrips) {
    const ASSET asset = effectAsset();
    load(asset);
    // Fatal assertions come before each index or dereference in this test, so a missing record
    // ends it with a message instead of a crash.
    ASSERT_EQ(mesh.infoAnimation.lsHeaderAnim.size(), 1u);
    const util::INFO_ANIMATION::INFO_HEADER_ANIM& anim = *mesh.infoAnimation.lsHeaderAnim[0];
    const util::HEADER_ANIMATION& header = anim.headerAnimation;
    EXPECT_STREQ(header.nameAnimation, "glow");
    EXPECT_EQ(header.initialFrame, 2);
    EXPECT_EQ(header.finalFrame, 9);
    EXPECT_EQ(header.timeBetweenFrame, 0.125f);
    EXPECT_EQ(header.typeAnimation, 4);
    // No builder here sets this flag. It is expected to come back set because the animation was
    // given an effect.
    EXPECT_EQ(header.hasShaderEffect, util::kHasShaderEffect);
    EXPECT_EQ(header.blendState, 11);
    ASSERT_NE(anim.infoFx, nullptr);
    EXPECT_EQ(anim.infoFx->blendOperation, 7);  // the vertex stage's, read last

    // This refers into the local asset, which must stay alive and unchanged until the comparisons
    // below are done.
    const asset_writer::SHADER_STAGE& written = asset.animations[0].effect->pixel;
    const util::INFO_SHADER_DATA* pixel = anim.infoFx->shaderPixel.get();
    ASSERT_NE(pixel, nullptr);
    EXPECT_STREQ(pixel->fileNameShader.get(), "font.ps");
    ASSERT_NE(pixel->fileNameTextureStage2, nullptr);
    EXPECT_STREQ(pixel->fileNameTextureStage2.get(), "stage2.png");
    EXPECT_EQ(pixel->typeAnimation, 3);
    EXPECT_EQ(pixel->timeAnimation, 0.75f);
    ASSERT_EQ(pixel->totalVars, 2u);
    EXPECT_EQ(pixel->typeVars[0], 2);
    EXPECT_EQ(pixel->typeVars[1], 9);
    expectValues(pixel->minVars.get(), written.minVars);
    expectValues(pixel->maxVars.get(), written.maxVars);

    const util::INFO_SHADER_DATA* vertex = anim.infoFx->shaderVertex.get();
    ASSERT_NE(vertex, nullptr);
    EXPECT_STREQ(vertex->fileNameShader.get(), "basic.vs");
    // An optional part that was not written comes back as a null pointer, not as an empty string
    // or a zero-length array.
    EXPECT_EQ(vertex->fileNameTextureStage2, nullptr);
    EXPECT_EQ(vertex->totalVars, 0u);
    EXPECT_EQ(vertex->typeVars, nullptr);
    EXPECT_EQ(vertex->minVars, nullptr);
    // The frame after the effect block was found where it should be.
    EXPECT_EQ(mesh.getTotalFrame(), 1u);
    // Release has to drop the animation headers too, and the effects they own go with them. The
    // references and pointers taken above are not to be used after this call.
    mesh.release();
    EXPECT_TRUE(mesh.infoAnimation.lsHeaderAnim.empty());
}

// Which stages name a shader decides the effect's blend operation: the last
// stage with a shader gives it as stored (0 included); without one, the
// pixel stage's, with 0 meaning 1.
TEST_F(ASSET_BLOCKS_TEST, EffectBlendOperationAndAbsentStages) {
    struct CASE {
        const char* pixelShader;
        std::int32_t pixelBlend;
        const char* vertexShader;
        std::int32_t vertexBlend;
        std::int32_t expected;
    };
    // Row by row: no shader and pixel 0 gives 1; a pixel shader gives its own 0 and the vertex 9
    // is ignored; a vertex shader alone gives 6; no shader and pixel 4 gives 4; with both, the
    // vertex stage comes last and its 0 stands.
    const CASE cases[] = {
        {"", 0, "", 9, 1}, {"font.ps", 0, "", 9, 0},         {"", 4, "basic.vs", 6, 6},
        {"", 4, "", 6, 4}, {"font.ps", 3, "basic.vs", 0, 0},
    };
    ASSET asset = triangleAsset();
    // Dropping the "still" animation makes animation i belong to cases[i], which the checking loop
    // relies on.
    asset.animations.clear();
    for (const CASE& c : cases)
        asset.animations.push_back(
            withEffect("fx", stage(c.pixelShader, c.pixelBlend), stage(c.vertexShader, c.vertexBlend)));
    // No effect block follows a header whose flag is not 1, so the next header is
    // read at once.
    asset_writer::ANIMATION flagTwo = asset_writer::animation("plain", 0, 0, 0, 0);
    // The header claims a flag value of 2 while no effect is attached. A loader that took any
    // nonzero flag for an effect would read the following bytes as shader stages.
    flagTwo.header.hasShaderEffect = 2;
    asset.animations.push_back(flagTwo);
    load(asset);
    // Five cases and the "plain" animation make six headers.
    ASSERT_EQ(mesh.infoAnimation.lsHeaderAnim.size(), std::size(cases) + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const util::INFO_FX* fx = mesh.infoAnimation.lsHeaderAnim[i]->infoFx.get();
        // The effect record exists even in the rows where neither stage names a shader; only the
        // stage pointers are null there.
        ASSERT_NE(fx, nullptr);
        EXPECT_EQ(fx->blendOperation, cases[i].expected);
        // The first character of a name is zero only when the name is empty, so this expects a
        // stage object exactly where a shader was named.
        EXPECT_EQ(fx->shaderPixel != nullptr, *cases[i].pixelShader != 0);
        EXPECT_EQ(fx->shaderVertex != nullptr, *cases[i].vertexShader != 0);
    }
    EXPECT_STREQ(mesh.infoAnimation.lsHeaderAnim.back()->headerAnimation.nameAnimation, "plain");
    EXPECT_EQ(mesh.infoAnimation.lsHeaderAnim.back()->infoFx, nullptr);
}

// Letters are given as code, frame index, width and height. The highest frame index is 3 with four
// letters in the list, and failureCases() shortens the list to move an index out of range.
asset_writer::FONT sansFont() {
    asset_writer::FONT font;
    font.name = "sans";
    font.spaceXCharacter = -2;
    font.spaceYCharacter = 3;
    font.heightLetter = 16;
    // The second 'A' replaces the first; code 255 has no slot.
    font.letters = {{'A', 0, 10, 16}, {'B', 1, 11, 17}, {'A', 2, 12, 18}, {255, 3, 13, 19}};
    return font;
}

TEST_F(ASSET_BLOCKS_TEST, FontLetterTableRoundTrips) {
    ASSET asset = triangleAsset(util::TYPE_MESH_FONT);
    asset.details.push_back(sansFont());
    load(asset);
    const zeq::INFO_BOUND_FONT* font = mesh.getInfoFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(mesh.getInfoParticle(), nullptr);
    EXPECT_EQ(font->fontName, "sans");
    EXPECT_EQ(font->spaceXCharacter, -2);
    EXPECT_EQ(font->spaceYCharacter, 3);
    EXPECT_EQ(font->heightLetter, 16);
    // The table is indexed by character code. Frame 2, width 12 and height 18 belong to the second
    // 'A'; the first one would have given 0, 10 and 16.
    const util::DETAIL_LETTER* a = font->letter['A'].detail.get();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->letter, 'A');
    EXPECT_EQ(a->indexFrame, 2);
    EXPECT_EQ(a->widthLetter, 12);
    EXPECT_EQ(a->heightLetter, 18);
    const util::DETAIL_LETTER* b = font->letter['B'].detail.get();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->indexFrame, 1);
    EXPECT_EQ(b->widthLetter, 11);
    EXPECT_EQ(b->heightLetter, 17);
    // Counting every slot catches strays that the two lookups above would miss: four letters
    // written, less one duplicate and the one without a slot, leave two.
    unsigned present = 0;
    for (const zeq::LETTER& slot : font->letter) present += slot.detail != nullptr;
    EXPECT_EQ(present, 2u);
    mesh.release();
    EXPECT_EQ(mesh.getInfoFont(), nullptr);
}

// The values derive from base so that stages differ: base 3 gives 300 particles and a stage time
// of 3.5, base 7 gives 700 and 7.5. The base must not be negative, because it is converted to an
// unsigned count.
util::STAGE_PARTICLE distinctStage(float base) {
    util::STAGE_PARTICLE s;
    s.minOffsetPosition = zeq::VEC3(base, base + 1, base + 2);
    s.maxColor = zeq::VEC3(base / 10, 0, 1);
    s.maxSpeed = base * 2;
    s.stageTime = base + 0.5f;
    s.totalParticle = static_cast<std::uint32_t>(base) * 100;
    s.growing = 1;
    s.revive = 0;
    s.operatorShader = '+';
    s.invertAlpha = 1;
    return s;
}

TEST_F(ASSET_BLOCKS_TEST, ParticleStagesRoundTripByteForByte) {
    ASSET asset = triangleAsset(util::TYPE_MESH_PARTICLE);
    const asset_writer::PARTICLES stages = {distinctStage(3), distinctStage(7)};
    asset.details.push_back(sansFont());  // a later block replaces the earlier kind-specific record
    asset.details.push_back(stages);
    load(asset);
    EXPECT_EQ(mesh.getInfoFont(), nullptr);
    const zeq::PARTICLE_STAGES* loaded = mesh.getInfoParticle();
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->size(), stages.size());
    // Comparing whole structures also covers the fields distinctStage() leaves at their defaults,
    // so a new field is checked without touching this test.
    for (std::size_t i = 0; i < stages.size(); ++i)
        EXPECT_EQ(std::memcmp((*loaded)[i].get(), &stages[i], sizeof(util::STAGE_PARTICLE)), 0) << i;
}

TEST_F(ASSET_BLOCKS_TEST, BlockOfAnotherKindIsNotTheAssetsRecord) {
    ASSET asset = triangleAsset(util::TYPE_MESH_SPRITE);
    asset.details.push_back(sansFont());
    // The load has to succeed: a font block in a sprite is read without error, but the font
    // accessor still answers null.
    load(asset);
    EXPECT_EQ(mesh.getInfoFont(), nullptr);
}

TEST_F(ASSET_BLOCKS_TEST, EmptyParticleBlockGivesAnEmptyList) {
    ASSET asset = triangleAsset(util::TYPE_MESH_PARTICLE);
    asset.details.push_back(asset_writer::PARTICLES{});
    load(asset);
    // A block with zero stages is told apart from no block at all: the list exists and is empty.
    ASSERT_NE(mesh.getInfoParticle(), nullptr);
    EXPECT_TRUE(mesh.getInfoParticle()->empty());
}

// ------------------------------------------------------------- failures

class ASSET_BLOCKS_FAILURE_TEST : public MESH_ZEQ_TEST, public ::testing::WithParamInterface<FAILURE_CASE> {};

// Runs once for each entry of failureCases(). The helper builds the asset, applies the edit,
// writes it with the overrides and the cut, and then checks the result, the log and the largest
// allocation.
TEST_P(ASSET_BLOCKS_FAILURE_TEST, FailsWithTheMessageOfTheBlockAndNoLargeAllocation) { expectLoadFails(GetParam()); }

// Each row gives the test name, builder, edit, field overrides, cut field, bytes past that field,
// compression and expected messages. An override changes a stored number while the data behind it
// stays the same, so a huge length points past the end of the stream. Every message here contains
// the file name placeholder.
std::vector<FAILURE_CASE> failureCases() {
    // The builder itself is stored, not its result, so each case starts from a new asset when it
    // runs.
    const auto effect = effectAsset;
    // The asset stays a sprite. Its font block is parsed all the same, so the font messages can be
    // tested without a font asset.
    const auto withFont = [] {
        ASSET asset = triangleAsset();
        asset.details.push_back(sansFont());
        return asset;
    };
    const auto withParticles = [] {
        ASSET asset = triangleAsset();
        asset.details.push_back(asset_writer::PARTICLES{util::STAGE_PARTICLE()});
        return asset;
    };
    // Offsets from the pixel stage header: its data starts after it, the
    // texture name after "font.ps" and its zero, the variables after "stage2.png"
    // and its zero.
    const std::string pixel = "animation[0].pixel.lenNameShader";
    // Counting from the header size H, the texture name starts at H + 8 and the variables at H +
    // 19, since sizeof a string literal includes its zero.
    const std::size_t name = sizeof(util::HEADER_INFO_SHADER_STEP);
    const std::size_t texture = name + sizeof("font.ps");
    const std::size_t vars = texture + sizeof("stage2.png");
    // A cut lands inside the record it names: vars + 1 keeps one of the two type bytes, and vars +
    // 2 + 32 + 4 keeps the types, all minima and the first float of the maxima. CutParticle keeps
    // the four-byte count and 50 bytes of the stage.
    return {
        {"CutPixelStep", effect, {}, {}, pixel, 2, true, {"failed to read header step [{}]"}},
        {"CutVertexStep",
         effect,
         {},
         {},
         "animation[0].vertex.lenNameShader",
         2,
         true,
         {"failed to read header step [{}]"}},
        {"CutShaderName", effect, {}, {}, pixel, name + 2, true, {"failed to read shader's name [{}]"}},
        {"CutTextureName", effect, {}, {}, pixel, texture + 2, true, {"failed to read name's texture [{}]"}},
        {"CutTypeVars", effect, {}, {}, pixel, vars + 1, true, {"failed to read data shader [{}]"}},
        {"CutMaxVars", effect, {}, {}, pixel, vars + 2 + 32 + 4, true, {"failed to read data shader [{}]"}},
        {"NegativeShaderName",
         effect,
         {},
         {{"animation[0].pixel.lenNameShader", -1}},
         "",
         0,
         true,
         {"failed to read shader's name [{}]"}},
        {"HugeTextureName",
         effect,
         {},
         {{"animation[0].pixel.lenTextureStage2", 0x7FFF}},
         "",
         0,
         true,
         {"failed to read name's texture [{}]"}},
        {"NegativeTextureName",
         effect,
         {},
         {{"animation[0].pixel.lenTextureStage2", -2}},
         "",
         0,
         true,
         {"failed to read name's texture [{}]"}},
        {"HugeVars",
         effect,
         {},
         {{"animation[0].pixel.lenDataVars", 0x7FFC}},
         "",
         0,
         true,
         {"failed to read data shader [{}]"}},
        {"NegativeVars",
         effect,
         {},
         {{"animation[0].pixel.lenDataVars", -4}},
         "",
         0,
         true,
         {"failed to read data shader [{}]"}},
        {"VertexHugeShaderName",
         effect,
         {},
         {{"animation[0].vertex.lenNameShader", 0x7FFF}},
         "",
         0,
         true,
         {"failed to read shader's name [{}]"}},
        {"CutFontHeader", withFont, {}, {}, "font.lenName", 4, true, {"failed to load DETAIL_HEADER_FONT [{}]"}},
        {"CutFontName",
         withFont,
         {},
         {},
         "font.lenName",
         sizeof(util::DETAIL_HEADER_FONT) + 2,
         true,
         {"failed to load font's name [{}]"}},
        {"CutLetter",
         withFont,
         {},
         {},
         "font.lenName",
         sizeof(util::DETAIL_HEADER_FONT) + sizeof("sans") + 3,
         true,
         {"failed to load DETAIL_LETTER [{}]"}},
        {"LetterFrameOutOfBound",
         withFont,
         [](ASSET& a) {
             // std::get throws if the first detail is not a font, so this edit fits only assets
             // made by withFont.
             std::vector<util::DETAIL_LETTER>& letters = std::get<asset_writer::FONT>(a.details[0]).letters;
             // Dropping the fourth letter leaves three, so index 3 is the first one out of range.
             // The bound is not the asset's single frame, because sansFont() loads with indices up
             // to 3 while it has four letters.
             letters.resize(3);
             letters[2].indexFrame = 3;
         },
         {},
         "",
         0,
         true,
         {"failed to load DETAIL_LETTER!! frame out of bound [{}]"}},
        {"HugeParticleCount",
         withParticles,
         {},
         {{"detail[0].totalInfo", 0x7FFFFFFF}},
         "",
         0,
         true,
         {"failed to read stage particle [{}]"}},
        {"NegativeParticleCount",
         withParticles,
         {},
         {{"detail[0].totalInfo", -1}},
         "",
         0,
         true,
         {"failed to read stage particle [{}]"}},
        {"CutParticle",
         withParticles,
         {},
         {},
         "detail[0].totalInfo",
         4 + 50,
         true,
         {"failed to read stage particle [{}]"}},
    };
}

INSTANTIATE_TEST_SUITE_P(Corrupt, ASSET_BLOCKS_FAILURE_TEST, ::testing::ValuesIn(failureCases()),
                         [](const ::testing::TestParamInfo<FAILURE_CASE>& info) {
                             // This becomes the last part of the test's name, so each case name
                             // must be unique and hold only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

}  // namespace
