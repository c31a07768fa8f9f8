#include "core_zeq/asset-records.h"

#include <cstring>

#include "core_zeq/asset-header.h"

namespace util {

namespace {

struct KIND {
    TYPE_MESH type;
    const char* typeFile;   // null: never stored in a file
    const char* name;
};

// Indexed by TYPE_MESH value.
constexpr KIND kKinds[] = {
    {TYPE_MESH_3D, "Mesh 3d zeq", "mesh"},
    {TYPE_MESH_USER, "User zeq", "mesh user"},
    {TYPE_MESH_SPRITE, "Sprite zeq", "sprite"},
    {TYPE_MESH_FONT, "Font zeq", "font"},
    {TYPE_MESH_TEXTURE, nullptr, "texture"},
    {TYPE_MESH_UNKNOWN, nullptr, "unknown"},
    {TYPE_MESH_SHAPE, "Shape zeq", "shape"},
    {TYPE_MESH_PARTICLE, "Particle zeq", "particle"},
    {TYPE_MESH_TILE_MAP, "Tile zeq", "tile map"},
};
constexpr std::size_t kKindCount = sizeof(kKinds) / sizeof(kKinds[0]);

const KIND* kindOf(TYPE_MESH type) { return type < kKindCount ? &kKinds[type] : nullptr; }

}  // namespace

const char* typeFileOfTypeMesh(TYPE_MESH type) {
    const KIND* kind = kindOf(type);
    return kind != nullptr ? kind->typeFile : nullptr;
}

bool typeMeshOfTypeFile(const char* typeFile, TYPE_MESH& type) {
    if (typeFile == nullptr) return false;
    for (const KIND& kind : kKinds) {
        // strncmp over the text and its terminator: a longer field differs at
        // the terminator, and the field is never read past its 16 bytes.
        if (kind.typeFile != nullptr && std::strncmp(typeFile, kind.typeFile, HEADER::kTypeSize) == 0) {
            type = kind.type;
            return true;
        }
    }
    return false;
}

const char* typeMeshName(TYPE_MESH type) {
    const KIND* kind = kindOf(type);
    return kind != nullptr ? kind->name : kindOf(TYPE_MESH_UNKNOWN)->name;
}

}  // namespace util
