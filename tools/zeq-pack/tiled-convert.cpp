/*
 * Converts a parsed Tiled map into an asset: quads as frames, one tile map block, one animation
 * per layer, and notes on what was dropped. convertTiledMap first settles the grid's shape and the
 * header, then builds the bricks, then converts layers, objects and properties. Tiled counts rows
 * and pixels down from the top while the engine counts up from the bottom, so rows and heights are
 * turned over on the way. A grid or tile the engine cannot show throws PACK_ERROR; lesser losses
 * become notes.
 */
#include "tiled-convert.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "core_zeq/type-animation.h"
#include "pack-error.h"
#include "render/tile-grid.h"
#include "tiled-objects.h"

namespace zeq_pack {

namespace {

constexpr std::uint32_t kOpaqueAlpha = 0xFF000000u;
constexpr std::size_t kRgbDigits = 6, kArgbDigits = 8;
constexpr int kHexBase = 16;

// The grid's shape, and the pitch of its rows in pixels.
struct GRID_SHAPE {
    bool shiftedRows = false;
    unsigned rowPitch = 0;
};

GRID_SHAPE shapeOf(const TILED_MAP& map) {
    // Zero sizes are refused first: the parity test below takes height - 1, which would wrap for 0
    // rows.
    if (map.tileWidth == 0 || map.tileHeight == 0) throw PACK_ERROR(map.where, "the map's tiles need a width and a height");
    if (map.width == 0 || map.height == 0) throw PACK_ERROR(map.where, "the map has no tiles");
    if (map.orientation == "orthogonal") return {false, map.tileHeight};
    if (map.orientation == "isometric")
        throw PACK_ERROR(map.where, "isometric (diamond) maps are not kept; the engine's tile maps are grids of "
                                    "upright rows");
    if (map.orientation != "staggered" && map.orientation != "hexagonal")
        throw PACK_ERROR(map.where, "unknown orientation " + inQuotes(map.orientation));
    if (map.staggerAxis != "y")
        throw PACK_ERROR(map.where, "a " + map.orientation + " map staggered along x (shifted columns) is not kept; "
                                    "the engine shifts rows");
    // Any index but "even" counts as odd. With 4 rows the last is row 3, so the index must be odd;
    // with 5 it is row 4, so it must be even.
    const bool oddShifted = map.staggerIndex != "even";
    // The engine shifts its row 0 (Tiled's last row) and every second row
    // from there, so Tiled's shifted rows must be of the last row's parity.
    if (oddShifted != ((map.height - 1) % 2 == 1))
        throw PACK_ERROR(map.where, "a " + map.orientation + " map with stagger index " +
                                        inQuotes(oddShifted ? "odd" : "even") + " and " + std::to_string(map.height) +
                                        " rows shifts the rows the engine leaves in place; use stagger index " +
                                        inQuotes(oddShifted ? "even" : "odd") + " or add a row");
    // Shifted rows interlock, so the pitch is half of this: staggered tiles 32 high lie 16 apart,
    // and hexagons 32 high with a side of 16 lie (32 + 16) / 2 = 24 apart.
    const unsigned rise = map.orientation == "hexagonal" ? map.tileHeight + map.hexSideLength : map.tileHeight;
    if (rise % 2 != 0)
        throw PACK_ERROR(map.where, "the rows lie " + std::to_string(rise) + "/2 pixels apart; the engine's grid "
                                    "takes whole pixels");
    return {true, rise / 2};
}

std::uint32_t backgroundOf(const TILED_MAP& map) {
    const std::string& text = map.backgroundColor;
    // No colour gives 0, whose alpha is 0 too, unlike a written "#000000", which becomes
    // 0xFF000000.
    if (text.empty()) return 0;
    const std::string digits = text[0] == '#' ? text.substr(1) : text;
    char* end = nullptr;
    const unsigned long value = std::strtoul(digits.c_str(), &end, kHexBase);
    // strtoul takes a leading sign, which the length test would count as a digit: "-12345" has six
    // characters.
    if ((digits.size() != kRgbDigits && digits.size() != kArgbDigits) || *end != 0 || digits[0] == '-' ||
        digits[0] == '+')
        throw PACK_ERROR(map.where, "background colour " + inQuotes(text) + " is not #RRGGBB or #AARRGGBB");
    // "#336699" becomes 0xFF336699, while "#80336699" keeps its own alpha.
    return static_cast<std::uint32_t>(value) | (digits.size() == kRgbDigits ? kOpaqueAlpha : 0);
}

void setRenderOrder(const TILED_MAP& map, util::BTILE_HEADER_MAP& header) {
    const std::string& order = map.renderOrder;
    // The whole text is checked first, since the two tests below look at parts of it and would
    // read a misspelt order as some direction.
    if (order != "right-down" && order != "right-up" && order != "left-down" && order != "left-up")
        throw PACK_ERROR(map.where, "unknown render order " + inQuotes(order));
    // rfind at position 0 is a prefix test. "right-down" sets both fields to 1, "left-up" sets
    // both to 0.
    header.renderXAscending = order.rfind("right", 0) == 0 ? 1 : 0;
    // Tiled's rows run down from the top, the engine's up from the bottom.
    header.renderYDescending = order.find("down") != std::string::npos ? 1 : 0;
}

// Expects the row as Tiled counts it, from the top, so that the message points at the cell the
// user sees in the editor.
std::string tilePlace(const TILED_LAYER& layer, unsigned column, unsigned row) {
    return layer.where + ", tile (" + std::to_string(column) + ", " + std::to_string(row) + ")";
}

asset_writer::TILE_LAYER convertLayer(const TILED_LAYER& layer, std::size_t index, const zeq::TILE_GRID& grid,
                                      const TILED_BRICKS& bricks) {
    asset_writer::TILE_LAYER out;
    out.placement.offsetX = static_cast<float>(layer.offsetX);
    // Never -0, which would read as a depth or offset of its own.
    out.placement.offsetY = layer.offsetY == 0 ? 0.0f : static_cast<float>(-layer.offsetY);
    // Each layer gets a depth of its own, one step below the layer before it: layer 2 lies at -2 *
    // kLayerDepthStep.
    out.placement.z = index == 0 ? 0.0f : -kLayerDepthStep * static_cast<float>(index);
    out.tiles.reserve(layer.gids.size());
    // Tiles are stored column by column, each from the bottom up, while gids runs row by row from
    // the top. In a grid of 4 columns and 3 rows, column 1 of engine row 0 is Tiled row 2, so
    // gids[2 * 4 + 1] = gids[9]. The layer must hold columns * rows ids.
    for (unsigned column = 0; column < grid.columns; ++column)
        for (unsigned row = 0; row < grid.rows; ++row) {
            const unsigned tiledRow = grid.rows - 1 - row;
            const std::uint32_t gid = layer.gids[std::size_t{tiledRow} * grid.columns + column];
            // The flags share one number with the id, so they are tested before brickOf, which
            // expects an id without them.
            if ((gid & kTiledFlagBits) != 0)
                throw PACK_ERROR(tilePlace(layer, column, tiledRow),
                                 "a flipped or rotated tile is not kept; the engine draws every tile upright");
            const zeq::VEC2 centre = grid.cellCentre(column, row);
            // An empty cell is stored too, as kNoBrick, so a layer keeps one entry per cell.
            out.tiles.push_back({bricks.brickOf(gid, tilePlace(layer, column, tiledRow)), centre.x, centre.y});
        }
    return out;
}

// Reports layer settings that the asset does not carry over; none of them stops the import.
void noteLayer(const TILED_LAYER& layer, std::vector<std::string>& notes) {
    if (layer.opacity != 1) {
        // A stream writes 0.5 as "0.5", where std::to_string would write "0.500000".
        std::ostringstream opacity;
        opacity << layer.opacity;
        notes.push_back(layer.where + ": the opacity " + opacity.str() + " is not kept; it draws opaque");
    }
    if (!layer.visible) notes.push_back(layer.where + ": hidden in Tiled; the engine shows every layer at first");
    if (layer.parallaxX != 1 || layer.parallaxY != 1)
        notes.push_back(layer.where + ": the parallax factor is not kept; it scrolls with the map");
    if (!layer.tint.empty()) notes.push_back(layer.where + ": the tint " + layer.tint + " is not kept");
}

// Where a tile object hangs from its (x, y): its tileset's alignment point.
TILED_POINT anchorOf(const TILED_MAP& map, const TILED_OBJECT& object) {
    if (object.gid == 0) return {};
    const std::uint32_t gid = object.gid & ~kTiledFlagBits;
    const TILED_TILESET* owner = nullptr;
    // The owner is the tileset with the largest first id not above gid, found without relying on
    // the order of the tilesets. With first ids 1 and 101, gid 57 belongs to the first.
    for (const TILED_TILESET& tileset : map.tilesets)
        if (tileset.firstGid <= gid && (owner == nullptr || tileset.firstGid > owner->firstGid)) owner = &tileset;
    return alignmentAnchor(owner ? owner->objectAlignment : "", owner ? owner->where : object.where);
}

// The frame's top allows for cells taller than their pitch: 10 rows of hexagons 32 high with a
// pitch of 24 put it at 0.5 * 10 * 24 + 0.5 * (32 - 24) = 124, and the centre of the top row at
// 124 - 16 = 108.
void convertObjects(const TILED_MAP& map, const GRID_SHAPE& shape, TILED_IMPORT& out, asset_writer::TILE_MAP& tiles) {
    // Tiled's tile (0, 0) centre is the engine's cell centre of column 0 of
    // the top row: that fixes the frame for every object.
    const TILED_FRAME frame{0.5 * map.width * map.tileWidth,
                            0.5 * map.height * shape.rowPitch + 0.5 * (static_cast<double>(map.tileHeight) - shape.rowPitch)};
    for (const TILED_OBJECT_GROUP& group : map.objectGroups) {
        appendProperties(group.properties, "objectgroup:" + group.name, group.where, tiles.properties);
        for (const TILED_OBJECT& object : group.objects) {
            // However many records appendObject adds, the loop below runs from the old size to the
            // new one and gives each its own copy of the class and properties.
            const std::size_t first = tiles.objects.size();
            appendObject(object, object.name, frame, {group.offsetX, group.offsetY, anchorOf(map, object)},
                         tiles.objects);
            if (object.gid != 0) out.notes.push_back(object.where + ": shows a tile; only its rectangle is kept");
            for (std::size_t i = first; i < tiles.objects.size(); ++i) {
                // The owner is the record's index in tiles.objects, so nothing may be inserted
                // before it later.
                const std::string owner = "object:" + std::to_string(i);
                if (!object.type.empty()) tiles.properties.push_back({kPropertyString, "class", object.type, owner});
                appendProperties(object.properties, owner, object.where, tiles.properties);
            }
        }
    }
}

}  // namespace

TILED_IMPORT convertTiledMap(const TILED_MAP& map, const TILED_PICTURES& pictures) {
    const GRID_SHAPE shape = shapeOf(map);
    TILED_IMPORT out;
    asset_writer::TILE_MAP tiles;
    util::BTILE_HEADER_MAP& header = tiles.header;
    header.countWidthTile = map.width;
    header.countHeightTile = map.height;
    header.widthTile = map.tileWidth;
    // The header takes the row pitch, not the tile height: hexagons 32 high may lie 24 apart. The
    // quads keep their full height, as addBrick works from map.tileHeight.
    header.heightTile = shape.rowPitch;
    header.typeMap = shape.shiftedRows ? util::kTileMapShiftedRows : 0;
    header.backgroundColor = backgroundOf(map);
    setRenderOrder(map, header);
    if (map.layers.empty()) throw PACK_ERROR(map.where, "the map has no tile layer");

    const TILED_BRICKS bricks(map, pictures);
    // One record with default values per frame, so a brick number indexes both lists.
    tiles.bricks.resize(bricks.frames.size());
    // Built from the header, so its size, pitch and row shift must be set by now.
    const zeq::TILE_GRID grid = zeq::TILE_GRID::of(header, zeq::VEC3(1, 1, 1));
    appendProperties(map.properties, "map", map.where, tiles.properties);
    for (std::size_t i = 0; i < map.layers.size(); ++i) {
        tiles.layers.push_back(convertLayer(map.layers[i], i, grid, bricks));
        noteLayer(map.layers[i], out.notes);
        appendProperties(map.layers[i].properties, "layer:" + map.layers[i].name, map.layers[i].where, tiles.properties);
        // One paused animation per layer, in layer order and under the layer's name.
        out.asset.animations.push_back(
            asset_writer::animation(map.layers[i].name.c_str(), 0, 0, 0, zeq::TYPE_ANIMATION_PAUSED));
    }
    convertObjects(map, shape, out, tiles);
    // The tiles' shapes go after the map's own objects, whose "object:N" owners would otherwise
    // point at the wrong records.
    tiles.objects.insert(tiles.objects.end(), bricks.shapes.begin(), bricks.shapes.end());
    tiles.properties.insert(tiles.properties.end(), bricks.properties.begin(), bricks.properties.end());
    out.notes.insert(out.notes.end(), bricks.notes.begin(), bricks.notes.end());
    out.asset.frames = bricks.frames;
    // Moves tiles away, so this must stay after its last use.
    out.asset.details.push_back(std::move(tiles));
    return out;
}

}  // namespace zeq_pack
