// What an asset load leaves behind and how far it inflates: the inflated
// copy goes after every load, a file inflating past the mesh manager's
// limit fails naming itself, and an asset without frames is refused where
// its kind draws nothing else.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "asset-writer/asset-writer.h"
#include "core_zeq/file-util.h"
#include "core_zeq/mesh-manager.h"
#include "core_zeq/mesh-zeq.h"
#include "gl/asset-load-fixture.h"
#include "support/log-capture.h"

namespace {

using asset_writer::ASSET;

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

std::string inflatedCopy() { return util::getFullPath(util::getDecompressModelFileName(), nullptr); }

// One animation and one square frame, the smallest asset a kind can draw.
ASSET withOneFrame(util::TYPE_MESH kind) {
    ASSET asset(kind);
    asset.animations.push_back(asset_writer::animation("still", 0, 0, 0, 0));
    asset.frames.push_back(asset_writer::squareFrame("default", 1));
    return asset;
}

std::size_t inflatedSize(const ASSET& asset) {
    asset_writer::ENCODED encoded;
    std::string error;
    EXPECT_TRUE(asset_writer::encode(asset, encoded, error)) << error;
    return encoded.bytes.size();
}

class ASSET_INFLATE_TEST : public MESH_ZEQ_TEST {
protected:
    void TearDown() override {
        zeq::MESH_MANAGER::release();
        MESH_ZEQ_TEST::TearDown();
    }
};

TEST_F(ASSET_INFLATE_TEST, TheInflatedCopyIsRemovedAfterEveryLoad) {
    const ASSET good = withOneFrame(util::TYPE_MESH_SPRITE);
    asset_writer::WRITE_OPTIONS cut;
    cut.cutAt = inflatedSize(good) - 1;
    struct {
        const char* what;
        asset_writer::WRITE_OPTIONS options;
        bool loads;
    } cases[] = {{"a load that succeeds", {}, true}, {"a load that fails on a record", cut, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write(good, c.options);
        zeq::MESH_ZEQ mesh;
        test_support::LOG_CAPTURE log;
        EXPECT_EQ(mesh.load(path.c_str()), c.loads);
        EXPECT_FALSE(exists(inflatedCopy())) << inflatedCopy();
    }
}

TEST_F(ASSET_INFLATE_TEST, AnAssetInflatingPastTheLimitFailsNamingItselfAndLeavesNothing) {
    zeq::MESH_MANAGER* manager = zeq::MESH_MANAGER::getInstance();
    EXPECT_EQ(manager->maxInflatedAssetBytes, zeq::MESH_MANAGER::kDefaultMaxInflatedAssetBytes);
    const ASSET asset = withOneFrame(util::TYPE_MESH_SPRITE);
    write(asset);
    const std::uint64_t size = inflatedSize(asset);

    manager->maxInflatedAssetBytes = size - 1;
    test_support::LOG_CAPTURE log;
    EXPECT_EQ(manager->load(path.c_str()), nullptr);
    const std::string expected = "failed to uncompress file [" + path + "]\ninflated data passes the limit of " +
                                 std::to_string(size - 1) + " bytes";
    EXPECT_EQ(log.count(expected), 1u) << "expected: " << expected;
    EXPECT_FALSE(exists(inflatedCopy()));

    manager->maxInflatedAssetBytes = size;
    EXPECT_NE(manager->load(path.c_str()), nullptr) << "a file of exactly the limit loads";
    EXPECT_FALSE(exists(inflatedCopy()));
}

// A tile map's grid, objects and properties are content without bricks;
// every other kind has nothing to draw but its frames (a particle asset's
// texture is its first frame's).
TEST_F(ASSET_INFLATE_TEST, AnAssetWithoutFramesIsRefusedWhereItsKindDrawsFrames) {
    const struct {
        util::TYPE_MESH kind;
        bool loads;
    } cases[] = {
        {util::TYPE_MESH_3D, false},     {util::TYPE_MESH_USER, false},     {util::TYPE_MESH_SPRITE, false},
        {util::TYPE_MESH_FONT, false},   {util::TYPE_MESH_SHAPE, false},    {util::TYPE_MESH_PARTICLE, false},
        {util::TYPE_MESH_TILE_MAP, true},
    };
    for (const auto& c : cases) {
        const char* kind = zeq::MESH_MANAGER::typeClassName(c.kind);
        SCOPED_TRACE(kind);
        ASSET asset = withOneFrame(c.kind);
        if (c.kind == util::TYPE_MESH_PARTICLE) asset.details.push_back(asset_writer::PARTICLES{});
        if (c.kind == util::TYPE_MESH_TILE_MAP) asset.details.push_back(asset_writer::TILE_MAP{});
        write(asset);
        zeq::MESH_ZEQ withFrame;
        ASSERT_TRUE(withFrame.load(path.c_str())) << "with its frame the asset loads";

        asset.frames.clear();
        write(asset);
        test_support::LOG_CAPTURE log;
        zeq::MESH_ZEQ mesh;
        EXPECT_EQ(mesh.load(path.c_str()), c.loads);
        EXPECT_EQ(mesh.isLoaded(), c.loads);
        const std::string refusal = "asset [" + path + "] has no frame: a " + kind + " draws nothing without one";
        EXPECT_EQ(log.count(refusal), c.loads ? 0u : 1u) << refusal;
    }
}

}  // namespace
