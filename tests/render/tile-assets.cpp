/*
 * Builds tile map assets from character grids and answers separately which colour a tile should
 * show at a given point. One table of brick looks feeds both sides: tileMapAsset turns each entry
 * into a frame, in table order, and brickPixel reads the expected colours from it. Tiles get their
 * brick from brickAt and their position from cellCentreOf, which both count row 0 as the lowest.
 */
#include "tile-assets.h"

#include <array>

namespace render_test {

namespace {

constexpr float kHalf = 0.5f;
constexpr unsigned kQuadVertices = 6;
constexpr const char* kQuadrants = "quadrants.png";

// Bricks 0 to 3 are the quadrants of quadrants.png (red top left, green top
// right, blue bottom left, white bottom right), 4 the whole picture, 5 to 7
// solid colours: so every brick but 4 looks alike all over its tile.
struct BRICK_LOOK {
    const char* texture;
    float u0, v0, u1, v1;  // picture coordinates, v = 0 on the picture's top row
    test_support::RGBA8 colour;
};

// The index is the brick number, so the order must hold: brickPixel also picks entries 0 to 3 as
// the quadrants of brick 4, whose own colour is never read.
const std::array<BRICK_LOOK, kBrickCount> kLooks = {{
    {kQuadrants, 0, 0, kHalf, kHalf, {255, 0, 0, 255}},
    {kQuadrants, kHalf, 0, 1, kHalf, {0, 255, 0, 255}},
    {kQuadrants, 0, kHalf, kHalf, 1, {0, 0, 255, 255}},
    {kQuadrants, kHalf, kHalf, 1, 1, {255, 255, 255, 255}},
    {kQuadrants, 0, 0, 1, 1, {0, 0, 0, 0}},
    {"#FFFF00", 0, 0, 1, 1, {255, 255, 0, 255}},
    {"#FF00FF", 0, 0, 1, 1, {255, 0, 255, 255}},
    {"#00FFFF", 0, 0, 1, 1, {0, 255, 255, 255}},
}};

asset_writer::FRAME brickFrame(const BRICK_LOOK& look, float half) {
    asset_writer::FRAME frame;
    frame.stride = util::kStride2d;
    frame.subsets.push_back(asset_writer::vertexSubset(look.texture, 0, kQuadVertices));
    // Bottom-left, top-left, bottom-right; bottom-right, top-left, top-right,
    // wound as the default draw mode shows them.
    frame.positions = {-half, -half, -half, half, half, -half, half, -half, -half, half, half, half};
    // The upper corners take v0, because v = 0 is the picture's top row.
    frame.uv = {look.u0, look.v1, look.u0, look.v0, look.u1, look.v1,
                look.u1, look.v1, look.u0, look.v0, look.u1, look.v0};
    return frame;
}

}  // namespace

// The text has its top row first, so the row is flipped: of 3 rows, row 0 reads rows[2]. A row or
// column outside the grid throws through at().
std::uint32_t MAP_LAYOUT::brickAt(unsigned layer, unsigned column, unsigned row) const {
    const char c = layers.at(layer).rows.at(rows() - 1 - row).at(column);
    return c >= '0' && c <= '9' ? static_cast<std::uint32_t>(c - '0') : kNoBrick;
}

zeq::VEC2 cellCentreOf(const MAP_LAYOUT& layout, unsigned column, unsigned row) {
    // A float, since unsigned arithmetic would wrap below zero. With 4 columns, column 0 lies at 0
    // + 4 - 16 = -12, or at -8 in a shifted even row.
    const float side = kTileSide;
    const float shift = layout.shiftedRows && row % 2 == 0 ? side / 2 : 0;
    return zeq::VEC2(side * column + side / 2 - side * layout.columns() / 2 + shift,
                     side * row + side / 2 - side * layout.rows() / 2);
}

asset_writer::ASSET tileMapAsset(const MAP_LAYOUT& layout) {
    asset_writer::ASSET asset(util::TYPE_MESH_TILE_MAP);
    asset_writer::TILE_MAP map;
    map.header.countWidthTile = layout.columns();
    map.header.countHeightTile = layout.rows();
    map.header.widthTile = kTileSide;
    map.header.heightTile = kTileSide;
    map.header.typeMap = layout.shiftedRows ? util::kTileMapShiftedRows : 0;
    map.header.backgroundColor = layout.backgroundColor;
    // copy() adds no terminator; a longer name is cut and the last byte stays untouched.
    layout.backgroundTexture.copy(map.header.backgroundTexture, sizeof(map.header.backgroundTexture) - 1);
    map.header.renderXAscending = layout.renderXAscending;
    map.header.renderYDescending = layout.renderYDescending;
    map.bricks.resize(kBrickCount);
    for (unsigned l = 0; l < layout.layers.size(); ++l) {
        asset_writer::TILE_LAYER layer;
        layer.placement.offsetX = layout.layers[l].offsetX;
        layer.placement.offsetY = layout.layers[l].offsetY;
        layer.placement.z = layout.layers[l].z;
        for (unsigned c = 0; c < layout.columns(); ++c)
            for (unsigned r = 0; r < layout.rows(); ++r) {
                const zeq::VEC2 centre = cellCentreOf(layout, c, r);
                // Empty cells are stored too, as kNoBrick, so each layer holds columns times rows
                // tiles, column by column.
                layer.tiles.push_back({layout.brickAt(l, c, r), centre.x, centre.y});
            }
        map.layers.push_back(layer);
    }
    map.objects = layout.objects;
    asset.details.push_back(map);
    const int animations = layout.animations < 0 ? static_cast<int>(layout.layers.size()) : layout.animations;
    for (int i = 0; i < animations; ++i)
        asset.animations.push_back(asset_writer::animation(("layer" + std::to_string(i)).c_str(), 0, 0, 1, 0));
    // An overhang of 1 gives quads 10 wide on cells 8 apart, with the picture stretched to fit.
    for (const BRICK_LOOK& look : kLooks)
        asset.frames.push_back(brickFrame(look, kTileSide * kHalf + layout.brickOverhang));
    return asset;
}

test_support::RGBA8 brickPixel(std::uint32_t brick, float u, float v) {
    if (brick != kQuadrantsBrick) return kLooks.at(brick).colour;
    // Here v runs upwards, unlike in the table: (0.25, 0.75) is top left, red. Exactly 0.5 counts
    // as right and top.
    const bool left = u < kHalf, top = v >= kHalf;
    return kLooks.at(top ? (left ? 0 : 1) : (left ? 2 : 3)).colour;
}

}  // namespace render_test
