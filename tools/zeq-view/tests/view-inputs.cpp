/*
 * Builds test inputs whose expected pixels are known beforehand, because each picture, sprite
 * frame or cube has a single colour. A colour travels as 0xRRGGBB: colourName turns it into the
 * text given to the asset writer, and rgbOf into the channels a test compares with the rendered
 * pixels. The sprite and cube builders only fill an asset in memory; the caller writes it to disk.
 */
#include "view-inputs.h"

#include <lodepng.h>

#include <cstdio>

#include "core_zeq/type-animation.h"

namespace view_test {

namespace {

constexpr float kSpriteHalf = 4;
constexpr std::int32_t kQuadVertices = 6;
constexpr std::uint8_t kOpaque = 255;
constexpr unsigned kRedShift = 16;
constexpr unsigned kGreenShift = 8;
constexpr unsigned kChannelMask = 0xFF;
constexpr int kCubeCorners = 8;

// The six faces of a cube by corner number, corner bits meaning +x, +y, +z.
constexpr int kFaces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};

// Takes half extents, not full sides: a sprite's box of half (4, 4, 0) is 8 x 8 and flat.
zeq::CUBE box(const zeq::VEC3& half, const zeq::VEC3& centre) {
    zeq::CUBE cube;
    cube.halfDim = half;
    cube.absCenter = centre;
    return cube;
}

}  // namespace

// Pixels are appended as four bytes each, R, G, B, A, the layout lodepng::encode expects by
// default. `error` is set only on failure.
bool writeSolidPng(const std::string& path, unsigned width, unsigned height, RGB colour, std::string& error) {
    std::vector<std::uint8_t> pixels;
    for (unsigned i = 0; i < width * height; ++i)
        pixels.insert(pixels.end(), {static_cast<std::uint8_t>(colour.r), static_cast<std::uint8_t>(colour.g),
                                     static_cast<std::uint8_t>(colour.b), kOpaque});
    const unsigned status = lodepng::encode(path, pixels, width, height);
    if (status != 0) error = path + ": " + lodepng_error_text(status);
    return status == 0;
}

asset_writer::ASSET spriteAsset(const std::vector<std::uint32_t>& frameColours, const zeq::VEC2& centre) {
    asset_writer::ASSET asset(util::TYPE_MESH_SPRITE);
    asset.details.push_back(
        std::vector<zeq::CUBE>{box(zeq::VEC3(kSpriteHalf, kSpriteHalf, 0), zeq::VEC3(centre.x, centre.y, 0))});
    // The quad is built around the same centre as the collision box, so the two coincide: centre
    // (300, -120) gives x 296 to 304 and y -124 to -116.
    const float h = kSpriteHalf, x = centre.x, y = centre.y;
    for (std::uint32_t colour : frameColours) {
        asset_writer::FRAME frame;
        frame.stride = util::kStride2d;
        frame.subsets.push_back(asset_writer::vertexSubset(colourName(colour).c_str(), 0, kQuadVertices));
        // Bottom-left, top-left, bottom-right; bottom-right, top-left, top-right.
        frame.positions = {x - h, y - h, x - h, y + h, x + h, y - h, x + h, y - h, x - h, y + h, x + h, y + h};
        frame.uv = {0, 0, 0, 1, 1, 0, 1, 0, 0, 1, 1, 1};
        asset.frames.push_back(frame);
    }
    return asset;
}

asset_writer::ASSET cubeAsset(std::uint32_t colour, float half, const zeq::VEC3& centre) {
    asset_writer::ASSET asset(util::TYPE_MESH_3D);
    asset.details.push_back(std::vector<zeq::CUBE>{box(zeq::VEC3(half, half, half), centre)});
    asset.animations.push_back(asset_writer::animation("still", 0, 0, 1, zeq::TYPE_ANIMATION_PAUSED));
    asset_writer::FRAME frame;
    frame.stride = util::kStride3d;
    // Bits 0, 1 and 2 of the corner number choose the + side in x, y and z, which is the numbering
    // kFaces relies on. Corner 5 (binary 101) is at +x, -y, +z.
    for (int corner = 0; corner < kCubeCorners; ++corner) {
        frame.positions.insert(frame.positions.end(),
                               {centre.x + (corner & 1 ? half : -half), centre.y + (corner & 2 ? half : -half),
                                centre.z + (corner & 4 ? half : -half)});
        // With one texture coordinate for all corners, every face samples the same point of the
        // texture.
        frame.uv.insert(frame.uv.end(), {0.5f, 0.5f});
    }
    for (const auto& face : kFaces) {
        const int a = face[0], b = face[1], c = face[2], d = face[3];
        // Triangles abc and acd cover the face; acb and adc are the same two with the winding
        // reversed. That makes 12 indices a face, 72 for the cube.
        for (int corner : {a, b, c, a, c, d, a, c, b, a, d, c})
            frame.indices.push_back(static_cast<std::uint16_t>(corner));
    }
    frame.subsets.push_back(
        asset_writer::indexSubset(colourName(colour).c_str(), 0, static_cast<std::int32_t>(frame.indices.size())));
    asset.frames.push_back(frame);
    return asset;
}

// 0x20E0A0 gives (32, 224, 160).
RGB rgbOf(std::uint32_t colour) {
    return {static_cast<int>((colour >> kRedShift) & kChannelMask),
            static_cast<int>((colour >> kGreenShift) & kChannelMask), static_cast<int>(colour & kChannelMask)};
}

std::string colourName(std::uint32_t colour) {
    // Exactly room for '#', six digits and the final null; the mask below keeps the number to six
    // digits.
    char name[8];
    std::snprintf(name, sizeof name, "#%06X", static_cast<unsigned>(colour & 0xFFFFFFu));
    return name;
}

}  // namespace view_test
