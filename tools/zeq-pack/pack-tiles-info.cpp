/*
 * Prints a tile map block as indented text lines: two for the grid, then one for each layer,
 * object and property, in stored order. printTileMap() writes it all and hands each layer to
 * printLayer(); the small helpers turn counts and kind codes into words. Everything goes to the
 * caller's stream and the map is only read.
 */
#include "pack-tiles-info.h"

#include <algorithm>
#include <iomanip>

#include "tiled-objects.h"

namespace zeq_pack {

namespace {

// Picks the singular for exactly 1, so 0 takes the plural: "0 layers", "1 layer", "2 layers".
std::string count(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A code without a name still prints, as its number: an unnamed 9 gives "kind 9".
std::string kindOf(std::uint16_t typeObj) {
    const char* name = objectKindName(typeObj);
    return name ? name : "kind " + std::to_string(typeObj);
}

std::string propertyTypeOf(std::uint16_t typeProperty) {
    const char* name = propertyKindName(typeProperty);
    return name ? name : "type " + std::to_string(typeProperty);
}

// `index` must be below map.layers.size(). Brick indices 2, 0 and one past the brick list give "2
// of 3 tiles show a brick (bricks 0-2)".
void printLayer(const asset_writer::TILE_MAP& map, std::size_t index, std::ostream& out) {
    const asset_writer::TILE_LAYER& layer = map.layers[index];
    std::size_t showing = 0;
    // Starting values that the first counted tile replaces; they are printed only when a tile
    // counted.
    std::uint32_t lowest = UINT32_MAX, highest = 0;
    for (const util::BTILE_INDEX_TILE& tile : layer.tiles) {
        // An index at or past the end of the brick list means the tile shows no brick, so it must
        // not widen the range.
        if (tile.idBrick >= map.bricks.size()) continue;
        ++showing;
        lowest = std::min(lowest, tile.idBrick);
        highest = std::max(highest, tile.idBrick);
    }
    out << "  layer " << index << ": offset " << layer.placement.offsetX << " " << layer.placement.offsetY
        << ", depth " << layer.placement.z << ", " << showing << " of " << layer.tiles.size() << " tiles show a brick";
    if (showing > 0) out << " (bricks " << lowest << "-" << highest << ")";
    out << "\n";
}

}  // namespace

void printTileMap(const asset_writer::TILE_MAP& map, std::ostream& out) {
    const util::BTILE_HEADER_MAP& header = map.header;
    out << "tile map: " << header.countWidthTile << "x" << header.countHeightTile << " tiles of " << header.widthTile
        << "x" << header.heightTile << ", " << count(map.layers.size(), "layer", "layers") << ", " << count(map.bricks.size(), "brick", "bricks") << ", "
        << count(map.objects.size(), "object", "objects") << ", "
        << count(map.properties.size(), "property", "properties") << "\n";
    out << "  " << (header.typeMap == util::kTileMapShiftedRows ? "every second row shifted by half a tile" : "plain grid")
        << ", drawn " << (header.renderYDescending == 1 ? "from the top row down" : "from the bottom row up")
        << ", columns " << (header.renderXAscending == 1 ? "left to right" : "right to left");
    // Zero prints no background. Hex and fill stay set on the stream, so both are put back, else
    // later indices would come out in hex; the width lasts for one number only.
    if (header.backgroundColor != 0)
        out << ", background #" << std::hex << std::setw(8) << std::setfill('0') << header.backgroundColor << std::dec
            << std::setfill(' ');
    out << "\n";
    for (std::size_t i = 0; i < map.layers.size(); ++i) printLayer(map, i, out);
    for (std::size_t i = 0; i < map.objects.size(); ++i) {
        const asset_writer::TILE_OBJECT& object = map.objects[i];
        out << "  object " << i << " '" << object.name << "': " << kindOf(object.typeObj);
        for (const zeq::VEC2& point : object.points) out << " (" << point.x << ", " << point.y << ")";
        out << "\n";
    }
    for (const asset_writer::TILE_PROPERTY& property : map.properties)
        out << "  property '" << property.name << "' of '" << property.owner << "' ("
            << propertyTypeOf(property.typeProperty) << "): '" << property.value << "'\n";
}

}  // namespace zeq_pack
