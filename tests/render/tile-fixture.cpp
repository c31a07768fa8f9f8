/*
 * Works out from the text layout alone which brick and colour a world point should show, and reads
 * the colour really drawn there. samplesOf turns cells into world points through toWorld;
 * brickUnder goes back through toMap to a layer, a cell and a place in the tile, which expectedAt
 * turns into a colour. None of these asks the loaded map, so an error in its placing or picking is
 * not repeated in the expectation. pixelAtWorld reads the current picture, so a frame has to be
 * drawn first.
 */
#include "tile-fixture.h"

#include <cmath>

namespace render_test {

namespace {

// Samples lie 2 units from the centre of a tile of 8 and 2 from its edges, so rounding to a pixel
// does not carry them into a neighbour.
constexpr float kQuarter = 0.25f;

// The size is tested before the index: a short or empty list leaves the remaining layers visible.
bool hiddenLayer(const MAP_PLACEMENT& placement, unsigned layer) {
    return layer < placement.hidden.size() && placement.hidden[layer];
}

}  // namespace

// Scales, then turns, then moves. With scale (0.75, 1), a quarter turn and position (2, -3), local
// (4, 0) becomes (3, 0), then (0, 3), then (2, 0).
zeq::VEC2 MAP_PLACEMENT::toWorld(zeq::VEC2 local) const {
    const float x = local.x * scale.x, y = local.y * scale.y, c = std::cos(angle), s = std::sin(angle);
    return zeq::VEC2(position.x + x * c - y * s, position.y + x * s + y * c);
}

// Undoes toWorld in reverse order, so the division by the scale comes last; neither scale may be
// zero.
zeq::VEC2 MAP_PLACEMENT::toMap(zeq::VEC2 world) const {
    const float x = world.x - position.x, y = world.y - position.y, c = std::cos(angle), s = std::sin(angle);
    return zeq::VEC2((x * c + y * s) / scale.x, (y * c - x * s) / scale.y);
}

zeq::TILE* TILE_TEST::loadMap(const MAP_LAYOUT& layout, const std::string& name) {
    zeq::TILE* map = make<zeq::TILE>(false, false);
    // EXPECT rather than ASSERT, which cannot be used in a function returning a value; after a
    // failed load the map is still returned.
    EXPECT_TRUE(map->load(write(name, tileMapAsset(layout)).c_str()));
    map->position = zeq::VEC3(0, 0, 1);
    return map;
}

bool TILE_TEST::brickUnder(const MAP_LAYOUT& layout, const MAP_PLACEMENT& placement, zeq::VEC2 world,
                           SAMPLE& found, float& u, float& v) {
    const float side = kTileSide;
    bool any = false;
    for (unsigned layer = 0; layer < layout.layers.size(); ++layer) {
        if (hiddenLayer(placement, layer)) continue;
        const LAYER_LAYOUT& l = layout.layers[layer];
        // The 2D world is drawn with a depth test that lets the later of two
        // equal depths through: the nearest layer (least z) is seen, and of
        // layers at one depth the last.
        if (any && l.z > layout.layers[found.layer].z) continue;
        // Back to the map's own space, from the low left corner of the layer.
        const zeq::VEC2 local = placement.toMap(world);
        const float x = local.x - l.offsetX + side * layout.columns() / 2;
        const float y = local.y - l.offsetY + side * layout.rows() / 2;
        // Tested before the cast, as a negative float has no defined unsigned value. The top edge
        // is left out.
        if (y < 0 || y >= side * layout.rows()) continue;
        const unsigned row = static_cast<unsigned>(std::floor(y / side));
        // Even rows, counted from the bottom, stand half a tile to the right, so the point is
        // moved back by 4 before its column is taken.
        const float shifted = x - (layout.shiftedRows && row % 2 == 0 ? side / 2 : 0);
        if (shifted < 0 || shifted >= side * layout.columns()) continue;
        const unsigned column = static_cast<unsigned>(std::floor(shifted / side));
        const std::uint32_t brick = layout.brickAt(layer, column, row);
        // An empty cell lets the search go on and keeps a brick found in an earlier layer.
        if (brick == kNoBrick) continue;
        found = {world, layer, column, row, brick};
        u = shifted / side - column;
        v = y / side - row;
        any = true;
    }
    return any;
}

test_support::RGBA8 TILE_TEST::expectedAt(const MAP_LAYOUT& layout, const MAP_PLACEMENT& placement, zeq::VEC2 world,
                                          test_support::RGBA8 empty) {
    SAMPLE found{};
    float u = 0, v = 0;
    return brickUnder(layout, placement, world, found, u, v) ? brickPixel(found.brick, u, v) : empty;
}

// Hidden and covered tiles are sampled too; callers ask brickUnder what is really on top.
std::vector<SAMPLE> TILE_TEST::samplesOf(const MAP_LAYOUT& layout, const MAP_PLACEMENT& placement, unsigned layer) {
    std::vector<SAMPLE> samples;
    const LAYER_LAYOUT& l = layout.layers.at(layer);
    const float step = kTileSide * kQuarter;
    for (unsigned c = 0; c < layout.columns(); ++c)
        for (unsigned r = 0; r < layout.rows(); ++r) {
            const std::uint32_t brick = layout.brickAt(layer, c, r);
            if (brick == kNoBrick) continue;
            const zeq::VEC2 centre = cellCentreOf(layout, c, r);
            for (const zeq::VEC2 corner : {zeq::VEC2(-1, -1), zeq::VEC2(-1, 1), zeq::VEC2(1, -1), zeq::VEC2(1, 1)}) {
                const zeq::VEC2 local(centre.x + l.offsetX + corner.x * step, centre.y + l.offsetY + corner.y * step);
                samples.push_back({placement.toWorld(local), layer, c, r, brick});
            }
        }
    return samples;
}

test_support::RGBA8 TILE_TEST::pixelAtWorld(zeq::VEC2 world) const {
    const PIXEL p = pixelOf2d(world.x, world.y);
    return test_support::readPixel(p.x, p.y);
}

// Ask this before pixelAtWorld, which does not check its point.
bool TILE_TEST::onSurface(zeq::VEC2 world) const {
    const PIXEL p = pixelOf2d(world.x, world.y);
    return p.x >= 0 && p.y >= 0 && p.x < game->device->backBufferWidth && p.y < game->device->backBufferHeight;
}

zeq::VEC2 TILE_TEST::screenOf(zeq::VEC2 world) const {
    zeq::VEC2 screen;
    game->device->transformeWorld2dToScreen2d_scaled(world.x, world.y, screen);
    return screen;
}

}  // namespace render_test
