// What the render-target and head-mounted view tests share: the text
// fixture's engine and fonts, nearest sampling so a texel of a target lands
// on exact screen pixels, solid-colour sprites, and the texels of a target's
// own frame buffer read back while the screen stays bound otherwise.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/render-2-texture.h"
#include "render/sprite.h"
#include "support/gl-fixture.h"
#include "text-fixture.h"

namespace render_test {

class RENDER_TARGET_TEST : public TEXT_TEST {
protected:
    void SetUp() override;
    void TearDown() override;

    // A sprite of one colour (0xRRGGBB) at `at`, 2D world unless `is3d`.
    zeq::SPRITE* colourSprite(std::uint32_t rgb, const zeq::VEC3& at, bool is3d = false);
    // A loaded 2D-world target of texture size `side` x `side` showing it
    // on a quad of the same size centred at (x, y).
    zeq::RENDER_2_TEXTURE* target(unsigned side, float x, float y);
    // Every texel of the target, bottom row first; the previous frame
    // buffer is bound again afterwards.
    static std::vector<test_support::RGBA8> texels(const zeq::RENDERIZABLE_TO_TARGET& target);
    static test_support::RGBA8 texel(const zeq::RENDERIZABLE_TO_TARGET& target, int x, int y);
    // The path a name given to the engine's writers lands on.
    static std::string writablePath(const std::string& name);

private:
    bool savedNoFilter = false;
};

}  // namespace render_test
