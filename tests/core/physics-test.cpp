// The extent of an object's collision shapes: cubes and spheres measured
// from the local origin, complex cubes and then triangles replacing that
// with their own extent.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core_zeq/physics.h"

namespace {

using zeq::INFO_PHYSICS;
using zeq::VEC3;

// Fills a physics record with hand-made collision shapes and checks the width, height and depth
// that getBounds reports for it. The four helpers each make one shape and move it into its list,
// which owns it from then on. Which lists hold entries decides the result: triangles win over
// complex cubes, and those win over cubes and spheres. The last test empties the lists with
// release and measures again.
void addCube(INFO_PHYSICS& info, VEC3 half, VEC3 centre) {
    auto cube = std::make_unique<zeq::CUBE>();
    cube->halfDim = half;
    cube->absCenter = centre;
    info.lsCube.push_back(std::move(cube));
}

void addSphere(INFO_PHYSICS& info, float radius, VEC3 centre) {
    auto sphere = std::make_unique<zeq::SPHERE>();
    sphere->ray = radius;
    sphere->absCenter = centre;
    info.lsSphere.push_back(std::move(sphere));
}

void addComplexCube(INFO_PHYSICS& info, VEC3 lowCorner, VEC3 highCorner) {
    info.lsCubeComplex.push_back(std::make_unique<zeq::CUBE_COMPLEX>(lowCorner, highCorner));
}

void addTriangle(INFO_PHYSICS& info, VEC3 a, VEC3 b, VEC3 c) {
    auto triangle = std::make_unique<zeq::TRIANGLE>();
    triangle->point[0] = a;
    triangle->point[1] = b;
    triangle->point[2] = c;
    info.lsTriangle.push_back(std::move(triangle));
}

TEST(InfoPhysicsBounds, ExtentOfEachMixOfShapes) {
    struct CASE {
        const char* name;
        std::function<void(INFO_PHYSICS&)> build;
        bool found;
        VEC3 size;
    };
    // Cubes and spheres count as twice their farthest reach from the local origin, so an
    // off-centre shape is mirrored. Half size 1 at x = 3 reaches 4 and gives a width of 8, not 2;
    // radius 2 at x = 1 reaches 3 and gives 6.
    const CASE cases[] = {
        {"no shapes", [](INFO_PHYSICS&) {}, false, {0, 0, 0}},
        {"cube at the origin", [](INFO_PHYSICS& i) { addCube(i, {1.5f, 2.5f, 3.5f}, {0, 0, 0}); }, true, {3, 5, 7}},
        {"cube centred at x = 3, half 1", [](INFO_PHYSICS& i) { addCube(i, {1, 1, 1}, {3, 0, 0}); }, true,
         {8, 2, 2}},
        {"cube centred on the negative side",
         [](INFO_PHYSICS& i) { addCube(i, {1, 2, 0.5f}, {-4, 1, 0}); }, true, {10, 6, 1}},
        {"sphere of radius 2 at x = 1", [](INFO_PHYSICS& i) { addSphere(i, 2, {1, 0, 0}); }, true, {6, 4, 4}},
        {"cube and sphere: the farther reach on each axis",
         [](INFO_PHYSICS& i) {
             // x takes the cube's 3 and gives 6; y takes the sphere's 4 + 0.5 and gives 9; z takes
             // the cube's 1 and gives 2.
             addCube(i, {3, 1, 1}, {0, 0, 0});
             addSphere(i, 0.5f, {0, 4, 0});
         },
         true, {6, 9, 2}},
        {"two cubes", [](INFO_PHYSICS& i) {
             addCube(i, {1, 1, 1}, {2, 0, 0});
             addCube(i, {1, 1, 1}, {0, -5, 0});
         },
         true, {6, 12, 2}},
        {"complex cube alone measures its own extent",
         [](INFO_PHYSICS& i) { addComplexCube(i, {10, 20, 30}, {14, 26, 38}); }, true, {4, 6, 8}},
        {"complex cubes override cubes and spheres",
         [](INFO_PHYSICS& i) {
             // These two would give 140 on each axis. The complex cubes together span -1 to 6, -2
             // to 5 and -3 to 5, hence 7, 7, 8.
             addCube(i, {50, 50, 50}, {0, 0, 0});
             addSphere(i, 70, {0, 0, 0});
             addComplexCube(i, {-1, -2, -3}, {3, 4, 5});
             addComplexCube(i, {2, 3, 4}, {6, 5, 4});
         },
         true, {7, 7, 8}},
        {"triangle alone", [](INFO_PHYSICS& i) { addTriangle(i, {0, 0, 0}, {2, 1, 0}, {1, 3, -1}); }, true,
         {2, 3, 1}},
        {"cube and triangle: the triangle alone",
         [](INFO_PHYSICS& i) {
             addCube(i, {10, 10, 10}, {0, 0, 0});
             addTriangle(i, {5, 5, 5}, {7, 6, 5}, {6, 8, 4});
         },
         true, {2, 3, 1}},
        {"triangles override complex cubes",
         [](INFO_PHYSICS& i) {
             // Would give 18 on each axis. The two triangles are merged instead: x from -1 to 1, y
             // from 0 to 1, z from 0 to 2.
             addComplexCube(i, {-9, -9, -9}, {9, 9, 9});
             addTriangle(i, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
             addTriangle(i, {-1, 0, 0}, {0, 0, 2}, {0, 0, 0});
         },
         true, {2, 1, 2}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        INFO_PHYSICS info;
        c.build(info);
        // Starting at -1 shows that the outputs are written even when no shape is found: that case
        // expects 0.
        float w = -1, h = -1, d = -1;
        EXPECT_EQ(info.getBounds(&w, &h, &d), c.found);
        EXPECT_FLOAT_EQ(w, c.size.x);
        EXPECT_FLOAT_EQ(h, c.size.y);
        EXPECT_FLOAT_EQ(d, c.size.z);
        // Leaving out the depth must change neither the result nor the other two sizes.
        float w2 = -1, h2 = -1;
        EXPECT_EQ(info.getBounds(&w2, &h2), c.found);
        EXPECT_FLOAT_EQ(w2, c.size.x);
        EXPECT_FLOAT_EQ(h2, c.size.y);
    }
}

TEST(InfoPhysicsBounds, CubeOfHalfSizeGivesFullSize) {
    for (float w : {0.5f, 1.0f, 7.25f}) {
        const float h = w * 2, d = w * 3;
        INFO_PHYSICS info;
        // For w = 7.25 the half width is 3.625, and doubling that reach gives 7.25 back.
        addCube(info, {w / 2, h / 2, d / 2}, {0, 0, 0});
        float bw = 0, bh = 0, bd = 0;
        ASSERT_TRUE(info.getBounds(&bw, &bh, &bd));
        EXPECT_FLOAT_EQ(bw, w);
        EXPECT_FLOAT_EQ(bh, h);
        EXPECT_FLOAT_EQ(bd, d);
    }
}

TEST(InfoPhysicsBounds, ReleaseEmptiesEveryList) {
    INFO_PHYSICS info;
    addCube(info, {1, 1, 1}, {0, 0, 0});
    addSphere(info, 1, {0, 0, 0});
    addComplexCube(info, {0, 0, 0}, {1, 1, 1});
    addTriangle(info, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    // Each of the four lists holds one shape by now, so a list that release skipped would show up
    // below.
    info.release();
    EXPECT_TRUE(info.lsCube.empty());
    EXPECT_TRUE(info.lsSphere.empty());
    EXPECT_TRUE(info.lsCubeComplex.empty());
    EXPECT_TRUE(info.lsTriangle.empty());
    float w = -1, h = -1, d = -1;
    EXPECT_FALSE(info.getBounds(&w, &h, &d));
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(d, 0);
    info.release();  // releasing twice is harmless
    EXPECT_FALSE(info.getBounds(&w, &h));
}

}  // namespace
