// What the packer's drawing tests share: the render tests' engine on the
// process's GL context, a folder the packer runs in and writes to (also on
// the engine's search list, so textures named by file are found there), and
// the colour drawn at a point of the 2D world or of the 3D view.
#pragma once

#include <string>
#include <vector>

#include "render/render-fixture.h"
#include "run-pack.h"
#include "support/gl-fixture.h"

namespace pack_test {

class PACK_RENDER_TEST : public render_test::RENDER_TEST {
protected:
    void SetUp() override;

    // zeq-pack with `arguments` in the test's folder; a failed run fails the test.
    void pack(const std::vector<std::string>& arguments);

    test_support::RGBA8 pixelAt2d(float x, float y) const;
    test_support::RGBA8 pixelAt3d(const zeq::VEC3& point) const;
};

}  // namespace pack_test
