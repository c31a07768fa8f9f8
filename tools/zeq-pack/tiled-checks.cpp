/*
 * Holds the tests on a Tiled map that do not depend on the file form it came from. The refuse
 * functions throw whenever they are called, so the caller decides whether the feature is present;
 * the others compare values and return normally when these are in order. The size checks work from
 * the map's width, height and layers so far, so these must be filled in first.
 */
#include "tiled-checks.h"

#include "pack-error.h"

namespace zeq_pack {

namespace {

constexpr const char* kUncheckInfinite = "uncheck 'Infinite' in the map's properties";

}  // namespace

void refuseImageLayer(const std::string& where) {
    throw PACK_ERROR(where, "image layers are not kept; the engine's tile maps hold tile layers only");
}

void refuseChunks(const std::string& where) {
    // One operand must be a std::string, as two C strings cannot be joined with +.
    throw PACK_ERROR(where, std::string("an infinite map's chunks are not read; ") + kUncheckInfinite);
}

void refuseInfiniteMap(const std::string& where) {
    throw PACK_ERROR(where, std::string("infinite maps (stored in chunks) are not read; ") + kUncheckInfinite);
}

void refuseTemplate(const std::string& where) {
    throw PACK_ERROR(where, "objects from templates are not read; detach the template in Tiled");
}

void refuseColourKey(const std::string& where) {
    throw PACK_ERROR(where, "a transparent colour key is not kept; give the picture an alpha channel");
}

bool drawnAtGridSize(const std::string& renderSize, const std::string& fillMode, const std::string& where) {
    // Empty text passes as well and counts as the default, "tile" here and "stretch" below.
    if (renderSize != "" && renderSize != "tile" && renderSize != "grid")
        throw PACK_ERROR(where, "unknown tile render size '" + renderSize + "'");
    if (fillMode != "" && fillMode != "stretch")
        throw PACK_ERROR(where, "the fill mode '" + fillMode + "' is not kept; use 'stretch'");
    return renderSize == "grid";
}

std::uint32_t requireFirstGid(std::uint32_t firstGid, const std::string& where) {
    // Id 0 marks an empty cell, for which brickOf gives kNoBrick, so no tileset may start there.
    if (firstGid == 0) throw PACK_ERROR(where, "a tileset needs a firstgid of 1 or more");
    return firstGid;
}

void requireMapSize(const TILED_MAP& map, const std::string& where) {
    // Widened before multiplying: 65536 x 65536 would come out as 0 in 32 bits.
    if (static_cast<unsigned long long>(map.width) * map.height > kMostTiles)
        throw PACK_ERROR(where, "the map has more than " + std::to_string(kMostTiles) + " tiles a layer");
}

void requireLayerSize(const TILED_LAYER& layer, const TILED_MAP& map) {
    if (layer.width != map.width || layer.height != map.height)
        throw PACK_ERROR(layer.where, "the layer is " + std::to_string(layer.width) + "x" +
                                          std::to_string(layer.height) + " tiles, the map " +
                                          std::to_string(map.width) + "x" + std::to_string(map.height));
}

void requireRoomForLayer(const TILED_MAP& map, const std::string& where) {
    const unsigned long long tiles = static_cast<unsigned long long>(map.width) * map.height;
    // The 1 is the layer about to be read: with two 100x100 layers already held, 3 * 10000 tiles
    // are compared with the limit.
    if ((map.layers.size() + 1) * tiles > kMostTiles)
        throw PACK_ERROR(where, "the map's layers hold more than " + std::to_string(kMostTiles) + " tiles together");
}

void requireTileCount(unsigned long long count, unsigned long long tiles, const std::string& where) {
    // The caller may stop counting at the first tile too many, so this message does not give count
    // as the total.
    if (count > tiles)
        throw PACK_ERROR(where, "the data holds more than the layer's " + std::to_string(tiles) + " tiles");
    if (count < tiles)
        throw PACK_ERROR(where, "the data holds " + std::to_string(count) + " tiles; the layer has " +
                                    std::to_string(tiles));
}

}  // namespace zeq_pack
