// Tiled objects as the tile map's objects: each becomes one object of the
// map's record (or, for a polygon whose name asks for collision shapes,
// the triangles that cover it, since the engine takes shapes from
// rectangles, circles and triangles only), its points in the map's own
// frame: centred, y up. The kinds past the engine's three are ours:
// ellipse, polygon, polyline and point, stored as they are.
// Also Tiled's custom properties as the record's properties.
// Depends on the asset writer's tile-map records and the Tiled map model.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "asset-writer/asset-writer.h"
#include "tiled-map.h"

namespace zeq_pack {

// typeObj of each object kind.
enum TILE_OBJECT_KIND : std::uint16_t {
    kObjectRectangle = 1,  // centre, (width, height)
    kObjectCircle = 2,     // centre, (radius, radius)
    kObjectTriangle = 3,   // three corners
    kObjectEllipse = 4,    // centre, (half width, half height)
    kObjectPolygon = 5,    // corners in order
    kObjectPolyline = 6,   // points in order
    kObjectPoint = 7,      // the point
};

// The kind's name, or null for a kind not listed above.
const char* objectKindName(std::uint16_t typeObj);

// Objects named so carry the collision shapes of a brick (name + brick number).
constexpr const char* kPhysicPrefix = "physic-";

// Tiled pixels (y down) to the map's frame: (x * scale.x - origin.x,
// origin.y - y * scale.y); the scale stretches a tile's shapes with its
// picture.
struct TILED_FRAME {
    double originX = 0, originY = 0;
    double scaleX = 1, scaleY = 1;
};

// Where an object lies beyond its own (x, y): its group's offset (Tiled
// pixels), and where (x, y) is on a rectangle, as parts of its width and
// height from its top-left corner (tile objects hang from their tileset's
// alignment point, by default the bottom-left corner).
struct OBJECT_PLACE {
    double offsetX = 0, offsetY = 0;
    TILED_POINT anchor;
};

// Appends `object` under `name`; throws PACK_ERROR naming the object for
// what the record cannot hold (text, a turned ellipse, a polygon of fewer
// than three corners). An object showing a tile keeps its rectangle.
void appendObject(const TILED_OBJECT& object, const std::string& name, const TILED_FRAME& frame,
                  const OBJECT_PLACE& place, std::vector<asset_writer::TILE_OBJECT>& out);

// Where a tile object's (x, y) lies for a tileset's object alignment, as
// OBJECT_PLACE::anchor; throws PACK_ERROR naming `where` for an unknown one.
TILED_POINT alignmentAnchor(const std::string& alignment, const std::string& where);

// typeProperty of each Tiled property type.
enum TILE_PROPERTY_KIND : std::uint16_t {
    kPropertyString = 0,
    kPropertyInt = 1,
    kPropertyFloat = 2,
    kPropertyBool = 3,
    kPropertyColor = 4,
    kPropertyFile = 5,
    kPropertyObject = 6,
};

const char* propertyKindName(std::uint16_t typeProperty);

// Appends `properties` owned by `owner` ("map", "layer:Ground", ...);
// throws PACK_ERROR naming `where` for a type Tiled does not have.
void appendProperties(const std::vector<TILED_PROPERTY>& properties, const std::string& owner,
                      const std::string& where, std::vector<asset_writer::TILE_PROPERTY>& out);

}  // namespace zeq_pack
