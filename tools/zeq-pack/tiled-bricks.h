// The bricks of an imported map: every tile of every tileset, tilesets in
// the order of their first global id, becomes one frame of the asset, a
// quad of the tile's picture placed in its cell as Tiled draws it (the
// picture's bottom-left corner on the cell's, moved by the tileset's tile
// offset; stretched over the cell when the tileset says so) with texture coordinates into the tileset's picture, which the
// frame names by file name for the engine to find at run time. A tileset
// of single pictures gives one brick per picture. The tiles' own collision
// shapes become objects named "physic-" and the brick, their properties
// properties owned by "brick:N".
// Depends on the asset writer, the Tiled map model and the object converter.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "asset-writer/asset-writer.h"
#include "tiled-map.h"

namespace zeq_pack {

// What the importer needs of a picture: its size and whether any pixel is
// not opaque. Throws PACK_ERROR naming image.where when it cannot be read.
struct PICTURE_SIZE {
    unsigned width = 0, height = 0;
    bool hasAlpha = false;
};
using TILED_PICTURES = std::function<PICTURE_SIZE(const TILED_IMAGE& image)>;

// A tile value that shows nothing: above every brick, below the values the
// engine gives tiles it switches off or moves out.
constexpr std::uint32_t kNoBrick = 0xFFFF;
// So the most bricks a map may have.
constexpr std::uint32_t kMostBricks = 0xFFFE;

class TILED_BRICKS {
public:
    TILED_BRICKS(const TILED_MAP& map, const TILED_PICTURES& pictures);

    // The brick of a global id without flag bits (0: kNoBrick); throws
    // PACK_ERROR naming `where` for an id past every tileset.
    std::uint32_t brickOf(std::uint32_t gid, const std::string& where) const;

    std::vector<asset_writer::FRAME> frames;
    std::vector<asset_writer::TILE_OBJECT> shapes;
    std::vector<asset_writer::TILE_PROPERTY> properties;
    std::vector<std::string> notes;  // what was left out, for the user

private:
    struct RANGE {
        std::uint32_t firstGid;
        std::uint32_t count;      // local ids 0 .. count - 1
        std::uint32_t firstBrick;
        bool singlePictures = false;
        std::map<std::uint32_t, std::uint32_t> brickOfLocal;  // single pictures: by local id
        std::string where;
    };

    void addSheet(const TILED_MAP& map, const TILED_TILESET& tileset, const TILED_PICTURES& pictures, RANGE& range);
    void addCollection(const TILED_MAP& map, const TILED_TILESET& tileset, const TILED_PICTURES& pictures,
                       RANGE& range);
    // One brick showing (x, y, width, height) of a picture of `size`.
    void addBrick(const TILED_MAP& map, const TILED_TILESET& tileset, const std::string& texture,
                  const PICTURE_SIZE& size, unsigned x, unsigned y, unsigned width, unsigned height,
                  const TILED_TILE* tile);
    std::string textureOf(const TILED_IMAGE& image);

    std::vector<RANGE> ranges_;
    std::map<std::string, std::string> textures_;  // path by reference
};

}  // namespace zeq_pack
