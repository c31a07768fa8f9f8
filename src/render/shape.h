// A drawable whose geometry is made at run time: a circle (ellipse),
// rectangle or triangle of a given size, or the caller's own 2D or 3D
// geometry, with or without indices, optionally changed every frame by a
// callback. Drawn in one solid colour unless given a texture; carries a
// physics bound that matches the shape; rebuilds itself after a lost GL
// context. Depends on the mesh manager's procedural loaders, the animation
// manager, the texture manager and the device.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core_zeq/animation-manager.h"
#include "core_zeq/common-device.h"
#include "core_zeq/info-draw-mode.h"
#include "core_zeq/renderizable.h"

namespace zeq {

class SCENE;
class SHAPE_MESH;

// The caller's description of user geometry. Positions are 3 floats per
// vertex for a 3D object and 2 for a 2D one; texture coordinates 2 per vertex.
struct AUTO_VERTEX {
    float* vertex = nullptr;
    float* normal = nullptr;  // 3 per vertex, or null
    float* uv = nullptr;      // or null
    unsigned short* index = nullptr;  // triangle list, or null
    unsigned totalVertexFloat = 0;
    unsigned totalIndex = 0;
};

// May rewrite the dynamic arrays' contents in place, never their sizes.
using ON_UPDATE_DYNAMIC = std::function<void(SHAPE_MESH*, std::vector<float>* vertex, std::vector<float>* normal,
                                             std::vector<float>* uv, std::vector<unsigned short>* index)>;

class SHAPE_MESH : public RENDERIZABLE, public COMMON_DEVICE, public ANIMATION_MANAGER {
public:
    MESH_ZEQ* mesh = nullptr;  // shared, owned by the mesh manager
    // Used only by dynamic shapes: 3 floats per position and normal, 2 per
    // texture coordinate, triangle-list indices.
    std::vector<float> vertexDynamic;
    std::vector<float> normalDynamic;
    std::vector<float> uvDynamic;
    std::vector<unsigned short> indexDynamic;
    ON_UPDATE_DYNAMIC onUpdateDynamic;

    SHAPE_MESH(const SCENE* scene, bool is3d, bool is2dScreen);
    ~SHAPE_MESH() override;

    bool loadCircle(const char* name, float width, float height, bool dynamic, int triangles);
    bool loadRectangle(const char* name, float width, float height, bool dynamic, int triangles);
    bool loadTriangle(const char* name, float width, float height, bool dynamic, int triangles);
    bool load(const char* name, AUTO_VERTEX* vertex, const util::INFO_DRAW_MODE* mode);
    bool loadIndexed(const char* name, AUTO_VERTEX* vertex, const util::INFO_DRAW_MODE* mode);
    bool loadIndexedDynamic(const char* name, std::vector<float>&& vertex, std::vector<float>&& normal,
                            std::vector<float>&& uv, std::unique_ptr<unsigned short[]>&& index,
                            unsigned totalVertexFloat, unsigned totalIndex, const util::INFO_DRAW_MODE* mode);
    bool setColor(float red, float green, float blue, float alpha);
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

private:
    enum class KIND { NONE, CIRCLE, RECTANGLE, TRIANGLE, USER, USER_INDEXED, USER_DYNAMIC };
    // What the last successful load was given, so that a lost context can
    // be followed by the same load.
    struct RECIPE {
        KIND kind = KIND::NONE;
        std::string name;
        float width = 0, height = 0;
        bool dynamic = false;
        unsigned triangles = 0;
        std::vector<float> vertex, normal, uv;  // user geometry as given
        std::vector<unsigned short> index;
        bool hasMode = false;
        util::INFO_DRAW_MODE mode;
        std::string texture;  // the stage-0 texture last given, empty for the load's own
        bool textureAlpha = true;
    };
    RECIPE recipe;

    bool loadBuiltIn(KIND kind, const char* name, float width, float height, bool dynamic, int triangles);
    bool loadUser(KIND kind, const char* name, const AUTO_VERTEX& vertex, const util::INFO_DRAW_MODE* mode);
    bool loadDynamicArrays(const char* name, const util::INFO_DRAW_MODE* mode);
    bool finishLoad(const char* name, const char* animationName, bool alwaysAddAnimation);
    void keepMode(const util::INFO_DRAW_MODE* mode);
    void sizeCubeToDynamicArrays();
    bool dynamicArraysIntact(size_t vertexSize, size_t normalSize, size_t uvSize, size_t indexSize);
    void takeAssetPlacement();
    // Releases the animations and drops the asset.
    void forget();
    // Forgets, and empties the dynamic arrays and the recipe: a failed load.
    void abandon();
};

}  // namespace zeq
