/*
 * Runs the packer in the test's folder, which the engine also searches, and reads drawn colours
 * back by projecting a world point to a pixel first.
 */
#include "pack-fixture.h"

#include "core_zeq/file-util.h"

namespace pack_test {

void PACK_RENDER_TEST::SetUp() {
    RENDER_TEST::SetUp();
    // The search list takes the folder of a file name.
    util::addPath(dir.file("textures.png").c_str());
}

// A failed assertion leaves only this method; the calling test goes on.
void PACK_RENDER_TEST::pack(const std::vector<std::string>& arguments) {
    const RUN run = runPack(arguments, dir.path());
    ASSERT_EQ(run.status, 0) << describe(run);
}

test_support::RGBA8 PACK_RENDER_TEST::pixelAt2d(float x, float y) const {
    const render_test::PIXEL p = pixelOf2d(x, y);
    return test_support::readPixel(p.x, p.y);
}

test_support::RGBA8 PACK_RENDER_TEST::pixelAt3d(const zeq::VEC3& point) const {
    const render_test::PIXEL p = pixelOf3d(point);
    return test_support::readPixel(p.x, p.y);
}

}  // namespace pack_test
