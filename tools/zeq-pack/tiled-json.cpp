/*
 * Builds a TILED_MAP from a parsed JSON document, walking down from the map to its tilesets,
 * layers, objects and properties. Values are fetched through MEMBERS, a view of one JSON object
 * that checks types and carries the place used in error messages. The views refer into the parsed
 * document, which must outlive them; what goes into the map is copied. The map's own size is read
 * and checked before its layers, because layers fall back on it and are checked against it.
 * Tilesets kept in their own files are fetched through the caller's `files` and read as XML or
 * JSON according to their content.
 */
#include "tiled-json.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cmath>

#include "pack-error.h"
#include "tiled-checks.h"
#include "tiled-data.h"
#include "tiled-tmx.h"

namespace zeq_pack {

namespace {

using JSON = nlohmann::json;

JSON parse(const std::string& path, const std::string& bytes) {
    try {
        JSON document = JSON::parse(bytes);
        if (!document.is_object()) throw PACK_ERROR(path, "the document is not a JSON object");
        return document;
    } catch (const JSON::parse_error& e) {
        // The library counts bytes from 1 and lineOf from 0, hence the step back; 0 is left as it
        // is so that the subtraction cannot wrap around. This handler must stand before the next
        // one, whose type is the base class of parse_error.
        throw PACK_ERROR(lineOf(path, bytes, e.byte == 0 ? 0 : e.byte - 1), std::string("broken JSON: ") + e.what());
    } catch (const JSON::exception& e) {  // a number too large for a double, say
        throw PACK_ERROR(path, std::string("broken JSON: ") + e.what());
    }
}

// Members read with their type checked; a missing member gives the fallback.
class MEMBERS {
public:
    // Keeps a reference, not a copy, so the JSON value has to live longer than this view. Once
    // constructed, the view is known to stand on an object, which the lookups rely on.
    MEMBERS(const JSON& object, std::string where) : object_(object), where_(std::move(where)) {
        if (!object.is_object()) throw PACK_ERROR(where_, "is not a JSON object");
    }

    const std::string& where() const { return where_; }
    const JSON& object() const { return object_; }
    // A member that is null counts as missing, so callers get their fallback for it. The pointer
    // leads into the document and is valid as long as the document is.
    const JSON* find(const char* key) const {
        const auto it = object_.find(key);
        return it == object_.end() || it->is_null() ? nullptr : &*it;
    }

    double number(const char* key, double fallback = 0) const {
        const JSON* value = find(key);
        if (!value) return fallback;
        if (!value->is_number() || !std::isfinite(value->get<double>()))
            throw PACK_ERROR(where_, std::string(key) + " is not a number");
        return value->get<double>();
    }

    // The parser stores whole numbers without a minus sign as unsigned, so -1 and 3.0 are both
    // refused. Callers pass a `most` that fits the type they cast the result to, which keeps those
    // casts from cutting anything off. The fallback itself is not checked against `most`.
    unsigned long long whole(const char* key, unsigned long long most, unsigned long long fallback = 0) const {
        const JSON* value = find(key);
        if (!value) return fallback;
        if (!value->is_number_unsigned() || value->get<unsigned long long>() > most)
            throw PACK_ERROR(where_, std::string(key) + " is not a whole number from 0 to " + std::to_string(most));
        return value->get<unsigned long long>();
    }

    // Unlike whole(), this takes negative values and whole numbers written as 3.0, since it goes
    // through double; 3.5 is refused. The limit in both directions makes the cast to int lossless.
    int integer(const char* key) const {
        const double value = number(key);
        if (value != std::floor(value) || std::fabs(value) > kMostPixelsPerTile)
            throw PACK_ERROR(where_, std::string(key) + " is not a whole number of pixels");
        return static_cast<int>(value);
    }

    std::string text(const char* key, const std::string& fallback = "") const {
        const JSON* value = find(key);
        if (!value) return fallback;
        if (!value->is_string()) throw PACK_ERROR(where_, std::string(key) + " is not a text");
        return value->get<std::string>();
    }

    bool flag(const char* key, bool fallback = false) const {
        const JSON* value = find(key);
        if (!value) return fallback;
        if (!value->is_boolean()) throw PACK_ERROR(where_, std::string(key) + " is not true or false");
        return value->get<bool>();
    }

    const JSON& array(const char* key) const {
        // Static because a reference is returned: a missing member gives an empty list that
        // outlives the call, and callers can loop without a special case.
        static const JSON empty = JSON::array();
        const JSON* value = find(key);
        if (!value) return empty;
        if (!value->is_array()) throw PACK_ERROR(where_, std::string(key) + " is not a JSON array");
        return *value;
    }

private:
    const JSON& object_;
    std::string where_;
};

// dump() would put quotes around a string, so strings are taken as they are. Other values become
// their JSON text, such as true or 1.5.
std::string textOf(const JSON& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

// A class property's members, named "parent.member", typed by their JSON values.
void readMembers(const JSON& value, const std::string& prefix, std::vector<TILED_PROPERTY>& out) {
    for (const auto& [key, member] : value.items()) {
        // Nested objects add their name to the prefix and leave no entry of their own: with the
        // prefix "hero.", {"stats": {"hp": 5}} yields one property, "hero.stats.hp", of type int
        // and value "5".
        if (member.is_object()) {
            readMembers(member, prefix + key + ".", out);
            continue;
        }
        // The integer test must come before the general number test, which is true for integers as
        // well. Arrays and nulls end up as "string" holding their JSON text.
        const char* type = member.is_boolean()           ? "bool"
                           : member.is_number_integer()  ? "int"
                           : member.is_number()          ? "float"
                                                         : "string";
        out.push_back({prefix + key, type, textOf(member)});
    }
}

// Appends to `out` in file order. A property without a type counts as a string, and one without a
// value gets an empty text.
void readProperties(const MEMBERS& owner, std::vector<TILED_PROPERTY>& out) {
    const JSON& list = owner.array("properties");
    for (std::size_t i = 0; i < list.size(); ++i) {
        const MEMBERS property(list[i], owner.where() + ": properties[" + std::to_string(i) + "]");
        const std::string name = property.text("name");
        const std::string type = property.text("type", "string");
        const JSON* value = property.find("value");
        if (type == "class") {
            // A class property is recorded through its members alone, so one without an object as
            // its value leaves no trace in `out`.
            if (value && value->is_object()) readMembers(*value, name + ".", out);
            continue;
        }
        out.push_back({name, type, value ? textOf(*value) : ""});
    }
}

std::vector<TILED_POINT> readPoints(const MEMBERS& object, const char* key) {
    std::vector<TILED_POINT> points;
    const JSON& list = object.array(key);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const MEMBERS point(list[i], object.where() + ": " + key + "[" + std::to_string(i) + "]");
        points.push_back({point.number("x"), point.number("y")});
    }
    return points;
}

TILED_OBJECT readObject(const JSON& value, const std::string& where) {
    // This first view knows just the position in the list. It serves to read the id and the name,
    // from which the fuller place for all later messages is made.
    const MEMBERS in(value, where);
    TILED_OBJECT object;
    object.id = static_cast<int>(in.whole("id", INT32_MAX));
    object.name = in.text("name");
    // Either key may hold the type; "type" wins when both are present, even if its text is empty.
    object.type = in.find("type") ? in.text("type") : in.text("class");
    object.where = where + " " + (object.name.empty() ? "#" + std::to_string(object.id) : inQuotes(object.name));
    // A second view of the same value, so that errors from here on name the object, by its name or
    // as "#7" when it has none.
    const MEMBERS named(value, object.where);
    if (named.find("template")) refuseTemplate(object.where);
    object.x = named.number("x");
    object.y = named.number("y");
    object.width = named.number("width");
    object.height = named.number("height");
    object.rotation = named.number("rotation");
    // The full 32-bit range is allowed because the flip and rotation flags sit in the top bits and
    // are kept.
    object.gid = static_cast<std::uint32_t>(named.whole("gid", UINT32_MAX));
    // The shape is told by which marker is present. The tests are not exclusive, so a later one
    // overrides an earlier one, and an object with no marker stays a RECTANGLE.
    if (named.flag("ellipse")) object.shape = TILED_OBJECT::SHAPE::ELLIPSE;
    if (named.flag("point")) object.shape = TILED_OBJECT::SHAPE::POINT;
    if (named.find("text")) object.shape = TILED_OBJECT::SHAPE::TEXT;
    if (named.find("polygon")) {
        object.shape = TILED_OBJECT::SHAPE::POLYGON;
        object.points = readPoints(named, "polygon");
    }
    if (named.find("polyline")) {
        object.shape = TILED_OBJECT::SHAPE::POLYLINE;
        object.points = readPoints(named, "polyline");
    }
    readProperties(named, object.properties);
    return object;
}

std::vector<TILED_OBJECT> readObjects(const MEMBERS& group) {
    std::vector<TILED_OBJECT> objects;
    const JSON& list = group.array("objects");
    for (std::size_t i = 0; i < list.size(); ++i)
        objects.push_back(readObject(list[i], group.where() + ": objects[" + std::to_string(i) + "]"));
    return objects;
}

// `namedBy` must be the file the image entry is written in. For an external tileset that is the
// tileset's file, not the map, or relative picture names would be looked up in the wrong folder.
TILED_IMAGE readImage(const MEMBERS& owner, const std::string& namedBy) {
    TILED_IMAGE image;
    const std::string source = owner.text("image");
    image.where = owner.where() + ": image " + inQuotes(source);
    if (owner.find("transparentcolor")) refuseColourKey(image.where);
    image.path = besideFile(namedBy, source);
    return image;
}

// Serves embedded and external tilesets alike. `path` is the file the JSON came from, used to
// resolve picture names, and `firstGid` is handed in because it is read from the map's entry, not
// from this value.
TILED_TILESET readTilesetBody(const JSON& value, const std::string& where, const std::string& path,
                              std::uint32_t firstGid) {
    const MEMBERS in(value, where);
    TILED_TILESET tileset;
    tileset.firstGid = firstGid;
    tileset.name = in.text("name");
    tileset.where = where + " " + inQuotes(tileset.name);
    const MEMBERS named(value, tileset.where);
    tileset.tileWidth = static_cast<unsigned>(named.whole("tilewidth", kMostPixelsPerTile));
    tileset.tileHeight = static_cast<unsigned>(named.whole("tileheight", kMostPixelsPerTile));
    tileset.spacing = static_cast<unsigned>(named.whole("spacing", kMostPixelsPerTile));
    tileset.margin = static_cast<unsigned>(named.whole("margin", kMostPixelsPerTile));
    tileset.columns = static_cast<unsigned>(named.whole("columns", kMostTilesPerSide));
    tileset.tileCount = static_cast<unsigned>(named.whole("tilecount", kMostTiles));
    tileset.objectAlignment = named.text("objectalignment");
    tileset.drawnAtGridSize = drawnAtGridSize(named.text("tilerendersize"), named.text("fillmode"), tileset.where);
    if (const JSON* offset = named.find("tileoffset")) {
        const MEMBERS tileOffset(*offset, tileset.where + ": tileoffset");
        tileset.offsetX = tileOffset.integer("x");
        tileset.offsetY = tileOffset.integer("y");
    }
    if (named.find("image")) tileset.image = readImage(named, path);
    readProperties(named, tileset.properties);
    const JSON& tiles = named.array("tiles");
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const MEMBERS tileIn(tiles[i], tileset.where + ": tiles[" + std::to_string(i) + "]");
        // Entries are keyed by local id, and operator[] creates the tile on first mention. If an
        // id is listed twice, both entries fill the same tile: properties add up, while a later
        // picture or collision list replaces the earlier one.
        TILED_TILE& tile = tileset.tiles[static_cast<unsigned>(tileIn.whole("id", kMostTiles))];
        if (tileIn.find("image")) tile.image = readImage(tileIn, path);
        if (const JSON* group = tileIn.find("objectgroup"))
            tile.collision = readObjects(MEMBERS(*group, tileIn.where() + ": objectgroup"));
        readProperties(tileIn, tile.properties);
        // Just the presence of an animation is noted; its frames are not read.
        tile.animated = tileIn.find("animation") != nullptr;
    }
    return tileset;
}

// Judges by the first character that is not blank, so the file's extension plays no part. Empty or
// blank content counts as not XML and is left to the JSON parser to report.
bool looksLikeXml(const std::string& bytes) {
    for (const char c : bytes)
        if (!std::isspace(static_cast<unsigned char>(c))) return c == '<';
    return false;
}

TILED_TILESET readTileset(const MEMBERS& in, const std::string& path, const TILED_FILES& files) {
    // UINT32_MAX >> 4 is 0x0FFFFFFF, which keeps the first id clear of the four top bits in
    // kTiledFlagBits.
    const std::uint32_t firstGid =
        requireFirstGid(static_cast<std::uint32_t>(in.whole("firstgid", UINT32_MAX >> 4)), in.where());
    // Without a "source" the tileset is embedded, so its members stand in this same object and its
    // pictures are relative to the map file.
    if (!in.find("source")) return readTilesetBody(in.object(), in.where(), path, firstGid);
    const std::string name = in.text("source");
    const std::string where = in.where() + ": tileset " + inQuotes(name);
    // From here on source.path takes the place of the map's path, so pictures are resolved against
    // the tileset's own file and errors inside it name that file.
    const TILED_SOURCE source = files(name, path, where);
    // Named where the map names it; its parts keep their own places.
    TILED_TILESET tileset =
        looksLikeXml(source.bytes)
            ? readTsx(source.path, source.bytes, firstGid)
            : readTilesetBody(parse(source.path, source.bytes), source.path + ": tileset", source.path, firstGid);
    tileset.where = where;
    return tileset;
}

// Appends to `map` in list order and steps into a group where it stands, which flattens groups
// without changing the drawing order. `offsetX` and `offsetY` are the summed offsets of the
// enclosing groups.
void readLayers(const MEMBERS& parent, const std::string& listWhere, double offsetX, double offsetY, TILED_MAP& map) {
    const JSON& list = parent.array("layers");
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Used to fetch the name; the second view then carries a place such as "layers[2]
        // 'Ground'" for the messages that follow.
        const MEMBERS probe(list[i], listWhere + "[" + std::to_string(i) + "]");
        const std::string where = probe.where() + " " + inQuotes(probe.text("name"));
        const MEMBERS in(list[i], where);
        const std::string type = in.text("type");
        // A layer offset by 5 inside a group offset by 10 ends up at 15. For a group, the sum is
        // what its children start from.
        const double x = offsetX + in.number("offsetx"), y = offsetY + in.number("offsety");
        if (type == "imagelayer") refuseImageLayer(where);
        if (type == "group") readLayers(in, where + ": layers", x, y, map);
        if (type == "objectgroup") {
            TILED_OBJECT_GROUP group;
            group.where = where;
            group.name = in.text("name");
            group.offsetX = x;
            group.offsetY = y;
            group.objects = readObjects(in);
            readProperties(in, group.properties);
            map.objectGroups.push_back(std::move(group));
        }
        // Groups and object groups are finished by now and leave here, as do layers of a type not
        // handled above, which are passed over without a message.
        if (type != "tilelayer") continue;
        // Asked before any data is decoded, so a layer that does not fit costs no decoding work.
        requireRoomForLayer(map, where);
        if (in.find("chunks")) refuseChunks(where);
        TILED_LAYER layer;
        layer.where = where;
        layer.name = in.text("name");
        // A layer that does not give its size takes the map's, which is why the map's width and
        // height must be set before this function runs.
        layer.width = static_cast<unsigned>(in.whole("width", kMostTilesPerSide, map.width));
        layer.height = static_cast<unsigned>(in.whole("height", kMostTilesPerSide, map.height));
        requireLayerSize(layer, map);
        layer.offsetX = x;
        layer.offsetY = y;
        layer.opacity = in.number("opacity", 1);
        layer.visible = in.flag("visible", true);
        layer.parallaxX = in.number("parallaxx", 1);
        layer.parallaxY = in.number("parallaxy", 1);
        layer.tint = in.text("tintcolor");
        // The cast comes before the multiplication so that the product is worked out in 64 bits.
        const unsigned long long tiles = static_cast<unsigned long long>(layer.width) * layer.height;
        const JSON* data = in.find("data");
        if (!data) throw PACK_ERROR(where, "the layer has no data");
        // The data has two forms: a string, encoded as "encoding" says and taken as base64 if that
        // is missing, or a plain array of ids.
        if (data->is_string()) {
            layer.gids = decodeLayerData(in.text("encoding", "base64"), in.text("compression"), data->get<std::string>(),
                                         tiles, where);
        } else {
            // Fetched again through array() for its type check: data that is neither a string nor
            // an array is refused here.
            const JSON& gids = in.array("data");
            requireTileCount(gids.size(), tiles, where);
            for (const JSON& gid : gids) {
                // Each id is checked before it is narrowed to 32 bits. As one id is stored per
                // round, the size of the list is the position of the failing one, counted from 0,
                // unlike the CSV messages, which count from 1.
                if (!gid.is_number_unsigned() || gid.get<unsigned long long>() > UINT32_MAX)
                    throw PACK_ERROR(where, "tile " + std::to_string(layer.gids.size()) + " of the data is not a tile id");
                layer.gids.push_back(gid.get<std::uint32_t>());
            }
        }
        readProperties(in, layer.properties);
        map.layers.push_back(std::move(layer));
    }
}

}  // namespace

// `document` stays alive until the return, which keeps the views made below valid. `path` serves
// both as the place in messages and as the base for relative file names.
TILED_MAP readTiledJson(const std::string& path, const std::string& bytes, const TILED_FILES& files) {
    const JSON document = parse(path, bytes);
    const MEMBERS in(document, path);
    TILED_MAP map;
    map.where = path;
    map.orientation = in.text("orientation", "orthogonal");
    map.renderOrder = in.text("renderorder", "right-down");
    map.staggerAxis = in.text("staggeraxis");
    map.staggerIndex = in.text("staggerindex");
    map.width = static_cast<unsigned>(in.whole("width", kMostTilesPerSide));
    map.height = static_cast<unsigned>(in.whole("height", kMostTilesPerSide));
    map.tileWidth = static_cast<unsigned>(in.whole("tilewidth", kMostPixelsPerTile));
    map.tileHeight = static_cast<unsigned>(in.whole("tileheight", kMostPixelsPerTile));
    map.hexSideLength = static_cast<unsigned>(in.whole("hexsidelength", kMostPixelsPerTile));
    map.backgroundColor = in.text("backgroundcolor");
    // Infinite maps and unfit sizes are turned away before any tileset file is fetched or layer
    // data decoded.
    if (in.flag("infinite")) refuseInfiniteMap(path);
    requireMapSize(map, path);
    readProperties(in, map.properties);
    const JSON& tilesets = in.array("tilesets");
    for (std::size_t i = 0; i < tilesets.size(); ++i)
        map.tilesets.push_back(
            readTileset(MEMBERS(tilesets[i], path + ": tilesets[" + std::to_string(i) + "]"), path, files));
    // Must come after the map's size is set and checked. The offsets start at 0 because the
    // top-level layers lie in no group.
    readLayers(in, path + ": layers", 0, 0, map);
    return map;
}

}  // namespace zeq_pack
