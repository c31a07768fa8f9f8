// The animations of an asset as read from its animation blocks: each
// header as stored, with the shader effect that may follow it. Drawables
// build their animation lists from these records; nothing here touches GL.
// Depends on the asset records and the asset stream.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core_zeq/asset-records.h"
#include "core_zeq/asset-stream.h"

namespace util {

// The data of one effect stage: its shader and second-stage texture names
// and, per shader variable, a type byte and a minimum and maximum of four
// floats each.
struct INFO_SHADER_DATA {
    std::unique_ptr<char[]> fileNameShader;          // lenNameShader bytes, always zero-terminated
    std::unique_ptr<char[]> fileNameTextureStage2;   // null when the stage has none
    std::unique_ptr<std::uint8_t[]> typeVars;        // totalVars bytes
    std::unique_ptr<float[]> minVars;                // totalVars x kFloatsPerShaderVar
    std::unique_ptr<float[]> maxVars;
    std::uint32_t totalVars = 0;
    float timeAnimation = 0;
    std::int16_t typeAnimation = 0;

    // Sizes the arrays from the stage header's lengths: the variable
    // arrays only for at least one whole variable, a name array only for a
    // length above 0; a negative length allocates nothing.
    INFO_SHADER_DATA(std::int16_t lenDataVars, std::int16_t lenNameShader, std::int16_t lenTextureStage2);
};

// A shader effect: the pixel and the vertex stage, each null when that
// stage names no shader.
struct INFO_FX {
    static constexpr std::int32_t kDefaultBlendOperation = 1;
    std::unique_ptr<INFO_SHADER_DATA> shaderPixel;
    std::unique_ptr<INFO_SHADER_DATA> shaderVertex;
    std::int32_t blendOperation = kDefaultBlendOperation;
};

// The animations of an asset, in file order.
class INFO_ANIMATION {
public:
    struct INFO_HEADER_ANIM {
        HEADER_ANIMATION headerAnimation;
        std::unique_ptr<INFO_FX> infoFx;   // null when no effect block followed the header
    };
    std::vector<std::unique_ptr<INFO_HEADER_ANIM>> lsHeaderAnim;

    void release() { lsHeaderAnim.clear(); }
};

// Reads `total` animation blocks from `stream` into `out`, appending in
// file order. Returns null on success, otherwise the failure's message
// format, whose one "%s" stands for the asset's file name. Every length is
// checked against the bytes left before anything is allocated for it.
const char* readAnimationBlocks(ASSET_STREAM& stream, std::int32_t total, INFO_ANIMATION& out);

}  // namespace util
