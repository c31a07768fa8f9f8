// What the cloning tests share: one loaded, placed source of each kind that
// is cloned (2D world, 2D screen and 3D among them, each off the origin,
// scaled and turned where the kind allows it, so a copy that misses its
// placement draws elsewhere), on the opaque black surface of the particle
// tests, and the frame's picture with a source hidden or destroyed.
#pragma once

#include <string>

#include "core_zeq/renderizable.h"
#include "particle-fixture.h"

namespace render_test {

class CLONE_TEST : public PARTICLE_PATHS_TEST {
public:
    // Sources; each is loaded (the test fails otherwise) and owned here.
    zeq::RENDERIZABLE* spriteOnThirdAnimation();
    zeq::RENDERIZABLE* mesh3d();
    zeq::RENDERIZABLE* textureViewOnScreen();
    zeq::RENDERIZABLE* coveringBackground();
    zeq::RENDERIZABLE* fittingBackground();
    zeq::RENDERIZABLE* gifView();
    zeq::RENDERIZABLE* linesOnScreen();  // red, as a line mesh starts
    zeq::RENDERIZABLE* greenLinesOnScreen();
    zeq::RENDERIZABLE* scatteredParticles();
    zeq::RENDERIZABLE* particlesOfAnAsset3d();
    zeq::RENDERIZABLE* tileMap();

protected:
    zeq::RENDERIZABLE* background(bool fitOrCover);
    // Takes a copy made by the engine into the test's ownership.
    zeq::RENDERIZABLE* own(zeq::RENDERIZABLE* copy);
    // Destroys an object the test owns (unregistering it).
    void destroy(const zeq::RENDERIZABLE* object);
    // The next frame's picture.
    std::vector<test_support::RGBA8> framePicture();
};

// Pixels of `picture` that are not the opaque black the surface is cleared to.
size_t litPixels(const std::vector<test_support::RGBA8>& picture);

}  // namespace render_test
