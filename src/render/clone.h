// Copies of drawables. A copy is a new object of the source's kind in a
// scene of the caller's choice, rebuilt the way the source would rebuild
// itself after a lost context (from its file name or identity string),
// placed where the source is and on the source's current animation.
//
// Two kinds keep more than their identity string can carry, and are copied
// whole instead: a particle system (its stages, every particle's state and
// its capacity) and a line mesh (its polylines and their colour). A
// background takes how it fits the screen, a tile map its edits and hidden
// layers, before rebuilding (bricks moved out into tile objects stay with
// the source's objects: the copy shows the whole map). A copy of a render
// target (or of a head-mounted view) is a quad that shows the source's
// texture frame by frame; it holds no objects and has no frame buffer of
// its own, so the main loop's target pass skips it.
//
// A shape keeps its geometry only in the load call that made it, which a
// copy cannot repeat, so shapes are not cloned. Neither are texts (made
// through their font), tile objects (made by their map) and kinds that draw
// nothing.
// Depends on every drawable kind it copies and on the log.
#pragma once

namespace zeq {

class RENDERIZABLE;
class SCENE;

// The copy, registered with the device in `scene`, which the caller owns
// (deleting it unregisters it). Null, after logging why, when `scene` or
// `source` is null, `source` is not loaded, its kind is not cloned or the
// copy cannot be built; nothing is then left registered.
RENDERIZABLE* clone(const SCENE* scene, RENDERIZABLE* source);

}  // namespace zeq
