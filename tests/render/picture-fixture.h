// What the texture-view and background tests share beyond the render
// fixture: the committed picture fixtures (tests/data/images) found through
// the search list, nearest sampling so texel edges land on exact pixels,
// surfaces of other sizes than the GL fixture's (the engine's back-buffer
// size set to match a support/surface-fbo.h surface), and whole
// pictures read back for comparison before and after a lost context.
#pragma once

#include <string>
#include <vector>

#include "render-fixture.h"
#include "support/gl-fixture.h"

namespace render_test {

constexpr test_support::RGBA8 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255}, kCleared{0, 0, 0, 0};

class PICTURE_TEST : public RENDER_TEST {
protected:
    void SetUp() override;
    void TearDown() override;

    // Full path of a picture fixture; its folder joins the search list, as
    // a restore looks pictures up by base name.
    static std::string imagePath(const std::string& name);
    // The engine draws a surface of this size from the next frame on, 2D
    // units still pixels.
    void useSurfaceSize(int width, int height);
    // Every pixel of the bound frame buffer of the engine's surface size.
    std::vector<test_support::RGBA8> picture() const;
    static size_t differing(const std::vector<test_support::RGBA8>& a, const std::vector<test_support::RGBA8>& b);
    // The pixel in column x, `row` rows from the top of the surface.
    test_support::RGBA8 pixelFromTop(int x, int row) const;

private:
    bool savedNoFilter = false;
};

}  // namespace render_test
