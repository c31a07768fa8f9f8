// The render path of every drawable that shows frames of a MESH_ZEQ: step
// the current animation, build the world matrices, set the blend state,
// upload the effect variables and draw the animation's frame. Drawables
// whose drawing differs (texture views, shapes, tiles, ...) reuse the parts.
// Depends on the device (frame time, cameras), ANIMATION_MANAGER and MESH_ZEQ.
#pragma once

namespace zeq {

class ANIMATION;
class ANIMATION_MANAGER;
class BUFFER_GL;
class DEVICE;
class MESH_ZEQ;
class RENDERIZABLE;

// SHADER::modelView from the object's position, angle and scale, and
// SHADER::mvpMatrix through the 3D or the 2D view-projection. A 2D-screen
// object's x and y are screen coordinates, turned into 2D world ones first.
void setWorldMatrix(const RENDERIZABLE& object, const DEVICE& device);

// The steps a quad or a line drawable takes before its draw, in this order:
// the world matrix, the blend state of the animation current before the
// step, then (when `advance`) the step by the device's frame time. The
// animation current after its end callbacks; null when there is none or no
// device.
ANIMATION* stepCurrentAnimation(RENDERIZABLE& object, ANIMATION_MANAGER& animations, bool advance = true);

// Every step but the draw: steps the current animation with the device's
// frame time, then sets the matrices, blend state, effect variables and blend
// equation of whatever animation is current after its end callbacks. Null
// (nothing to draw) when `mesh` is null or there is no current animation.
ANIMATION* prepareStandardDraw(RENDERIZABLE& object, ANIMATION_MANAGER& animations, const MESH_ZEQ* mesh);

// Hands the draw of `frame` with the animation's program, blend function and
// equation and `idTexture1` on unit 1 to the device's batch, after the
// caller has set that state as for its own draw; false when the batch
// cannot merge it (or merging is off), and the caller draws it itself.
bool drawMerged(const ANIMATION& animation, BUFFER_GL& frame, unsigned idTexture1);

// The whole path with the device's frame time; false (nothing drawn) when
// `mesh` is null or there is no current animation, otherwise what the draw
// of the current frame returns.
bool renderStandard(RENDERIZABLE& object, ANIMATION_MANAGER& animations, MESH_ZEQ* mesh);

}  // namespace zeq
