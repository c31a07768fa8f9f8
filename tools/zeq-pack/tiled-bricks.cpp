/*
 * Turns each tileset tile that has a picture into one textured quad, and maps global tile ids to
 * those quads. The constructor does the building: it walks the tilesets by first id, lets addSheet
 * cut up one shared picture or addCollection take one picture per tile, and both end in addBrick.
 * A brick's number is its index in frames, so the ranges, the shape names and the "brick:N" owners
 * all depend on the order in which frames grows. Afterwards brickOf only searches the finished
 * ranges.
 */
#include "tiled-bricks.h"

#include <algorithm>

#include "pack-error.h"
#include "texture-reference.h"
#include "tiled-objects.h"

namespace zeq_pack {

namespace {

// Two triangles with no shared vertices, matching the six corners addBrick lists.
constexpr std::int32_t kQuadVertices = 6;

}  // namespace

TILED_BRICKS::TILED_BRICKS(const TILED_MAP& map, const TILED_PICTURES& pictures) {
    std::vector<const TILED_TILESET*> tilesets;
    for (const TILED_TILESET& tileset : map.tilesets) tilesets.push_back(&tileset);
    // Sorts pointers, so the map keeps its own order. The overlap check below, which looks at the
    // previous range alone, and the binary search in brickOf both need ascending first ids.
    std::stable_sort(tilesets.begin(), tilesets.end(),
                     [](const TILED_TILESET* a, const TILED_TILESET* b) { return a->firstGid < b->firstGid; });
    for (const TILED_TILESET* tileset : tilesets) {
        RANGE range;
        range.firstGid = tileset->firstGid;
        range.firstBrick = static_cast<std::uint32_t>(frames.size());
        range.where = tileset->where;
        // The sum is taken in 64 bits so that it cannot wrap. With ids 1 to 4 taken, 1 + 4 = 5: a
        // next first id of 4 is refused, 5 is accepted.
        if (!ranges_.empty() && ranges_.back().firstGid + std::uint64_t{ranges_.back().count} > tileset->firstGid)
            throw PACK_ERROR(tileset->where, "its first id " + std::to_string(tileset->firstGid) +
                                                 " falls among the ids of " + ranges_.back().where);
        if (tileset->image.path.empty())
            addCollection(map, *tileset, pictures, range);
        else
            addSheet(map, *tileset, pictures, range);
        appendProperties(tileset->properties, "tileset:" + tileset->name, tileset->where, properties);
        if (std::any_of(tileset->tiles.begin(), tileset->tiles.end(), [](const auto& tile) { return tile.second.animated; }))
            notes.push_back(tileset->where + ": tile animations are not kept; each tile shows its first picture");
        ranges_.push_back(std::move(range));
    }
}

void TILED_BRICKS::addSheet(const TILED_MAP& map, const TILED_TILESET& tileset, const TILED_PICTURES& pictures,
                            RANGE& range) {
    const PICTURE_SIZE size = pictures(tileset.image);
    const unsigned tw = tileset.tileWidth, th = tileset.tileHeight;
    if (tw == 0 || th == 0) throw PACK_ERROR(tileset.where, "tiles need a width and a height");
    // The last tile has no spacing after it, so one spacing is added before dividing: 68 pixels
    // with margin 1, spacing 2 and 32-pixel tiles give (68 - 2 + 2) / 34 = 2. The signed type lets
    // a picture smaller than its margins give 0 instead of a wrapped number.
    const auto fits = [&](unsigned extent, unsigned tile) {
        const long long room = static_cast<long long>(extent) - 2ll * tileset.margin + tileset.spacing;
        return room <= 0 ? 0u : static_cast<unsigned>(room / (tile + tileset.spacing));
    };
    const unsigned columns = tileset.columns != 0 ? tileset.columns : fits(size.width, tw);
    const unsigned rows = fits(size.height, th);
    // A count stated by the tileset wins over one measured from the picture; the loop below still
    // checks that each tile lies inside the picture.
    const unsigned long long count = tileset.tileCount != 0 ? tileset.tileCount : 1ull * columns * rows;
    if (columns == 0 || count == 0)
        throw PACK_ERROR(tileset.image.where, "the " + std::to_string(size.width) + "x" + std::to_string(size.height) +
                                                  " picture holds no tile of " + std::to_string(tw) + "x" +
                                                  std::to_string(th));
    // Checked before the loop, so a huge stated count fails before any frame is built.
    if (frames.size() + count > kMostBricks)
        throw PACK_ERROR(tileset.where, "the map's tilesets hold more than " + std::to_string(kMostBricks) + " tiles");
    const std::string texture = textureOf(tileset.image);
    for (unsigned long long i = 0; i < count; ++i) {
        // Ids run along the rows: with 4 columns, tile 6 is column 2, row 1.
        const unsigned column = static_cast<unsigned>(i % columns), row = static_cast<unsigned>(i / columns);
        const unsigned long long x = tileset.margin + 1ull * column * (tw + tileset.spacing);
        const unsigned long long y = tileset.margin + 1ull * row * (th + tileset.spacing);
        if (x + tw > size.width || y + th > size.height)
            throw PACK_ERROR(tileset.image.where, "tile " + std::to_string(i) + " lies outside the " +
                                                      std::to_string(size.width) + "x" + std::to_string(size.height) +
                                                      " picture");
        const auto tile = tileset.tiles.find(static_cast<unsigned>(i));
        addBrick(map, tileset, texture, size, static_cast<unsigned>(x), static_cast<unsigned>(y), tw, th,
                 tile == tileset.tiles.end() ? nullptr : &tile->second);
    }
    range.count = static_cast<std::uint32_t>(count);
}

void TILED_BRICKS::addCollection(const TILED_MAP& map, const TILED_TILESET& tileset, const TILED_PICTURES& pictures,
                                 RANGE& range) {
    // The ids of a collection may have gaps, so the range reaches up to the largest: ids 0, 2 and
    // 5 give a count of 6 but at most three bricks.
    range.count = tileset.tiles.empty() ? 0 : tileset.tiles.rbegin()->first + 1;
    range.singlePictures = true;
    for (const auto& [id, tile] : tileset.tiles) {
        // A tile without a picture gets no entry in brickOfLocal, so a map cell that uses it makes
        // brickOf throw.
        if (tile.image.path.empty()) continue;
        if (frames.size() + 1 > kMostBricks)
            throw PACK_ERROR(tileset.where, "the map's tilesets hold more than " + std::to_string(kMostBricks) + " tiles");
        const PICTURE_SIZE size = pictures(tile.image);
        range.brickOfLocal[id] = static_cast<std::uint32_t>(frames.size());
        addBrick(map, tileset, textureOf(tile.image), size, 0, 0, size.width, size.height, &tile);
    }
}

void TILED_BRICKS::addBrick(const TILED_MAP& map, const TILED_TILESET& tileset, const std::string& texture,
                            const PICTURE_SIZE& size, unsigned x, unsigned y, unsigned width, unsigned height,
                            const TILED_TILE* tile) {
    // Read before the push, while the size is still the index this frame will get.
    const std::uint32_t brick = static_cast<std::uint32_t>(frames.size());
    // The cell is the map's tile size, centred on the origin; the picture
    // stands on its bottom-left corner (y runs down in Tiled's offsets).
    const double left = -0.5 * map.tileWidth + tileset.offsetX;
    // A 16x32 picture on a 16x16 grid without offset spans y from -8 to 24; an offsetY of 4 makes
    // it start at -12.
    const double bottom = -0.5 * map.tileHeight - tileset.offsetY;
    const double drawnWidth = tileset.drawnAtGridSize ? map.tileWidth : width;
    const double drawnHeight = tileset.drawnAtGridSize ? map.tileHeight : height;
    const float x0 = static_cast<float>(left), x1 = static_cast<float>(left + drawnWidth);
    const float y0 = static_cast<float>(bottom), y1 = static_cast<float>(bottom + drawnHeight);
    asset_writer::FRAME frame;
    frame.stride = util::kStride2d;
    // Bottom-left, top-left, bottom-right; bottom-right, top-left, top-right:
    // clockwise with y up, as the engine's default draw mode shows it.
    frame.positions = {x0, y0, x0, y1, x1, y0, x1, y0, x0, y1, x1, y1};
    // v runs down the picture, as the engine uploads rows top first.
    const float u0 = static_cast<float>(x) / size.width, u1 = static_cast<float>(x + width) / size.width;
    // A 16x16 tile at (16, 0) of a 64x32 picture gets u from 0.25 to 0.5 and v from 0 to 0.5.
    const float v0 = static_cast<float>(y) / size.height, v1 = static_cast<float>(y + height) / size.height;
    // The same corner order as positions: v1, the lower edge in the picture, goes with y0.
    frame.uv = {u0, v1, u0, v0, u1, v1, u1, v1, u0, v0, u1, v0};
    frame.subsets.push_back(asset_writer::vertexSubset(texture.c_str(), 0, kQuadVertices, size.hasAlpha));
    frames.push_back(std::move(frame));
    if (tile == nullptr) return;
    // Collision shapes are drawn on the picture, from its top-left corner,
    // and stretched with it.
    const TILED_FRAME onPicture{-left, bottom + drawnHeight, drawnWidth / width, drawnHeight / height};
    for (const TILED_OBJECT& object : tile->collision)
        appendObject(object, kPhysicPrefix + std::to_string(brick), onPicture, OBJECT_PLACE{}, shapes);
    appendProperties(tile->properties, "brick:" + std::to_string(brick), tileset.where, properties);
}

std::string TILED_BRICKS::textureOf(const TILED_IMAGE& image) {
    const std::string reference = fileReference(image.path, image.where);
    // emplace leaves an existing entry alone, so known holds the path that first used this name.
    // Tiles that share one picture pass; a/grass.png and b/grass.png clash, since a frame stores
    // just "grass.png".
    const auto known = textures_.emplace(reference, image.path).first;
    if (known->second != image.path)
        throw PACK_ERROR(image.where, "the engine finds textures by file name, and " + inQuotes(known->second) +
                                          " has the same name; rename one of them");
    return reference;
}

std::uint32_t TILED_BRICKS::brickOf(std::uint32_t gid, const std::string& where) const {
    if (gid == 0) return kNoBrick;
    // Finds the first range that starts after gid; the one before it is the only candidate. With
    // ranges starting at id 1 (4 tiles, from brick 0) and id 5 (from brick 4), gid 7 is local id 2
    // of the second, so brick 6.
    const auto after = std::upper_bound(ranges_.begin(), ranges_.end(), gid,
                                        [](std::uint32_t id, const RANGE& range) { return id < range.firstGid; });
    if (after != ranges_.begin()) {
        const RANGE& range = *(after - 1);
        const std::uint32_t local = gid - range.firstGid;
        // An id between two tilesets, past the last one or in a gap of a collection falls through
        // to the throw.
        if (local < range.count) {
            if (!range.singlePictures) return range.firstBrick + local;
            const auto brick = range.brickOfLocal.find(local);
            if (brick != range.brickOfLocal.end()) return brick->second;
        }
    }
    throw PACK_ERROR(where, "tile id " + std::to_string(gid) + " is past every tileset of the map");
}

}  // namespace zeq_pack
