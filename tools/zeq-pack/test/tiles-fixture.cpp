/*
 * Gives tests the paths of Tiled maps, packs a map into an asset, and reads that asset back either
 * as its raw tile map block or as a loaded zeq::TILE. Expected positions come from the grid's own
 * arithmetic in world units, and screenOf turns a world point into a screen point through the
 * game's device.
 */
#include "tiles-fixture.h"

#include <variant>

#include "asset-writer/asset-reader.h"
#include "core_zeq/file-util.h"

namespace pack_test {

std::string tiledFixture(const std::string& name) { return std::string(PACK_TEST_DATA) + "/tiled/" + name; }

std::string tiledExample(const std::string& name) { return std::string(kTiledExamples) + "/" + name; }

zeq::VEC2 TILED_GRID::centre(unsigned c, unsigned r) const {
    // True for odd rows when oddRowsShifted is set and for even rows when it is not.
    const bool shiftedRow = shifted && (r % 2 == 1) == oddRowsShifted;
    const float x = c * tileWidth + (shiftedRow ? tileWidth / 2.0f : 0) + tileWidth / 2.0f;
    const float y = r * rowPitch + tileHeight / 2.0f;
    // Rows may overlap, so the grid is rows * rowPitch plus the rest of one tile high, and half of
    // that lies above the origin. With 2 rows, a pitch of 16 and tiles 32 high, top is 16 + 8 =
    // 24, and row 0 has its centre at 24 - 16 = 8.
    const float top = rows * rowPitch / 2.0f + (static_cast<float>(tileHeight) - rowPitch) / 2.0f;
    return zeq::VEC2(x - columns * tileWidth / 2.0f, top - y);
}

asset_writer::TILE_MAP readTileMap(const std::string& path) {
    asset_writer::ASSET asset(util::TYPE_MESH_UNKNOWN);
    bool more = false;
    std::string error;
    EXPECT_TRUE(asset_writer::readFile(path, asset, more, error)) << error;
    EXPECT_EQ(std::string(asset.header.typeFile), "Tile zeq");
    for (const asset_writer::DETAIL_BLOCK& block : asset.details)
        if (const auto* map = std::get_if<asset_writer::TILE_MAP>(&block)) return *map;
    ADD_FAILURE() << path << " has no tile map block";
    return {};
}

std::string PACK_TILES_TEST::import(const std::string& map, const std::string& out) {
    pack({"tiles", out, map});
    return dir.file(out);
}

zeq::TILE* PACK_TILES_TEST::loadMap(const std::string& asset, const std::string& pictures) {
    // The search list takes the folder of a file name.
    util::addPath((pictures + "/textures.png").c_str());
    zeq::TILE* map = make<zeq::TILE>(false, false);
    // A failed load is recorded and gives null, so the caller must check before using the map.
    if (!map->load(asset.c_str())) {
        ADD_FAILURE() << asset << " does not load";
        return nullptr;
    }
    map->position = zeq::VEC3(0, 0, 1);
    return map;
}

zeq::VEC2 PACK_TILES_TEST::screenOf(zeq::VEC2 world) const {
    zeq::VEC2 screen;
    game->device->transformeWorld2dToScreen2d_scaled(world.x, world.y, screen);
    return screen;
}

}  // namespace pack_test
