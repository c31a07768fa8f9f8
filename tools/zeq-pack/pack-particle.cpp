#include "pack-particle.h"

#include <strings.h>

#include <filesystem>

#include "asset-writer/embedded-image.h"
#include "core_zeq/render-state.h"
#include "core_zeq/type-animation.h"
#include "pack-error.h"
#include "pack-particle-stages.h"
#include "png-image.h"
#include "texture-reference.h"

namespace zeq_pack {

namespace {

constexpr std::int32_t kQuadVertices = 6;
constexpr std::uint16_t kRgb = 3;
constexpr std::uint16_t kRgba = 4;
constexpr const char* kAnimationName = "particles";

// The picture's subset: its file name, or the picture itself under a name
// of this asset's own.
asset_writer::SUBSET pictureSubset(const PNG_IMAGE& picture, const PARTICLE_OPTIONS& options) {
    const bool hasAlpha = picture.hasTransparency();
    if (!options.embed)
        return asset_writer::vertexSubset(fileReference(options.texture, options.texture).c_str(), 0, kQuadVertices,
                                          hasAlpha);
    asset_writer::SUBSET subset =
        asset_writer::vertexSubset(embeddedReference(options.out, 0).c_str(), 0, kQuadVertices, hasAlpha);
    subset.image = hasAlpha ? asset_writer::embeddedImage(picture.width, picture.height, kRgba, picture.rgba,
                                                          asset_writer::kImageDepthFull, true)
                            : asset_writer::embeddedImage(picture.width, picture.height, kRgb, picture.rgb(),
                                                          asset_writer::kImageDepthFull, false);
    return subset;
}

// Two clockwise triangles over the picture, centred on the origin, upright
// (v runs down the picture as the engine uploads it).
asset_writer::FRAME pictureFrame(const PNG_IMAGE& picture, asset_writer::SUBSET subset) {
    asset_writer::FRAME frame;
    frame.stride = util::kStride2d;
    const float x = static_cast<float>(picture.width) / 2, y = static_cast<float>(picture.height) / 2;
    frame.positions = {-x, -y, -x, y, x, -y, x, -y, -x, y, x, y};
    frame.uv = {0, 1, 0, 0, 1, 1, 1, 1, 0, 0, 1, 0};
    frame.subsets.push_back(std::move(subset));
    return frame;
}

// The engine reads stages only from a name of 5 or more characters that
// ends in "ptl", in any case; any other name it loads as a picture.
void checkParticleName(const std::string& out) {
    constexpr std::size_t kShortestName = 5;
    const std::string name = std::filesystem::path(out).filename().string();
    const std::string end = name.size() >= kShortestName ? name.substr(name.size() - 3) : "";
    if (strcasecmp(end.c_str(), "ptl") != 0)
        throw PACK_ERROR(out,
                         "the engine reads a particle asset only from a name ending in ptl, such as fx.ptl; "
                         "it would load this one as a picture");
}

}  // namespace

asset_writer::ASSET packParticle(const PARTICLE_OPTIONS& options) {
    checkParticleName(options.out);
    // Then the stages: they are what a user edits, so their faults come next.
    asset_writer::PARTICLES stages = readStages(options.stages);
    const PNG_IMAGE picture = readPng(options.texture, options.texture);

    asset_writer::ASSET asset(util::TYPE_MESH_PARTICLE);
    asset.details.push_back(std::move(stages));
    asset.frames.push_back(pictureFrame(picture, pictureSubset(picture, options)));
    asset.animations.push_back(asset_writer::animation(kAnimationName, 0, 0, 0, zeq::TYPE_ANIMATION_PAUSED));
    asset.animations.back().header.blendState = zeq::BLEND_ONE;
    return asset;
}

}  // namespace zeq_pack
