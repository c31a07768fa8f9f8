// The textured quad that the texture view and the background draw a picture
// on: four vertices around the origin facing the camera, image row 0 on the
// upper edge, two clockwise triangles in one subset, and the frame step that
// both draw it with. Depends on BUFFER_GL, ANIMATION and the math library.
#pragma once

#include "core_zeq/math-library.h"

namespace zeq {

class ANIMATION;
class BUFFER_GL;

constexpr unsigned kQuadVertices = 4;

// The quad's vertices, normals and texture coordinates for half sizes
// (halfWidth, halfHeight), in the order its indices expect.
void fillQuad(VEC3* vertex, VEC3* normal, VEC2* uv, float halfWidth, float halfHeight);

// Builds the quad into `frame` (released first) as one indexed subset; the
// subset's texture and the second texture start as 0. False when GL gives
// no buffers.
bool loadQuad(BUFFER_GL& frame, float halfWidth, float halfHeight);

// The part of a frame both draw the same way, after their world matrix is
// set: the animation's blend equation and effect variables, its second
// texture (when it has one) on unit 1, and the quad through its program.
bool drawQuad(ANIMATION& animation, BUFFER_GL& frame);

}  // namespace zeq
