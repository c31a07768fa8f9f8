/*
 * Finds the solid bricks from the names of the map's objects, has the map turn their tiles into
 * tile objects, and tests a moving box against the shapes those carry. build() fills the list that
 * isClear() searches, and move() asks isClear() before each small advance, so nothing stops a box
 * until build() has run. The map must outlive this list of plain pointers.
 */
#include "level-solids.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>

namespace demo {

namespace {

constexpr const char* kShapePrefix = "physic-";
// The longest move tried at once: the box stops within this of an obstacle.
constexpr float kProbe = 1;

// The bricks the map gives collision shapes.
std::set<unsigned> solidBricks(const util::BTILE_INFO& info) {
    // A set, so a brick named by several objects has its tiles taken out only once.
    std::set<unsigned> bricks;
    const std::size_t prefix = std::strlen(kShapePrefix);
    for (const auto& object : info.lsObj) {
        if (object->name.compare(0, prefix, kShapePrefix) != 0) continue;
        char* end = nullptr;
        const unsigned long brick = std::strtoul(object->name.c_str() + prefix, &end, 10);
        // The rest of the name must be a whole number: "physic-12" gives brick 12, while "physic-"
        // and "physic-12a" are skipped, as is a number not below the brick count.
        if (end != object->name.c_str() + prefix && *end == '\0' && brick < info.countBrick)
            bricks.insert(static_cast<unsigned>(brick));
    }
    return bricks;
}

bool boxesOverlap(const zeq::VEC2& a, const zeq::VEC2& aHalf, const zeq::VEC2& b, const zeq::VEC2& bHalf) {
    return std::fabs(a.x - b.x) < aHalf.x + bHalf.x && std::fabs(a.y - b.y) < aHalf.y + bHalf.y;
}

bool boxOverlapsCircle(const zeq::VEC2& box, const zeq::VEC2& half, const zeq::VEC2& centre, float radius) {
    // The point of the box nearest the circle's centre; a centre inside the box gives distance 0.
    const float nearX = std::clamp(centre.x, box.x - half.x, box.x + half.x);
    const float nearY = std::clamp(centre.y, box.y - half.y, box.y + half.y);
    const float dx = centre.x - nearX, dy = centre.y - nearY;
    return dx * dx + dy * dy < radius * radius;
}

// The object's shapes are in its own space, before its scale.
bool overlaps(const zeq::TILE_OBJ& object, const zeq::VEC2& centre, const zeq::VEC2& half) {
    const zeq::INFO_PHYSICS* shapes = object.getInfoPhysics();
    if (shapes == nullptr) return false;
    const zeq::VEC3& at = object.position;
    const zeq::VEC3& scale = object.scale;
    for (const auto& cube : shapes->lsCube) {
        const zeq::VEC2 cubeCentre(at.x + cube->absCenter.x * scale.x, at.y + cube->absCenter.y * scale.y);
        const zeq::VEC2 cubeHalf(std::fabs(cube->halfDim.x * scale.x), std::fabs(cube->halfDim.y * scale.y));
        if (boxesOverlap(centre, half, cubeCentre, cubeHalf)) return true;
    }
    for (const auto& sphere : shapes->lsSphere) {
        const zeq::VEC2 sphereCentre(at.x + sphere->absCenter.x * scale.x, at.y + sphere->absCenter.y * scale.y);
        if (boxOverlapsCircle(centre, half, sphereCentre, std::fabs(sphere->ray * scale.x))) return true;
    }
    return false;
}

}  // namespace

void LEVEL_SOLIDS::build(zeq::TILE& map) {
    // Emptied before the early return, so a map without tile information leaves no obstacles from
    // an earlier build.
    objects.clear();
    const util::BTILE_INFO* info = map.getTileInfo();
    if (info == nullptr) return;
    const std::set<unsigned> bricks = solidBricks(*info);
    for (unsigned layer = 0; layer < map.getTotalLayer(); ++layer)
        for (const unsigned brick : bricks)
            for (const zeq::TILE_POSITION& tile : map.getTilePositionsByID(brick, static_cast<int>(layer)))
                if (zeq::TILE_OBJ* object = map.buildTileRenderizable(tile.indexTile, static_cast<int>(layer)))
                    objects.push_back(object);
}

bool LEVEL_SOLIDS::isClear(const zeq::VEC2& centre, const zeq::VEC2& half) const {
    return std::none_of(objects.begin(), objects.end(),
                        [&](const zeq::TILE_OBJ* object) { return overlaps(*object, centre, half); });
}

zeq::VEC2 LEVEL_SOLIDS::move(const zeq::VEC2& from, const zeq::VEC2& step, const zeq::VEC2& half) const {
    zeq::VEC2 at = from;
    for (float zeq::VEC2::*axis : {&zeq::VEC2::x, &zeq::VEC2::y}) {
        float left = step.*axis;
        while (left != 0) {
            // A step of 2.5 is tried as 1, 1 and 0.5; the last probe equals what is left, so the
            // loop ends at exactly 0.
            const float probe = std::clamp(left, -kProbe, kProbe);
            zeq::VEC2 next = at;
            next.*axis += probe;
            // Ends this axis only; y then starts from the x reached.
            if (!isClear(next, half)) break;
            at = next;
            left -= probe;
        }
    }
    return at;
}

}  // namespace demo
