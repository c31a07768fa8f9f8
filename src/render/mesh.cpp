/*
 * Shows one mesh asset as a drawable of a scene. The methods mostly hand their work to a
 * short-lived ASSET_DRAWABLE built from the object's bases and its mesh pointer, which also serves
 * as the loaded flag. The constructor registers the object with the device and the destructor
 * takes it off again.
 */
#include "render/mesh.h"

#include "core_zeq/device.h"
#include "core_zeq/mesh-zeq.h"
#include "core_zeq/scene.h"
#include "render/asset-drawable.h"
#include "render/standard-render.h"

namespace zeq {

namespace {

ASSET_DRAWABLE partsOf(MESH& object) { return {object, object, object.mesh}; }

}  // namespace

MESH::MESH(const SCENE* scene, bool is3d_, bool is2dScreen_)
    : RENDERIZABLE(scene ? scene->getIdScene() : -1, TYPE_CLASS_MESH, is3d_ && !is2dScreen_, is2dScreen_) {
    device->addRenderizable(this);
}

MESH::~MESH() {
    if (device) device->removeRenderizable(this);
    partsOf(*this).forget();
}

bool MESH::load(const char* fileName_) { return partsOf(*this).load(fileName_, ASSET_KINDS::ANY); }

const char* MESH::getFileName() const { return mesh ? mesh->getFilenameMesh() : nullptr; }

void MESH::release() { partsOf(*this).release(); }

INFO_PHYSICS* MESH::getInfoPhysics() const { return mesh ? &mesh->infoPhysics : nullptr; }
MESH_ZEQ* MESH::getMesh() const { return mesh; }
bool MESH::isLoaded() const { return mesh != nullptr; }
FX* MESH::getFx() const { return currentFx(*this); }
ANIMATION_MANAGER* MESH::getAnimationManager() { return this; }
bool MESH::isOnFrustum() { return partsOf(*this).isOnFrustum(true); }
bool MESH::render() { return renderStandard(*this, *this, mesh); }

bool MESH::onRestoreDevice() {
    // Read before the reload, which may reset the current animation. The index is set again only
    // if the reloaded asset still has that many animations.
    const unsigned index = getIndexAnimation();
    if (!partsOf(*this).reload(ASSET_KINDS::ANY)) return false;
    if (index < getTotalAnimation()) setAnimationByIndex(index);
    return true;
}

void MESH::onStop() { partsOf(*this).forget(); }

}  // namespace zeq
