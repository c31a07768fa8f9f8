// Small assets for the sprite and mesh tests, written with the asset writer:
// sprites whose frames are solid-colour quads, 3D meshes whose frames are
// indexed triangles, and effect blocks with one pixel stage.
#pragma once

#include <string>
#include <vector>

#include "asset-writer/asset-writer.h"
#include "core_zeq/math-library.h"
#include "support/gl-fixture.h"

namespace render_test {

// Sprite quads are this far from their centre to each side: 8 by 8 pixels
// in the 2D world at scale 1.
constexpr float kSpriteHalf = 4;

// One frame per texture name ("#RRGGBB" colours need no file): a quad
// centred on the origin, wound clockwise so the default draw mode shows it,
// with a collision cube of its size. The caller adds the animations.
asset_writer::ASSET spriteAsset(const std::vector<std::string>& frameTextures);

// A 3D asset with one indexed frame per texture name, each drawing
// `triangles` (three corners each, indices in corner order) in that
// texture. No normals are stored: the loader computes them. The caller
// adds the animations.
asset_writer::ASSET meshAsset(const std::vector<std::string>& frameTextures, const std::vector<zeq::VEC3>& triangles);

// A pixel stage of the shader library with its variables in the library's
// order, each moving from `min` to `max` in `seconds` under `playMode`
// (min = max holds it still), and an optional second texture.
asset_writer::EFFECT pixelEffect(const char* shader, std::uint16_t playMode, float seconds,
                                 const std::vector<asset_writer::SHADER_VALUE>& min,
                                 const std::vector<asset_writer::SHADER_VALUE>& max,
                                 const char* secondTexture = "");

// The pixel a colour texture of `rgb` (0xRRGGBB) draws, fully opaque.
test_support::RGBA8 colourPixel(std::uint32_t rgb);
// Its "#RRGGBB" name.
std::string colourName(std::uint32_t rgb);

}  // namespace render_test
