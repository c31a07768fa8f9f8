// Writes binary asset files from a description in code: an ASSET names the
// kind, version, draw mode, detail blocks, mesh header, animations and
// frames; encode() lays their records out in the order the loader reads
// them and fills every count from the contents; writeFile() deflates the
// stream into one zlib stream, as the loader expects, and writes it.
//
// Damaged files are made on purpose through WRITE_OPTIONS: any count or
// length field the encoder wrote can be overridden by its name (see
// FIELD names below), the inflated stream can be cut at a byte, and the
// compression can be skipped. Nothing throws; failures return false with a
// message.
//
// Depends on the engine's record definitions and on zlib.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core_zeq/asset-header.h"
#include "core_zeq/asset-records.h"
#include "core_zeq/info-draw-mode.h"
#include "core_zeq/math-library.h"
#include "core_zeq/uber-image.h"

namespace asset_writer {

using BYTES = std::vector<std::uint8_t>;
using SHADER_VALUE = std::array<float, util::kFloatsPerShaderVar>;

// One stage of an effect. An empty shaderName writes lenNameShader 0 and no
// data; names are written with their terminating zero.
struct SHADER_STAGE {
    std::string shaderName;
    std::string textureStage2;   // empty: none
    std::uint16_t typeAnimation = 0;
    std::int32_t blendOperation = 1;
    float timeAnimation = 0;
    std::vector<std::uint8_t> typeVars;   // one per variable; sets lenDataVars
    std::vector<SHADER_VALUE> minVars;    // as many as typeVars
    std::vector<SHADER_VALUE> maxVars;
};

struct EFFECT {
    SHADER_STAGE pixel;
    SHADER_STAGE vertex;
};

// hasShaderEffect is written as 1 when an effect is given, else as the
// header holds it (so 0 or 2 can be written with no effect block).
struct ANIMATION {
    util::HEADER_ANIMATION header;
    std::optional<EFFECT> effect;
};

ANIMATION animation(const char* name, std::int32_t initialFrame, std::int32_t finalFrame, float timeBetweenFrame,
                    std::int32_t typeAnimation);

// Pixels already packed to header.depth bits per channel; the writer
// deflates them and sets header.sizeCompressed.
struct EMBEDDED_IMAGE {
    zeq::HEADER_IMG header;
    BYTES packed;
};

// The record is written as it is; an image is written after it only when
// given (its texture reference should then contain "#u").
struct SUBSET {
    util::HEADER_DESC_SUBSET header;
    std::optional<EMBEDDED_IMAGE> image;
};

// A subset drawing `count` vertices (plain frames) or indices (index
// frames) from `start`; the texture reference is cut to fit its field.
SUBSET vertexSubset(const char* texture, std::int32_t start, std::int32_t count, bool hasAlpha = false);
SUBSET indexSubset(const char* texture, std::int32_t start, std::int32_t count, bool hasAlpha = false);
// A texture reference for a colour texture of five "#RRGGBB" pieces.
std::string colourTexture(const std::array<std::uint32_t, 5>& rgb);

// A frame with indices is written as "IB", without as "VB", unless
// typeBuffer is set. normals are written when the mesh header's hasNormal is
// non-zero; uv when uvMode is 1, or when it is 2 and this is the first frame.
struct FRAME {
    std::int32_t stride = util::kStride3d;
    std::vector<SUBSET> subsets;
    std::vector<std::uint16_t> indices;
    std::vector<float> positions;   // stride floats per vertex
    std::vector<float> normals;     // 3 per vertex
    std::vector<float> uv;          // 2 per vertex
    std::optional<std::string> typeBuffer;
};

// The 2D square sprites, letters, particles and tiles are drawn on: one
// subset of `texture` and two clockwise triangles (bottom-left, top-left,
// bottom-right; bottom-right, top-left, top-right) of half side `halfSide`
// around the origin. Image row 0 lies on the bottom edge, or on the top
// edge when rowZeroOnTop.
FRAME squareFrame(const char* texture, float halfSide, bool rowZeroOnTop = false);

struct FONT {
    std::string name;                // written with its terminator
    std::int16_t spaceXCharacter = 0;
    std::int16_t spaceYCharacter = 0;
    std::uint16_t heightLetter = 0;
    std::vector<util::DETAIL_LETTER> letters;
};

struct TILE_LAYER {
    util::BTILE_LAYER_OFFSET placement;
    std::vector<util::BTILE_INDEX_TILE> tiles;   // column by column
};

struct TILE_OBJECT {
    std::uint16_t typeObj = 0;
    std::string name;                // exactly its bytes, no terminator
    std::vector<zeq::VEC2> points;
};

struct TILE_PROPERTY {
    util::BTILE_PROPERTY_TYPE typeProperty = 0;
    std::string name, value, owner;  // exactly their bytes
};

// layerCount and countBrick are written from the vectors.
struct TILE_MAP {
    util::BTILE_HEADER_MAP header;
    std::vector<util::BTILE_BRICK_INFO> bricks;
    std::vector<TILE_LAYER> layers;
    std::vector<TILE_OBJECT> objects;
    std::vector<TILE_PROPERTY> properties;
};

using PARTICLES = std::vector<util::STAGE_PARTICLE>;

// One detail block, written in the order given.
using DETAIL_BLOCK = std::variant<std::vector<zeq::CUBE>, std::vector<zeq::SPHERE>, std::vector<zeq::CUBE_COMPLEX>,
                                  std::vector<zeq::TRIANGLE>, FONT, PARTICLES, TILE_MAP>;

struct ASSET {
    util::HEADER header;                 // typeFile and version
    util::INFO_DRAW_MODE drawMode;       // written in version 5
    BYTES oldExtraInfo;                  // version 3: the skipped block's bytes
    std::uint32_t oldExtraType = util::kDetailOldExtraA;
    std::vector<DETAIL_BLOCK> details;
    util::HEADER_MESH mesh;              // totalAnimation and totalFrame are written from the lists
    std::vector<ANIMATION> animations;
    std::vector<FRAME> frames;

    // The kind's typeFile text (empty for kinds without one) and `version`.
    explicit ASSET(util::TYPE_MESH kind, std::int32_t version = util::kAssetVersionNewest);
};

// Where a named count or length field lies in the inflated stream. Names:
//   header.version  drawMode.modeDraw ... (the three draw-mode fields)
//   oldExtra.totalInfo  detailList.typeInfo  detailList.totalInfo
//   detail[i].typeInfo  detail[i].totalInfo
//   font.lenName  font.totalLetter
//   tile.layerCount  tile.countBrick  tile.countWidthTile  tile.countHeightTile
//   tile.totalObj  tile.totalProperty  tile.obj[i].lenName  tile.obj[i].totalPoint
//   tile.property[i].lenName / .lenValue / .lenOwner
//   mesh.totalAnimation  mesh.totalFrame  mesh.hasNormal  mesh.uvMode
//   animation[i].hasShaderEffect  animation[i].pixel.lenNameShader (and
//     .lenTextureStage2, .lenDataVars; likewise animation[i].vertex.*)
//   frame[i].totalSubset  frame[i].sizeIndexBuffer  frame[i].sizeVertexBuffer
//   frame[i].stride  frame[i].subset[j].image.sizeCompressed
// (i and j count from 0 within their own list; detail[i] counts every block.)
struct FIELD {
    std::string name;
    std::size_t offset;
    std::size_t size;
};

struct ENCODED {
    BYTES bytes;                 // the inflated stream
    std::vector<FIELD> fields;   // in stream order
    const FIELD* find(const std::string& name) const;
};

struct WRITE_OPTIONS {
    // Little-endian values written over named fields, in this order, after encoding.
    std::vector<std::pair<std::string, std::int64_t>> overrides;
    // Keep only the first cutAt bytes of the inflated stream.
    std::optional<std::size_t> cutAt;
    bool compress = true;   // false: the inflated stream is written as it is
    int level = 9;          // zlib level 0 to 9
};

// Lays out the asset; false (with `error`) when a count or length is too
// large for its field or embedded image data cannot be deflated.
bool encode(const ASSET& asset, ENCODED& out, std::string& error);
// Writes `value` over the named field, in the field's size; false for an
// unknown name or a value that does not fit the field.
bool overrideField(ENCODED& encoded, const std::string& name, std::int64_t value, std::string& error);
// The bytes of the file: encode, apply the options, deflate.
bool fileBytes(const ASSET& asset, const WRITE_OPTIONS& options, BYTES& out, std::string& error);
bool writeFile(const ASSET& asset, const std::string& path, const WRITE_OPTIONS& options, std::string& error);

// One zlib stream of `data` (empty data gives a valid empty stream).
bool deflate(const BYTES& data, int level, BYTES& out, std::string& error);

}  // namespace asset_writer
