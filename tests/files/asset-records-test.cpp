// Asset kinds: their file texts and display names, and the exact match of a
// header's typeFile field (terminator included, never read past its size).
#include "core_zeq/asset-records.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core_zeq/asset-header.h"

namespace {

struct KIND_CASE {
    util::TYPE_MESH type;
    const char* typeFile;   // null: the kind has none
    const char* name;
};

constexpr KIND_CASE kKinds[] = {
    {util::TYPE_MESH_3D, "Mesh 3d zeq", "mesh"},
    {util::TYPE_MESH_USER, "User zeq", "mesh user"},
    {util::TYPE_MESH_SPRITE, "Sprite zeq", "sprite"},
    {util::TYPE_MESH_FONT, "Font zeq", "font"},
    {util::TYPE_MESH_TEXTURE, nullptr, "texture"},
    {util::TYPE_MESH_UNKNOWN, nullptr, "unknown"},
    {util::TYPE_MESH_SHAPE, "Shape zeq", "shape"},
    {util::TYPE_MESH_PARTICLE, "Particle zeq", "particle"},
    {util::TYPE_MESH_TILE_MAP, "Tile zeq", "tile map"},
};

TEST(ASSET_KIND, EveryKindHasItsTextAndNameBothWays) {
    for (const KIND_CASE& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        EXPECT_STREQ(util::typeMeshName(kind.type), kind.name);
        EXPECT_STREQ(util::typeFileOfTypeMesh(kind.type), kind.typeFile);
        if (kind.typeFile == nullptr) continue;
        const util::HEADER header(kind.typeFile);
        util::TYPE_MESH found = util::TYPE_MESH_UNKNOWN;
        ASSERT_TRUE(util::typeMeshOfTypeFile(header.typeFile, found));
        EXPECT_EQ(found, kind.type);
    }
    EXPECT_STREQ(util::typeMeshName(static_cast<util::TYPE_MESH>(9)), "unknown");
    EXPECT_STREQ(util::typeMeshName(static_cast<util::TYPE_MESH>(255)), "unknown");
    EXPECT_EQ(util::typeFileOfTypeMesh(static_cast<util::TYPE_MESH>(9)), nullptr);
}

TEST(ASSET_KIND, TypeFileMatchesOnlyTheWholeText) {
    const char* const refused[] = {"Sprite zeqX", "Sprite ze", "sprite zeq", "", "img uberimg"};
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        const util::HEADER header(text);
        util::TYPE_MESH found = util::TYPE_MESH_UNKNOWN;
        EXPECT_FALSE(util::typeMeshOfTypeFile(header.typeFile, found));
        EXPECT_EQ(found, util::TYPE_MESH_UNKNOWN);
    }
    // A known text followed by non-zero bytes up to the end of the field:
    // no terminator anywhere, so no match.
    util::HEADER header;
    std::memset(header.typeFile, 'Z', sizeof(header.typeFile));
    std::memcpy(header.typeFile, "Sprite zeq", std::strlen("Sprite zeq"));
    util::TYPE_MESH found = util::TYPE_MESH_UNKNOWN;
    EXPECT_FALSE(util::typeMeshOfTypeFile(header.typeFile, found));
    EXPECT_FALSE(util::typeMeshOfTypeFile(nullptr, found));
}

}  // namespace
