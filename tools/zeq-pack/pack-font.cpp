#include "pack-font.h"

#include <GLES2/gl2.h>
#include <lodepng.h>

#include <filesystem>
#include <memory>

#include "asset-writer/embedded-image.h"
#include "core_zeq/asset-font.h"
#include "core_zeq/buffer-gl.h"
#include "core_zeq/desktop/headless-gl.h"
#include "core_zeq/mesh-manager.h"
#include "core_zeq/mesh-zeq.h"
#include "core_zeq/texture-manager.h"
#include "core_zeq/texture.h"
#include "gl-readback.h"
#include "input-file.h"
#include "letter-range.h"
#include "pack-error.h"
#include "text-values.h"
#include "texture-reference.h"
#include "truetype-check.h"

namespace zeq_pack {

namespace {

// 225 letters of 256 pixels fill an atlas of about 4096 x 4096, the largest
// texture many phones take; taller letters would make a font few can load.
constexpr float kMostLetterHeight = 256;
// The font record keeps the height in whole pixels, and text is laid out
// by it: a font below one pixel would keep a height of 0.
constexpr float kLeastLetterHeight = 1;
constexpr std::uint16_t kRgba = 4;
constexpr std::uint16_t kAtlasDepth = 8;
constexpr unsigned kPositionFloats = 3;
constexpr unsigned kNormalFloats = 3;
constexpr unsigned kUvFloats = 2;

// The engine on a context of its own for as long as the pack runs; its
// caches go before the context does.
class ENGINE_ON_HEADLESS_GL {
public:
    ENGINE_ON_HEADLESS_GL() {
        if (!gl_.create(1, 1)) throw PACK_ERROR("GL", "no headless context: " + gl_.error());
    }
    ~ENGINE_ON_HEADLESS_GL() {
        zeq::MESH_MANAGER::release();
        zeq::TEXTURE_MANAGER::release();
        gl_.destroy();
    }
    ENGINE_ON_HEADLESS_GL(const ENGINE_ON_HEADLESS_GL&) = delete;
    ENGINE_ON_HEADLESS_GL& operator=(const ENGINE_ON_HEADLESS_GL&) = delete;

private:
    zeq_desktop::HEADLESS_GL gl_;
};

float letterHeightOf(const std::string& text) {
    const std::string argument = named("--height", text);
    const float height = parsePositive(text, false, argument);
    if (height < kLeastLetterHeight || height > kMostLetterHeight)
        throw PACK_ERROR(argument, "letters are " + std::to_string(static_cast<int>(kLeastLetterHeight)) + " to " +
                                       std::to_string(static_cast<int>(kMostLetterHeight)) + " pixels high");
    return height;
}

// What went wrong reading the engine's own asset back is no fault of the
// user's input, but it still ends the pack in one line.
template <typename T>
std::vector<T> readBack(unsigned target, unsigned name) {
    std::vector<T> values;
    std::string error;
    if (!readBuffer(target, name, values, error)) throw PACK_ERROR("GL", error);
    return values;
}

// One frame of the engine's font asset as the file stores it: its one
// indexed subset drawn with `subset`.
asset_writer::FRAME frameOf(const zeq::BUFFER_GL& buffer, asset_writer::SUBSET subset) {
    if (!buffer.isIndexBuffer || buffer.totalSubset != 1 || buffer.vboIndex.size() != 1)
        throw PACK_ERROR("GL", "the engine's letter frame is not one indexed subset");
    asset_writer::FRAME frame;
    frame.positions = readBack<float>(GL_ARRAY_BUFFER, buffer.vboShared[0]);
    frame.normals = readBack<float>(GL_ARRAY_BUFFER, buffer.vboShared[1]);
    frame.uv = readBack<float>(GL_ARRAY_BUFFER, buffer.vboShared[2]);
    const std::size_t vertices = frame.positions.size() / kPositionFloats;
    if (frame.positions.size() % kPositionFloats != 0 || frame.normals.size() != vertices * kNormalFloats ||
        frame.uv.size() != vertices * kUvFloats)
        throw PACK_ERROR("GL", "the engine's letter frame has streams of different lengths");
    // The element buffer holds just this subset's indices, from its start.
    frame.indices = readBack<std::uint16_t>(GL_ELEMENT_ARRAY_BUFFER, buffer.vboIndex[0]);
    if (frame.indices.size() != static_cast<std::size_t>(buffer.indexCount[0]))
        throw PACK_ERROR("GL", "the engine's letter frame has an index buffer of another length");
    for (std::uint16_t index : frame.indices)
        if (index >= vertices) throw PACK_ERROR("GL", "the engine's letter frame has an index past its vertices");
    subset.header.indexCount = static_cast<std::int32_t>(frame.indices.size());
    frame.subsets.push_back(std::move(subset));
    return frame;
}

asset_writer::SHADER_STAGE stageOf(const util::INFO_SHADER_DATA* data, std::int32_t blendOperation) {
    asset_writer::SHADER_STAGE stage;
    stage.blendOperation = blendOperation;
    if (data == nullptr) return stage;
    if (data->fileNameShader) stage.shaderName = data->fileNameShader.get();
    if (data->fileNameTextureStage2) stage.textureStage2 = data->fileNameTextureStage2.get();
    stage.typeAnimation = static_cast<std::uint16_t>(data->typeAnimation);
    stage.timeAnimation = data->timeAnimation;
    for (std::uint32_t v = 0; v < data->totalVars; ++v) {
        stage.typeVars.push_back(data->typeVars[v]);
        asset_writer::SHADER_VALUE low{}, high{};
        std::copy_n(&data->minVars[v * util::kFloatsPerShaderVar], util::kFloatsPerShaderVar, low.begin());
        std::copy_n(&data->maxVars[v * util::kFloatsPerShaderVar], util::kFloatsPerShaderVar, high.begin());
        stage.minVars.push_back(low);
        stage.maxVars.push_back(high);
    }
    return stage;
}

// The engine's animations as the file stores them.
std::vector<asset_writer::ANIMATION> animationsOf(const util::INFO_ANIMATION& built) {
    std::vector<asset_writer::ANIMATION> animations;
    for (const auto& anim : built.lsHeaderAnim) {
        asset_writer::ANIMATION animation;
        animation.header = anim->headerAnimation;
        if (const util::INFO_FX* fx = anim->infoFx.get())
            animation.effect = asset_writer::EFFECT{stageOf(fx->shaderPixel.get(), fx->blendOperation),
                                                    stageOf(fx->shaderVertex.get(), fx->blendOperation)};
        animations.push_back(std::move(animation));
    }
    return animations;
}

// The font's letters are added by the caller.
asset_writer::FONT recordOf(const zeq::INFO_BOUND_FONT& font) {
    asset_writer::FONT record;
    record.name = font.fontName;
    record.spaceXCharacter = font.spaceXCharacter;
    record.spaceYCharacter = font.spaceYCharacter;
    record.heightLetter = font.heightLetter;
    return record;
}

// The engine's atlas, read back, and how the letters' subsets find it.
class ATLAS {
public:
    ATLAS(const zeq::TEXTURE& texture, std::string reference, bool embed)
        : texture_(texture), reference_(std::move(reference)), embed_(embed) {
        std::string error;
        if (!readTextureRgba(texture.idTexture, texture.getWidth(), texture.getHeight(), rgba_, error))
            throw PACK_ERROR("GL", error);
    }

    // An embedding font's first frame carries the atlas; the frames after
    // it name it without the embedding mark, and the engine by then holds
    // it under that name.
    asset_writer::SUBSET subset(bool firstFrame) const {
        const bool carries = embed_ && firstFrame;
        const std::string name = carries ? reference_ : reference_.substr(0, reference_.find('#'));
        asset_writer::SUBSET subset = asset_writer::indexSubset(name.c_str(), 0, 0, texture_.useAlpha);
        if (carries)
            subset.image = asset_writer::embeddedImage(texture_.getWidth(), texture_.getHeight(), kRgba, rgba_,
                                                       kAtlasDepth, texture_.useAlpha);
        return subset;
    }

    asset_writer::BYTES png() const {
        std::vector<unsigned char> png;
        const unsigned failure = lodepng::encode(png, rgba_, texture_.getWidth(), texture_.getHeight());
        if (failure != 0) throw PACK_ERROR("atlas", lodepng_error_text(failure));
        return asset_writer::BYTES(png.begin(), png.end());
    }

private:
    const zeq::TEXTURE& texture_;
    std::string reference_;
    bool embed_;
    std::vector<std::uint8_t> rgba_;  // row 0 first, as uploaded
};

}  // namespace

std::string atlasPathBeside(const std::string& out) { return out + ".png"; }

FONT_PACK packFont(const FONT_OPTIONS& options) {
    const float height = letterHeightOf(options.height);
    const LETTER_SET wanted = parseLetterRange(options.chars, named("--chars", options.chars));
    requireReadableFile(options.trueType, options.trueType);
    requireBakeableFont(options.trueType, options.trueType);
    FONT_PACK pack;
    if (!options.embed) pack.atlas = ATLAS_FILE{atlasPathBeside(options.out), {}};
    const std::string reference =
        pack.atlas ? fileReference(pack.atlas->path, options.out) : embeddedReference(options.out, 0);

    ENGINE_ON_HEADLESS_GL engine;
    // The engine reads names on its own search paths; the user's path is meant as it stands.
    const std::string path = std::filesystem::absolute(options.trueType).string();
    zeq::MESH_ZEQ* built = zeq::MESH_MANAGER::getInstance()->loadTrueTypeFont(path.c_str(), height, 0, 0, false);
    const zeq::INFO_BOUND_FONT* font = built ? built->getInfoFont() : nullptr;
    zeq::TEXTURE* texture = built ? built->getTexture(0, 0) : nullptr;
    if (font == nullptr || texture == nullptr)
        throw PACK_ERROR(options.trueType, "cannot bake it as a TrueType font at " + options.height + " pixels");
    const ATLAS atlas(*texture, reference, options.embed);

    asset_writer::FONT record = recordOf(*font);
    asset_writer::ASSET& asset = pack.asset;
    for (unsigned code = 0; code < util::kFontLetterSlots; ++code) {
        const util::DETAIL_LETTER* letter = font->letter[code].detail.get();
        const zeq::BUFFER_MESH* frame = letter ? built->getBuffer(letter->indexFrame) : nullptr;
        if (!wanted.test(code) || frame == nullptr || !frame->bufferGL) continue;
        util::DETAIL_LETTER kept = *letter;
        kept.indexFrame = static_cast<std::uint8_t>(asset.frames.size());
        record.letters.push_back(kept);
        asset.frames.push_back(frameOf(*frame->bufferGL, atlas.subset(asset.frames.empty())));
    }
    if (record.letters.empty()) throw PACK_ERROR(named("--chars", options.chars), "the font has none of these letters");

    asset.details.push_back(std::move(record));
    asset.mesh.hasNormal = built->hasNormal;
    asset.mesh.uvMode = built->uvMode;
    asset.mesh.vecA = built->vecA;
    asset.mesh.vecB = built->vecB;
    asset.animations = animationsOf(built->infoAnimation);
    if (pack.atlas) pack.atlas->png = atlas.png();
    return pack;
}

}  // namespace zeq_pack
