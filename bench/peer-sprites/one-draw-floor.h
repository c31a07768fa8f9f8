// The floor of the peer benchmark: the layout's sprites as one glDrawArrays
// from one vertex buffer holding every quad in clip space, with one small
// program, the sprite's texture and alpha blending, into an off-screen
// surface of the layout's size in the tests' GL context. Nothing a renderer
// does per sprite can cost less. Depends on GLES2 and the tests' GL fixture.
#pragma once

#include <memory>

#include "sprite-layout.h"
#include "support/surface-fbo.h"

namespace peer_sprites {

class ONE_DRAW_FLOOR {
public:
    // Needs the tests' context current.
    explicit ONE_DRAW_FLOOR(const SPRITE_LAYOUT& layout);
    ~ONE_DRAW_FLOOR();
    ONE_DRAW_FLOOR(const ONE_DRAW_FLOOR&) = delete;
    ONE_DRAW_FLOOR& operator=(const ONE_DRAW_FLOOR&) = delete;

    bool ready() const { return program != 0; }
    // One frame, ended with glFinish; makes the tests' context current.
    void drawFrame();
    long litPixels() const;

private:
    SCENE_SIZE size;
    int vertices = 0;
    test_support::SURFACE_FBO surface;
    unsigned program = 0, buffer = 0, texture = 0;
    int locPosition = -1, locTextCoord = -1, locSample = -1;
};

}  // namespace peer_sprites
