// The side-by-side stereo view for a phone in a headset: a render target
// that fills the screen, drawing the objects handed to it into one texture
// of half the back buffer's width and its full height, through a 3D camera
// that follows the device camera, then showing that texture on the left and
// on the right half of the screen. Both eyes see the same picture.
// Depends on RENDER_2_TEXTURE and the device.
#pragma once

#include "core_zeq/buffer-gl.h"
#include "render/render-2-texture.h"

namespace zeq {

class SCENE;

class HMD : public RENDER_2_TEXTURE {
public:
    // The right eye's quad; the base's bufferQuad is the left eye's.
    BUFFER_GL bufferQuadRight;

    // Always a 2D screen object.
    explicit HMD(const SCENE* scene);
    ~HMD() override;

    // Sized by the back buffer at the time of the call; true at once when
    // loaded (each call still numbers a new texture name).
    bool load();
    // One eye's quad at the view's current position.
    bool renderVR(BUFFER_GL* quad);
    // The left eye, then the right; the view is left at the right eye's place.
    bool render() override;
    bool render2Texture() override;
    bool isOnFrustum() override;
    // The view takes no part in physics or picking.
    INFO_PHYSICS* getInfoPhysics() const override;
    // Rebuilt through its own load, so both eyes come back; cloned onto
    // while the context lives, it keeps its texture and its name.
    bool onRestoreDevice() override;
    void onStop() override;
    void release() override;

private:
    // The load once the texture's name is chosen.
    bool loadUnder(const char* name);
    void followDeviceCamera();
};

}  // namespace zeq
