// The textured quad that the texture view and the background draw a picture
// on: four vertices around the origin facing the camera, image row 0 on the
// upper edge, two clockwise triangles in one subset, the frame step that
// both draw it with, and the resize and collision box of the views that
// show one picture on a quad of their own. Depends on BUFFER_GL, ANIMATION,
// INFO_PHYSICS, the math library and the standard path's merged draws.
#pragma once

#include "core_zeq/math-library.h"

namespace zeq {

class ANIMATION;
class BUFFER_GL;
class INFO_PHYSICS;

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
// texture (when it has one) on unit 1, and the quad through its program,
// merged with its neighbours' draws where it can be.
bool drawQuad(ANIMATION& animation, BUFFER_GL& frame);

// Half of a view's quad side; a side of 0 or less draws a default size.
float viewHalfSide(float side);

// Builds a view's quad again for a width and height (see viewHalfSide),
// keeping the subset's texture, its alpha flag and the second texture it
// showed: a resize must not make the view forget its picture. False when GL
// gives no buffers.
bool resizeViewQuad(BUFFER_GL& frame, float width, float height);

// Sizes a view's collision box (made half a unit deep on first use) to the
// width and height as given, also when the quad drew a default size instead.
void sizeViewBox(INFO_PHYSICS& physics, float width, float height);

}  // namespace zeq
