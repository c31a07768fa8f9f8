// 3D line meshes drawn by the main loop through the 3D camera: every lit
// pixel of a polyline lies on its projected segments and every segment is
// drawn end to end, wherever the object stands, however it is scaled and
// wherever the camera looks from; a 3D object's outline traces the twelve
// edges of its box; a colour set by the caller is red again after a real
// context loss.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <cmath>
#include <utility>
#include <vector>

#include "core_zeq/fx.h"
#include "render-fixture.h"
#include "render/line-mesh.h"
#include "render/mesh.h"
#include "support/gl-fixture.h"
#include "test-assets.h"

namespace render_test {
namespace {

using test_support::RGBA8;
using zeq::LINE_MESH;
using zeq::VEC2;
using zeq::VEC3;

const RGBA8 kLineRed{255, 0, 0, 255}, kLineGreen{0, 255, 0, 255};
// A lit pixel's centre may be this far from the exact segment: rasterised
// lines are a pixel wide and land on either side of a pixel boundary.
constexpr float kOnSegment = 1.2f;
// Points along a segment are checked this often, in pixels.
constexpr float kSampleStep = 0.5f;

using SEGMENT = std::pair<VEC2, VEC2>;

float distanceToSegment(const VEC2& p, const SEGMENT& s) {
    const VEC2 d(s.second.x - s.first.x, s.second.y - s.first.y);
    const float lengthSquared = d.x * d.x + d.y * d.y;
    float t = lengthSquared > 0 ? ((p.x - s.first.x) * d.x + (p.y - s.first.y) * d.y) / lengthSquared : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    const float dx = p.x - (s.first.x + t * d.x), dy = p.y - (s.first.y + t * d.y);
    return std::sqrt(dx * dx + dy * dy);
}

class LINE_MESH_3D_TEST : public RENDER_TEST {
protected:
    // Framebuffer point, fractional, of a 3D world point through the camera.
    VEC2 projected(const VEC3& world) const {
        zeq::MATRIX vp = game->device->camera.matrixVP;
        VEC3 ndc;
        zeq::vec3TransformCoord(&ndc, &world, &vp);
        return VEC2((ndc.x + 1) / 2 * game->device->backBufferWidth, (ndc.y + 1) / 2 * game->device->backBufferHeight);
    }
    // The segments between `points` on the framebuffer, placed by the line
    // mesh's position and scale, then through the camera.
    std::vector<SEGMENT> projectedSegments(const LINE_MESH& lines, const std::vector<VEC3>& points) const {
        const auto place = [&](const VEC3& p) {
            return projected(VEC3(lines.position.x + p.x * lines.scale.x, lines.position.y + p.y * lines.scale.y,
                                  lines.position.z + p.z * lines.scale.z));
        };
        std::vector<SEGMENT> segments;
        for (std::size_t i = 1; i < points.size(); ++i) segments.emplace_back(place(points[i - 1]), place(points[i]));
        return segments;
    }
    // The twelve edges of the box from `low` to `high` on the framebuffer.
    std::vector<SEGMENT> projectedEdges(const VEC3& low, const VEC3& high) const {
        std::vector<VEC3> corners;
        for (float z : {low.z, high.z})
            for (float y : {low.y, high.y})
                for (float x : {low.x, high.x}) corners.emplace_back(x, y, z);
        std::vector<SEGMENT> edges;
        for (std::size_t a = 0; a < corners.size(); ++a)
            for (std::size_t b = a + 1; b < corners.size(); ++b) {
                // Corners whose indices differ in one bit share an edge.
                const std::size_t differ = a ^ b;
                if (differ == 1 || differ == 2 || differ == 4) edges.emplace_back(projected(corners[a]), projected(corners[b]));
            }
        return edges;
    }
    // Every pixel of `colour` lies on a segment, and every point along each
    // segment has a pixel of `colour` next to it.
    ::testing::AssertionResult drawnExactlyAlong(const std::vector<SEGMENT>& segments, RGBA8 colour) const {
        const int w = test_support::glSurfaceWidth(), h = test_support::glSurfaceHeight();
        const std::vector<RGBA8> frame = test_support::readRegion(0, 0, w, h);
        const auto coloured = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < w && y < h && test_support::pixelNear(frame[y * w + x], colour, kTolerance);
        };
        int lit = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (!coloured(x, y)) continue;
                ++lit;
                const VEC2 centre(x + 0.5f, y + 0.5f);
                const bool onOne = std::any_of(segments.begin(), segments.end(), [&](const SEGMENT& s) {
                    return distanceToSegment(centre, s) <= kOnSegment;
                });
                if (!onOne) return ::testing::AssertionFailure() << "lit off every segment at " << x << "," << y;
            }
        if (lit == 0) return ::testing::AssertionFailure() << "nothing drawn";
        for (std::size_t i = 0; i < segments.size(); ++i) {
            const SEGMENT& s = segments[i];
            const float length = std::hypot(s.second.x - s.first.x, s.second.y - s.first.y);
            const int steps = std::max(1, static_cast<int>(length / kSampleStep));
            for (int k = 0; k <= steps; ++k) {
                const float t = static_cast<float>(k) / steps;
                const int x = static_cast<int>(std::floor(s.first.x + t * (s.second.x - s.first.x)));
                const int y = static_cast<int>(std::floor(s.first.y + t * (s.second.y - s.first.y)));
                bool near = false;
                for (int dy = -1; dy <= 1 && !near; ++dy)
                    for (int dx = -1; dx <= 1 && !near; ++dx) near = coloured(x + dx, y + dy);
                if (!near)
                    return ::testing::AssertionFailure() << "segment " << i << " is not drawn at " << x << "," << y;
            }
        }
        return ::testing::AssertionSuccess();
    }
    void lookFrom(const VEC3& eye, const VEC3& focus) {
        game->device->camera.position = eye;
        game->device->camera.focus = focus;
    }
};

struct VIEW_CASE {
    const char* what;
    VEC3 eye, focus;
    VEC3 position, scale;
};

TEST_F(LINE_MESH_3D_TEST, APolylineLiesOnItsProjectedSegmentsThroughTheCamera) {
    const VIEW_CASE cases[] = {
        {"from straight ahead", {0, 0, -60}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        {"moved and scaled", {0, 0, -60}, {0, 0, 0}, {5, -4, 10}, {1.3f, 0.75f, 2}},
        {"from above and to the right", {30, 25, -45}, {0, 0, 5}, {2, 1, 0}, {1, 1, 1}},
        {"from below and to the left, nearer", {-20, -15, -30}, {0, 0, 5}, {3, 0, 5}, {0.8f, 0.8f, 0.8f}},
    };
    for (const VIEW_CASE& c : cases) {
        SCOPED_TRACE(c.what);
        lookFrom(c.eye, c.focus);
        // Three points at different depths: two segments, one of them steep.
        const std::vector<VEC3> points{VEC3(-16, -13, -5), VEC3(13, 9, 20), VEC3(15, -14, 0)};
        LINE_MESH* lines = make<LINE_MESH>(true, false);
        ASSERT_EQ(0u, lines->add(std::vector<VEC3>(points)));
        lines->position = c.position;
        lines->scale = c.scale;
        frame();
        EXPECT_TRUE(lines->isRender);
        EXPECT_TRUE(drawnExactlyAlong(projectedSegments(*lines, points), kLineRed));
        objects.clear();
    }
}

TEST_F(LINE_MESH_3D_TEST, EveryPolylineOfTheMeshIsDrawn) {
    lookFrom(VEC3(10, 15, -50), VEC3(0, 0, 0));
    const std::vector<VEC3> top{VEC3(-14, 12, 0), VEC3(14, 12, 10)};
    const std::vector<VEC3> bottom{VEC3(-14, -8, 10), VEC3(0, -14, 0), VEC3(14, -8, -10)};
    const std::vector<VEC3> middle{VEC3(-14, 0, 0), VEC3(14, 0, 0)};
    LINE_MESH* lines = make<LINE_MESH>(true, false);
    ASSERT_EQ(0u, lines->add(std::vector<VEC3>(top)));
    ASSERT_EQ(1u, lines->add(std::vector<VEC3>(bottom)));
    frame();
    std::vector<SEGMENT> both = projectedSegments(*lines, top);
    for (const SEGMENT& s : projectedSegments(*lines, bottom)) both.push_back(s);
    EXPECT_TRUE(drawnExactlyAlong(both, kLineRed));

    ASSERT_EQ(1u, lines->set(std::vector<VEC3>(middle), 1));
    frame();
    both = projectedSegments(*lines, top);
    both.push_back(projectedSegments(*lines, middle).front());
    EXPECT_TRUE(drawnExactlyAlong(both, kLineRed)) << "the replaced points are drawn, the old ones are gone";
}

struct OUTLINE_CASE {
    const char* what;
    const char* name;
    VEC3 half;  // the object's half size; a flat one is outlined 2 deep
    VEC3 outlineHalf;
};

TEST_F(LINE_MESH_3D_TEST, TheOutlineOfA3dObjectTracesTheTwelveEdgesOfItsBox) {
    const OUTLINE_CASE cases[] = {
        {"a box 12 x 8 x 16", "box", {6, 4, 8}, {6, 4, 8}},
        {"a flat square 12 x 12", "flat", {6, 6, 0}, {6, 6, 1}},
    };
    const VEC3 at(2, 1, 5);
    for (const OUTLINE_CASE& c : cases) {
        SCOPED_TRACE(c.what);
        // Seen from above and to the side, near enough that a unit of depth is a few pixels.
        lookFrom(VEC3(22, 18, -18), at);
        const VEC3& h = c.half;
        // Two triangles across the box's diagonal give the mesh its bounds.
        const std::vector<VEC3> triangles{VEC3(-h.x, -h.y, -h.z), VEC3(h.x, h.y, h.z), VEC3(h.x, -h.y, -h.z),
                                          VEC3(-h.x, -h.y, -h.z), VEC3(-h.x, h.y, h.z), VEC3(h.x, h.y, h.z)};
        asset_writer::ASSET asset = meshAsset({colourName(0x00FF00)}, triangles);
        asset.animations.push_back(asset_writer::animation("still", 0, 0, 1, 0));
        zeq::MESH* object = make<zeq::MESH>(true, false);
        // The mesh manager keeps assets by name: one name per case.
        ASSERT_TRUE(object->load(write(std::string(c.name) + ".msh", asset).c_str()));
        object->position = at;
        // Only its outline is drawn, so that the object hides no edge.
        object->enableRender = false;
        LINE_MESH* box = make<LINE_MESH>(true, false);
        box->drawBounding(object, true);
        frame();
        EXPECT_TRUE(drawnExactlyAlong(projectedEdges(at - c.outlineHalf, at + c.outlineHalf), kLineRed));
        objects.clear();
    }
}

TEST_F(LINE_MESH_3D_TEST, ACallersColourIsRedAgainAfterTheContextIsLost) {
    lookFrom(VEC3(0, 0, -60), VEC3(0, 0, 0));
    LINE_MESH* lines = make<LINE_MESH>(true, false);
    const std::vector<VEC3> points{VEC3(-20, -10, 0), VEC3(20, 12, 15)};
    ASSERT_EQ(0u, lines->add(std::vector<VEC3>(points)));
    const float green[4] = {0, 1, 0, 1};
    zeq::FX* fx = lines->getFx();
    ASSERT_NE(nullptr, fx);
    ASSERT_TRUE(fx->setVarPShader("color", green));
    ASSERT_TRUE(fx->setMinVarPShader("color", green));
    ASSERT_TRUE(fx->setMaxVarPShader("color", green));
    frame();
    EXPECT_TRUE(drawnExactlyAlong(projectedSegments(*lines, points), kLineGreen));
    game->onStop();
    loseContextAndRestore();
    frame();
    EXPECT_TRUE(drawnExactlyAlong(projectedSegments(*lines, points), kLineRed));
}

}  // namespace
}  // namespace render_test
