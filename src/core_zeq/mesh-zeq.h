// The in-memory asset read from a binary asset file: frames (each one GL
// buffer set split into textured subsets), animation headers, collision
// shapes, draw mode, the editor values of the mesh header and the record
// only one kind of asset has (font letters, particle stages, tile map). Drawables
// share one MESH_ZEQ through the mesh manager and never read files.
// Depends on buffer-gl, physics, the asset records and the texture manager.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "core_zeq/asset-animation.h"
#include "core_zeq/asset-font.h"
#include "core_zeq/asset-particle.h"
#include "core_zeq/asset-records.h"
#include "core_zeq/asset-tile.h"
#include "core_zeq/buffer-gl.h"
#include "core_zeq/dynamic-shape.h"
#include "core_zeq/info-draw-mode.h"
#include "core_zeq/math-library.h"
#include "core_zeq/physics.h"

namespace zeq {
class TEXTURE;
class SHADER;
}  // namespace zeq

namespace util {

// One subset of a frame: the ranges copied from its file record and the
// texture the texture manager owns (may be null).
struct SUBSET {
    zeq::TEXTURE* texture = nullptr;
    std::int32_t vertexStart = 0;
    std::int32_t indexStart = 0;
    std::int32_t vertexCount = 0;
    std::int32_t indexCount = 0;
};

}  // namespace util

namespace zeq {

// One frame of an asset.
class BUFFER_MESH {
public:
    std::unique_ptr<BUFFER_GL> bufferGL;
    std::unique_ptr<util::SUBSET[]> subset;
    unsigned totalSubset = 0;

    virtual ~BUFFER_MESH() = default;
};

class MESH_ZEQ {
public:
    // Depth of an embedded image when none was read.
    static constexpr unsigned short kDefaultImageDepth = 8;

    VEC3 vecB;
    VEC3 vecA;
    float headerFloats[util::kHeaderFloatCount] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1};
    INFO_PHYSICS infoPhysics;
    util::INFO_ANIMATION infoAnimation;
    util::INFO_DRAW_MODE infoDrawMode;
    // The kind-specific record: the last font, particle or tile-map block
    // read, or the shape record of a dynamic procedural asset.
    std::variant<std::monostate, std::unique_ptr<INFO_BOUND_FONT>, std::unique_ptr<PARTICLE_STAGES>,
                 std::unique_ptr<util::BTILE_INFO>, std::unique_ptr<util::DYNAMIC_SHAPE>>
        extraInfo;
    std::unique_ptr<BUFFER_MESH[]> buffer;   // totalFrame frames; null when nothing is loaded
    std::string fileName;
    VEC2 zoomEditorSprite;
    util::TYPE_MESH typeMesh = util::TYPE_MESH_UNKNOWN;
    std::uint16_t hasNormal = 0;
    std::uint16_t uvMode = 0;
    unsigned short imageDepth = kDefaultImageDepth;
    // Texture coordinates of the first frame while an asset with shared
    // coordinates loads; empty otherwise.
    unsigned totalUvShared = 0;
    std::vector<VEC2> uvShared;
    int totalFrame = 0;

    MESH_ZEQ() = default;
    virtual ~MESH_ZEQ() { release(); }
    MESH_ZEQ(const MESH_ZEQ&) = delete;
    MESH_ZEQ& operator=(const MESH_ZEQ&) = delete;

    // Reads an asset file; false after logging the failure. Earlier content is released first.
    bool load(const char* fileName);
    bool isLoaded() const { return buffer != nullptr; }

    util::TYPE_MESH getTypeMesh() const { return typeMesh; }
    unsigned getTotalFrame() const { return static_cast<unsigned>(totalFrame); }
    const char* getFilenameMesh() const { return fileName.c_str(); }
    VEC2 getZoomEditorSprite() const { return zoomEditorSprite; }
    // Null unless the asset is of that kind and holds such a record.
    INFO_BOUND_FONT* getInfoFont() const;
    PARTICLE_STAGES* getInfoParticle() const;
    util::BTILE_INFO* getInfoTile() const;
    util::DYNAMIC_SHAPE* getInfoShape() const;

    // Null (or 0) when the frame or subset is out of range or nothing is loaded.
    BUFFER_MESH* getBuffer(unsigned indexFrame) const;
    unsigned getTotalSubset(unsigned indexFrame) const;
    TEXTURE* getTexture(unsigned indexFrame, unsigned indexSubset);
    // Loads the texture by name as the subset's; when one came back every
    // subset of the frame draws with it. Returns whether one came back.
    bool setTexture(unsigned indexFrame, unsigned indexSubset, const char* fileNameTexture, bool hasAlpha);

    bool render(unsigned indexFrame, const SHADER* shader, unsigned idTexture1);
    bool renderDynamic(unsigned indexFrame, SHADER* shader, VEC3* positions, VEC3* normals, VEC2* uv,
                       unsigned idTexture1);
    // Mirrors texture coordinates within their own bounding box.
    static void invertMap(bool invertX, bool invertY, VEC2* uv, unsigned count);

    // Frees frames, shapes, animations, the kind-specific record and shared coordinates; keeps the
    // file name and the draw mode. Textures belong to the texture manager.
    void release();
};

}  // namespace zeq
