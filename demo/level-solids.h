// The level's obstacles as the hero meets them: every tile of the map whose
// brick the map gives collision shapes (its objects named "physic-" and the
// brick number) is taken out into a tile object, which the map keeps and
// draws, and the boxes and circles it carries, placed and scaled as the
// object is drawn, stop a moving box. Depends on the engine's tile maps and
// tile objects.
#pragma once

#include <core_zeq/core_zeq.h>

#include <cstddef>
#include <vector>

namespace demo {

class LEVEL_SOLIDS {
public:
    // Turns every solid tile of every layer of `map` into a tile object.
    void build(zeq::TILE& map);
    std::size_t count() const { return objects.size(); }
    // True when the box of half size `half` centred at `centre` (2D world)
    // overlaps no obstacle; touching one is clear.
    bool isClear(const zeq::VEC2& centre, const zeq::VEC2& half) const;
    // Where the box centred at `from` ends up when it moves by `step`: as far
    // as it stays clear, each axis on its own, so a box pushed against an
    // obstacle at a slant slides along it.
    zeq::VEC2 move(const zeq::VEC2& from, const zeq::VEC2& step, const zeq::VEC2& half) const;

private:
    std::vector<zeq::TILE_OBJ*> objects;  // owned by the map
};

}  // namespace demo
