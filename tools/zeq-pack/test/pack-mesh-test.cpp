// Meshes packed by the real zeq-pack from models we wrote (test-data/):
// an OBJ cube whose materials are colours and a glTF 2.0 quad with a PNG
// texture. Both load through the mesh manager and are drawn by MESH under
// the engine's 3D camera on -z: each model shows the side it showed a
// camera on +z in its own right-handed space, left on the left and its
// texture upright, never culled away or turned inside out.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "asset-writer/asset-reader.h"
#include "core_zeq/mesh-manager.h"
#include "core_zeq/mesh-zeq.h"
#include "pack-fixture.h"
#include "render/mesh.h"
#include "test-pictures.h"

namespace {

using namespace pack_test;
using test_support::pixelNear;

constexpr float kScale = 20;
constexpr int kTolerance = 2;
constexpr unsigned kTextureSide = 16;

class PackMeshTest : public PACK_RENDER_TEST {
protected:
    // The model of test-data/, copied into the test's folder with its
    // material library and packed at kScale.
    void packModel(const std::string& model, const std::string& out) {
        for (const char* extension : {".obj", ".mtl", ".gltf"}) {
            const std::filesystem::path source = std::filesystem::path(PACK_TEST_DATA) / (model + extension);
            if (std::filesystem::exists(source)) std::filesystem::copy_file(source, dir.file(model + extension));
        }
        const std::string file = std::filesystem::exists(dir.file(model + ".obj")) ? model + ".obj" : model + ".gltf";
        ASSERT_NO_FATAL_FAILURE(pack({"mesh", out, file, "--scale", std::to_string(kScale)}));
    }

    zeq::MESH* mesh(const std::string& out) {
        zeq::MESH* m = make<zeq::MESH>(true, false);
        EXPECT_TRUE(m->load(dir.file(out).c_str()));
        m->position = zeq::VEC3(0, 0, 0);
        return m;
    }
};

TEST_F(PackMeshTest, ObjCubeShowsItsFrontToTheCameraWithLeftOnTheLeft) {
    ASSERT_NO_FATAL_FAILURE(packModel("two-colour-cube", "cube.msh"));
    zeq::MESH_ZEQ* asset = zeq::MESH_MANAGER::getInstance()->load(dir.file("cube.msh").c_str());
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->getTypeMesh(), util::TYPE_MESH_3D);
    ASSERT_EQ(asset->getTotalFrame(), 1u);
    EXPECT_EQ(asset->getTotalSubset(0), 4u) << "one subset per material";
    EXPECT_NE(asset->hasNormal, 0);
    ASSERT_EQ(asset->infoPhysics.lsCube.size(), 1u);
    const zeq::CUBE& bounds = *asset->infoPhysics.lsCube[0];
    EXPECT_FLOAT_EQ(bounds.halfDim.x, kScale);
    EXPECT_FLOAT_EQ(bounds.halfDim.y, kScale);
    EXPECT_FLOAT_EQ(bounds.halfDim.z, kScale);

    mesh("cube.msh");
    frame();
    // The front, at z = -kScale now, faces the camera. Near its corners a
    // cube seen from inside would show its grey sides there instead.
    const float near = 0.9f * kScale;
    for (const float y : {-near, 0.0f, near}) {
        EXPECT_TRUE(pixelNear(pixelAt3d(zeq::VEC3(-near, y, -kScale)), kGreen, kTolerance)) << "left of the front";
        EXPECT_TRUE(pixelNear(pixelAt3d(zeq::VEC3(near, y, -kScale)), kBlue, kTolerance)) << "right of the front";
    }
    EXPECT_TRUE(pixelNear(pixelAt3d(zeq::VEC3(1.3f * kScale, 0, -kScale)), kCleared, 0)) << "beside the cube";
}

// The stored normals went through the same mirror as the positions: the
// front's corners, at z = -kScale, point at the camera.
TEST_F(PackMeshTest, StoredNormalsAreMirroredWithThePositions) {
    ASSERT_NO_FATAL_FAILURE(packModel("two-colour-cube", "normals.msh"));
    asset_writer::ASSET asset(util::TYPE_MESH_UNKNOWN);
    std::string error;
    bool more = false;
    ASSERT_TRUE(asset_writer::readFile(dir.file("normals.msh"), asset, more, error)) << error;
    EXPECT_FALSE(more);
    ASSERT_EQ(asset.frames.size(), 1u);
    const asset_writer::FRAME& frame = asset.frames[0];
    const std::string green = asset_writer::colourTexture({0x00FF00});
    const auto front = std::find_if(frame.subsets.begin(), frame.subsets.end(),
                                    [&](const asset_writer::SUBSET& s) { return s.header.texture == green; });
    ASSERT_NE(front, frame.subsets.end()) << "the green material's subset";
    ASSERT_GT(front->header.indexCount, 0);
    for (std::int32_t i = front->header.indexStart; i < front->header.indexStart + front->header.indexCount; ++i) {
        const std::size_t vertex = frame.indices[static_cast<std::size_t>(i)];
        EXPECT_FLOAT_EQ(frame.positions[vertex * 3 + 2], -kScale);
        EXPECT_NEAR(frame.normals[vertex * 3 + 2], -1, 1e-5) << "vertex " << vertex;
    }
}

// The quad's texture coordinates put the picture's top-left corner at its
// top-left vertex (glTF counts v down the picture).
TEST_F(PackMeshTest, GltfQuadShowsItsTextureUprightAndUnmirrored) {
    writePng(dir.file("quadrants.png"), kTextureSide, kTextureSide,
             quadrants(kRed, kGreen, kBlue, kWhite, kTextureSide, kTextureSide));
    ASSERT_NO_FATAL_FAILURE(packModel("textured-quad", "quad.msh"));
    zeq::MESH* m = mesh("quad.msh");
    ASSERT_TRUE(m->isLoaded());
    ASSERT_EQ(m->getMesh()->getTotalSubset(0), 1u);
    ASSERT_NE(m->getMesh()->getTexture(0, 0), nullptr) << "the texture is found by its file name";
    frame();
    const float at = kScale / 2;
    EXPECT_TRUE(pixelNear(pixelAt3d(zeq::VEC3(-at, at, 0)), kRed, kTolerance)) << "top left";
    EXPECT_TRUE(pixelNear(pixelAt3d(zeq::VEC3(at, at, 0)), kGreen, kTolerance)) << "top right";
    EXPECT_TRUE(pixelNear(pixelAt3d(zeq::VEC3(-at, -at, 0)), kBlue, kTolerance)) << "bottom left";
    EXPECT_TRUE(pixelNear(pixelAt3d(zeq::VEC3(at, -at, 0)), kWhite, kTolerance)) << "bottom right";
}

}  // namespace
