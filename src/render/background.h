// A drawable that fills the screen behind (or in front of) a scene with one
// picture: an image file, a sprite or mesh asset, or a text written with a
// font asset. It sits at the centre of the screen and scales itself so the
// picture fits inside the screen or covers it, again whenever its current
// animation changes. In 2D it is drawn in the 2D world at the device's next
// background depth; in 3D it is a camera-facing billboard far behind the
// scene, or close in front of it as a front-ground. Its file name holds an
// identity string ("loadTexture|file|alpha", "load|file" or
// "loadFont|file|text") from which it is rebuilt after a lost context.
// Depends on the texture and mesh managers, BUFFER_GL, the animation manager,
// the device and the text's letter mapping.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core_zeq/animation-manager.h"
#include "core_zeq/asset-records.h"
#include "core_zeq/buffer-gl.h"
#include "core_zeq/common-device.h"
#include "core_zeq/math-library.h"
#include "core_zeq/renderizable.h"

namespace zeq {

class SCENE;
class TEXTURE;

class BACKGROUND : public RENDERIZABLE, public COMMON_DEVICE, public ANIMATION_MANAGER {
public:
    // Depth of a front-ground's billboard, in front of the scene.
    static constexpr float kFrontGroundDistance = 60;
    static constexpr float kDefaultDistance3d = 800;

    VEC3 halfSize{0.5f, 0.5f, 0.5f};  // of the picture, in its own units
    std::string text;                 // drawn in font mode
    float distance3d = kDefaultDistance3d;
    VEC2 spaceLetter{0, 0};  // font mode: extra advance between letters (x) and lines (y)
    bool fitOrCover = true;  // true: covers the screen; false: all of it is visible
    TEXTURE* texture = nullptr;         // texture mode; shared, owned by the texture manager
    std::unique_ptr<BUFFER_GL> frame;   // texture mode's quad
    util::TYPE_MESH type = util::TYPE_MESH_UNKNOWN;  // what is shown; unknown = nothing
    MESH_ZEQ* mesh = nullptr;  // asset and font modes; shared, owned by the mesh manager
    std::int32_t indexScaled = -1;  // the animation the scale was last computed for
    bool frontGround = false;

    BACKGROUND(const SCENE* scene, bool is3d);
    ~BACKGROUND() override;

    // Files ending in "zeq", "spt" or "msh" are assets; any other name is a
    // texture. True at once when something is shown already.
    bool load(const char* fileName, bool hasAlpha, bool fitOrCover);
    bool loadMesh(const char* fileName);
    bool loadTexture(const char* fileName, bool hasAlpha);
    // The font asset's file may have any extension. A null text draws nothing.
    bool loadFont(const char* fileName, const char* text);

    bool setScale(bool fitOrCover);
    bool setFrontGround(bool frontGround);
    void fillvertexQuadTexture(VEC3* vertex, VEC3* normal, VEC2* uv, float width, float height);
    static float getValueFromMinMaxValue(float min, float max, float t);

    util::TYPE_MESH getType() const;
    TEXTURE* getTexture() const;
    const char* getFileName() const;
    bool setTexture(const MESH_ZEQ* mesh, const char* fileName, unsigned stage, bool hasAlpha) override;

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
    bool loadTextureMode(const char* fileName, bool hasAlpha);
    bool loadAssetMode(const char* fileName);
    // The asset's animations, its second textures, the current one restarted.
    bool buildAnimations();
    // The picture's half size for the scale; false when it has none.
    bool measurePicture();
    void setModelMatrix();
    bool renderText(ANIMATION& animation);
    void forget();
};

}  // namespace zeq
