/*
 * Turns Tiled shapes and custom properties into the records a tile map stores. appendObject picks
 * the record kind by shape and sends local points through PLACER, which applies rotation, group
 * offset, scale and origin in one place. Polygons and turned rectangles go on to appendPolygon,
 * which keeps them whole or has triangulate cut them up for collision. Results are appended to the
 * caller's vector, and input with no record form ends in a PACK_ERROR.
 */
#include "tiled-objects.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "pack-error.h"

namespace zeq_pack {

namespace {

using asset_writer::TILE_OBJECT;

constexpr double kDegreesToRadians = 3.14159265358979323846 / 180;
constexpr std::size_t kTriangleCorners = 3;
// Ear clipping takes cubic time in the corners; collision outlines are
// far smaller than this.
constexpr std::size_t kMostCornersToCover = 256;
constexpr std::size_t kMostPoints = UINT16_MAX;

// Indexed by typeObj. Kinds start at 1, so slot 0 is null and objectKindName(0) gives the same
// answer as a number past the end.
constexpr std::array<const char*, 8> kObjectKindNames = {
    nullptr, "rectangle", "circle", "triangle", "ellipse", "polygon", "polyline", "point"};
// The index is the stored typeProperty: appendProperties searches this table and writes the
// position it finds, so reordering it would change the numbers written.
constexpr std::array<const char*, 7> kPropertyKindNames = {"string", "int", "float", "bool",
                                                           "color",  "file", "object"};

struct ALIGNMENT {
    const char* name;
    TILED_POINT anchor;
};

// Tiled's alignments; "unspecified" means the bottom-left corner on the
// upright grids kept here.
constexpr ALIGNMENT kAlignments[] = {
    {"", {0, 1}},           {"unspecified", {0, 1}}, {"topleft", {0, 0}},     {"top", {0.5, 0}},
    {"topright", {1, 0}},   {"left", {0, 0.5}},      {"center", {0.5, 0.5}},  {"right", {1, 0.5}},
    {"bottomleft", {0, 1}}, {"bottom", {0.5, 1}},    {"bottomright", {1, 1}},
};

// Holds references to the object and the frame, so it must not outlive the appendObject call that
// builds it.
struct PLACER {
    const TILED_OBJECT& object;
    const TILED_FRAME& frame;
    double offsetX, offsetY;

    // A point given relative to the object's (x, y), turned with it.
    zeq::VEC2 at(double localX, double localY) const {
        // The turn is about the object's own (x, y), and scaling follows it, so unequal scales
        // shear a turned shape. With x 10, y 20, rotation 90, no offset, scale 1 and origin (100,
        // 100), the local point (5, 0) becomes (10, 25) in Tiled pixels and (-90, 75) in the map's
        // frame.
        const double angle = object.rotation * kDegreesToRadians;
        const double c = std::cos(angle), s = std::sin(angle);
        // y runs down in Tiled, so this turns clockwise as Tiled shows it.
        const double x = object.x + offsetX + localX * c - localY * s;
        const double y = object.y + offsetY + localX * s + localY * c;
        return zeq::VEC2(static_cast<float>(x * frame.scaleX - frame.originX),
                         static_cast<float>(frame.originY - y * frame.scaleY));
    }
};

// Twice the signed area of the triangle o, a, b: positive when it runs counterclockwise with y up,
// zero when the three lie on a line. For (0, 0), (2, 0), (0, 1) it is 2.
double cross(const zeq::VEC2& o, const zeq::VEC2& a, const zeq::VEC2& b) {
    return double{a.x - o.x} * (b.y - o.y) - double{a.y - o.y} * (b.x - o.x);
}

// Expects a, b, c counterclockwise. Points on an edge count as inside, so another corner touching
// a candidate ear keeps it from being cut.
bool inside(const zeq::VEC2& p, const zeq::VEC2& a, const zeq::VEC2& b, const zeq::VEC2& c) {
    return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

// Triangles covering a simple polygon, by cutting off ears.
std::vector<std::array<zeq::VEC2, 3>> triangulate(std::vector<zeq::VEC2> corners, const std::string& where) {
    // The shoelace sum is twice the signed area. A negative sum means clockwise corners, and
    // reversing them makes the sign tests below hold for either drawing direction.
    double area = 0;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const zeq::VEC2& a = corners[i];
        const zeq::VEC2& b = corners[(i + 1) % corners.size()];
        area += double{a.x} * b.y - double{b.x} * a.y;
    }
    if (area < 0) std::reverse(corners.begin(), corners.end());
    std::vector<std::array<zeq::VEC2, 3>> triangles;
    // Each round removes one corner and adds one triangle, so n corners give n - 2 triangles: a
    // pentagon takes two cuts plus the final three corners.
    while (corners.size() > kTriangleCorners) {
        bool cut = false;
        for (std::size_t i = 0; i < corners.size() && !cut; ++i) {
            const std::size_t before = (i + corners.size() - 1) % corners.size(), after = (i + 1) % corners.size();
            const zeq::VEC2 &a = corners[before], &b = corners[i], &c = corners[after];
            if (cross(a, b, c) <= 0) continue;
            bool empty = true;
            for (std::size_t j = 0; j < corners.size() && empty; ++j)
                if (j != before && j != i && j != after && inside(corners[j], a, b, c)) empty = false;
            if (!empty) continue;
            // push_back copies the three points before erase shifts the elements that a, b and c
            // refer to, so the order of these two steps matters.
            triangles.push_back({a, b, c});
            corners.erase(corners.begin() + static_cast<std::ptrdiff_t>(i));
            cut = true;
        }
        if (!cut) throw PACK_ERROR(where, "the polygon crosses itself or has no area; it cannot become collision triangles");
    }
    if (cross(corners[0], corners[1], corners[2]) <= 0)
        throw PACK_ERROR(where, "the polygon has no area; it cannot become collision triangles");
    triangles.push_back({corners[0], corners[1], corners[2]});
    return triangles;
}

TILE_OBJECT made(std::uint16_t kind, const std::string& name, std::vector<zeq::VEC2> points) {
    TILE_OBJECT object;
    object.typeObj = kind;
    object.name = name;
    object.points = std::move(points);
    return object;
}

// rfind from position 0 tests the start alone: "physic-3" matches, "my physic-3" does not.
bool isPhysic(const std::string& name) { return name.rfind(kPhysicPrefix, 0) == 0; }

// Three corners become a triangle whatever the name. With more, the name decides: without the
// collision prefix the outline is stored whole, with it a four-cornered outline becomes two
// triangles that share the name.
void appendPolygon(const std::vector<zeq::VEC2>& corners, const std::string& name, const std::string& where,
                   std::vector<TILE_OBJECT>& out) {
    if (corners.size() < kTriangleCorners)
        throw PACK_ERROR(where, "a polygon of " + std::to_string(corners.size()) + " corners has no area");
    if (corners.size() == kTriangleCorners) {
        out.push_back(made(kObjectTriangle, name, corners));
        return;
    }
    if (!isPhysic(name)) {
        out.push_back(made(kObjectPolygon, name, corners));
        return;
    }
    if (corners.size() > kMostCornersToCover)
        throw PACK_ERROR(where, "a collision polygon of " + std::to_string(corners.size()) + " corners; at most " +
                                    std::to_string(kMostCornersToCover));
    for (const auto& triangle : triangulate(corners, where))
        out.push_back(made(kObjectTriangle, name, {triangle.begin(), triangle.end()}));
}

}  // namespace

const char* objectKindName(std::uint16_t typeObj) {
    return typeObj < kObjectKindNames.size() ? kObjectKindNames[typeObj] : nullptr;
}

const char* propertyKindName(std::uint16_t typeProperty) {
    return typeProperty < kPropertyKindNames.size() ? kPropertyKindNames[typeProperty] : nullptr;
}

TILED_POINT alignmentAnchor(const std::string& alignment, const std::string& where) {
    for (const ALIGNMENT& known : kAlignments)
        if (alignment == known.name) return known.anchor;
    throw PACK_ERROR(where, "unknown object alignment '" + alignment + "'");
}

void appendObject(const TILED_OBJECT& object, const std::string& name, const TILED_FRAME& frame,
                  const OBJECT_PLACE& where, std::vector<TILE_OBJECT>& out) {
    const PLACER place{object, frame, where.offsetX, where.offsetY};
    const double w = object.width, h = object.height;
    const bool turned = object.rotation != 0;
    switch (object.shape) {
        case TILED_OBJECT::SHAPE::TEXT:
            throw PACK_ERROR(object.where, "text objects are not kept; the engine's tile maps hold shapes only");
        case TILED_OBJECT::SHAPE::POINT:
            out.push_back(made(kObjectPoint, name, {place.at(0, 0)}));
            return;
        case TILED_OBJECT::SHAPE::ELLIPSE: {
            // Compared after scaling, since unequal scales can make an ellipse a circle: 20 by 10
            // pixels at scales 1 and 2 give 20 by 20. A circle looks the same when turned, so
            // rotation affects just its centre.
            const double across = w * frame.scaleX, down = h * frame.scaleY;
            if (turned && across != down)
                throw PACK_ERROR(object.where, "a turned ellipse cannot be kept; only upright ellipses and circles");
            out.push_back(made(across == down ? kObjectCircle : kObjectEllipse, name,
                               {place.at(w / 2, h / 2),
                                zeq::VEC2(static_cast<float>(across / 2), static_cast<float>(down / 2))}));
            return;
        }
        case TILED_OBJECT::SHAPE::POLYGON:
        case TILED_OBJECT::SHAPE::POLYLINE: {
            if (object.points.size() > kMostPoints)
                throw PACK_ERROR(object.where, "more than " + std::to_string(kMostPoints) + " points");
            std::vector<zeq::VEC2> points;
            for (const TILED_POINT& point : object.points) points.push_back(place.at(point.x, point.y));
            if (object.shape == TILED_OBJECT::SHAPE::POLYLINE)
                out.push_back(made(kObjectPolyline, name, std::move(points)));
            else
                appendPolygon(points, name, object.where, out);
            return;
        }
        case TILED_OBJECT::SHAPE::RECTANGLE: {
            // The top-left corner relative to (x, y).
            const double left = -where.anchor.x * w, top = -where.anchor.y * h;
            if (!turned) {
                out.push_back(made(kObjectRectangle, name,
                                   {place.at(left + w / 2, top + h / 2),
                                    zeq::VEC2(static_cast<float>(w * frame.scaleX), static_cast<float>(h * frame.scaleY))}));
                return;
            }
            // A rectangle record is a centre and a size with no angle, so a turned one is passed
            // on as its four corners, listed in order around the outline.
            appendPolygon({place.at(left, top), place.at(left + w, top), place.at(left + w, top + h),
                           place.at(left, top + h)},
                          name, object.where, out);
            return;
        }
    }
}

void appendProperties(const std::vector<TILED_PROPERTY>& properties, const std::string& owner,
                      const std::string& where, std::vector<asset_writer::TILE_PROPERTY>& out) {
    for (const TILED_PROPERTY& property : properties) {
        std::uint16_t kind = 0;
        while (kind < kPropertyKindNames.size() && property.type != kPropertyKindNames[kind]) ++kind;
        if (kind == kPropertyKindNames.size())
            throw PACK_ERROR(where, "property '" + property.name + "' has the unknown type '" + property.type + "'");
        out.push_back({kind, property.name, property.value, owner});
    }
}

}  // namespace zeq_pack
