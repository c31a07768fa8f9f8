// Input files for the zeq-view tests, made on disk the way users get them:
// PNG images written with lodepng, and asset files written with the asset
// writer (sprite assets of solid-colour frames, a 3D cube mesh), each with
// the collision box the packer gives its assets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "asset-writer/asset-writer.h"
#include "view-run.h"

namespace view_test {

// A PNG of width x height pixels all of `colour`, opaque. False with `error`.
bool writeSolidPng(const std::string& path, unsigned width, unsigned height, RGB colour, std::string& error);

// One frame per colour (0xRRGGBB): a square quad of side 8 centred on
// `centre`. The caller adds the animations.
asset_writer::ASSET spriteAsset(const std::vector<std::uint32_t>& frameColours, const zeq::VEC2& centre = {0, 0});

// A cube of side 2 * half centred on `centre`, in one colour, every face
// drawn from both sides so that no winding question hides it.
asset_writer::ASSET cubeAsset(std::uint32_t colour, float half, const zeq::VEC3& centre);

RGB rgbOf(std::uint32_t colour);
std::string colourName(std::uint32_t colour);

}  // namespace view_test
