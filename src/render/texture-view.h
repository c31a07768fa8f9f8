// A drawable that shows one texture on a rectangle without an asset file:
// an image file or an image compiled into the host becomes a quad with its
// own buffer, one animation with the default program and one collision box
// of the quad's size, in 3D, the 2D world or on the 2D screen. Its file name
// holds an identity string "texture|name|width|height|alpha" from which it
// is rebuilt after a lost context. The form without a scene is not
// registered with the device, for use inside other objects.
// Depends on the texture manager, BUFFER_GL, the animation manager and the device.
#pragma once

#include <string>

#include "core_zeq/animation-manager.h"
#include "core_zeq/buffer-gl.h"
#include "core_zeq/common-device.h"
#include "core_zeq/image-resource.h"
#include "core_zeq/physics.h"
#include "core_zeq/renderizable.h"

namespace zeq {

class SCENE;
class TEXTURE;

class TEXTURE_VIEW : public RENDERIZABLE, public COMMON_DEVICE, public ANIMATION_MANAGER {
public:
    // At most one box, made by the first setFrame.
    INFO_PHYSICS infoPhysics;
    TEXTURE* texture = nullptr;  // shared, owned by the texture manager; null = nothing to draw
    BUFFER_GL frame;

    TEXTURE_VIEW(const SCENE* scene, bool is3d, bool is2dScreen);
    TEXTURE_VIEW(bool is3d, bool is2dScreen);
    ~TEXTURE_VIEW() override;

    // A width or height of 0 or less takes the texture's own. True at once
    // when a texture is set already.
    bool load(const char* fileName, float width, float height, bool hasAlpha);
    bool load(const IMAGE_RESOURCE* resource);
    // A size of 0 or less draws 100 units wide (or high); the box takes
    // the sizes as given.
    bool setFrame(float width, float height);
    bool setFrame(float size);
    // Stage 0 replaces the picture but not the identity string: a restore
    // shows the texture the view was loaded with.
    bool setTexture(const MESH_ZEQ* mesh, const char* fileName, unsigned stage, bool hasAlpha) override;
    void setTextureToNull();
    TEXTURE* getTexture() const;
    std::string getFileNameTexture() const;
    BUFFER_GL* getFrame();

    INFO_PHYSICS* getInfoPhysics() const override;
    MESH_ZEQ* getMesh() const override;
    bool isLoaded() const override;
    FX* getFx() const override;
    ANIMATION_MANAGER* getAnimationManager() override;
    bool isOnFrustum() override;
    bool render() override;
    bool onRestoreDevice() override;
    void onStop() override;
    void release();

private:
    // Rewrites the size fields of a "texture" identity string.
    void updateRestoreTexture(float width, float height);
    // One fresh animation with the default program.
    bool resetAnimation();
    void drawTexture();
};

}  // namespace zeq
