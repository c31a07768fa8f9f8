// What the tile tests share: maps written from a MAP_LAYOUT and loaded
// into a 2D-world TILE, the colour an independent reading of the map says a
// world point shows (the nearest visible layer with a brick there), the
// screen point of a world point for the picking calls, and the sample
// points inside every tile of a layer.
#pragma once

#include <string>
#include <vector>

#include "picture-fixture.h"
#include "render/tile.h"
#include "tile-assets.h"

namespace render_test {

// Where a tile map is placed when the oracle reads it.
struct MAP_PLACEMENT {
    zeq::VEC2 position{0, 0};
    zeq::VEC2 scale{1, 1};
    float angle = 0;           // radians about z, counter-clockwise
    std::vector<bool> hidden;  // per layer; missing entries are visible

    // A point of the map's own space in the world, and back.
    zeq::VEC2 toWorld(zeq::VEC2 local) const;
    zeq::VEC2 toMap(zeq::VEC2 world) const;
};

// A point of the 2D world and what the oracle expects there.
struct SAMPLE {
    zeq::VEC2 world;
    unsigned layer, column, row;
    std::uint32_t brick;
};

class TILE_TEST : public PICTURE_TEST {
protected:
    // Loads `layout` (written as `name`) into a new 2D-world map at z 1.
    zeq::TILE* loadMap(const MAP_LAYOUT& layout, const std::string& name = "map.tile");

    // The tile of the nearest visible layer with a brick at `world` (the
    // last such layer among equally near ones), and where in its tile the
    // point lies (u from the left, v from the bottom); false for none.
    static bool brickUnder(const MAP_LAYOUT& layout, const MAP_PLACEMENT& placement, zeq::VEC2 world,
                           SAMPLE& found, float& u, float& v);
    // The colour the map should show at `world`; `empty` where no brick is.
    static test_support::RGBA8 expectedAt(const MAP_LAYOUT& layout, const MAP_PLACEMENT& placement, zeq::VEC2 world,
                                          test_support::RGBA8 empty = kCleared);
    // Four points inside every tile with a brick in `layer`, a quarter of
    // a tile from its centre towards each corner.
    static std::vector<SAMPLE> samplesOf(const MAP_LAYOUT& layout, const MAP_PLACEMENT& placement, unsigned layer);

    test_support::RGBA8 pixelAtWorld(zeq::VEC2 world) const;
    // Whether `world` lands on the surface drawn into.
    bool onSurface(zeq::VEC2 world) const;
    zeq::VEC2 screenOf(zeq::VEC2 world) const;
};

}  // namespace render_test
