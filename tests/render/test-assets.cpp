/*
 * Builds asset_writer values in memory for the render tests: flat sprites, indexed 3D meshes and
 * one-stage pixel effects, plus the pixel and the name that stand for one colour. Nothing is
 * written to disk here; each builder returns its value and the caller completes it, for instance
 * with animations. The functions share no state, so they can be called in any order.
 */
#include "test-assets.h"

#include <algorithm>
#include <cstdio>

namespace render_test {

namespace {

// The rgb variable type byte of the asset format.
constexpr std::uint8_t kRgbVar = 4;

}  // namespace

asset_writer::ASSET spriteAsset(const std::vector<std::string>& frameTextures) {
    asset_writer::ASSET asset(util::TYPE_MESH_SPRITE);
    zeq::CUBE bounds;
    bounds.halfDim = zeq::VEC3(kSpriteHalf, kSpriteHalf, 0);
    asset.details.push_back(std::vector<zeq::CUBE>{bounds});
    for (const std::string& texture : frameTextures)
        asset.frames.push_back(asset_writer::squareFrame(texture.c_str(), kSpriteHalf));
    return asset;
}

asset_writer::ASSET meshAsset(const std::vector<std::string>& frameTextures, const std::vector<zeq::VEC3>& triangles) {
    asset_writer::ASSET asset(util::TYPE_MESH_3D);
    asset.mesh.hasNormal = 0;
    // The limits start inverted so that the first corner replaces both. At least one corner is
    // needed for a real box. Corners with x from -2 to 6 give a half extent of 4 around a centre
    // of 2.
    zeq::VEC3 low(1e9f, 1e9f, 1e9f), high(-1e9f, -1e9f, -1e9f);
    for (const zeq::VEC3& p : triangles) {
        low = zeq::VEC3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = zeq::VEC3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
    zeq::CUBE bounds;
    bounds.halfDim = (high - low) * 0.5f;
    bounds.absCenter = (high + low) * 0.5f;
    asset.details.push_back(std::vector<zeq::CUBE>{bounds});
    for (const std::string& texture : frameTextures) {
        asset_writer::FRAME frame;
        frame.stride = util::kStride3d;
        const auto corners = static_cast<std::int32_t>(triangles.size());
        frame.subsets.push_back(asset_writer::indexSubset(texture.c_str(), 0, corners));
        for (std::int32_t i = 0; i < corners; ++i) {
            // Indices are 16 bits wide, so a frame can address at most 65536 corners before the
            // cast wraps.
            frame.indices.push_back(static_cast<std::uint16_t>(i));
            frame.positions.insert(frame.positions.end(), {triangles[i].x, triangles[i].y, triangles[i].z});
            // Every corner samples the middle of the texture, so a triangle shows one flat colour.
            frame.uv.insert(frame.uv.end(), {0.5f, 0.5f});
        }
        asset.frames.push_back(frame);
    }
    return asset;
}

asset_writer::EFFECT pixelEffect(const char* shader, std::uint16_t playMode, float seconds,
                                 const std::vector<asset_writer::SHADER_VALUE>& min,
                                 const std::vector<asset_writer::SHADER_VALUE>& max, const char* secondTexture) {
    asset_writer::EFFECT effect;
    effect.pixel.shaderName = shader;
    effect.pixel.textureStage2 = secondTexture;
    effect.pixel.typeAnimation = playMode;
    effect.pixel.timeAnimation = seconds;
    // The library's own variable kinds are what the effect uses; the type
    // bytes only count the variables.
    effect.pixel.typeVars.assign(min.size(), kRgbVar);
    effect.pixel.minVars = min;
    effect.pixel.maxVars = max;
    return effect;
}

test_support::RGBA8 colourPixel(std::uint32_t rgb) {
    return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb),
            255};
}

std::string colourName(std::uint32_t rgb) {
    // Exactly '#', six digits and the terminating zero; the mask below keeps the number to six
    // digits.
    char name[8];
    std::snprintf(name, sizeof(name), "#%06X", static_cast<unsigned>(rgb & 0xFFFFFFu));
    return name;
}

}  // namespace render_test
