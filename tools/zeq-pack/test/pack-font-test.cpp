// Fonts packed by the real zeq-pack from DejaVuSans, loaded through the mesh
// manager on the GL fixture, beside the engine's own font asset of the same
// file and height (MESH_MANAGER::loadTrueTypeFont): the same letter record,
// the same frames vertex for vertex, the same atlas texel for texel, with
// the atlas embedded or in a PNG beside the asset; --chars keeps just its
// letters, their frames renumbered in character order.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "asset-writer/asset-reader.h"
#include "core_zeq/asset-font.h"
#include "core_zeq/buffer-gl.h"
#include "core_zeq/mesh-manager.h"
#include "core_zeq/mesh-zeq.h"
#include "core_zeq/texture.h"
#include "gl-readback.h"
#include "pack-fixture.h"
#include "test-fonts.h"

namespace {

using namespace pack_test;

// Must stay equal to the "32" given to zeq-pack as text in the atlas test, because the two fonts
// only match when both are rasterised at one height.
constexpr float kHeight = 32;
// Each letter has a frame of its own, so this is the expected letter count and also the expected
// frame count of a font packed without --chars.
constexpr unsigned kBakedLetters = zeq::TEXTURE::kGlyphCount;

// What a frame's GL buffers hold.
struct STREAMS {
    std::vector<float> positions, normals, uv;
    std::vector<std::uint16_t> indices;
};

// T has to be the element type the buffer was filled with. A failed read is recorded without
// stopping the test, and the caller goes on with whatever was read.
template <typename T>
std::vector<T> readBack(unsigned target, unsigned name) {
    std::vector<T> values;
    std::string error;
    EXPECT_TRUE(zeq_pack::readBuffer(target, name, values, error)) << error;
    return values;
}

// Gives the vertex and index data of one frame. A frame without exactly one index buffer records a
// failure and yields empty streams, so two broken frames that compare equal still fail the test.
STREAMS streamsOf(const zeq::MESH_ZEQ& mesh, unsigned frame) {
    const zeq::BUFFER_MESH* buffer = mesh.getBuffer(frame);
    if (buffer == nullptr || !buffer->bufferGL || buffer->bufferGL->vboIndex.size() != 1) {
        ADD_FAILURE() << "frame " << frame << " is not one indexed subset";
        return {};
    }
    const zeq::BUFFER_GL& gl = *buffer->bufferGL;
    // The shared buffers are taken in the order positions, normals, texture coordinates, which is
    // also the member order of STREAMS that this list initialises.
    return {readBack<float>(GL_ARRAY_BUFFER, gl.vboShared[0]), readBack<float>(GL_ARRAY_BUFFER, gl.vboShared[1]),
            readBack<float>(GL_ARRAY_BUFFER, gl.vboShared[2]),
            readBack<std::uint16_t>(GL_ELEMENT_ARRAY_BUFFER, gl.vboIndex[0])};
}

// A null texture gives an empty vector and records no failure. Callers must check for null first,
// or two missing textures would compare as equal.
std::vector<std::uint8_t> texelsOf(zeq::TEXTURE* texture) {
    std::vector<std::uint8_t> texels;
    if (texture == nullptr) return texels;
    std::string error;
    EXPECT_TRUE(zeq_pack::readTextureRgba(texture->idTexture, texture->getWidth(), texture->getHeight(), texels, error))
        << error;
    return texels;
}

struct ATLAS_MODE {
    const char* name;
    std::vector<std::string> arguments;
};

// googletest finds this by its name and prints the mode's name in messages instead of the raw
// bytes of the struct.
void PrintTo(const ATLAS_MODE& mode, std::ostream* out) { *out << mode.name; }

// The name becomes part of the packed file's name and of the test's name, so it may hold only
// characters googletest accepts there. Without --embed the packer writes the atlas as a PNG beside
// the asset.
const ATLAS_MODE kAtlasModes[] = {
    {"embedded", {"--embed"}},
    {"pngBeside", {}},
};

class PackFontTest : public PACK_RENDER_TEST {
protected:
    // zeq-pack font of DejaVuSans into `file`, loaded as the engine loads any asset.
    zeq::MESH_ZEQ* packed(const std::string& file, const std::string& height, const std::vector<std::string>& extra) {
        // The height stays text here because it goes on a command line; the extra options follow
        // the fixed ones.
        std::vector<std::string> arguments = {"font", file, kDejaVuSans, "--height", height};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        pack(arguments);
        return zeq::MESH_MANAGER::getInstance()->load(dir.file(file).c_str());
    }

    // The reference to compare with. Its height must be the number the packed font was given as
    // text.
    static zeq::MESH_ZEQ* engineFont(float height) {
        return zeq::MESH_MANAGER::getInstance()->loadTrueTypeFont(kDejaVuSans, height, 0, 0, false);
    }

    // Letter `code` of both fonts: its sizes, and the frame each draws it
    // with, vertex for vertex.
    static void expectSameLetter(const zeq::MESH_ZEQ& packedFont, const zeq::MESH_ZEQ& engine, unsigned code) {
        // Names the letter in every failure below, which would otherwise look alike for each turn
        // of the caller's loop.
        SCOPED_TRACE("letter " + std::to_string(code));
        const util::DETAIL_LETTER* mine = packedFont.getInfoFont()->letter[code].detail.get();
        const util::DETAIL_LETTER* theirs = engine.getInfoFont()->letter[code].detail.get();
        // A fatal failure only leaves this function, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE before they use the letter themselves.
        ASSERT_NE(mine, nullptr);
        ASSERT_NE(theirs, nullptr);
        EXPECT_EQ(mine->letter, code);
        EXPECT_EQ(mine->widthLetter, theirs->widthLetter);
        EXPECT_EQ(mine->heightLetter, theirs->heightLetter);
        // Each font is asked for its own frame number, because the numbers may differ: with
        // --chars "65-90,97" the packed 'a' is frame 26, whatever its frame in the engine's font.
        const STREAMS a = streamsOf(packedFont, mine->indexFrame);
        const STREAMS b = streamsOf(engine, theirs->indexFrame);
        // Exact equality with no tolerance: the floats have to come through the file unchanged.
        EXPECT_EQ(a.positions, b.positions);
        EXPECT_EQ(a.normals, b.normals);
        EXPECT_EQ(a.uv, b.uv);
        EXPECT_EQ(a.indices, b.indices);
    }
};

class PackFontAtlasTest : public PackFontTest, public ::testing::WithParamInterface<ATLAS_MODE> {};

TEST_P(PackFontAtlasTest, EveryLetterFrameAndTexelAsTheEnginesOwnFont) {
    zeq::MESH_ZEQ* mine = packed(std::string("sans-") + GetParam().name + ".fnt", "32", GetParam().arguments);
    zeq::MESH_ZEQ* engine = engineFont(kHeight);
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(mine->getTypeMesh(), util::TYPE_MESH_FONT);
    EXPECT_EQ(mine->getTotalFrame(), kBakedLetters);
    EXPECT_EQ(mine->getTotalFrame(), engine->getTotalFrame());

    const zeq::INFO_BOUND_FONT& font = *mine->getInfoFont();
    EXPECT_EQ(font.fontName, "DejaVuSans.ttf");
    EXPECT_EQ(font.fontName, engine->getInfoFont()->fontName);
    EXPECT_EQ(font.heightLetter, kHeight);
    EXPECT_EQ(font.spaceXCharacter, 0);
    EXPECT_EQ(font.spaceYCharacter, 0);
    // Walks every slot, not just the baked letters, so a letter the packed font has and the
    // engine's font lacks fails too.
    for (unsigned code = 0; code < util::kFontLetterSlots; ++code) {
        const util::DETAIL_LETTER* theirs = engine->getInfoFont()->letter[code].detail.get();
        if (theirs == nullptr) {
            EXPECT_EQ(font.letter[code].detail, nullptr) << "letter " << code;
            continue;
        }
        // Stops at the first letter that is missing, since the line after it dereferences the
        // packed letter's detail.
        ASSERT_NO_FATAL_FAILURE(expectSameLetter(*mine, *engine, code));
        // Checked here and not in expectSameLetter, because only a font with all its letters keeps
        // the engine's frame numbers.
        EXPECT_EQ(font.letter[code].detail->indexFrame, theirs->indexFrame) << "letter " << code;
    }

    zeq::TEXTURE* atlas = mine->getTexture(0, 0);
    ASSERT_NE(atlas, nullptr);
    ASSERT_NE(engine->getTexture(0, 0), nullptr);
    // Were both fonts to share one texture object, the texel comparison below would compare the
    // atlas with itself and prove nothing.
    EXPECT_NE(atlas, engine->getTexture(0, 0)) << "the packed font brings its own atlas";
    EXPECT_EQ(atlas->getWidth(), engine->getTexture(0, 0)->getWidth());
    EXPECT_EQ(atlas->getHeight(), engine->getTexture(0, 0)->getHeight());
    EXPECT_TRUE(atlas->useAlpha);
    // Compared inside EXPECT_TRUE so that a mismatch prints this short message and not the
    // contents of both atlases.
    EXPECT_TRUE(texelsOf(atlas) == texelsOf(engine->getTexture(0, 0))) << "the atlases differ";
    for (unsigned frame = 0; frame < mine->getTotalFrame(); ++frame)
        ASSERT_EQ(mine->getTexture(frame, 0), atlas) << "frame " << frame << " draws from one atlas";

    // The font's animation: the one text drawables colour the letters with.
    ASSERT_EQ(mine->infoAnimation.lsHeaderAnim.size(), engine->infoAnimation.lsHeaderAnim.size());
    const auto& myAnimation = *mine->infoAnimation.lsHeaderAnim.front();
    const auto& theirAnimation = *engine->infoAnimation.lsHeaderAnim.front();
    EXPECT_STREQ(myAnimation.headerAnimation.nameAnimation, theirAnimation.headerAnimation.nameAnimation);
    EXPECT_EQ(myAnimation.headerAnimation.typeAnimation, theirAnimation.headerAnimation.typeAnimation);
    // The pixel shader is reached through two pointers, both checked before the file names are
    // read through them.
    ASSERT_TRUE(myAnimation.infoFx && myAnimation.infoFx->shaderPixel);
    ASSERT_TRUE(theirAnimation.infoFx && theirAnimation.infoFx->shaderPixel);
    EXPECT_STREQ(myAnimation.infoFx->shaderPixel->fileNameShader.get(),
                 theirAnimation.infoFx->shaderPixel->fileNameShader.get());
    EXPECT_EQ(myAnimation.infoFx->blendOperation, theirAnimation.infoFx->blendOperation);
    EXPECT_EQ(myAnimation.infoFx->shaderVertex, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Atlas, PackFontAtlasTest, ::testing::ValuesIn(kAtlasModes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PackFontTest, CharsKeepOnlyTheirLettersInCharacterOrder) {
    const std::string height = "20";
    // 26 codes from 65 to 90 and the single code 97 make the 27 frames expected below.
    zeq::MESH_ZEQ* mine = packed("upper.fnt", height, {"--chars", "65-90,97", "--embed"});
    // Converted from the same string the packer got, so the two heights cannot drift apart.
    zeq::MESH_ZEQ* engine = engineFont(std::stof(height));
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(mine->getTotalFrame(), 27u);
    const zeq::INFO_BOUND_FONT& font = *mine->getInfoFont();
    // Counts only the letters kept: 'A' gets frame 0, 'Z' frame 25 and 'a' frame 26, with no gap
    // for the codes skipped between them.
    unsigned nextFrame = 0;
    for (unsigned code = 0; code < util::kFontLetterSlots; ++code) {
        const bool kept = (code >= 'A' && code <= 'Z') || code == 'a';
        if (!kept) {
            EXPECT_EQ(font.letter[code].detail, nullptr) << "letter " << code;
            continue;
        }
        ASSERT_NO_FATAL_FAILURE(expectSameLetter(*mine, *engine, code));
        EXPECT_EQ(font.letter[code].detail->indexFrame, nextFrame++) << "letter " << code;
    }
}

// Read from the file, without GL: each frame is its letter's box, centred
// across and as tall as the letter, textured from inside the atlas.
TEST_F(PackFontTest, EachFrameInTheFileIsItsLettersBox) {
    pack({"font", "sans.fnt", kDejaVuSans, "--height", "32", "--embed"});
    asset_writer::ASSET asset(util::TYPE_MESH_UNKNOWN);
    bool more = false;
    std::string error;
    ASSERT_TRUE(asset_writer::readFile(dir.file("sans.fnt"), asset, more, error)) << error;
    ASSERT_EQ(asset.details.size(), 1u);
    // Null when the asset's one detail is of another kind, which the next line turns into a
    // failure.
    const auto* font = std::get_if<asset_writer::FONT>(&asset.details[0]);
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(font->letters.size(), kBakedLetters);
    for (const util::DETAIL_LETTER& letter : font->letters) {
        SCOPED_TRACE("letter " + std::to_string(letter.letter));
        // Checked before the frame is looked up, as an index past the end would read outside the
        // vector.
        ASSERT_LT(letter.indexFrame, asset.frames.size());
        const asset_writer::FRAME& frame = asset.frames[letter.indexFrame];
        // Four vertices of three floats each; the loop below relies on this length.
        ASSERT_EQ(frame.positions.size(), 12u);
        std::vector<float> xs, ys;
        for (std::size_t v = 0; v < 4; ++v) {
            // Positions are packed x, y, z, so vertex v starts at v * 3. The depth is not looked
            // at.
            xs.push_back(frame.positions[v * 3]);
            ys.push_back(frame.positions[v * 3 + 1]);
        }
        const auto [left, right] = std::minmax_element(xs.begin(), xs.end());
        const auto [bottom, top] = std::minmax_element(ys.begin(), ys.end());
        // A letter 20 wide must reach from -10 to 10. Vertically only the extent is checked, not
        // where the box sits.
        EXPECT_FLOAT_EQ(*left, -letter.widthLetter / 2.0f);
        EXPECT_FLOAT_EQ(*right, letter.widthLetter / 2.0f);
        EXPECT_FLOAT_EQ(*top - *bottom, letter.heightLetter);
        for (float t : frame.uv) {
            EXPECT_GE(t, 0.0f);
            EXPECT_LE(t, 1.0f);
        }
    }
    // With the first letter at kFirstGlyph and the codes following one another, a letter's index
    // is its code minus kFirstGlyph, which the next line uses to find 'M'.
    EXPECT_EQ(font->letters[0].letter, zeq::TEXTURE::kFirstGlyph);
    EXPECT_GT(font->letters['M' - zeq::TEXTURE::kFirstGlyph].heightLetter, 20) << "'M' of a 32-pixel font";
}

}  // namespace
