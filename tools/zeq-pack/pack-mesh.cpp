#include "pack-mesh.h"

#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <assimp/Importer.hpp>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "anim-option.h"
#include "input-file.h"
#include "pack-error.h"
#include "text-values.h"
#include "texture-reference.h"

namespace zeq_pack {

namespace {

// Frames index their vertices with 16 bits.
constexpr std::size_t kMostVertices = std::size_t{std::numeric_limits<std::uint16_t>::max()} + 1;
constexpr std::size_t kMostIndices = std::numeric_limits<std::int32_t>::max();
constexpr unsigned kTriangleCorners = 3;
constexpr unsigned kReversedCorners[kTriangleCorners] = {0, 2, 1};
constexpr float kByteMax = 255;
// The engine reads an all-black colour texture as no texture at all.
constexpr std::uint32_t kDarkestColour = 0x010101;
constexpr std::uint32_t kWhite = 0xFFFFFF;
// Everything a model holds goes into one frame.
constexpr std::size_t kMeshFrames = 1;

// Node transforms baked into the vertices, one mesh per material where
// the format allows, normals made where the model has none; texture
// coordinates with v down the picture, as the engine uploads rows top first.
constexpr unsigned kImportSteps = aiProcess_Triangulate | aiProcess_JoinIdenticalVertices | aiProcess_GenSmoothNormals |
                                  aiProcess_PreTransformVertices | aiProcess_SortByPType | aiProcess_FlipUVs |
                                  aiProcess_ValidateDataStructure;

struct COUNTS {
    std::size_t vertices = 0;
    std::size_t indices = 0;
};

COUNTS countTriangles(const aiScene& scene) {
    COUNTS counts;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const aiMesh& mesh = *scene.mMeshes[m];
        if (!(mesh.mPrimitiveTypes & aiPrimitiveType_TRIANGLE)) continue;
        counts.vertices += mesh.mNumVertices;
        for (unsigned f = 0; f < mesh.mNumFaces; ++f)
            if (mesh.mFaces[f].mNumIndices == kTriangleCorners) counts.indices += kTriangleCorners;
    }
    return counts;
}

std::uint8_t byteOf(float value) { return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 1.0f) * kByteMax + 0.5f); }

// The material's diffuse texture file, or a colour texture of its diffuse
// colour (white when it has none). Textures stored inside the model file
// have no file name, so they give way to the colour too.
std::string textureOf(const aiMaterial& material, const std::string& argument) {
    aiString path;
    for (const aiTextureType type : {aiTextureType_DIFFUSE, aiTextureType_BASE_COLOR})
        if (material.GetTexture(type, 0, &path) == AI_SUCCESS && path.length > 0 && path.data[0] != '*') {
            std::string file = path.C_Str();
            std::replace(file.begin(), file.end(), '\\', '/');  // models written on Windows
            return fileReference(file, argument + " texture '" + file + "'");
        }
    aiColor4D diffuse;
    if (material.Get(AI_MATKEY_COLOR_DIFFUSE, diffuse) != AI_SUCCESS) return asset_writer::colourTexture({kWhite});
    const std::uint32_t rgb =
        (std::uint32_t{byteOf(diffuse.r)} << 16) | (std::uint32_t{byteOf(diffuse.g)} << 8) | byteOf(diffuse.b);
    return asset_writer::colourTexture({rgb == 0 ? kDarkestColour : rgb});
}

void grow(zeq::VEC3& low, zeq::VEC3& high, const zeq::VEC3& p) {
    low = zeq::VEC3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
    high = zeq::VEC3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
}

// Appends the mesh's vertices (z mirrored) and triangles to the frame as one subset.
void appendMesh(const aiMesh& mesh, const std::string& texture, float scale, asset_writer::FRAME& frame, zeq::VEC3& low,
                zeq::VEC3& high, const std::string& argument) {
    const auto base = static_cast<std::uint32_t>(frame.positions.size() / util::kStride3d);
    for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
        const aiVector3D& p = mesh.mVertices[v];
        const zeq::VEC3 position(p.x * scale, p.y * scale, -p.z * scale);
        if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z))
            throw PACK_ERROR(argument, "a vertex position is not a finite number");
        grow(low, high, position);
        frame.positions.insert(frame.positions.end(), {position.x, position.y, position.z});
        const aiVector3D n = mesh.HasNormals() ? mesh.mNormals[v] : aiVector3D(0, 0, 0);
        frame.normals.insert(frame.normals.end(), {n.x, n.y, -n.z});
        const aiVector3D uv = mesh.HasTextureCoords(0) ? mesh.mTextureCoords[0][v] : aiVector3D(0, 0, 0);
        frame.uv.insert(frame.uv.end(), {uv.x, uv.y});
    }
    const auto start = static_cast<std::int32_t>(frame.indices.size());
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        if (face.mNumIndices != kTriangleCorners) continue;  // points and lines of a mixed mesh
        // Corners reversed: clockwise is the engine's front.
        for (const unsigned corner : kReversedCorners)
            frame.indices.push_back(static_cast<std::uint16_t>(base + face.mIndices[corner]));
    }
    const auto count = static_cast<std::int32_t>(frame.indices.size()) - start;
    // With alpha: the packer only names the texture and cannot tell whether
    // it is transparent; an opaque one loads with alpha 255 everywhere.
    frame.subsets.push_back(asset_writer::indexSubset(texture.c_str(), start, count, true));
}

}  // namespace

asset_writer::ASSET packMesh(const MESH_OPTIONS& options) {
    const float scale =
        options.scale.empty() ? 1 : parsePositive(options.scale, false, named("--scale", options.scale));
    std::vector<asset_writer::ANIMATION> animationList = animations(options.anims, kMeshFrames);
    requireReadableFile(options.model, options.model);
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(options.model, kImportSteps);
    if (scene == nullptr || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) != 0)
        throw PACK_ERROR(options.model, std::string("cannot import it: ") + importer.GetErrorString());
    const COUNTS counts = countTriangles(*scene);
    if (counts.indices == 0) throw PACK_ERROR(options.model, "the model has no triangles");
    if (counts.vertices > kMostVertices || counts.indices > kMostIndices)
        throw PACK_ERROR(options.model, std::to_string(counts.vertices) + " vertices and " +
                                            std::to_string(counts.indices) + " indices; a frame holds at most " +
                                            std::to_string(kMostVertices) + " vertices (16-bit indices)");

    asset_writer::ASSET asset(util::TYPE_MESH_3D);
    asset.mesh.hasNormal = 1;
    asset_writer::FRAME frame;
    frame.stride = util::kStride3d;
    zeq::VEC3 low(FLT_MAX, FLT_MAX, FLT_MAX), high(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh& mesh = *scene->mMeshes[m];
        if (!(mesh.mPrimitiveTypes & aiPrimitiveType_TRIANGLE)) continue;
        const std::string texture = textureOf(*scene->mMaterials[mesh.mMaterialIndex], options.model);
        appendMesh(mesh, texture, scale, frame, low, high, options.model);
    }
    asset.frames.push_back(std::move(frame));
    zeq::CUBE bounds;
    bounds.halfDim = (high - low) * 0.5f;
    bounds.absCenter = (high + low) * 0.5f;
    asset.details.push_back(std::vector<zeq::CUBE>{bounds});
    asset.animations = std::move(animationList);
    return asset;
}

}  // namespace zeq_pack
