// The fixed-size records of the binary asset file (sprites, meshes, fonts,
// shapes, particle systems, tile maps), after the 56-byte util::HEADER and
// the 12-byte util::INFO_DRAW_MODE. Every record is plain little-endian data
// read or written whole with one fread/fwrite, so sizes and offsets are
// pinned by static_asserts below; the variable-length payloads that follow
// some records are described next to the record that announces them.
//
// Inflated stream, in order:
//   HEADER
//   INFO_DRAW_MODE                        version 5 only
//   DETAIL_MESH 100 or 101 + totalInfo    version 3 only: old extra block, skipped
//   DETAIL_MESH 'H' (v3) / 'P' (v4, v5)   totalInfo = K detail blocks
//   K x (DETAIL_MESH + payload)           shapes 1-4, font 5, particles 6, tile map 7
//   HEADER_MESH
//   totalAnimation x (HEADER_ANIMATION [+ effect block])
//   totalFrame x (HEADER_FRAME, subsets, [indices], vertex data)
//
// Depends on math-library (the shape records and vectors are the engine's own).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core_zeq/math-library.h"

// Records are copied to and from the file as they lie in memory.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "asset records are read whole on little-endian hosts only");

namespace util {

// ---------------------------------------------------------------- versions

constexpr std::int32_t kAssetVersionOldest = 3;     // versions below are refused
constexpr std::int32_t kAssetVersionNewest = 5;
constexpr std::int32_t kAssetVersionOldExtra = 3;   // carries the skipped extra block
constexpr std::int32_t kAssetVersionDrawMode = 5;   // carries INFO_DRAW_MODE

// ------------------------------------------------------------- asset kinds

// One byte in memory. Kinds 4 and 5 have no file text: textures and
// unknown assets never come from an asset file.
enum TYPE_MESH : std::uint8_t {
    TYPE_MESH_3D = 0,
    TYPE_MESH_USER = 1,
    TYPE_MESH_SPRITE = 2,
    TYPE_MESH_FONT = 3,
    TYPE_MESH_TEXTURE = 4,
    TYPE_MESH_UNKNOWN = 5,
    TYPE_MESH_SHAPE = 6,
    TYPE_MESH_PARTICLE = 7,
    TYPE_MESH_TILE_MAP = 8,
};

// The HEADER::typeFile text of a kind ("Sprite zeq", ...), or null for the
// kinds that have none (texture, unknown, out of range).
const char* typeFileOfTypeMesh(TYPE_MESH type);
// The kind whose text equals `typeFile` including its terminating zero
// (so "Sprite zeqX" is no sprite); false when no kind has that text. Reads
// at most HEADER::kTypeSize bytes, so an unterminated field is safe.
bool typeMeshOfTypeFile(const char* typeFile, TYPE_MESH& type);
// Display name of a kind: "mesh", "mesh user", "sprite", "font", "texture",
// "unknown", "shape", "particle", "tile map"; "unknown" above 8.
const char* typeMeshName(TYPE_MESH type);

// ------------------------------------------------------------ detail list

// Values of DETAIL_MESH::typeInfo.
constexpr std::uint32_t kDetailCube = 1;
constexpr std::uint32_t kDetailSphere = 2;
constexpr std::uint32_t kDetailCubeComplex = 3;
constexpr std::uint32_t kDetailTriangle = 4;
constexpr std::uint32_t kDetailFont = 5;
constexpr std::uint32_t kDetailParticle = 6;
constexpr std::uint32_t kDetailTileMap = 7;
constexpr std::uint32_t kDetailListVersion3 = 'H';   // opens the detail list in version 3
constexpr std::uint32_t kDetailListPhysics = 'P';    // opens it in versions 4 and 5
constexpr std::uint32_t kDetailOldExtraA = 100;      // version 3 extra block, either value
constexpr std::uint32_t kDetailOldExtraB = 101;

// Opens every block: its kind and its count or size. The payload by kind:
//   100/101   totalInfo bytes, skipped
//   'H'/'P'   none; totalInfo detail blocks follow
//   1..4      totalInfo shape records (zeq::CUBE, SPHERE, CUBE_COMPLEX, TRIANGLE)
//   5         font block (DETAIL_HEADER_FONT ...); totalInfo unused
//   6         totalInfo STAGE_PARTICLE
//   7         tile-map block (BTILE_HEADER_MAP ...); totalInfo = layerCount
struct DETAIL_MESH {
    std::uint32_t typeInfo = kDetailCube;
    std::int32_t totalInfo = 0;
};

static_assert(sizeof(DETAIL_MESH) == 8, "DETAIL_MESH is an 8-byte file record");
static_assert(offsetof(DETAIL_MESH, typeInfo) == 0, "DETAIL_MESH layout");
static_assert(offsetof(DETAIL_MESH, totalInfo) == 4, "DETAIL_MESH layout");

// Collision shapes are stored as the engine's own shape records, all floats.
// A reader creates each with these defaults before reading over it:
// CUBE half size 0.5 and centre 0; SPHERE all 0; CUBE_COMPLEX the corners
// of the cube from -1 to 1; TRIANGLE all 0.
constexpr float kDefaultCubeHalfSize = 0.5f;
constexpr float kDefaultCubeComplexHalfSize = 1.0f;

static_assert(sizeof(zeq::VEC2) == 8, "a stored 2D point is two floats");
static_assert(sizeof(zeq::VEC3) == 12, "a stored 3D point is three floats");
static_assert(sizeof(zeq::CUBE) == 24, "CUBE is a 24-byte file record");
static_assert(offsetof(zeq::CUBE, halfDim) == 0, "CUBE layout");
static_assert(offsetof(zeq::CUBE, absCenter) == 12, "CUBE layout");
static_assert(sizeof(zeq::SPHERE) == 16, "SPHERE is a 16-byte file record");
static_assert(offsetof(zeq::SPHERE, ray) == 0, "SPHERE layout");
static_assert(offsetof(zeq::SPHERE, absCenter) == 4, "SPHERE layout");
static_assert(sizeof(zeq::CUBE_COMPLEX) == 96, "CUBE_COMPLEX is a 96-byte file record");
static_assert(offsetof(zeq::CUBE_COMPLEX, p0) == 0, "CUBE_COMPLEX layout");
static_assert(offsetof(zeq::CUBE_COMPLEX, p7) == 84, "CUBE_COMPLEX layout");
static_assert(sizeof(zeq::TRIANGLE) == 36, "TRIANGLE is a 36-byte file record");
static_assert(offsetof(zeq::TRIANGLE, point) == 0, "TRIANGLE layout");

// ------------------------------------------------------------- mesh header

constexpr std::size_t kHeaderFloatCount = 17;
constexpr std::uint16_t kUvModePerFrame = 1;   // coordinates in every frame
constexpr std::uint16_t kUvModeShared = 2;     // only in the first frame, shared by all
// Any other uvMode: no coordinates stored; the loader generates them.

struct HEADER_MESH {
    // Editor data the engine stores and never reads: twelve 1, four 0, one 1.
    float headerFloats[kHeaderFloatCount] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1};
    std::int32_t totalAnimation = 0;   // animation blocks that follow; 0 is an error
    std::int32_t totalFrame = 0;       // frame blocks after the animations
    std::int32_t unused = 0;           // not read
    std::uint16_t hasNormal = 0;       // non-zero: every frame stores normals
    std::uint16_t uvMode = kUvModePerFrame;
    zeq::VEC3 vecA;
    zeq::VEC3 vecB;
};

static_assert(sizeof(HEADER_MESH) == 108, "HEADER_MESH is a 108-byte file record");
static_assert(offsetof(HEADER_MESH, headerFloats) == 0, "HEADER_MESH layout");
static_assert(offsetof(HEADER_MESH, totalAnimation) == 68, "HEADER_MESH layout");
static_assert(offsetof(HEADER_MESH, totalFrame) == 72, "HEADER_MESH layout");
static_assert(offsetof(HEADER_MESH, unused) == 76, "HEADER_MESH layout");
static_assert(offsetof(HEADER_MESH, hasNormal) == 80, "HEADER_MESH layout");
static_assert(offsetof(HEADER_MESH, uvMode) == 82, "HEADER_MESH layout");
static_assert(offsetof(HEADER_MESH, vecA) == 84, "HEADER_MESH layout");
static_assert(offsetof(HEADER_MESH, vecB) == 96, "HEADER_MESH layout");

// -------------------------------------------------------- animation blocks

constexpr std::size_t kAnimationNameSize = 32;
constexpr std::uint16_t kHasShaderEffect = 1;   // any other value: no effect block

// One per animation, right after HEADER_MESH. When hasShaderEffect is 1 an
// effect block follows: two stages, pixel first, then vertex, each a
// HEADER_INFO_SHADER_STEP and its data. All zero when new.
struct HEADER_ANIMATION {
    char nameAnimation[kAnimationNameSize] = {};   // empty: "default" once built
    std::int32_t initialFrame = 0;
    std::int32_t finalFrame = 0;
    float timeBetweenFrame = 0;                    // seconds per frame
    std::int32_t typeAnimation = 0;                // zeq::TYPE_ANIMATION
    std::uint16_t hasShaderEffect = 0;
    std::uint16_t blendState = 0;                  // applied when an effect block exists
};

static_assert(sizeof(HEADER_ANIMATION) == 52, "HEADER_ANIMATION is a 52-byte file record");
static_assert(offsetof(HEADER_ANIMATION, nameAnimation) == 0, "HEADER_ANIMATION layout");
static_assert(offsetof(HEADER_ANIMATION, initialFrame) == 32, "HEADER_ANIMATION layout");
static_assert(offsetof(HEADER_ANIMATION, finalFrame) == 36, "HEADER_ANIMATION layout");
static_assert(offsetof(HEADER_ANIMATION, timeBetweenFrame) == 40, "HEADER_ANIMATION layout");
static_assert(offsetof(HEADER_ANIMATION, typeAnimation) == 44, "HEADER_ANIMATION layout");
static_assert(offsetof(HEADER_ANIMATION, hasShaderEffect) == 48, "HEADER_ANIMATION layout");
static_assert(offsetof(HEADER_ANIMATION, blendState) == 50, "HEADER_ANIMATION layout");

// Each shader variable carries four floats for its minimum and four for its
// maximum, whatever its kind.
constexpr std::size_t kFloatsPerShaderVar = 4;
// lenDataVars counts four per variable.
constexpr std::int16_t kLenDataPerShaderVar = 4;

// One stage of an effect block. When lenNameShader is not 0 its data
// follows, in order: the shader name (lenNameShader bytes, terminator
// included); the second-stage texture name (lenTextureStage2 bytes, only
// when not 0); and, with n = lenDataVars / 4 when not 0, n type bytes, n
// minimum values and n maximum values of four floats each. When
// lenNameShader is 0 nothing follows for this stage.
struct HEADER_INFO_SHADER_STEP {
    std::int16_t lenNameShader = 0;
    std::int16_t lenTextureStage2 = 0;
    std::int16_t lenDataVars = 0;
    std::uint16_t typeAnimation = 0;     // zeq::TYPE_ANIMATION of the variables
    std::int32_t blendOperation = 1;     // zeq::BLEND_OPENGLES
    float timeAnimation = 0;             // seconds from minimum to maximum
};

static_assert(sizeof(HEADER_INFO_SHADER_STEP) == 16, "HEADER_INFO_SHADER_STEP is a 16-byte file record");
static_assert(offsetof(HEADER_INFO_SHADER_STEP, lenNameShader) == 0, "HEADER_INFO_SHADER_STEP layout");
static_assert(offsetof(HEADER_INFO_SHADER_STEP, lenTextureStage2) == 2, "HEADER_INFO_SHADER_STEP layout");
static_assert(offsetof(HEADER_INFO_SHADER_STEP, lenDataVars) == 4, "HEADER_INFO_SHADER_STEP layout");
static_assert(offsetof(HEADER_INFO_SHADER_STEP, typeAnimation) == 6, "HEADER_INFO_SHADER_STEP layout");
static_assert(offsetof(HEADER_INFO_SHADER_STEP, blendOperation) == 8, "HEADER_INFO_SHADER_STEP layout");
static_assert(offsetof(HEADER_INFO_SHADER_STEP, timeAnimation) == 12, "HEADER_INFO_SHADER_STEP layout");

// ------------------------------------------------------------ mesh frames

constexpr std::int32_t kStride2d = 2;
constexpr std::int32_t kStride3d = 3;
constexpr std::size_t kTypeBufferSize = 3;
constexpr const char* kTypeBufferIndexed = "IB";
constexpr const char* kTypeBufferVertex = "VB";

// Opens a frame. After it: totalSubset HEADER_DESC_SUBSET records (each
// maybe followed by an embedded image); for "IB" frames sizeIndexBuffer
// uint16 indices; then the vertex data, N = sizeVertexBuffer:
//   positions   N x stride floats
//   normals     N x 3 floats, only when HEADER_MESH::hasNormal != 0
//   uv          N x 2 floats when uvMode is 1; in the first frame only when 2
struct HEADER_FRAME {
    std::int32_t totalSubset = 0;
    std::int32_t sizeIndexBuffer = 0;    // 16-bit indices
    std::int32_t sizeVertexBuffer = 0;   // vertices
    std::int32_t stride = kStride3d;     // floats per position: 2 or 3
    char typeBuffer[kTypeBufferSize] = {'?', 'B', 0};
    std::uint8_t padding = 0;
};

static_assert(sizeof(HEADER_FRAME) == 20, "HEADER_FRAME is a 20-byte file record");
static_assert(offsetof(HEADER_FRAME, totalSubset) == 0, "HEADER_FRAME layout");
static_assert(offsetof(HEADER_FRAME, sizeIndexBuffer) == 4, "HEADER_FRAME layout");
static_assert(offsetof(HEADER_FRAME, sizeVertexBuffer) == 8, "HEADER_FRAME layout");
static_assert(offsetof(HEADER_FRAME, stride) == 12, "HEADER_FRAME layout");
static_assert(offsetof(HEADER_FRAME, typeBuffer) == 16, "HEADER_FRAME layout");
static_assert(offsetof(HEADER_FRAME, padding) == 19, "HEADER_FRAME layout");

constexpr std::size_t kSubsetTextureSize = 64;
// Texture references of a subset:
//   "default"                no texture
//   "name#u..."              embedded image: a zeq::HEADER_IMG (20 bytes,
//                            uber-image.h) follows the subset record, then
//                            sizeCompressed bytes of zlib data holding the
//                            pixels packed to `depth` bits per channel
//   "#M|#RRGGBB x5"          colour texture: five '|'-separated pieces, each
//                            one character then hexadecimal 0xRRGGBB
//   "....ttf" (font assets)  TrueType atlas
//   anything else            a texture file name
constexpr const char* kTextureNone = "default";
constexpr const char* kTextureEmbeddedMark = "#u";
constexpr const char* kTextureColourMark = "#M";

struct HEADER_DESC_SUBSET {
    char texture[kSubsetTextureSize] = {};
    std::int32_t vertexCount = 0;   // plain ("VB") frames
    std::int32_t vertexStart = 0;
    std::int32_t indexStart = 0;    // indexed ("IB") frames
    std::int32_t indexCount = 0;
    std::uint8_t hasAlpha = 0;      // for textures loaded by name
    std::uint8_t padding[3] = {};
};

static_assert(sizeof(HEADER_DESC_SUBSET) == 84, "HEADER_DESC_SUBSET is an 84-byte file record");
static_assert(offsetof(HEADER_DESC_SUBSET, texture) == 0, "HEADER_DESC_SUBSET layout");
static_assert(offsetof(HEADER_DESC_SUBSET, vertexCount) == 64, "HEADER_DESC_SUBSET layout");
static_assert(offsetof(HEADER_DESC_SUBSET, vertexStart) == 68, "HEADER_DESC_SUBSET layout");
static_assert(offsetof(HEADER_DESC_SUBSET, indexStart) == 72, "HEADER_DESC_SUBSET layout");
static_assert(offsetof(HEADER_DESC_SUBSET, indexCount) == 76, "HEADER_DESC_SUBSET layout");
static_assert(offsetof(HEADER_DESC_SUBSET, hasAlpha) == 80, "HEADER_DESC_SUBSET layout");
static_assert(offsetof(HEADER_DESC_SUBSET, padding) == 81, "HEADER_DESC_SUBSET layout");

// -------------------------------------------------------------- font block

// After it: the font name (lenName bytes, terminator included), then
// totalLetter DETAIL_LETTER records.
struct DETAIL_HEADER_FONT {
    std::uint16_t lenName = 0;
    std::uint16_t totalLetter = 0;      // also the frames the letters may use
    std::int16_t spaceXCharacter = 0;   // extra spacing between letters
    std::int16_t spaceYCharacter = 0;   // extra spacing between lines
    std::uint16_t heightLetter = 0;     // pixels
};

static_assert(sizeof(DETAIL_HEADER_FONT) == 10, "DETAIL_HEADER_FONT is a 10-byte file record");
static_assert(offsetof(DETAIL_HEADER_FONT, lenName) == 0, "DETAIL_HEADER_FONT layout");
static_assert(offsetof(DETAIL_HEADER_FONT, totalLetter) == 2, "DETAIL_HEADER_FONT layout");
static_assert(offsetof(DETAIL_HEADER_FONT, spaceXCharacter) == 4, "DETAIL_HEADER_FONT layout");
static_assert(offsetof(DETAIL_HEADER_FONT, spaceYCharacter) == 6, "DETAIL_HEADER_FONT layout");
static_assert(offsetof(DETAIL_HEADER_FONT, heightLetter) == 8, "DETAIL_HEADER_FONT layout");

// Character codes 0 to 254 have a slot; 255 has none.
constexpr unsigned kFontLetterSlots = 255;

struct DETAIL_LETTER {
    std::uint8_t letter = 0;       // character code
    std::uint8_t indexFrame = 0;   // frame drawing it; below totalLetter
    std::int16_t widthLetter = 0;
    std::int16_t heightLetter = 0;
};

static_assert(sizeof(DETAIL_LETTER) == 6, "DETAIL_LETTER is a 6-byte file record");
static_assert(offsetof(DETAIL_LETTER, letter) == 0, "DETAIL_LETTER layout");
static_assert(offsetof(DETAIL_LETTER, indexFrame) == 1, "DETAIL_LETTER layout");
static_assert(offsetof(DETAIL_LETTER, widthLetter) == 2, "DETAIL_LETTER layout");
static_assert(offsetof(DETAIL_LETTER, heightLetter) == 4, "DETAIL_LETTER layout");

// ---------------------------------------------------------- particle block

// One stage of a particle system; the defaults are what a stage holds
// before it is read over, so a short file still leaves sane values.
struct STAGE_PARTICLE {
    zeq::VEC3 minOffsetPosition{-10, -10, -10};
    zeq::VEC3 maxOffsetPosition{10, 10, 10};
    zeq::VEC3 minDirection{-10, -10, -10};
    zeq::VEC3 maxDirection{10, 10, 10};
    zeq::VEC3 minColor{0, 0, 0};
    zeq::VEC3 maxColor{1, 1, 1};
    float minSpeed = 3;
    float maxSpeed = 50;
    float minLifeTime = 0.01f;
    float maxLifeTime = 7;
    float minSize = 5;
    float maxSize = 50;
    float ariseTime = 1;
    float stageTime = 5;
    std::uint32_t totalParticle = 0;
    std::uint8_t textureByPosition = 0;
    std::uint8_t growing = 0;
    std::uint8_t revive = 1;
    char operatorShader = '*';
    std::uint8_t invertRed = 0;
    std::uint8_t invertGreen = 0;
    std::uint8_t invertBlue = 0;
    std::uint8_t invertAlpha = 0;

    STAGE_PARTICLE() = default;
    // Copies all 116 bytes of `other`.
    explicit STAGE_PARTICLE(const STAGE_PARTICLE* other) : STAGE_PARTICLE(*other) {}
};

static_assert(sizeof(STAGE_PARTICLE) == 116, "STAGE_PARTICLE is a 116-byte file record");
static_assert(offsetof(STAGE_PARTICLE, minOffsetPosition) == 0, "STAGE_PARTICLE layout");
static_assert(offsetof(STAGE_PARTICLE, maxOffsetPosition) == 12, "STAGE_PARTICLE layout");
static_assert(offsetof(STAGE_PARTICLE, minDirection) == 24, "STAGE_PARTICLE layout");
static_assert(offsetof(STAGE_PARTICLE, maxDirection) == 36, "STAGE_PARTICLE layout");
static_assert(offsetof(STAGE_PARTICLE, minColor) == 48, "STAGE_PARTICLE layout");
static_assert(offsetof(STAGE_PARTICLE, maxColor) == 60, "STAGE_PARTICLE layout");
static_assert(offsetof(STAGE_PARTICLE, minSpeed) == 72, "STAGE_PARTICLE layout");
static_assert(offsetof(STAGE_PARTICLE, maxSpeed) == 76, "STAGE_PARTICLE layout");
static_assert(offsetof(STAGE_PARTICLE, minLifeTime) == 80, "STAGE_PARTICLE layout");
static_assert(offsetof(STAGE_PARTICLE, maxLifeTime) == 84, "STAGE_PARTICLE layout");
static_assert(offsetof(STAGE_PARTICLE, minSize) == 88, "STAGE_PARTICLE layout");
static_assert(offsetof(STAGE_PARTICLE, maxSize) == 92, "STAGE_PARTICLE layout");
static_assert(offsetof(STAGE_PARTICLE, ariseTime) == 96, "STAGE_PARTICLE layout");
static_assert(offsetof(STAGE_PARTICLE, stageTime) == 100, "STAGE_PARTICLE layout");
static_assert(offsetof(STAGE_PARTICLE, totalParticle) == 104, "STAGE_PARTICLE layout");
static_assert(offsetof(STAGE_PARTICLE, textureByPosition) == 108, "STAGE_PARTICLE layout");
static_assert(offsetof(STAGE_PARTICLE, growing) == 109, "STAGE_PARTICLE layout");
static_assert(offsetof(STAGE_PARTICLE, revive) == 110, "STAGE_PARTICLE layout");
static_assert(offsetof(STAGE_PARTICLE, operatorShader) == 111, "STAGE_PARTICLE layout");
static_assert(offsetof(STAGE_PARTICLE, invertRed) == 112, "STAGE_PARTICLE layout");
static_assert(offsetof(STAGE_PARTICLE, invertGreen) == 113, "STAGE_PARTICLE layout");
static_assert(offsetof(STAGE_PARTICLE, invertBlue) == 114, "STAGE_PARTICLE layout");
static_assert(offsetof(STAGE_PARTICLE, invertAlpha) == 115, "STAGE_PARTICLE layout");

// ---------------------------------------------------------- tile-map block

constexpr std::size_t kTileBackgroundTextureSize = 62;
constexpr std::uint32_t kTileMapShiftedRows = 1;   // typeMap: odd rows shifted by half a tile

// Opens the tile-map block. After it, in order:
//   countBrick x BTILE_BRICK_INFO
//   layerCount x (BTILE_LAYER_OFFSET, countWidthTile x countHeightTile x
//                 BTILE_INDEX_TILE stored column by column: column c,
//                 row r is entry c x countHeightTile + r)
//   BTILE_DETAIL_HEADER
//   totalObj x (BTILE_OBJ_HEADER, name, totalPoint x zeq::VEC2)
//   totalProperty x (BTILE_PROPERTY_HEADER, name, value, owner)
struct BTILE_HEADER_MAP {
    std::uint32_t countWidthTile = 0;    // tiles per row
    std::uint32_t countHeightTile = 0;   // tiles per column
    std::uint32_t widthTile = 0;         // pixels
    std::uint32_t heightTile = 0;
    std::uint32_t layerCount = 0;        // equals the detail block's totalInfo
    std::uint32_t countBrick = 0;        // frames tiles may show, and brick entries
    std::uint8_t unused[8] = {};         // not read
    std::uint32_t typeMap = 0;
    std::uint32_t backgroundColor = 0;   // 0xAARRGGBB; 0 = none
    char backgroundTexture[kTileBackgroundTextureSize] = {};   // empty = none
    std::uint8_t renderXAscending = 0;   // 1: columns from 0 upward
    std::uint8_t renderYDescending = 0;  // 1: rows from the last down to 0
};

static_assert(sizeof(BTILE_HEADER_MAP) == 104, "BTILE_HEADER_MAP is a 104-byte file record");
static_assert(offsetof(BTILE_HEADER_MAP, countWidthTile) == 0, "BTILE_HEADER_MAP layout");
static_assert(offsetof(BTILE_HEADER_MAP, countHeightTile) == 4, "BTILE_HEADER_MAP layout");
static_assert(offsetof(BTILE_HEADER_MAP, widthTile) == 8, "BTILE_HEADER_MAP layout");
static_assert(offsetof(BTILE_HEADER_MAP, heightTile) == 12, "BTILE_HEADER_MAP layout");
static_assert(offsetof(BTILE_HEADER_MAP, layerCount) == 16, "BTILE_HEADER_MAP layout");
static_assert(offsetof(BTILE_HEADER_MAP, countBrick) == 20, "BTILE_HEADER_MAP layout");
static_assert(offsetof(BTILE_HEADER_MAP, unused) == 24, "BTILE_HEADER_MAP layout");
static_assert(offsetof(BTILE_HEADER_MAP, typeMap) == 32, "BTILE_HEADER_MAP layout");
static_assert(offsetof(BTILE_HEADER_MAP, backgroundColor) == 36, "BTILE_HEADER_MAP layout");
static_assert(offsetof(BTILE_HEADER_MAP, backgroundTexture) == 40, "BTILE_HEADER_MAP layout");
static_assert(offsetof(BTILE_HEADER_MAP, renderXAscending) == 102, "BTILE_HEADER_MAP layout");
static_assert(offsetof(BTILE_HEADER_MAP, renderYDescending) == 103, "BTILE_HEADER_MAP layout");

constexpr std::size_t kBrickInfoSize = 8;

// Editor data, stored and not interpreted.
struct BTILE_BRICK_INFO {
    std::uint8_t data[kBrickInfoSize] = {};
};

static_assert(sizeof(BTILE_BRICK_INFO) == 8, "BTILE_BRICK_INFO is an 8-byte file record");
static_assert(offsetof(BTILE_BRICK_INFO, data) == 0, "BTILE_BRICK_INFO layout");

// Placement of one layer, before its tiles.
struct BTILE_LAYER_OFFSET {
    float offsetX = 0;
    float offsetY = 0;
    float z = 0;
};

static_assert(sizeof(BTILE_LAYER_OFFSET) == 12, "BTILE_LAYER_OFFSET is a 12-byte file record");
static_assert(offsetof(BTILE_LAYER_OFFSET, offsetX) == 0, "BTILE_LAYER_OFFSET layout");
static_assert(offsetof(BTILE_LAYER_OFFSET, offsetY) == 4, "BTILE_LAYER_OFFSET layout");
static_assert(offsetof(BTILE_LAYER_OFFSET, z) == 8, "BTILE_LAYER_OFFSET layout");

struct BTILE_INDEX_TILE {
    std::uint32_t idBrick = 0;   // frame drawn; countBrick or more draws nothing
    float x = 0;                 // relative to the map
    float y = 0;
};

static_assert(sizeof(BTILE_INDEX_TILE) == 12, "BTILE_INDEX_TILE is a 12-byte file record");
static_assert(offsetof(BTILE_INDEX_TILE, idBrick) == 0, "BTILE_INDEX_TILE layout");
static_assert(offsetof(BTILE_INDEX_TILE, x) == 4, "BTILE_INDEX_TILE layout");
static_assert(offsetof(BTILE_INDEX_TILE, y) == 8, "BTILE_INDEX_TILE layout");

struct BTILE_DETAIL_HEADER {
    std::uint32_t totalObj = 0;
    std::uint32_t totalProperty = 0;
};

static_assert(sizeof(BTILE_DETAIL_HEADER) == 8, "BTILE_DETAIL_HEADER is an 8-byte file record");
static_assert(offsetof(BTILE_DETAIL_HEADER, totalObj) == 0, "BTILE_DETAIL_HEADER layout");
static_assert(offsetof(BTILE_DETAIL_HEADER, totalProperty) == 4, "BTILE_DETAIL_HEADER layout");

// Object kinds the tile map interprets; other values are kept as they are.
enum BTILE_OBJ_TYPE : std::uint16_t {
    BTILE_OBJ_TYPE_RECTANGLE = 1,   // point 0 centre, point 1 width and height
    BTILE_OBJ_TYPE_CIRCLE = 2,      // point 0 centre, x of point 1 radius
    BTILE_OBJ_TYPE_TRIANGLE = 3,    // three points
};

// Property kinds are stored and never interpreted.
using BTILE_PROPERTY_TYPE = std::uint16_t;

struct BTILE_OBJ;
struct BTILE_PROPERTY;

// After it: the name, exactly lenName bytes (no terminator is implied),
// then totalPoint points of two floats.
struct BTILE_OBJ_HEADER {
    std::uint16_t lenName = 0;
    std::uint16_t typeObj = 0;
    std::uint16_t totalPoint = 0;

    BTILE_OBJ_HEADER() = default;
    // The header a writer stores before `object` (asset-tile.h); its name and
    // points must fit the 16-bit fields.
    explicit BTILE_OBJ_HEADER(const BTILE_OBJ* object);
};

static_assert(sizeof(BTILE_OBJ_HEADER) == 6, "BTILE_OBJ_HEADER is a 6-byte file record");
static_assert(offsetof(BTILE_OBJ_HEADER, lenName) == 0, "BTILE_OBJ_HEADER layout");
static_assert(offsetof(BTILE_OBJ_HEADER, typeObj) == 2, "BTILE_OBJ_HEADER layout");
static_assert(offsetof(BTILE_OBJ_HEADER, totalPoint) == 4, "BTILE_OBJ_HEADER layout");

// After it: name, value and owner, exactly lenName, lenValue and lenOwner
// bytes each; a length of 0 means nothing is stored.
struct BTILE_PROPERTY_HEADER {
    std::uint16_t typeProperty = 0;
    std::uint16_t lenName = 0;
    std::uint16_t lenValue = 0;
    std::uint16_t lenOwner = 0;

    BTILE_PROPERTY_HEADER() = default;
    // The header a writer stores before `property` (asset-tile.h); its
    // strings must fit the 16-bit fields.
    explicit BTILE_PROPERTY_HEADER(const BTILE_PROPERTY* property);
};

static_assert(sizeof(BTILE_PROPERTY_HEADER) == 8, "BTILE_PROPERTY_HEADER is an 8-byte file record");
static_assert(offsetof(BTILE_PROPERTY_HEADER, typeProperty) == 0, "BTILE_PROPERTY_HEADER layout");
static_assert(offsetof(BTILE_PROPERTY_HEADER, lenName) == 2, "BTILE_PROPERTY_HEADER layout");
static_assert(offsetof(BTILE_PROPERTY_HEADER, lenValue) == 4, "BTILE_PROPERTY_HEADER layout");
static_assert(offsetof(BTILE_PROPERTY_HEADER, lenOwner) == 6, "BTILE_PROPERTY_HEADER layout");

}  // namespace util
