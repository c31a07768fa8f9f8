// 3D meshes drawn by the main loop through the 3D camera: indexed frames
// with normals the loader computed, back faces culled as the asset's draw
// mode says, and assets a sprite refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "core_zeq/mesh-manager.h"
#include "core_zeq/mesh-zeq.h"
#include "render-fixture.h"
#include "render/mesh.h"
#include "render/sprite.h"
#include "support/log-capture.h"
#include "test-assets.h"

namespace {

using render_test::colourName;
using render_test::colourPixel;
using render_test::kTolerance;
using render_test::PIXEL;
using test_support::pixelNear;
using test_support::readPixel;
using test_support::RGBA8;

constexpr std::uint32_t kGreen = 0x00FF00;
constexpr RGBA8 kCleared{0, 0, 0, 0};

// Two copies of one triangle in the plane z = 0, seen from the default
// camera on -z: on the left wound clockwise on screen, on the right the
// same shape mirrored, so wound the other way.
const std::vector<zeq::VEC3> kTwoWindings = {
    {-25, -10, 0}, {-25, 10, 0}, {-5, -10, 0},  // bottom-left, top-left, bottom-right
    {25, -10, 0},  {25, 10, 0},  {5, -10, 0},   // bottom-right, top-right, bottom-left
};
const zeq::VEC3 kLeftCentre(-55.0f / 3, -10.0f / 3, 0);
const zeq::VEC3 kRightCentre(55.0f / 3, -10.0f / 3, 0);

class MeshRenderTest : public render_test::RENDER_TEST {
protected:
    RGBA8 pixelAt3d(const zeq::VEC3& point) {
        const PIXEL p = pixelOf3d(point);
        return readPixel(p.x, p.y);
    }
};

struct WINDING_CASE {
    const char* name;
    std::uint32_t frontFace;
    bool leftShown;
};

void PrintTo(const WINDING_CASE& c, std::ostream* out) { *out << c.name; }

class MeshCullingTest : public MeshRenderTest, public ::testing::WithParamInterface<WINDING_CASE> {};

TEST_P(MeshCullingTest, OnlyTheTriangleFacingTheCameraIsDrawn) {
    const WINDING_CASE& c = GetParam();
    asset_writer::ASSET asset = render_test::meshAsset({colourName(kGreen)}, kTwoWindings);
    asset.drawMode.modeFrontFace = c.frontFace;
    asset.animations.push_back(asset_writer::animation("still", 0, 0, 1, 0));
    zeq::MESH* mesh = make<zeq::MESH>(true, false);
    ASSERT_TRUE(mesh->load(write(std::string(c.name) + ".msh", asset).c_str()));
    ASSERT_EQ(0, mesh->getMesh()->hasNormal) << "the normals are the loader's own";
    mesh->position = zeq::VEC3(0, 0, 0);
    frame();
    EXPECT_TRUE(mesh->isRender);
    EXPECT_EQ(1, game->device->count3dRendered);
    const RGBA8 shown = colourPixel(kGreen);
    EXPECT_TRUE(pixelNear(pixelAt3d(kLeftCentre), c.leftShown ? shown : kCleared, kTolerance));
    EXPECT_TRUE(pixelNear(pixelAt3d(kRightCentre), c.leftShown ? kCleared : shown, kTolerance));
    EXPECT_TRUE(pixelNear(pixelAt3d(zeq::VEC3(0, 5, 0)), kCleared, 0)) << "nothing between the triangles";
}

INSTANTIATE_TEST_SUITE_P(DrawModes, MeshCullingTest,
                         ::testing::Values(WINDING_CASE{"clockwiseFront", util::kGlCw, true},
                                           WINDING_CASE{"counterClockwiseFront", util::kGlCcw, false}),
                         [](const ::testing::TestParamInfo<WINDING_CASE>& info) { return std::string(info.param.name); });

// Whether the pixel centre (x + 0.5, y + 0.5) is inside the triangle of
// the three screen points, farther than `margin` pixels from every edge
// (negative margin: outside by more than that).
bool insideBy(const zeq::VEC2 (&corner)[3], int x, int y, float margin) {
    const zeq::VEC2 p(x + 0.5f, y + 0.5f);
    const float area = (corner[1].x - corner[0].x) * (corner[2].y - corner[0].y) -
                       (corner[2].x - corner[0].x) * (corner[1].y - corner[0].y);
    const float sign = area < 0 ? -1.0f : 1.0f;
    float nearest = 1e9f;
    for (int i = 0; i < 3; ++i) {
        const zeq::VEC2& a = corner[i];
        const zeq::VEC2& b = corner[(i + 1) % 3];
        const float length = std::hypot(b.x - a.x, b.y - a.y);
        const float distance = sign * ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) / length;
        nearest = std::min(nearest, distance);
    }
    return margin >= 0 ? nearest > margin : nearest < margin;
}

TEST_F(MeshRenderTest, MovedMeshCoversExactlyItsPerspectiveProjection) {
    asset_writer::ASSET asset = render_test::meshAsset({colourName(kGreen)}, kTwoWindings);
    asset.animations.push_back(asset_writer::animation("still", 0, 0, 1, 0));
    zeq::MESH* mesh = make<zeq::MESH>(true, false);
    ASSERT_TRUE(mesh->load(write("moved.msh", asset).c_str()));
    const zeq::VEC3 offset(10, 5, 20);
    mesh->position = offset;
    frame();
    // The front-facing triangle, projected by the camera the frame used.
    zeq::VEC2 corner[3];
    zeq::MATRIX viewProjection = game->device->camera.matrixVP;
    for (int i = 0; i < 3; ++i) {
        zeq::VEC3 ndc;
        const zeq::VEC3 world = kTwoWindings[i] + offset;
        zeq::vec3TransformCoord(&ndc, &world, &viewProjection);
        corner[i] = zeq::VEC2((ndc.x + 1) / 2 * test_support::glSurfaceWidth(),
                              (ndc.y + 1) / 2 * test_support::glSurfaceHeight());
    }
    const std::vector<RGBA8> pixels = test_support::readSurface();
    int inside = 0, outside = 0, wrong = 0;
    for (int y = 0; y < test_support::glSurfaceHeight(); ++y)
        for (int x = 0; x < test_support::glSurfaceWidth(); ++x) {
            const RGBA8 pixel = pixels[static_cast<size_t>(y * test_support::glSurfaceWidth() + x)];
            if (insideBy(corner, x, y, 1)) {
                ++inside;
                if (!pixelNear(pixel, colourPixel(kGreen), kTolerance)) ++wrong;
            } else if (insideBy(corner, x, y, -1)) {
                ++outside;
                if (!pixelNear(pixel, kCleared, 0)) ++wrong;
            }
        }
    EXPECT_GT(inside, 20) << "the triangle must cover some pixels for this to show anything";
    EXPECT_GT(outside, 20);
    EXPECT_EQ(0, wrong) << "pixels away from the projected edges that are not as they should be";

    mesh->position = zeq::VEC3(0, 0, -300);  // the camera is at z = -100, looking at +z
    frame();
    EXPECT_FALSE(mesh->isRender);
    EXPECT_EQ(0, game->device->count3dRendered);
}

TEST_F(MeshRenderTest, SpriteRefusesAMeshAssetThatAMeshThenDraws) {
    asset_writer::ASSET asset = render_test::meshAsset({colourName(kGreen)}, kTwoWindings);
    asset.animations.push_back(asset_writer::animation("still", 0, 0, 1, 0));
    const std::string path = write("model.msh", asset);
    zeq::SPRITE* sprite = make<zeq::SPRITE>(true, false);
    {
        test_support::LOG_CAPTURE log;
        EXPECT_FALSE(sprite->load(path.c_str()));
        EXPECT_EQ(1u, log.count("type of file is not sprite!\ntype: mesh"));
    }
    EXPECT_FALSE(sprite->isLoaded());
    EXPECT_EQ(0u, sprite->getTotalAnimation());
    zeq::MESH_ZEQ* shared = zeq::MESH_MANAGER::getInstance()->getIfExists(path.c_str());
    ASSERT_NE(nullptr, shared) << "the asset stays cached for other users";
    EXPECT_TRUE(shared->isLoaded());

    zeq::MESH* mesh = make<zeq::MESH>(true, false);
    ASSERT_TRUE(mesh->load(path.c_str()));
    EXPECT_EQ(shared, mesh->getMesh());
    EXPECT_STREQ(path.c_str(), mesh->getFileName());
    mesh->position = zeq::VEC3(0, 0, 0);
    frame();
    EXPECT_TRUE(pixelNear(pixelAt3d(kLeftCentre), colourPixel(kGreen), kTolerance));
}

}  // namespace
