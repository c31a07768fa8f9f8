// A map made in the Tiled editor as the importer holds it between reading
// (tiled-tmx.h, tiled-json.h) and writing (tiled-convert.h): what both file
// forms say, in Tiled's own terms (pixels, y down, rows from the top, global
// tile ids with their flag bits still on). Readers fill it faithfully and
// refuse only what it has no room for; the converter decides what the
// engine's tile map can hold. Every part keeps `where` (file, line and what
// it is) for the messages that name it.
// Depends on nothing but the standard library.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace zeq_pack {

struct TILED_PROPERTY {
    std::string name;   // members of a class property are named "parent.member"
    std::string type;   // as Tiled writes it: "string", "int", "float", "bool", "color", "file", "object"
    std::string value;  // as text
};

struct TILED_POINT {
    double x = 0, y = 0;
};

struct TILED_OBJECT {
    enum class SHAPE { RECTANGLE, ELLIPSE, POINT, POLYGON, POLYLINE, TEXT };
    std::string where;
    int id = 0;
    std::string name;
    std::string type;  // Tiled's type or class
    SHAPE shape = SHAPE::RECTANGLE;
    double x = 0, y = 0, width = 0, height = 0;
    double rotation = 0;              // degrees, clockwise
    std::vector<TILED_POINT> points;  // polygon and polyline, relative to (x, y)
    std::uint32_t gid = 0;            // a tile object shows this tile; 0 for none
    std::vector<TILED_PROPERTY> properties;
};

struct TILED_IMAGE {
    std::string path;  // resolved against the file that names it
    std::string where;
};

// One tile of a tileset that the file says something about.
struct TILED_TILE {
    TILED_IMAGE image;                         // image-collection tilesets only
    std::vector<TILED_OBJECT> collision;       // the tile's own object group
    std::vector<TILED_PROPERTY> properties;
    bool animated = false;
};

struct TILED_TILESET {
    std::string where;
    std::string name;
    std::uint32_t firstGid = 0;
    unsigned tileWidth = 0, tileHeight = 0;
    unsigned spacing = 0, margin = 0;
    unsigned columns = 0;    // 0: not given, worked out from the picture
    unsigned tileCount = 0;  // 0: not given
    int offsetX = 0, offsetY = 0;  // drawing offset of every tile, y down
    bool drawnAtGridSize = false;  // tilerendersize "grid": each tile stretched over its cell
    std::string objectAlignment;   // where a tile object's (x, y) lies on its picture; empty: unspecified
    TILED_IMAGE image;             // empty path: an image collection
    std::map<unsigned, TILED_TILE> tiles;  // by local id
    std::vector<TILED_PROPERTY> properties;
};

struct TILED_LAYER {
    std::string where;
    std::string name;
    unsigned width = 0, height = 0;
    std::vector<std::uint32_t> gids;  // row by row from the top, flag bits kept
    double offsetX = 0, offsetY = 0;  // pixels, y down, groups' offsets added
    double opacity = 1;
    bool visible = true;
    double parallaxX = 1, parallaxY = 1;
    std::string tint;  // "#AARRGGBB" or "#RRGGBB"; empty for none
    std::vector<TILED_PROPERTY> properties;
};

struct TILED_OBJECT_GROUP {
    std::string where;
    std::string name;
    double offsetX = 0, offsetY = 0;
    std::vector<TILED_OBJECT> objects;
    std::vector<TILED_PROPERTY> properties;
};

struct TILED_MAP {
    std::string where;  // the map file
    std::string orientation = "orthogonal";
    std::string renderOrder = "right-down";
    std::string staggerAxis, staggerIndex;
    unsigned width = 0, height = 0;
    unsigned tileWidth = 0, tileHeight = 0;
    unsigned hexSideLength = 0;
    std::string backgroundColor;  // "#RRGGBB" or "#AARRGGBB"; empty for none
    std::vector<TILED_TILESET> tilesets;  // in file order
    std::vector<TILED_LAYER> layers;      // tile layers in drawing order, groups flattened
    std::vector<TILED_OBJECT_GROUP> objectGroups;
    std::vector<TILED_PROPERTY> properties;
};

// A file a map names (an external tileset): its path, resolved against the
// file that names it, and its bytes.
struct TILED_SOURCE {
    std::string path;
    std::string bytes;
};
// Finds `name` as written in `namedBy`; throws PACK_ERROR naming `where`
// when there is no such file.
using TILED_FILES =
    std::function<TILED_SOURCE(const std::string& name, const std::string& namedBy, const std::string& where)>;

// Global tile ids carry Tiled's flip and rotation flags in their top bits.
constexpr std::uint32_t kTiledFlagBits = 0xF0000000u;

// Sizes past these are refused before anything is made for them: far above
// any real map, and they keep the importer's memory bounded.
constexpr unsigned kMostTilesPerSide = 8192;
constexpr unsigned long long kMostTiles = 1ull << 24;
constexpr unsigned kMostPixelsPerTile = 4096;

// How a name from the map is written in messages: 'Ground'.
inline std::string inQuotes(const std::string& text) { return "'" + text + "'"; }

}  // namespace zeq_pack
