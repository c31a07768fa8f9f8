// Feeds arbitrary bytes to the Tiled importer as zeq-pack tiles reads a
// map, without files: the first byte chooses the form (bit 0: JSON, else
// TMX; the readers also inflate gzip-compressed bytes themselves) and the
// size of every tileset picture (bits 1 to 7); the rest is the map, and
// after a line "--tileset--" the bytes of the one external tileset every
// name resolves to. A refusal (PACK_ERROR) is a result; any other exception,
// a crash, or an imported map whose tiles name bricks it does not have, or
// whose layers lack their animations, is a fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "asset-writer/asset-writer.h"
#include "pack-error.h"
#include "tiled-convert.h"
#include "tiled-read.h"

namespace {

constexpr std::uint8_t kJsonBit = 0x01;
constexpr unsigned kPictureSizeShift = 1;
constexpr unsigned kPictureStep = 8;
// 3 more than a multiple of 8: a picture of 8-pixel tiles with a margin of 1
// and a spacing of 1 fits some sides.
constexpr unsigned kPictureExtra = 3;
const std::string kTilesetMark = "\n--tileset--\n";

void check(bool holds) {
    if (!holds) __builtin_trap();
}

void checkImport(const zeq_pack::TILED_IMPORT& imported) {
    const auto& map = std::get<asset_writer::TILE_MAP>(imported.asset.details.at(0));
    check(map.bricks.size() == imported.asset.frames.size());
    check(map.layers.size() == imported.asset.animations.size());
    const std::size_t tiles = std::size_t{map.header.countWidthTile} * map.header.countHeightTile;
    for (const asset_writer::TILE_LAYER& layer : map.layers) {
        check(layer.tiles.size() == tiles);
        for (const util::BTILE_INDEX_TILE& tile : layer.tiles)
            check(tile.idBrick < map.bricks.size() || tile.idBrick == zeq_pack::kNoBrick);
    }
    asset_writer::ENCODED encoded;
    std::string error;
    // Too long a name or too many points for a field fails with a message.
    if (!asset_writer::encode(imported.asset, encoded, error)) check(!error.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::uint8_t choice = data[0];
    std::string map(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string tileset;
    const std::size_t mark = map.find(kTilesetMark);
    if (mark != std::string::npos) {
        tileset = map.substr(mark + kTilesetMark.size());
        map.resize(mark);
    }
    const zeq_pack::TILED_FILES files = [&tileset](const std::string& name, const std::string&,
                                                   const std::string& where) {
        if (tileset.empty()) throw zeq_pack::PACK_ERROR(where, "no such tileset file");
        return zeq_pack::TILED_SOURCE{"sets/" + name, tileset};
    };
    const unsigned side = kPictureStep * (choice >> kPictureSizeShift) + kPictureExtra;
    const zeq_pack::TILED_PICTURES pictures = [side, choice](const zeq_pack::TILED_IMAGE&) {
        return zeq_pack::PICTURE_SIZE{side, side, (choice & kJsonBit) != 0};
    };
    try {
        const zeq_pack::TILED_MAP read =
            zeq_pack::readTiledMap((choice & kJsonBit) != 0 ? "map.json" : "map.tmx", map, files);
        checkImport(zeq_pack::convertTiledMap(read, pictures));
    } catch (const zeq_pack::PACK_ERROR&) {
        // refused, as the packer refuses it
    }
    return 0;
}
