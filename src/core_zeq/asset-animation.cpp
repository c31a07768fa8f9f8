#include "core_zeq/asset-animation.h"

namespace util {
namespace {

constexpr const char* kFailAnimation = "failed to load animation 's mesh [%s]";
constexpr const char* kFailStep = "failed to read header step [%s]";
constexpr const char* kFailShaderName = "failed to read shader's name [%s]";
constexpr const char* kFailTextureName = "failed to read name's texture [%s]";
constexpr const char* kFailData = "failed to read data shader [%s]";
// Each variable stores its type byte, then a minimum and a maximum.
constexpr std::size_t kBytesPerVar = 1 + 2 * kFloatsPerShaderVar * sizeof(float);

std::int64_t varsOf(std::int16_t lenDataVars) { return lenDataVars / kLenDataPerShaderVar; }

// Reads a name of `size` bytes; the last byte is forced to zero so that a
// file missing the terminator cannot make later readers run off the end.
bool readName(ASSET_STREAM& stream, char* out, std::int16_t size) {
    if (!stream.read(out, static_cast<std::size_t>(size))) return false;
    out[size - 1] = 0;
    return true;
}

// The data of a stage whose header names a shader. Every length is checked
// against the stream first, so the record is sized only from lengths the
// file can hold.
const char* readStageData(ASSET_STREAM& stream, const HEADER_INFO_SHADER_STEP& step,
                          std::unique_ptr<INFO_SHADER_DATA>& out) {
    if (step.lenNameShader < 0 || !stream.holds(step.lenNameShader, 1)) return kFailShaderName;
    if (step.lenTextureStage2 < 0 || !stream.holds(std::int64_t{step.lenNameShader} + step.lenTextureStage2, 1))
        return kFailTextureName;
    const std::int64_t vars = varsOf(step.lenDataVars);
    // A length below one whole variable has no arrays to read into.
    if (step.lenDataVars != 0 && vars <= 0) return kFailData;
    if (!stream.holds(vars, kBytesPerVar)) return kFailData;

    out = std::make_unique<INFO_SHADER_DATA>(step.lenDataVars, step.lenNameShader, step.lenTextureStage2);
    out->typeAnimation = static_cast<std::int16_t>(step.typeAnimation);
    out->timeAnimation = step.timeAnimation;
    if (!readName(stream, out->fileNameShader.get(), step.lenNameShader)) return kFailShaderName;
    if (step.lenTextureStage2 != 0 && !readName(stream, out->fileNameTextureStage2.get(), step.lenTextureStage2))
        return kFailTextureName;
    if (vars == 0) return nullptr;
    const std::size_t valuesBytes = static_cast<std::size_t>(vars) * kFloatsPerShaderVar * sizeof(float);
    if (!stream.read(out->typeVars.get(), static_cast<std::size_t>(vars)) ||
        !stream.read(out->minVars.get(), valuesBytes) || !stream.read(out->maxVars.get(), valuesBytes))
        return kFailData;
    return nullptr;
}

// One stage: its header, then its data when it names a shader. The
// header's blend operation becomes the effect's: as read when the stage has
// a shader, otherwise with 0 meaning the default.
const char* readStage(ASSET_STREAM& stream, INFO_FX& fx, std::unique_ptr<INFO_SHADER_DATA>& out, bool first) {
    HEADER_INFO_SHADER_STEP step;
    if (!stream.read(&step, sizeof(step))) return kFailStep;
    if (first) fx.blendOperation = step.blendOperation != 0 ? step.blendOperation : INFO_FX::kDefaultBlendOperation;
    if (step.lenNameShader == 0) return nullptr;
    fx.blendOperation = step.blendOperation;
    return readStageData(stream, step, out);
}

}  // namespace

INFO_SHADER_DATA::INFO_SHADER_DATA(std::int16_t lenDataVars, std::int16_t lenNameShader, std::int16_t lenTextureStage2) {
    const std::int64_t vars = varsOf(lenDataVars);
    if (vars >= 1) {
        totalVars = static_cast<std::uint32_t>(vars);
        typeVars = std::make_unique<std::uint8_t[]>(totalVars);
        minVars = std::make_unique<float[]>(totalVars * kFloatsPerShaderVar);
        maxVars = std::make_unique<float[]>(totalVars * kFloatsPerShaderVar);
    }
    if (lenNameShader > 0) fileNameShader = std::make_unique<char[]>(static_cast<std::size_t>(lenNameShader));
    if (lenTextureStage2 > 0)
        fileNameTextureStage2 = std::make_unique<char[]>(static_cast<std::size_t>(lenTextureStage2));
}

const char* readAnimationBlocks(ASSET_STREAM& stream, std::int32_t total, INFO_ANIMATION& out) {
    if (total < 1) return nullptr;
    if (!stream.holds(total, sizeof(HEADER_ANIMATION))) return kFailAnimation;
    for (std::int32_t i = 0; i < total; ++i) {
        auto anim = std::make_unique<INFO_ANIMATION::INFO_HEADER_ANIM>();
        if (!stream.read(&anim->headerAnimation, sizeof(anim->headerAnimation))) return kFailAnimation;
        INFO_ANIMATION::INFO_HEADER_ANIM& stored = *anim;
        out.lsHeaderAnim.push_back(std::move(anim));
        if (stored.headerAnimation.hasShaderEffect != kHasShaderEffect) continue;
        stored.infoFx = std::make_unique<INFO_FX>();
        INFO_FX& fx = *stored.infoFx;
        if (const char* failure = readStage(stream, fx, fx.shaderPixel, true)) return failure;
        if (const char* failure = readStage(stream, fx, fx.shaderVertex, false)) return failure;
    }
    return nullptr;
}

}  // namespace util
