// The process-wide owner of every asset: one shared MESH_ZEQ per base file
// name, loaded on first use and kept until the manager is released. Also
// builds the procedural assets of the shape drawables and font assets baked
// from TrueType files. Depends on the asset reader, BUFFER_GL and the
// texture manager.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core_zeq/asset-records.h"
#include "core_zeq/dynamic-shape.h"
#include "core_zeq/info-draw-mode.h"

namespace zeq {

class MESH_ZEQ;

class MESH_MANAGER {
public:
    static MESH_MANAGER* instanceMeshManager;

    // An asset file inflates no further than this before its load fails
    // (a few kilobytes of deflate data can claim gigabytes); a host with
    // larger assets raises it after getInstance().
    static constexpr std::uint64_t kDefaultMaxInflatedAssetBytes = std::uint64_t{256} << 20;
    std::uint64_t maxInflatedAssetBytes = kDefaultMaxInflatedAssetBytes;

    // Key: base file name, or the composed key of a TrueType font. Owns every value.
    std::unordered_map<std::string, MESH_ZEQ*> lsMesh;
    // Assets hidden from the cache by fakeRelease, still owned and alive.
    std::vector<MESH_ZEQ*> lsMeshFakeRelease;

    static MESH_MANAGER* getInstance();
    static void release();

    MESH_ZEQ* getIfExists(const char* fileName);
    MESH_ZEQ* load(const char* fileName);
    void fakeRelease(const char* fileName);
    static const char* typeClassName(util::TYPE_MESH type);

    // Procedural assets; `sizeVertexArray` counts floats (three per vertex).
    MESH_ZEQ* load(const char* name, float* vertex, float* normal, float* uv, unsigned sizeVertexArray,
                   const util::INFO_DRAW_MODE* mode);
    MESH_ZEQ* loadIndex(const char* name, float* vertex, float* normal, float* uv, unsigned sizeVertexArray,
                        unsigned short* index, unsigned sizeIndex, const util::INFO_DRAW_MODE* mode);
    MESH_ZEQ* loadDynamicIndex(const char* name, unsigned sizeVertexArray, unsigned short* index,
                               unsigned sizeIndex, const util::INFO_DRAW_MODE* mode,
                               const util::DYNAMIC_SHAPE& shape);
    MESH_ZEQ* loadTrueTypeFont(const char* fileName, float heightLetter, short spaceXCharacter,
                               short spaceYCharacter, bool saveTextureAsPng);

    virtual ~MESH_MANAGER();

private:
    MESH_MANAGER();
    MESH_MANAGER(const MESH_MANAGER&) = delete;
    MESH_MANAGER& operator=(const MESH_MANAGER&) = delete;
};

}  // namespace zeq
