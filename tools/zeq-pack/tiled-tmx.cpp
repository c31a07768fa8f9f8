/*
 * Parses a TMX map or a TSX tileset into the TILED_MAP and TILED_TILESET structures. readTmx and
 * readTsx each build a TMX_READER over the document and pass it down through the read functions,
 * which walk the XML nodes and use it to convert numbers and to name the file and line in errors.
 * A map's size is read and checked first, because layers fall back on it and are checked against
 * it. Tilesets come next, with external ones fetched through the caller's files function and
 * parsed by readTsx. Layers and object groups come last, with nested groups flattened.
 */
#include "tiled-tmx.h"

#include <pugixml.hpp>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "pack-error.h"
#include "tiled-checks.h"
#include "tiled-data.h"

namespace zeq_pack {

namespace {

// Reads one TMX or TSX document; `where` of a node is "file:line".
class TMX_READER {
public:
    // load_buffer parses a copy of its own, so the caller's bytes stay unchanged and the offsets
    // pugixml reports can be turned into line numbers against them.
    TMX_READER(const std::string& path, const std::string& bytes) : path_(path), bytes_(bytes) {
        const pugi::xml_parse_result result = document_.load_buffer(bytes.data(), bytes.size());
        if (!result)
            throw PACK_ERROR(lineOf(path, bytes, static_cast<std::size_t>(std::max<std::ptrdiff_t>(result.offset, 0))),
                             std::string("broken XML: ") + result.description());
    }

    pugi::xml_node root(const char* name) const {
        const pugi::xml_node node = document_.document_element();
        if (std::strcmp(node.name(), name) != 0)
            throw PACK_ERROR(where(node), std::string("the document is <") + node.name() + ">, not <" + name + ">");
        return node;
    }

    std::string where(const pugi::xml_node& node) const {
        // pugixml gives -1 for a node whose offset it does not know; clamping makes that the start
        // of the file instead of a huge size_t.
        return lineOf(path_, bytes_, static_cast<std::size_t>(std::max<std::ptrdiff_t>(node.offset_debug(), 0)));
    }

    const std::string& path() const { return path_; }

    // A missing attribute gives the fallback, which is not checked against most. Present text must
    // be a number to its last character, so "12px" and an empty value are refused.
    unsigned whole(const pugi::xml_node& node, const char* name, unsigned most, unsigned fallback = 0) const {
        const pugi::xml_attribute attribute = node.attribute(name);
        if (!attribute) return fallback;
        const char* text = attribute.value();
        char* end = nullptr;
        errno = 0;
        const unsigned long long value = std::strtoull(text, &end, 10);
        // strtoull accepts a minus sign and wraps the value round, so the sign is looked for in
        // the text; a number too large for it shows up in errno.
        if (*text == 0 || *text == '-' || *end != 0 || errno != 0 || value > most)
            throw PACK_ERROR(where(node), std::string("<") + node.name() + "> " + name + " '" + text +
                                              "' is not a whole number from 0 to " + std::to_string(most));
        return static_cast<unsigned>(value);
    }

    int integer(const pugi::xml_node& node, const char* name) const {
        const pugi::xml_attribute attribute = node.attribute(name);
        if (!attribute) return 0;
        // Read as a double first, so "3.0" passes as 3 and "3.5" is refused. The range test comes
        // before the cast because converting a double that does not fit an int is undefined.
        const double value = number(node, name);
        if (value != std::floor(value) || std::fabs(value) > kMostPixelsPerTile)
            throw PACK_ERROR(where(node), std::string("<") + node.name() + "> " + name + " '" + attribute.value() +
                                              "' is not a whole number of pixels");
        return static_cast<int>(value);
    }

    double number(const pugi::xml_node& node, const char* name, double fallback = 0) const {
        const pugi::xml_attribute attribute = node.attribute(name);
        if (!attribute) return fallback;
        return parseNumber(node, attribute.value(), name);
    }

    double parseNumber(const pugi::xml_node& node, const char* text, const char* what) const {
        char* end = nullptr;
        const double value = std::strtod(text, &end);
        // Empty text leaves end at its own terminator, so *end alone would let it through as 0.
        // strtod also reads "inf" and "nan" and returns infinity on overflow, which isfinite turns
        // away.
        if (*text == 0 || *end != 0 || !std::isfinite(value))
            throw PACK_ERROR(where(node), std::string("<") + node.name() + "> " + what + " '" + text +
                                              "' is not a number");
        return value;
    }

private:
    std::string path_;
    // A reference, unlike path_: the bytes must outlive the reader, since where() counts lines in
    // them long after parsing.
    const std::string& bytes_;
    pugi::xml_document document_;
};

// Flattens class properties into dotted names: a class property "door" with a member "open" is
// stored as "door.open", at any depth. The class itself leaves no entry, so one without members
// adds nothing.
void readProperties(const TMX_READER& in, const pugi::xml_node& owner, std::vector<TILED_PROPERTY>& out,
                    const std::string& prefix = "") {
    for (const pugi::xml_node& node : owner.child("properties").children("property")) {
        TILED_PROPERTY property;
        property.name = prefix + node.attribute("name").value();
        // Tiled leaves the type out for plain strings.
        property.type = node.attribute("type") ? node.attribute("type").value() : "string";
        if (property.type == "class") {
            readProperties(in, node, out, property.name + ".");
            continue;
        }
        // Text of several lines is the element's content.
        property.value = node.attribute("value") ? node.attribute("value").value() : node.text().get();
        out.push_back(std::move(property));
    }
}

// Splits at spaces, then at the first comma of each pair: "0,0 16,0 16,8" gives three points. A
// second comma, as in "1,2,3", stays in the y text and makes parseNumber throw. A node without a
// points attribute gives an empty list.
std::vector<TILED_POINT> readPoints(const TMX_READER& in, const pugi::xml_node& node) {
    std::vector<TILED_POINT> points;
    const std::string text = node.attribute("points").value();
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t space = text.find(' ', at);
        const std::string pair = text.substr(at, space == std::string::npos ? std::string::npos : space - at);
        at = space == std::string::npos ? text.size() : space + 1;
        // Two spaces in a row, or one at the start, yield an empty pair that is skipped and not
        // reported.
        if (pair.empty()) continue;
        const std::size_t comma = pair.find(',');
        if (comma == std::string::npos)
            throw PACK_ERROR(in.where(node), "point " + inQuotes(pair) + " is not x,y");
        points.push_back({in.parseNumber(node, pair.substr(0, comma).c_str(), "point x"),
                          in.parseNumber(node, pair.substr(comma + 1).c_str(), "point y")});
    }
    return points;
}

TILED_OBJECT readObject(const TMX_READER& in, const pugi::xml_node& node) {
    TILED_OBJECT object;
    // Starts as the bare file and line, and gets the object's name, or "#" and its id when
    // unnamed, once those are read.
    object.where = in.where(node);
    object.id = static_cast<int>(in.whole(node, "id", INT32_MAX));
    object.name = node.attribute("name").value();
    // Tiled files carry an object's class under either attribute name; "type" wins when both are
    // present.
    object.type = node.attribute("type") ? node.attribute("type").value() : node.attribute("class").value();
    object.where += ": object " + (object.name.empty() ? "#" + std::to_string(object.id) : inQuotes(object.name));
    object.x = in.number(node, "x");
    object.y = in.number(node, "y");
    object.width = in.number(node, "width");
    object.height = in.number(node, "height");
    object.rotation = in.number(node, "rotation");
    // The full 32-bit range is allowed because Tiled keeps flip flags in a gid's top bits.
    object.gid = in.whole(node, "gid", UINT32_MAX);
    if (node.attribute("template"))
        refuseTemplate(object.where);
    // The shape is told by a child element. Without one of these children the object keeps the
    // shape TILED_OBJECT starts with; with several, the last test that matches wins.
    if (node.child("ellipse")) object.shape = TILED_OBJECT::SHAPE::ELLIPSE;
    if (node.child("point")) object.shape = TILED_OBJECT::SHAPE::POINT;
    if (node.child("text")) object.shape = TILED_OBJECT::SHAPE::TEXT;
    if (const pugi::xml_node polygon = node.child("polygon")) {
        object.shape = TILED_OBJECT::SHAPE::POLYGON;
        object.points = readPoints(in, polygon);
    }
    if (const pugi::xml_node polyline = node.child("polyline")) {
        object.shape = TILED_OBJECT::SHAPE::POLYLINE;
        object.points = readPoints(in, polyline);
    }
    readProperties(in, node, object.properties);
    return object;
}

std::vector<TILED_OBJECT> readObjects(const TMX_READER& in, const pugi::xml_node& group) {
    std::vector<TILED_OBJECT> objects;
    for (const pugi::xml_node& node : group.children("object")) objects.push_back(readObject(in, node));
    return objects;
}

TILED_IMAGE readImage(const TMX_READER& in, const pugi::xml_node& node) {
    TILED_IMAGE image;
    image.where = in.where(node) + ": image " + inQuotes(node.attribute("source").value());
    if (node.attribute("trans")) refuseColourKey(image.where);
    if (!node.attribute("source") || *node.attribute("source").value() == 0)
        throw PACK_ERROR(image.where, "pictures inside the map file are not read; save the picture as a file");
    // The source is taken relative to the document being read, so a picture named in a TSX file is
    // looked up from that file and not from the map using it.
    image.path = besideFile(in.path(), node.attribute("source").value());
    return image;
}

// Shared by tilesets embedded in a map and by TSX files. firstGid is left to the caller, because a
// TSX file does not know which number a map gives it.
void readTilesetBody(const TMX_READER& in, const pugi::xml_node& node, TILED_TILESET& tileset) {
    tileset.name = node.attribute("name").value();
    tileset.where = in.where(node) + ": tileset " + inQuotes(tileset.name);
    tileset.tileWidth = in.whole(node, "tilewidth", kMostPixelsPerTile);
    tileset.tileHeight = in.whole(node, "tileheight", kMostPixelsPerTile);
    tileset.spacing = in.whole(node, "spacing", kMostPixelsPerTile);
    tileset.margin = in.whole(node, "margin", kMostPixelsPerTile);
    tileset.columns = in.whole(node, "columns", kMostTilesPerSide);
    tileset.tileCount = in.whole(node, "tilecount", static_cast<unsigned>(kMostTiles));
    tileset.objectAlignment = node.attribute("objectalignment").value();
    tileset.drawnAtGridSize = drawnAtGridSize(node.attribute("tilerendersize").value(),
                                              node.attribute("fillmode").value(), tileset.where);
    if (const pugi::xml_node offset = node.child("tileoffset")) {
        tileset.offsetX = in.integer(offset, "x");
        tileset.offsetY = in.integer(offset, "y");
    }
    if (const pugi::xml_node image = node.child("image")) tileset.image = readImage(in, image);
    readProperties(in, node, tileset.properties);
    for (const pugi::xml_node& tileNode : node.children("tile")) {
        const unsigned id = in.whole(tileNode, "id", static_cast<unsigned>(kMostTiles));
        // A reference into the tileset, so the lines below fill the stored entry directly, and a
        // second element with the same id writes to the same one.
        TILED_TILE& tile = tileset.tiles[id];
        if (const pugi::xml_node image = tileNode.child("image")) tile.image = readImage(in, image);
        if (const pugi::xml_node group = tileNode.child("objectgroup")) tile.collision = readObjects(in, group);
        readProperties(in, tileNode, tile.properties);
        // Just the presence of an animation is recorded; its frames are not read.
        tile.animated = static_cast<bool>(tileNode.child("animation"));
    }
}

TILED_TILESET readTileset(const TMX_READER& in, const pugi::xml_node& node, const TILED_FILES& files) {
    // The upper limit of 268435455 keeps the top four bits clear, where a gid's flags go. A
    // missing firstgid reaches requireFirstGid as 0.
    const std::uint32_t firstGid = requireFirstGid(in.whole(node, "firstgid", UINT32_MAX >> 4), in.where(node));
    if (!node.attribute("source")) {
        TILED_TILESET tileset;
        tileset.firstGid = firstGid;
        readTilesetBody(in, node, tileset);
        return tileset;
    }
    const std::string name = node.attribute("source").value();
    const std::string where = in.where(node) + ": tileset " + inQuotes(name);
    // The callback also gets the path of the referring map, so that it can resolve the name, and
    // the place to blame in an error. For an external tileset the map's element supplies nothing
    // but source and firstgid.
    const TILED_SOURCE source = files(name, in.path(), where);
    // Named where the map names it; its parts keep their own lines.
    TILED_TILESET tileset = readTsx(source.path, source.bytes, firstGid);
    tileset.where = where;
    return tileset;
}

// Returns the gids in file order, flags included. Data with an encoding goes to decodeLayerData;
// without one, the gids are read from <tile> elements.
std::vector<std::uint32_t> readData(const TMX_READER& in, const pugi::xml_node& layer, unsigned long long tiles,
                                    const std::string& where) {
    const pugi::xml_node data = layer.child("data");
    if (!data) throw PACK_ERROR(where, "the layer has no <data>");
    if (data.child("chunk")) refuseChunks(where);
    const std::string encoding = data.attribute("encoding").value();
    if (!encoding.empty())
        return decodeLayerData(encoding, data.attribute("compression").value(), data.text().get(), tiles, where);
    std::vector<std::uint32_t> gids;
    for (const pugi::xml_node& tile : data.children("tile")) {
        // Checked before storing, so a surplus is met at the first extra tile: in a 2 by 2 layer
        // the fifth <tile> calls requireTileCount with 5 against 4. The call after the loop covers
        // a shortage.
        if (gids.size() == tiles) requireTileCount(tiles + 1, tiles, where);
        // A <tile> without a gid counts as 0, Tiled's number for an empty cell.
        gids.push_back(in.whole(tile, "gid", UINT32_MAX));
    }
    requireTileCount(gids.size(), tiles, where);
    return gids;
}

// Layers and object groups of the map or of a group, groups flattened with
// their offsets added to their children's.
void readLayers(const TMX_READER& in, const pugi::xml_node& parent, double offsetX, double offsetY, TILED_MAP& map) {
    for (const pugi::xml_node& node : parent.children()) {
        const std::string kind = node.name();
        const std::string name = node.attribute("name").value();
        const std::string where = in.where(node) + ": " + (kind == "layer" ? "layer " : kind + " ") + inQuotes(name);
        // Offsets add up on the way down: a layer offset by 5 in a group offset by 10 ends at 15.
        const double x = offsetX + in.number(node, "offsetx"), y = offsetY + in.number(node, "offsety");
        if (kind == "imagelayer") refuseImageLayer(where);
        // Recursing at the group's own place in the loop keeps the flattened layers in document
        // order.
        if (kind == "group") readLayers(in, node, x, y, map);
        if (kind == "objectgroup") {
            TILED_OBJECT_GROUP group;
            group.where = where;
            group.name = name;
            group.offsetX = x;
            group.offsetY = y;
            group.objects = readObjects(in, node);
            readProperties(in, node, group.properties);
            map.objectGroups.push_back(std::move(group));
        }
        // Other children, such as tilesets and properties, also pass through this loop and are
        // dropped here.
        if (kind != "layer") continue;
        requireRoomForLayer(map, where);
        TILED_LAYER layer;
        layer.where = where;
        layer.name = name;
        layer.width = in.whole(node, "width", kMostTilesPerSide, map.width);
        layer.height = in.whole(node, "height", kMostTilesPerSide, map.height);
        // The size is checked before readData, which takes its expected tile count from it.
        requireLayerSize(layer, map);
        layer.offsetX = x;
        layer.offsetY = y;
        layer.opacity = in.number(node, "opacity", 1);
        layer.visible = in.whole(node, "visible", 1, 1) != 0;
        layer.parallaxX = in.number(node, "parallaxx", 1);
        layer.parallaxY = in.number(node, "parallaxy", 1);
        layer.tint = node.attribute("tintcolor").value();
        // Widened before multiplying, so the product is not cut to 32 bits.
        layer.gids = readData(in, node, static_cast<unsigned long long>(layer.width) * layer.height, where);
        readProperties(in, node, layer.properties);
        map.layers.push_back(std::move(layer));
    }
}

}  // namespace

// The path serves both error messages and the lookup of the tileset's pictures, so it should be
// that of the TSX file itself.
TILED_TILESET readTsx(const std::string& path, const std::string& bytes, std::uint32_t firstGid) {
    const TMX_READER in(path, bytes);
    TILED_TILESET tileset;
    tileset.firstGid = firstGid;
    readTilesetBody(in, in.root("tileset"), tileset);
    return tileset;
}

TILED_MAP readTmx(const std::string& path, const std::string& bytes, const TILED_FILES& files) {
    // The nodes used below are handles into this reader's document, so it has to live until the
    // map is complete.
    const TMX_READER in(path, bytes);
    const pugi::xml_node root = in.root("map");
    TILED_MAP map;
    map.where = in.where(root);
    map.orientation = root.attribute("orientation") ? root.attribute("orientation").value() : "orthogonal";
    map.renderOrder = root.attribute("renderorder") ? root.attribute("renderorder").value() : "right-down";
    map.staggerAxis = root.attribute("staggeraxis").value();
    map.staggerIndex = root.attribute("staggerindex").value();
    map.width = in.whole(root, "width", kMostTilesPerSide);
    map.height = in.whole(root, "height", kMostTilesPerSide);
    map.tileWidth = in.whole(root, "tilewidth", kMostPixelsPerTile);
    map.tileHeight = in.whole(root, "tileheight", kMostPixelsPerTile);
    map.hexSideLength = in.whole(root, "hexsidelength", kMostPixelsPerTile);
    map.backgroundColor = root.attribute("backgroundcolor").value();
    // Refused before tilesets and layers are read, so no external file is opened for an infinite
    // map.
    if (in.whole(root, "infinite", 1) != 0) refuseInfiniteMap(in.where(root));
    requireMapSize(map, in.where(root));
    readProperties(in, root, map.properties);
    for (const pugi::xml_node& node : root.children("tileset")) map.tilesets.push_back(readTileset(in, node, files));
    readLayers(in, root, 0, 0, map);
    return map;
}

}  // namespace zeq_pack
