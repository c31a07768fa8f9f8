// A render target that is also a drawable: a colour texture with a depth
// buffer into which the objects handed to it are drawn before each frame
// (3D objects through its own camera, 2D objects in texture pixels with the
// origin in the texture's centre), and a quad that shows that texture in the
// scene like any other object. Held objects leave the normal draw lists
// until they are given back. Its file name holds the identity string
// "rende2texture|texture|quad width|quad height|texture width|texture height|alpha"
// from which it is rebuilt after a lost context, holding nothing, and when
// an object is cloned onto it while the context lives, keeping what it holds
// (the frame and depth buffers it had are deleted then).
//
// A copy made from another target's identity string finds the texture
// cached under that name and shows it, but has no frame buffer of its own
// (its three GL names stay 0): the main loop skips it and it refuses
// objects to draw.
// Depends on the device, the texture manager, BUFFER_GL, CAMERA_TARGET and
// the animation manager.
#pragma once

#include <vector>

#include "core_zeq/animation-manager.h"
#include "core_zeq/buffer-gl.h"
#include "core_zeq/camera-target.h"
#include "core_zeq/common-device.h"
#include "core_zeq/physics.h"
#include "core_zeq/renderizable.h"

namespace zeq {

class SCENE;
class TEXTURE;

class RENDER_2_TEXTURE : public RENDERIZABLE_TO_TARGET, public COMMON_DEVICE, public ANIMATION_MANAGER {
public:
    CAMERA_TARGET camera2d;
    CAMERA_TARGET camera3d;
    std::vector<RENDERIZABLE*> lsObject2d;  // not owned
    std::vector<RENDERIZABLE*> lsObject3d;  // not owned
    bool hideQuad = false;
    BUFFER_GL bufferQuad;
    // The texture manager's record of the target (it owns it). Hides the
    // base's GL name of the same name, which the main loop binds.
    TEXTURE* texture = nullptr;
    // One cube of half-extents (quad width / 2, quad height / 2, 1) once loaded.
    INFO_PHYSICS infoPhysics;

    RENDER_2_TEXTURE(const SCENE* scene, bool is3d, bool is2dScreen);
    // Gives every held object back to the normal draw lists.
    ~RENDER_2_TEXTURE() override;

    // True at once when loaded. A texture larger than the back buffer is
    // clamped to it after a warning; zero sizes, a missing name, a size past
    // the GL limits or a frame buffer GL cannot complete fail after logging.
    bool load(unsigned widthQuad, unsigned heightQuad, unsigned widthTexture, unsigned heightTexture,
              const char* nameTexture, bool alpha, int* idTexture);
    // Held from now on: false (logged) for null, for the target itself and
    // for a target without a frame buffer. An object some target already
    // holds stays where it is (true).
    bool addObject2Render(RENDERIZABLE* object);
    // Back to the normal draw lists; false when this target does not hold it.
    bool removeObject2Render(RENDERIZABLE* object);
    void removeFromRender2Texture(RENDERIZABLE* object) override;
    // Every held object back to the normal draw lists.
    void clear();
    bool render2Texture() override;
    bool render() override;
    // The region (x, y, width, height) of the target's texture, rows from
    // bottom to top as GL counts them, as an RGB PNG whose first row is the
    // top of the picture. The name is taken inside the writable directory
    // and may hold no "..". False, after logging why, when the region does
    // not lie inside the texture or nothing can be read or written.
    bool saveAsPNG(const char* fileName, int x, int y, int width, int height);
    static void flip_vertically(unsigned char* pixels, int width, int height, int bytesPerPixel);
    // Four vertices around the origin, texture v = 0 on the lower edge
    // (a render target's rows run bottom-up).
    void fillvertexQuad(VEC3* position, VEC3* normal, VEC2* uv, float width, float height);
    bool createAnimationAndShader2Render2Texture();
    // Everything loaded and the identity string go; held objects are given back.
    virtual void release();

    INFO_PHYSICS* getInfoPhysics() const override;
    MESH_ZEQ* getMesh() const override;
    bool isLoaded() const override;
    FX* getFx() const override;
    ANIMATION_MANAGER* getAnimationManager() override;
    bool isOnFrustum() override;
    bool onRestoreDevice() override;
    void onStop() override;

protected:
    // The shared part of loading once the target's size is stored: the
    // texture from the manager, then the animation. False after logging.
    bool createTarget(const char* nameTexture, bool alpha);
    // `quad` built at the given size, showing the target's texture.
    bool loadQuadOfTarget(BUFFER_GL& quad, float width, float height);
    // Draws `quad` at the object's position through the current animation,
    // stepping the animation first when `advanceAnimation` is set.
    bool drawQuadOfTarget(BUFFER_GL& quad, bool advanceAnimation);
    void writeIdentity(const char* nameTexture, unsigned widthQuad, unsigned heightQuad);
    // Frees what the context holds and gives the held objects back.
    void releaseTarget();
    // Frees what the context holds; the held objects stay.
    void deleteTargetBuffers();
    // Forgets the texture and the GL names kept from a context that is gone.
    void forgetLostContext();
    // Before a rebuild under `nameTexture` (null: none): frees what the live
    // context holds, keeping the held objects when the target goes on
    // drawing into the texture it shows, or forgets what a lost one held.
    void dropBeforeRebuild(const char* nameTexture);

private:
    // Decided by the first load under a texture name: whether this target
    // made its texture or found it cached under another target's name (a
    // copy).
    enum class ROLE : unsigned char { UNDECIDED, ORIGINAL, COPY };
    ROLE role = ROLE::UNDECIDED;

    static bool drawHeld(std::vector<RENDERIZABLE*>& list);
    // After a lost context a copy may be restored before its original and
    // make the texture itself; the original then takes the frame buffer
    // over, so that it stays the one its objects are drawn into.
    void takeFrameBufferFromCopy();
    std::vector<RENDERIZABLE*>& listFor(const RENDERIZABLE* object);
};

}  // namespace zeq
