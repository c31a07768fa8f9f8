// What the engine's two release points free: the activity's stop empties
// the texture and the mesh manager (their GL objects belong to a context
// that is going away), and destroying the engine also lets go of the Java
// bridge and the device.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include "core_zeq/mesh-manager.h"
#include "core_zeq/mesh-zeq.h"
#include "core_zeq/platform/common-jni.h"
#include "core_zeq/texture-manager.h"
#include "engine-doubles.h"

namespace {

class EngineReleaseTest : public test_support::ENGINE_TEST {
protected:
    void SetUp() override {
        ENGINE_TEST::SetUp();
        zeq::MESH_ZEQ* mesh = zeq::MESH_MANAGER::getInstance()->load("tri", vertex, nullptr, nullptr, 9, nullptr);
        ASSERT_NE(mesh, nullptr);
        assetBuffer = mesh->getBuffer(0)->bufferGL->vboVertex[0];
        ASSERT_TRUE(glIsBuffer(assetBuffer));
        ASSERT_NE(zeq::TEXTURE_MANAGER::getInstance()->load("#FF0000", false), nullptr);
    }
    void TearDown() override {
        ENGINE_TEST::TearDown();
        zeq::MESH_MANAGER::release();
    }

    float vertex[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    unsigned assetBuffer = 0;
};

TEST_F(EngineReleaseTest, StopEmptiesBothManagersAndFreesTheAssetsBuffers) {
    game->onStop();
    EXPECT_EQ(zeq::TEXTURE_MANAGER::instanceTextureManager, nullptr);
    EXPECT_EQ(zeq::MESH_MANAGER::instanceMeshManager, nullptr);
    EXPECT_FALSE(glIsBuffer(assetBuffer));
    EXPECT_NE(zeq::DEVICE::instanceDevice, nullptr) << "the engine lives on to restore";
}

TEST_F(EngineReleaseTest, DestroyingTheEngineReleasesManagersBridgeAndDevice) {
    game.reset();
    EXPECT_EQ(zeq::TEXTURE_MANAGER::instanceTextureManager, nullptr);
    EXPECT_EQ(zeq::MESH_MANAGER::instanceMeshManager, nullptr);
    EXPECT_FALSE(glIsBuffer(assetBuffer));
    EXPECT_EQ(util::COMMON_JNI::instanceComunJni, nullptr);
    EXPECT_EQ(zeq::DEVICE::instanceDevice, nullptr);
}

}  // namespace
