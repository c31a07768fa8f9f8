// Tile maps for the tile tests, written with the asset writer: a grid drawn
// as rows of characters (top row first, a digit per tile naming its brick,
// '.' for no tile), eight bricks of distinct looks cut from the committed
// quadrants picture or given as solid colours, one still animation per
// layer, and the colour the oracle expects at any point of a tile.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "asset-writer/asset-writer.h"
#include "core_zeq/math-library.h"
#include "support/gl-fixture.h"

namespace render_test {

// Tiles are this many world units (pixels at scale 1) on each side.
constexpr unsigned kTileSide = 8;
constexpr std::uint32_t kBrickCount = 8;
// Brick 4 is the whole quadrants picture; every other brick is one colour.
constexpr std::uint32_t kQuadrantsBrick = 4;
// A tile value that draws nothing ('.').
constexpr std::uint32_t kNoBrick = 0xFFFF;

struct LAYER_LAYOUT {
    std::vector<std::string> rows;  // top row first; all of the map's width
    float offsetX = 0, offsetY = 0, z = 0;
};

struct MAP_LAYOUT {
    std::vector<LAYER_LAYOUT> layers;
    bool shiftedRows = false;
    std::uint32_t backgroundColor = 0;  // 0xAARRGGBB; 0 = none
    std::string backgroundTexture;      // wins over the colour when given
    std::uint8_t renderXAscending = 1;
    std::uint8_t renderYDescending = 0;
    std::vector<asset_writer::TILE_OBJECT> objects;
    // Fewer animations than layers when set below the layer count.
    int animations = -1;
    // Bricks drawn larger than their cell by this much on each side.
    float brickOverhang = 0;

    unsigned columns() const { return static_cast<unsigned>(layers.at(0).rows.at(0).size()); }
    unsigned rows() const { return static_cast<unsigned>(layers.at(0).rows.size()); }
    // The brick of (column, row), row 0 the lowest, or kNoBrick.
    std::uint32_t brickAt(unsigned layer, unsigned column, unsigned row) const;
};

asset_writer::ASSET tileMapAsset(const MAP_LAYOUT& layout);

// Where the centre of (column, row) lies relative to the map's origin at
// scale 1, worked out here on its own so the engine's grid is checked.
zeq::VEC2 cellCentreOf(const MAP_LAYOUT& layout, unsigned column, unsigned row);

// The pixel brick `brick` shows at (u, v) of its tile, both from 0 to 1,
// u from the left, v from the bottom.
test_support::RGBA8 brickPixel(std::uint32_t brick, float u, float v);

}  // namespace render_test
