// A drawable that shows a sprite asset as it was authored: the shared
// asset's frames, subsets and textures, stepped by the current animation.
// Depends on the mesh manager, the animation manager and the device.
#pragma once

#include "core_zeq/animation-manager.h"
#include "core_zeq/common-device.h"
#include "core_zeq/renderizable.h"

namespace zeq {

class SCENE;

class SPRITE : public RENDERIZABLE, public COMMON_DEVICE, public ANIMATION_MANAGER {
public:
    MESH_ZEQ* mesh = nullptr;  // shared, owned by the mesh manager

    SPRITE(const SCENE* scene, bool is3d, bool is2dScreen);
    ~SPRITE() override;

    bool load(const char* fileName);
    const char* getFileName() const;
    void release();

    INFO_PHYSICS* getInfoPhysics() const override;
    MESH_ZEQ* getMesh() const override;
    bool isLoaded() const override;
    FX* getFx() const override;
    ANIMATION_MANAGER* getAnimationManager() override;
    bool isOnFrustum() override;
    bool render() override;
    bool onRestoreDevice() override;
    void onStop() override;
};

}  // namespace zeq
