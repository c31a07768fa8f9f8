/*
 * Passes a sprite's loading and release to an ASSET_DRAWABLE built afresh for each call, and its
 * drawing to renderStandard; the sprite adds its registration with the device and getters that
 * answer null while it has no mesh.
 */
#include "render/sprite.h"

#include "core_zeq/device.h"
#include "core_zeq/mesh-zeq.h"
#include "core_zeq/scene.h"
#include "render/asset-drawable.h"
#include "render/standard-render.h"

namespace zeq {

namespace {

ASSET_DRAWABLE partsOf(SPRITE& sprite) { return {sprite, sprite, sprite.mesh}; }

}  // namespace

// A null scene gives scene id -1; the screen flag wins, so is3d and is2dScreen both true make a 2D
// object.
SPRITE::SPRITE(const SCENE* scene, bool is3d_, bool is2dScreen_)
    : RENDERIZABLE(scene ? scene->getIdScene() : -1, TYPE_CLASS_SPRITE, is3d_ && !is2dScreen_, is2dScreen_) {
    device->addRenderizable(this);
}

SPRITE::~SPRITE() {
    if (device) device->removeRenderizable(this);
    partsOf(*this).forget();
}

bool SPRITE::load(const char* fileName_) { return partsOf(*this).load(fileName_, ASSET_KINDS::SPRITE_ONLY); }

const char* SPRITE::getFileName() const { return mesh ? mesh->getFilenameMesh() : nullptr; }

void SPRITE::release() { partsOf(*this).release(); }

// Points into the shared mesh, so a change made through it reaches every drawable showing that
// asset.
INFO_PHYSICS* SPRITE::getInfoPhysics() const { return mesh ? &mesh->infoPhysics : nullptr; }
MESH_ZEQ* SPRITE::getMesh() const { return mesh; }
bool SPRITE::isLoaded() const { return mesh != nullptr; }
FX* SPRITE::getFx() const { return currentFx(*this); }
ANIMATION_MANAGER* SPRITE::getAnimationManager() { return this; }
bool SPRITE::isOnFrustum() { return partsOf(*this).isOnFrustum(false); }
bool SPRITE::render() { return renderStandard(*this, *this, mesh); }
// The current animation index is kept, so load restarts the same animation.
bool SPRITE::onRestoreDevice() { return partsOf(*this).reload(ASSET_KINDS::SPRITE_ONLY); }
// Unlike the destructor, this leaves the sprite registered with the device.
void SPRITE::onStop() { partsOf(*this).forget(); }

}  // namespace zeq
