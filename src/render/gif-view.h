// A drawable that plays an animated GIF on a textured quad: the texture
// manager decodes the file into one cached texture per frame with its delay,
// and the view's one animation loops over them, each frame on screen for its
// own delay. Its file name holds the identity string "gif name|width|height"
// from which it is rebuilt after a lost context, at the frame and in the play
// mode it had.
// Depends on the texture manager (loadGIF), BUFFER_GL, the animation manager
// and the device.
#pragma once

#include <cstdint>
#include <vector>

#include "core_zeq/animation-manager.h"
#include "core_zeq/buffer-gl.h"
#include "core_zeq/common-device.h"
#include "core_zeq/math-library.h"
#include "core_zeq/physics.h"
#include "core_zeq/renderizable.h"
#include "core_zeq/type-animation.h"

namespace zeq {

class SCENE;
class TEXTURE;

class GIF_VIEW : public RENDERIZABLE, public COMMON_DEVICE, public ANIMATION_MANAGER {
public:
    // One box of the quad's requested size, made by the first setFrame.
    INFO_PHYSICS infoPhysics;
    // One entry per GIF frame in file order; shared, owned by the texture
    // manager. A null entry draws nothing while its frame is shown.
    std::vector<TEXTURE*> lsTexture;
    // Seconds each frame is shown.
    std::vector<float> lsDelay;
    BUFFER_GL bufferQuad;

    GIF_VIEW(const SCENE* scene, bool is3d, bool is2dScreen);
    ~GIF_VIEW() override;

    // A width or height of 0 or less takes the GIF's own. True at once while
    // frames are loaded. False, after logging, when the file does not decode
    // as a GIF or a frame cannot become a texture.
    bool load(const char* fileName, float width, float height);
    // A size of 0 or less draws 100 units wide (or high); the box takes the
    // sizes as given.
    bool setFrame(float width, float height);
    bool setFrame(float size);
    BUFFER_GL* getFrame();
    // The texture of the frame being shown, or null.
    TEXTURE* getTexture() const;
    // Stage 0 replaces the shown frame's texture (until the next restore,
    // which reads the GIF again); a texture that does not load changes nothing.
    bool setTexture(const MESH_ZEQ* mesh, const char* fileName, unsigned stage, bool hasAlpha) override;
    void setTextureToNull();
    void fillvertexQuadTexture(VEC3* position, VEC3* normal, VEC2* uv, float width, float height);
    // The one animation, with the default program; false when it does not compile.
    bool createAnimationAndShader2Texture();
    // Clears the bound frame buffer, sets the 2D camera for the back buffer
    // and draws the view alone.
    bool renderToRestore();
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

private:
    // What a restore brings back of the animation, which onStop deletes with
    // its program while the program still belongs to the old context.
    TYPE_ANIMATION restoreMode = TYPE_ANIMATION_FORWARD_LOOP;
    std::int32_t restoreFrame = 0;

    bool build(const char* gifName, float width, float height, TYPE_ANIMATION mode, std::int32_t frame);
    void rememberAnimation();
    float delayOf(std::int32_t frame) const;
    void advanceFrames(ANIMATION* animation, float delta);
    void showFrameTexture(const TEXTURE* texture);
};

}  // namespace zeq
