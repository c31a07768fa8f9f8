#include "sample-assets.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "core_zeq/render-state.h"
#include "core_zeq/shader-var-type.h"
#include "core_zeq/type-animation.h"

namespace sample_assets {

namespace {

using asset_writer::ANIMATION;
using asset_writer::ASSET;
using asset_writer::FRAME;
using asset_writer::SUBSET;

constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kBlue = 0x0000FF;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::int32_t kQuadVertices = 6;
constexpr std::int32_t kTriangleVertices = 3;
constexpr std::int32_t kSquareIndices = 6;
constexpr std::uint32_t kImageSide = 2;

// A colour texture of one colour (the other four pieces black, which the
// loader skips).
std::string colour(std::uint32_t rgb) { return asset_writer::colourTexture({rgb, 0, 0, 0, 0}); }

// An asset of `kind` with one paused animation over frame 0.
ASSET still(util::TYPE_MESH kind, std::int32_t version = util::kAssetVersionNewest) {
    ASSET asset(kind, version);
    asset.animations.push_back(asset_writer::animation("still", 0, 0, 0, zeq::TYPE_ANIMATION_PAUSED));
    return asset;
}

// Two triangles over the unit square in 2D (stride 2), as sprites, fonts
// and tiles draw them.
FRAME quad(std::vector<SUBSET> subsets) {
    FRAME frame;
    frame.stride = util::kStride2d;
    frame.subsets = std::move(subsets);
    frame.positions = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
    frame.uv = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
    return frame;
}

FRAME quad(const std::string& texture) { return quad({asset_writer::vertexSubset(texture.c_str(), 0, kQuadVertices)}); }

// The unit square in 3D drawn by index: four vertices, two triangles,
// normals facing +z (written only when the mesh stores normals).
FRAME indexedSquare(const std::string& texture) {
    FRAME frame;
    frame.subsets = {asset_writer::indexSubset(texture.c_str(), 0, kSquareIndices)};
    frame.indices = {0, 1, 2, 2, 3, 0};
    frame.positions = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    frame.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    frame.uv = {0, 0, 1, 0, 1, 1, 0, 1};
    return frame;
}

// One 3D triangle, lifted to height `z`, as a plain vertex list.
FRAME triangle(const std::string& texture, float z) {
    FRAME frame;
    frame.subsets = {asset_writer::vertexSubset(texture.c_str(), 0, kTriangleVertices)};
    frame.positions = {0, 0, z, 1, 0, z, 0, 1, z};
    frame.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    frame.uv = {0, 0, 1, 0, 0, 1};
    return frame;
}

// A 2 x 2 image already packed to `depth` bits per channel; the bytes are a
// pattern, any of which is a valid pixel at every depth.
asset_writer::EMBEDDED_IMAGE image(std::uint16_t depth, std::uint16_t channel) {
    asset_writer::EMBEDDED_IMAGE result;
    result.header.width = kImageSide;
    result.header.height = kImageSide;
    result.header.depth = depth;
    result.header.channel = channel;
    result.header.hasAlpha = channel == 4 ? 1 : 0;
    const unsigned channels = channel == 0 ? 3 : channel;
    const unsigned bits = kImageSide * kImageSide * channels * depth;
    for (unsigned i = 0; i < (bits + 7) / 8; ++i) result.packed.push_back(static_cast<std::uint8_t>(0xF0 ^ (i * 37)));
    return result;
}

FRAME quadWithImage(const char* name, std::uint16_t depth, std::uint16_t channel) {
    SUBSET subset = asset_writer::vertexSubset(name, 0, kQuadVertices, channel == 4);
    subset.image = image(depth, channel);
    return quad({subset});
}

// ---------------------------------------------------------------- meshes

ASSET meshIndexedStoredNormalsUv() {
    ASSET asset = still(util::TYPE_MESH_3D);
    asset.mesh.hasNormal = 1;
    asset.mesh.uvMode = util::kUvModePerFrame;
    asset.frames = {indexedSquare(colour(kRed))};
    return asset;
}

// Two frames; texture coordinates only in the first, shared by both.
ASSET meshPlainComputedNormalsSharedUv() {
    ASSET asset(util::TYPE_MESH_3D);
    asset.animations.push_back(asset_writer::animation("rise", 0, 1, 0.5f, zeq::TYPE_ANIMATION_PING_PONG_LOOP));
    asset.mesh.uvMode = util::kUvModeShared;
    asset.frames = {triangle(colour(kGreen), 0), triangle(colour(kGreen), 1)};
    return asset;
}

ASSET meshIndexedGeneratedUv() {
    ASSET asset = still(util::TYPE_MESH_3D, 4);
    asset.mesh.uvMode = 0;   // neither 1 nor 2: the loader generates them
    asset.frames = {indexedSquare(colour(kBlue))};
    return asset;
}

ASSET meshOldExtraInfo() {
    ASSET asset = still(util::TYPE_MESH_3D, util::kAssetVersionOldExtra);
    asset.oldExtraType = util::kDetailOldExtraB;
    asset.oldExtraInfo = {'e', 'd', 'i', 't', 'o', 'r'};
    asset.mesh.hasNormal = 1;
    asset.frames = {triangle(util::kTextureNone, 0)};
    return asset;
}

// A fan of four vertices, culling front faces wound counter-clockwise.
ASSET userMeshTriangleFan() {
    ASSET asset = still(util::TYPE_MESH_USER);
    asset.drawMode.modeDraw = util::kGlTriangleFan;
    asset.drawMode.modeCullFace = util::kGlFront;
    asset.drawMode.modeFrontFace = util::kGlCcw;
    FRAME frame;
    frame.subsets = {asset_writer::vertexSubset(colour(kWhite).c_str(), 0, 4)};
    frame.positions = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    frame.uv = {0, 0, 1, 0, 1, 1, 0, 1};
    asset.frames = {frame};
    return asset;
}

// ---------------------------------------------------------------- sprites

// Two subsets, one triangle each: the average of red and blue, and green.
ASSET spriteColourTextures() {
    ASSET asset = still(util::TYPE_MESH_SPRITE);
    const std::string purple = asset_writer::colourTexture({kRed, kBlue, 0, 0, 0});
    asset.frames = {quad({asset_writer::vertexSubset(purple.c_str(), 0, kTriangleVertices),
                          asset_writer::vertexSubset(colour(kGreen).c_str(), kTriangleVertices, kTriangleVertices)})};
    return asset;
}

ASSET spriteEmbeddedImage() {
    ASSET asset = still(util::TYPE_MESH_SPRITE);
    asset.frames = {quadWithImage("checker#u", 8, 4)};
    return asset;
}

// Packed pixels: 4 bits per channel, then 3 bits with channel 0 (read as 3).
ASSET spriteEmbeddedImagesDepth4Depth3() {
    ASSET asset(util::TYPE_MESH_SPRITE);
    asset.animations.push_back(asset_writer::animation("blink", 0, 1, 0.25f, zeq::TYPE_ANIMATION_FORWARD_LOOP));
    asset.frames = {quadWithImage("half#u", 4, 3), quadWithImage("third#u", 3, 0)};
    return asset;
}

asset_writer::SHADER_STAGE stage(const char* shader, std::uint8_t typeVar, const asset_writer::SHADER_VALUE& min,
                                 const asset_writer::SHADER_VALUE& max) {
    asset_writer::SHADER_STAGE result;
    result.shaderName = shader;
    result.typeAnimation = zeq::TYPE_ANIMATION_PING_PONG_LOOP;
    result.timeAnimation = 2;
    result.blendOperation = zeq::BLEND_INV_SRC_ALPHA;
    result.typeVars = {typeVar};
    result.minVars = {min};
    result.maxVars = {max};
    return result;
}

ANIMATION withEffect(const char* name, asset_writer::SHADER_STAGE pixel, asset_writer::SHADER_STAGE vertex) {
    ANIMATION result = asset_writer::animation(name, 0, 1, 0.5f, zeq::TYPE_ANIMATION_FORWARD_LOOP);
    result.header.blendState = zeq::BLEND_ONE;
    result.effect = asset_writer::EFFECT{std::move(pixel), std::move(vertex)};
    return result;
}

// Every shape an animation's effect block takes: none; both stages with a
// variable each and a second-stage texture; a pixel stage alone; and a
// header flag of 2, which carries no block.
ASSET spriteAnimationEffects() {
    ASSET asset(util::TYPE_MESH_SPRITE);
    asset.animations.push_back(asset_writer::animation("idle", 0, 0, 0, zeq::TYPE_ANIMATION_PAUSED));
    asset_writer::SHADER_STAGE tint = stage("tint.ps", zeq::TYPE_VAR_RGB, {0, 0, 0, 0}, {255, 255, 255, 0});
    tint.textureStage2 = "glow-stage2.png";
    asset.animations.push_back(
        withEffect("glow", tint, stage("scale.vs", zeq::TYPE_VAR_VEC3, {1, 1, 1, 0}, {2, 2, 2, 0})));
    asset.animations.push_back(withEffect("tinted", stage("tint.ps", zeq::TYPE_VAR_RGB, {255, 0, 0, 0}, {0, 0, 255, 0}),
                                          asset_writer::SHADER_STAGE()));
    ANIMATION flagTwo = asset_writer::animation("no-effect-block", 1, 1, 0, zeq::TYPE_ANIMATION_PAUSED);
    flagTwo.header.hasShaderEffect = 2;
    asset.animations.push_back(flagTwo);
    asset.frames = {quad(colour(kRed)), quad(colour(kBlue))};
    return asset;
}

// ------------------------------------------------------ kind-specific blocks

// Letters 'A' and 'B', each drawn by its own frame.
ASSET fontLetters() {
    ASSET asset = still(util::TYPE_MESH_FONT, 4);
    asset_writer::FONT font;
    font.name = "sample";
    font.spaceXCharacter = 1;
    font.spaceYCharacter = 2;
    font.heightLetter = 16;
    font.letters = {{'A', 0, 12, 16}, {'B', 1, 11, 16}};
    asset.details.push_back(font);
    asset.frames = {quad(colour(kWhite)), quad(colour(kWhite))};
    return asset;
}

ASSET particleStages() {
    ASSET asset = still(util::TYPE_MESH_PARTICLE);
    util::STAGE_PARTICLE burst;
    burst.totalParticle = 20;
    burst.stageTime = 1;
    burst.growing = 1;
    burst.revive = 0;
    util::STAGE_PARTICLE drift;
    drift.totalParticle = 5;
    drift.minColor = zeq::VEC3(0.5f, 0.5f, 1);
    drift.textureByPosition = 1;
    drift.operatorShader = '+';
    drift.invertAlpha = 1;
    asset.details.push_back(asset_writer::PARTICLES{burst, drift});
    asset.frames = {quad(colour(kWhite))};
    return asset;
}

// A 2 x 2 map with shifted rows over two bricks (frames) and two layers; a
// rectangle, a circle and a triangle; a property with all three strings and
// one with none.
ASSET tileMapLayersObjectsProperties() {
    ASSET asset = still(util::TYPE_MESH_TILE_MAP);
    asset_writer::TILE_MAP map;
    map.header.countWidthTile = 2;
    map.header.countHeightTile = 2;
    map.header.widthTile = 16;
    map.header.heightTile = 16;
    map.header.typeMap = util::kTileMapShiftedRows;
    map.header.backgroundColor = 0xFF203040;
    std::strcpy(map.header.backgroundTexture, "sky.png");
    map.header.renderXAscending = 1;
    map.bricks.resize(2);
    for (std::uint32_t l = 0; l < 2; ++l) {
        asset_writer::TILE_LAYER layer;
        layer.placement = {0, 0, float(l)};
        for (std::uint32_t c = 0; c < 2; ++c)   // column by column
            for (std::uint32_t r = 0; r < 2; ++r)
                layer.tiles.push_back({(c + r + l) % 3, float(c) * 16, float(r) * 16});   // brick 2: empty tile
        map.layers.push_back(layer);
    }
    map.objects = {{util::BTILE_OBJ_TYPE_RECTANGLE, "door", {{8, 8}, {16, 32}}},
                   {util::BTILE_OBJ_TYPE_CIRCLE, "coin", {{24, 8}, {4, 0}}},
                   {util::BTILE_OBJ_TYPE_TRIANGLE, "spike", {{0, 0}, {8, 0}, {4, 8}}}};
    map.properties = {{1, "gravity", "9.8", "world"}, {0, "", "", ""}};
    asset.details.push_back(map);
    asset.frames = {quad(colour(kGreen)), quad(colour(kBlue))};
    return asset;
}

ASSET shapeCollisionShapes() {
    ASSET asset = still(util::TYPE_MESH_SHAPE);
    zeq::CUBE cube;
    cube.halfDim = zeq::VEC3(1, 1, 1);
    cube.absCenter = zeq::VEC3(0, 0, 0);
    zeq::SPHERE sphere;
    sphere.ray = 2;
    sphere.absCenter = zeq::VEC3(0, 1, 0);
    zeq::TRIANGLE plane;
    plane.point[0] = zeq::VEC3(0, 0, 0);
    plane.point[1] = zeq::VEC3(1, 0, 0);
    plane.point[2] = zeq::VEC3(0, 0, 1);
    asset.details = {std::vector<zeq::CUBE>{cube, cube}, std::vector<zeq::SPHERE>{sphere},
                     std::vector<zeq::CUBE_COMPLEX>{zeq::CUBE_COMPLEX(0.5f)}, std::vector<zeq::TRIANGLE>{plane}};
    asset.frames = {triangle(util::kTextureNone, 0)};
    return asset;
}

}  // namespace

std::vector<SAMPLE> samples() {
    return {
        {"mesh-indexed-stored-normals-uv.msh", meshIndexedStoredNormalsUv()},
        {"mesh-plain-computed-normals-shared-uv.msh", meshPlainComputedNormalsSharedUv()},
        {"mesh-indexed-generated-uv-v4.msh", meshIndexedGeneratedUv()},
        {"mesh-old-extra-info-v3.msh", meshOldExtraInfo()},
        {"user-mesh-triangle-fan.zeq", userMeshTriangleFan()},
        {"sprite-colour-textures.spt", spriteColourTextures()},
        {"sprite-embedded-image.spt", spriteEmbeddedImage()},
        {"sprite-embedded-images-depth4-depth3.spt", spriteEmbeddedImagesDepth4Depth3()},
        {"sprite-animation-effects.spt", spriteAnimationEffects()},
        {"font-letters-v4.fnt", fontLetters()},
        {"particle-stages.ptl", particleStages()},
        {"tile-map-layers-objects-properties.zeq", tileMapLayersObjectsProperties()},
        {"shape-collision-cube-sphere-complex-triangle.zeq", shapeCollisionShapes()},
    };
}

}  // namespace sample_assets
