/*
 * Turns the tile-map block of an asset stream into an owned BTILE_INFO, and deep-copies one.
 * readTileMapBlock drives the work: it reads the fixed header, whose counts size the brick and
 * layer arrays, then a detail header, whose totals drive the objects and properties. Parts follow
 * one another without offsets, so the read order is the format, and each step starts where the
 * last one stopped. Helpers return null or a failure text, and the first failure ends the read.
 */
#include "core_zeq/asset-tile.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace util {
namespace {

// The detail header, each object header and each point fail alike.
constexpr const char* kFailDetailHeader = "failed to read detail tile header!";
// The message has 44 fixed characters, two numbers of at most 11 each and a terminator: 67 at
// most, so it is not cut.
constexpr std::size_t kMismatchCapacity = 96;

// Widening the first factor makes the product 64-bit: 65536 x 65536 gives 4294967296, where 32
// bits would wrap to 0.
std::uint64_t tilesPerLayer(const BTILE_HEADER_MAP& map) { return std::uint64_t{map.countWidthTile} * map.countHeightTile; }

// Exactly `length` bytes, checked against the stream before the string grows.
bool readText(ASSET_STREAM& stream, std::uint16_t length, std::string& out) {
    if (!stream.holds(length, 1)) return false;
    out.resize(length);
    return stream.read(out.data(), length);
}

// Bytes go straight into the array, so T must be a plain record laid out as in the file. The limit
// test comes first because holds takes a signed count. Once holds agrees, count * sizeof(T) is at
// most the bytes remaining, so the size passed to read cannot overflow.
template <typename T>
bool readOwnedArray(ASSET_STREAM& stream, std::uint64_t count, std::unique_ptr<T[]>& out) {
    if (count > std::uint64_t(std::numeric_limits<std::int64_t>::max()) ||
        !stream.holds(static_cast<std::int64_t>(count), sizeof(T)))
        return false;
    out = std::make_unique<T[]>(static_cast<std::size_t>(count));
    return stream.read(out.get(), static_cast<std::size_t>(count) * sizeof(T));
}

const char* readLayers(ASSET_STREAM& stream, BTILE_INFO& out) {
    constexpr const char* kFailOffset = "failed to read layer offset from tile!";
    // A lower bound only: it counts the placements, before the layer array is allocated. Each
    // layer's tiles are checked in turn by readOwnedArray.
    if (!stream.holds(out.layerCount, sizeof(BTILE_LAYER_OFFSET))) return kFailOffset;
    out.layers = std::make_unique<BTILE_LAYER[]>(out.layerCount);
    for (std::uint32_t i = 0; i < out.layerCount; ++i) {
        BTILE_LAYER_OFFSET placement;
        if (!stream.read(&placement, sizeof(placement))) return kFailOffset;
        BTILE_LAYER& layer = out.layers[i];
        layer.offsetX = placement.offsetX;
        layer.offsetY = placement.offsetY;
        layer.z = placement.z;
        if (!readOwnedArray(stream, tilesPerLayer(out), layer.lsIndexTile))
            return "failed to read indexed tile from  detail tile!";
    }
    return nullptr;
}

const char* readObjects(ASSET_STREAM& stream, std::uint32_t total, BTILE_INFO& out) {
    if (!stream.holds(total, sizeof(BTILE_OBJ_HEADER))) return kFailDetailHeader;
    for (std::uint32_t i = 0; i < total; ++i) {
        BTILE_OBJ_HEADER header;
        if (!stream.read(&header, sizeof(header))) return kFailDetailHeader;
        // Added to the list before its name and points are read, so a later failure leaves a
        // partial object in `out`; only an empty message from readTileMapBlock means the contents
        // are complete.
        out.lsObj.push_back(std::make_unique<BTILE_OBJ>(BTILE_OBJ_TYPE(header.typeObj)));
        BTILE_OBJ& object = *out.lsObj.back();
        if (!readText(stream, header.lenName, object.name)) return "failed to read name at detail tile header!";
        if (!stream.holds(header.totalPoint, sizeof(zeq::VEC2))) return kFailDetailHeader;
        for (std::uint16_t p = 0; p < header.totalPoint; ++p) {
            object.lsPoint.push_back(std::make_unique<zeq::VEC2>());
            if (!stream.read(object.lsPoint.back().get(), sizeof(zeq::VEC2))) return kFailDetailHeader;
        }
    }
    return nullptr;
}

// Each header is followed by its three texts in the order name, value, owner. They carry no
// terminator or tag, only the header's lengths, so swapping two reads would mix up the fields.
const char* readProperties(ASSET_STREAM& stream, std::uint32_t total, BTILE_INFO& out) {
    constexpr const char* kFailHeader = "failed to read detail property tile header!";
    if (!stream.holds(total, sizeof(BTILE_PROPERTY_HEADER))) return kFailHeader;
    for (std::uint32_t i = 0; i < total; ++i) {
        BTILE_PROPERTY_HEADER header;
        if (!stream.read(&header, sizeof(header))) return kFailHeader;
        out.lsProperty.push_back(std::make_unique<BTILE_PROPERTY>(header.typeProperty));
        BTILE_PROPERTY& property = *out.lsProperty.back();
        if (!readText(stream, header.lenName, property.name)) return "failed to read property name at detail tile header!";
        if (!readText(stream, header.lenValue, property.value))
            return "failed to read property value at detail tile header!";
        if (!readText(stream, header.lenOwner, property.owner))
            return "failed to read property owner at detail tile header!";
    }
    return nullptr;
}

}  // namespace

// Records sizes only, so the name and points must be final before the header is built.
BTILE_OBJ_HEADER::BTILE_OBJ_HEADER(const BTILE_OBJ* object)
    : lenName(static_cast<std::uint16_t>(object->name.size())),
      typeObj(object->typeObj),
      totalPoint(static_cast<std::uint16_t>(object->lsPoint.size())) {}

BTILE_PROPERTY_HEADER::BTILE_PROPERTY_HEADER(const BTILE_PROPERTY* property)
    : typeProperty(property->typeProperty),
      lenName(static_cast<std::uint16_t>(property->name.size())),
      lenValue(static_cast<std::uint16_t>(property->value.size())),
      lenOwner(static_cast<std::uint16_t>(property->owner.size())) {}

BTILE_OBJ::BTILE_OBJ(const BTILE_OBJ& other) : typeObj(other.typeObj), name(other.name) {
    for (const std::unique_ptr<zeq::VEC2>& point : other.lsPoint) lsPoint.push_back(std::make_unique<zeq::VEC2>(*point));
}

// The copy stays in a unique_ptr until the end, so an allocation that throws midway frees what was
// built.
BTILE_INFO* BTILE_INFO::clone() const {
    auto copy = std::make_unique<BTILE_INFO>();
    // Assigns the header part alone, since the unique_ptr members cannot be copied. It brings
    // along the counts that size the arrays below.
    static_cast<BTILE_HEADER_MAP&>(*copy) = *this;
    const std::size_t tiles = static_cast<std::size_t>(tilesPerLayer(*this));
    if (layers) {
        copy->layers = std::make_unique<BTILE_LAYER[]>(layerCount);
        for (std::uint32_t i = 0; i < layerCount; ++i) {
            const BTILE_LAYER& from = layers[i];
            BTILE_LAYER& to = copy->layers[i];
            to.offsetX = from.offsetX;
            to.offsetY = from.offsetY;
            to.z = from.z;
            // A layer without tiles keeps its placement and a null tile pointer in the copy.
            if (!from.lsIndexTile) continue;
            to.lsIndexTile = std::make_unique<BTILE_INDEX_TILE[]>(tiles);
            std::copy(from.lsIndexTile.get(), from.lsIndexTile.get() + tiles, to.lsIndexTile.get());
        }
    }
    if (brickInfo) {
        copy->brickInfo = std::make_unique<BTILE_BRICK_INFO[]>(countBrick);
        std::copy(brickInfo.get(), brickInfo.get() + countBrick, copy->brickInfo.get());
    }
    for (const std::unique_ptr<BTILE_OBJ>& object : lsObj) copy->lsObj.push_back(std::make_unique<BTILE_OBJ>(*object));
    for (const std::unique_ptr<BTILE_PROPERTY>& property : lsProperty)
        copy->lsProperty.push_back(std::make_unique<BTILE_PROPERTY>(*property));
    return copy.release();
}

std::string readTileMapBlock(ASSET_STREAM& stream, std::int32_t totalInfo, BTILE_INFO& out) {
    // Viewed as its base so that sizeof covers the header record only; reading sizeof(out) bytes
    // would overwrite the owning pointers and lists.
    BTILE_HEADER_MAP& header = out;
    if (!stream.read(&header, sizeof(header))) return "failed to read from  detail tile!";
    // Compared in 64 bits, so an unsigned layerCount of 4294967295 does not match a totalInfo of
    // -1.
    if (std::int64_t{out.layerCount} != totalInfo) {
        char message[kMismatchCapacity];
        std::snprintf(message, sizeof(message), "expected layerCount == totalBounding. [%d]!=[%d]",
                      static_cast<std::int32_t>(out.layerCount), totalInfo);
        return message;
    }
    if (!readOwnedArray(stream, out.countBrick, out.brickInfo))
        return "failed to read brick infor editor tile from  detail tile!";
    if (const char* failure = readLayers(stream, out)) return failure;
    BTILE_DETAIL_HEADER detail;
    if (!stream.read(&detail, sizeof(detail))) return kFailDetailHeader;
    if (const char* failure = readObjects(stream, detail.totalObj, out)) return failure;
    if (const char* failure = readProperties(stream, detail.totalProperty, out)) return failure;
    return std::string();
}

}  // namespace util
