#include "render/asset-drawable.h"

#include <string>

#include "core_zeq/animation-manager.h"
#include "core_zeq/log-util.h"
#include "core_zeq/mesh-manager.h"
#include "core_zeq/mesh-zeq.h"
#include "core_zeq/renderizable.h"

namespace zeq {

bool ASSET_DRAWABLE::load(const char* fileName, ASSET_KINDS kinds) {
    if (mesh != nullptr) return true;
    // The manager would hand a null name to its cache as the empty key.
    if (fileName == nullptr) return false;
    mesh = MESH_MANAGER::getInstance()->load(fileName);
    if (mesh == nullptr) return false;
    const util::TYPE_MESH kind = mesh->getTypeMesh();
    if (kinds == ASSET_KINDS::SPRITE_ONLY && kind != util::TYPE_MESH_SPRITE) {
        log_util::log_tag(log_util::TYPE_LOG_ERROR, "ERROR", "type of file is not sprite!\ntype: %s",
                          MESH_MANAGER::typeClassName(kind));
        // Only this drawable lets go: the shared asset stays for its other users.
        mesh = nullptr;
        return false;
    }
    if (!animations.populateAnimationsFromMesh(mesh)) {
        release();
        log_util::log_tag_file_and_line(__LINE__, __FILE__, log_util::TYPE_LOG_ERROR, "error on add animation!!");
        return false;
    }
    object.fileName = fileName;
    animations.restartAnimation();
    object.updateAABB();
    return true;
}

void ASSET_DRAWABLE::forget() {
    animations.releaseAnimation();
    mesh = nullptr;
}

void ASSET_DRAWABLE::release() {
    forget();
    animations.indexCurrentAnimation = 0;
}

bool ASSET_DRAWABLE::reload(ASSET_KINDS kinds) {
    // The animations go too, not only the asset: ones still held (a clone
    // reloading a live object) would otherwise be joined by a second copy of
    // every one.
    forget();
    const std::string stored = object.fileName;
    return load(stored.c_str(), kinds);
}

bool ASSET_DRAWABLE::meshHasFrames() const { return mesh->isLoaded(); }

FX* currentFx(const ANIMATION_MANAGER& animations) {
    const unsigned index = animations.getIndexAnimation();
    return index < animations.lsAnimation.size() ? &animations.lsAnimation[index]->fx : nullptr;
}

}  // namespace zeq
