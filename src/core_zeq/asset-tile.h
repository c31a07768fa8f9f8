// The grid of a tile-map asset, read from its tile-map block: the map
// header, per layer its placement and tiles, the editor's brick entries,
// and the named objects and properties a game reads. A tile map edited at
// run time works on its own deep copy (BTILE_INFO::clone).
// Depends on the asset records and the asset stream.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core_zeq/asset-records.h"
#include "core_zeq/asset-stream.h"
#include "core_zeq/math-library.h"

namespace util {

struct BTILE_LAYER {
    std::unique_ptr<BTILE_INDEX_TILE[]> lsIndexTile;   // countWidthTile x countHeightTile, column by column
    float offsetX = 0;
    float offsetY = 0;
    float z = 0;
};

struct BTILE_OBJ {
    BTILE_OBJ_TYPE typeObj = BTILE_OBJ_TYPE(0);
    std::string name;
    std::vector<std::unique_ptr<zeq::VEC2>> lsPoint;

    BTILE_OBJ() = default;
    explicit BTILE_OBJ(BTILE_OBJ_TYPE type) : typeObj(type) {}
    BTILE_OBJ(BTILE_OBJ_TYPE type, std::string objName) : typeObj(type), name(std::move(objName)) {}
    // Deep: the copy owns its own points.
    BTILE_OBJ(const BTILE_OBJ& other);
    BTILE_OBJ& operator=(const BTILE_OBJ&) = delete;
};

struct BTILE_PROPERTY {
    std::string owner;
    std::string name;
    std::string value;
    BTILE_PROPERTY_TYPE typeProperty = 0;

    BTILE_PROPERTY() = default;
    explicit BTILE_PROPERTY(BTILE_PROPERTY_TYPE type) : typeProperty(type) {}
};

struct BTILE_INFO : BTILE_HEADER_MAP {
    std::unique_ptr<BTILE_LAYER[]> layers;              // layerCount
    std::unique_ptr<BTILE_BRICK_INFO[]> brickInfo;      // countBrick
    std::vector<std::unique_ptr<BTILE_OBJ>> lsObj;
    std::vector<std::unique_ptr<BTILE_PROPERTY>> lsProperty;

    // A deep copy, owned by the caller.
    BTILE_INFO* clone() const;
};

// Reads the tile-map block that follows a DETAIL_MESH of `totalInfo` into
// `out`. Returns an empty text on success, otherwise the complete message
// of the failure (tile-map messages carry no file name).
std::string readTileMapBlock(ASSET_STREAM& stream, std::int32_t totalInfo, BTILE_INFO& out);

}  // namespace util
