// What the particle path tests share beyond the picture fixture: a fixed
// random seed and an opaque black surface (the particles' usual blend adds
// through the destination's alpha), stages whose particles stand still at
// one size unless a test says otherwise, particle objects whose particles
// are all alive on such a stage before the first frame, and where a
// particle's quad lands on framebuffer 0 in the 2D world or through the 3D
// camera.
#pragma once

#include <string>
#include <vector>

#include "core_zeq/asset-records.h"
#include "picture-fixture.h"
#include "render/particle.h"

namespace render_test {

// A colour texture: 4 x 4 white texels.
constexpr const char* kWhiteTexture = "#FFFFFF";
// A pixel at least this bright in some channel is lit.
constexpr unsigned char kParticleLit = 8;
// Long enough that no particle dies within a test.
constexpr float kEndlessLife = 1000;

// A box of framebuffer pixels, in fractional pixel units.
struct PIXEL_BOX {
    float left, bottom, right, top;
    float centreX() const { return (left + right) / 2; }
    float centreY() const { return (bottom + top) / 2; }
    float width() const { return right > left ? right - left : 0; }
    bool contains(float x, float y, float margin) const {
        return x >= left - margin && x <= right + margin && y >= bottom - margin && y <= top + margin;
    }
};

// `total` particles of side `size`, all at the object's centre, that
// neither move nor change size or colour (the colour stays the start
// colour, black and clear), appearing at once and living on.
util::STAGE_PARTICLE stillStage(unsigned total, float size);

class PARTICLE_PATHS_TEST : public PICTURE_TEST {
protected:
    void SetUp() override;

    // A particle object showing `image` through `operatorText`, whose only
    // stage is `stage` and whose particles are all alive on it now.
    zeq::PARTICLE* started(const std::string& image, const util::STAGE_PARTICLE& stage, bool is3d, bool is2dScreen,
                           const char* operatorText = "+");

    // The next 120 frames take exactly 1/60 s each again, as the first
    // frames of a scene do: each case of a table starts on the same clock.
    void restartClock();
    // A framebuffer point, fractional, through a view-projection matrix.
    zeq::VEC2 projected(const zeq::VEC3& world, const zeq::MATRIX& viewProjection) const;
    // Where a point of the object's own space lands on the framebuffer,
    // fractional: placed by the object's position and scale (not rotated),
    // then through the 2D or the 3D camera as the object's kind says.
    zeq::VEC2 onSurface(const zeq::PARTICLE& particles, const zeq::VEC3& local) const;
    // The framebuffer box of particle `index`'s quad.
    PIXEL_BOX boxOf(const zeq::PARTICLE& particles, unsigned index) const;
    // Every box's centre pixel is lit and no pixel outside every box (with
    // one pixel of rounding) is.
    ::testing::AssertionResult litExactlyIn(const std::vector<PIXEL_BOX>& boxes) const;
    // The boxes of every live particle of these objects.
    std::vector<PIXEL_BOX> liveBoxes(const std::vector<const zeq::PARTICLE*>& objects) const;
    // The box of the lit pixels, in pixel edges (a lit pixel x covers x
    // to x + 1); empty, right below left, when nothing is lit.
    PIXEL_BOX litBox() const;
    // Whether any pixel of the surface is lit.
    bool anyLit() const;
};

}  // namespace render_test
