#include "core_zeq/animation-manager.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "core_zeq/device.h"
#include "core_zeq/log-util.h"
#include "core_zeq/mesh-zeq.h"
#include "core_zeq/shader-cfg.h"
#include "core_zeq/texture-manager.h"
#include "core_zeq/texture.h"

namespace zeq {

namespace {

constexpr const char* kDefaultName = "default";
constexpr std::size_t kLongestName = ANIMATION::kNameSize - 1;

// A stored name may fill its whole array without a terminator (a file's, or
// one a host wrote); it is read no further than the array.
std::string_view storedName(const char* name, std::size_t capacity) {
    std::size_t length = 0;
    while (length < capacity && name[length] != 0) ++length;
    return std::string_view(name, length);
}

void copyName(char (&out)[ANIMATION::kNameSize], const char* fromHeader) {
    std::string_view name = storedName(fromHeader, kLongestName);
    if (name.empty()) name = kDefaultName;
    std::fill(std::begin(out), std::end(out), 0);
    std::copy(name.begin(), name.end(), out);
}

// Play modes and blend states are one byte here but come from the file in
// wider fields. Every value above the last mode (6) or state (10) behaves
// alike, so one that does not fit the byte is kept above them instead of
// wrapping into a valid but different mode or state (257 would be 1).
constexpr std::int64_t kLargestByte = 255;

template <typename ENUM>
ENUM byteEnumOf(std::int64_t value) {
    return static_cast<ENUM>(value >= 0 && value <= kLargestByte ? value : kLargestByte);
}

TYPE_ANIMATION playModeOf(std::int64_t value) { return byteEnumOf<TYPE_ANIMATION>(value); }
BLEND_OPENGLES blendStateOf(std::int64_t value) { return byteEnumOf<BLEND_OPENGLES>(value); }

// The effect record that follows animation header `index` of the asset, if any.
const util::INFO_FX* effectRecordOf(const MESH_ZEQ& mesh, unsigned index) {
    const auto& headers = mesh.infoAnimation.lsHeaderAnim;
    if (index >= headers.size() || headers[index] == nullptr) return nullptr;
    return headers[index]->infoFx.get();
}

bool namesStage(const util::INFO_SHADER_DATA* settings) {
    return settings != nullptr && settings->fileNameShader != nullptr;
}

SHADER_CFG* libraryStage(const util::INFO_SHADER_DATA& settings) {
    return DEVICE::getInstance()->cfgLoader.getShader(settings.fileNameShader.get());
}

// The settings' second texture, if they name one and it loads.
TEXTURE* loadSecondTexture(const util::INFO_SHADER_DATA& settings) {
    const char* name = settings.fileNameTextureStage2.get();
    if (name == nullptr || name[0] == 0) return nullptr;
    return TEXTURE_MANAGER::getInstance()->load(name, true);
}

// A texture that fails to load leaves the one already there: an effect
// whose vertex texture is missing keeps the pixel stage's.
void takeSecondTexture(FX& fx, const util::INFO_SHADER_DATA& settings) {
    if (TEXTURE* texture = loadSecondTexture(settings)) fx.textureStage2 = texture;
}

// The stage the settings name, loaded into `effect` under the name the
// asset uses; null when the library lacks it or its code does not load.
BASE_SHADER* loadStage(FX& fx, EFFECT_SHADER& effect, const util::INFO_SHADER_DATA& settings, int blendOperation) {
    effect.timeAnim = settings.timeAnimation;
    fx.blendOperation = blendOperation;
    takeSecondTexture(fx, settings);
    const SHADER_CFG* stage = libraryStage(settings);
    if (stage == nullptr) return nullptr;
    return effect.loadEffect(settings.fileNameShader.get(), stage->code.c_str(), playModeOf(settings.typeAnimation));
}

// Adds every variable the library describes for the stage to the linked
// program, then gives each the ends the asset stores for it. The asset's
// ends pair with the library's variables by position; a variable past the
// asset's count keeps the ends addVar gave it.
bool addStageVariables(FX& fx, EFFECT_SHADER& effect, const util::INFO_SHADER_DATA& settings) {
    effect.timeAnim = settings.timeAnimation;
    effect.typeAnim = playModeOf(settings.typeAnimation);
    const SHADER_CFG* stage = libraryStage(settings);
    if (stage == nullptr) return false;
    for (const auto& var : stage->lsVar)
        if (!effect.shader->addVar(var->name.c_str(), var->varType, var->defaultValue, fx.shader.idProgram))
            return false;
    const bool hasEnds = settings.minVars != nullptr && settings.maxVars != nullptr;
    const unsigned given = hasEnds ? std::min<unsigned>(effect.shader->getTotalVar(), settings.totalVars) : 0;
    for (unsigned i = 0; i < given; ++i) {
        const std::size_t at = std::size_t{i} * util::kFloatsPerShaderVar;
        effect.adjustMinMax(i, &settings.minVars[at], &settings.maxVars[at], settings.timeAnimation);
    }
    takeSecondTexture(fx, settings);
    return true;
}

// Gives every subset of the frames first..last the texture. The range
// comes from a file: frames the mesh does not have are skipped, and so are
// subsets the frame's GL buffer keeps no texture entry for. False when not
// one frame of the range exists.
bool texturizeFrames(const MESH_ZEQ& mesh, const ANIMATION& animation, TEXTURE& texture) {
    const std::int64_t frames = mesh.getTotalFrame();
    const std::int64_t first = std::max<std::int64_t>(animation.initialFrame, 0);
    const std::int64_t last = std::min<std::int64_t>(animation.finalFrame, frames - 1);
    if (first > last) {
        return log_util::fail(__LINE__, __FILE__, "animation [%.32s] frames %d to %d are not in the %d frames of [%s]",
                              animation.nameAnimation, animation.initialFrame, animation.finalFrame,
                              static_cast<int>(frames), mesh.getFilenameMesh());
    }
    if (first != animation.initialFrame || last != animation.finalFrame)
        log_util::log_tag(log_util::TYPE_LOG_WARN, "WARN",
                          "animation [%.32s] frames %d to %d: only %d to %d are in [%s]", animation.nameAnimation,
                          animation.initialFrame, animation.finalFrame, static_cast<int>(first),
                          static_cast<int>(last), mesh.getFilenameMesh());
    for (std::int64_t f = first; f <= last; ++f) {
        BUFFER_MESH* frame = mesh.getBuffer(static_cast<unsigned>(f));
        if (frame == nullptr || frame->subset == nullptr) continue;
        BUFFER_GL* gl = frame->bufferGL.get();
        for (unsigned s = 0; s < frame->totalSubset; ++s) {
            frame->subset[s].texture = &texture;
            if (gl == nullptr || s >= gl->idTexture0.size()) continue;
            gl->idTexture0[s] = texture.idTexture;
            if (s < gl->useAlpha.size()) gl->useAlpha[s] = texture.useAlpha ? 1 : 0;
        }
    }
    return true;
}

}  // namespace

bool ANIMATION_MANAGER::populateAnimationFromHeader(MESH_ZEQ* mesh, util::HEADER_ANIMATION* header, unsigned index) {
    if (mesh == nullptr || header == nullptr) return false;
    lsAnimation.push_back(std::make_unique<ANIMATION>());
    ANIMATION& animation = *lsAnimation.back();
    copyName(animation.nameAnimation, header->nameAnimation);
    animation.initialFrame = header->initialFrame;
    animation.finalFrame = header->finalFrame;
    animation.interval = header->timeBetweenFrame;
    animation.typeAnim = playModeOf(header->typeAnimation);

    FX& fx = animation.fx;
    const util::INFO_FX* record = effectRecordOf(*mesh, index);
    const util::INFO_SHADER_DATA* pixel = record ? record->shaderPixel.get() : nullptr;
    const util::INFO_SHADER_DATA* vertex = record ? record->shaderVertex.get() : nullptr;
    BASE_SHADER* pixelStage = nullptr;
    BASE_SHADER* vertexStage = nullptr;
    if (namesStage(pixel)) {
        pixelStage = loadStage(fx, *fx.fxPS, *pixel, record->blendOperation);
        if (pixelStage == nullptr) return false;
    }
    if (namesStage(vertex)) {
        vertexStage = loadStage(fx, *fx.fxVS, *vertex, record->blendOperation);
        if (vertexStage == nullptr) return false;
    }
    if (!fx.shader.compileShader(pixelStage, vertexStage)) return false;
    if (record == nullptr) return true;

    if (record->blendOperation != 0) fx.blendOperation = record->blendOperation;
    if (pixelStage != nullptr && !addStageVariables(fx, *fx.fxPS, *pixel)) return false;
    if (vertexStage != nullptr && !addStageVariables(fx, *fx.fxVS, *vertex)) return false;
    return true;
}

void ANIMATION_MANAGER::populateTextureStage2FromMesh(MESH_ZEQ* mesh) {
    if (mesh == nullptr) return;
    const auto& headers = mesh->infoAnimation.lsHeaderAnim;
    for (unsigned i = 0; i < headers.size(); ++i) {
        const util::INFO_FX* record = effectRecordOf(*mesh, i);
        if (record == nullptr) continue;
        ANIMATION* animation = getAnimation(i);
        // The vertex stage's texture comes second, so it wins over the pixel stage's.
        for (const util::INFO_SHADER_DATA* settings : {record->shaderPixel.get(), record->shaderVertex.get()}) {
            if (settings == nullptr) continue;
            TEXTURE* texture = loadSecondTexture(*settings);
            if (animation != nullptr && texture != nullptr) animation->fx.textureStage2 = texture;
        }
        if (animation != nullptr) animation->blendState = blendStateOf(headers[i]->headerAnimation.blendState);
    }
}

bool ANIMATION_MANAGER::populateAnimationsFromMesh(MESH_ZEQ* mesh) {
    if (mesh == nullptr) return false;
    const auto& headers = mesh->infoAnimation.lsHeaderAnim;
    for (unsigned i = 0; i < headers.size(); ++i)
        if (!populateAnimationFromHeader(mesh, &headers[i]->headerAnimation, i)) return false;
    populateTextureStage2FromMesh(mesh);
    return true;
}

unsigned ANIMATION_MANAGER::addAnimation() {
    lsAnimation.push_back(std::make_unique<ANIMATION>());
    indexCurrentAnimation = static_cast<unsigned>(lsAnimation.size() - 1);
    // Null stages: the default program, drawing the frame's own texture.
    lsAnimation.back()->fx.shader.compileShader(nullptr, nullptr);
    return indexCurrentAnimation;
}

unsigned ANIMATION_MANAGER::getTotalAnimation() const { return static_cast<unsigned>(lsAnimation.size()); }

unsigned ANIMATION_MANAGER::getIndexAnimation() const { return indexCurrentAnimation; }

bool ANIMATION_MANAGER::setAnimationByIndex(unsigned index) {
    if (index >= lsAnimation.size()) return false;
    indexCurrentAnimation = index;
    lsAnimation[index]->restartAnimation();
    return true;
}

void ANIMATION_MANAGER::setAnimation(const char* name) {
    if (name == nullptr) return;
    for (unsigned i = 0; i < lsAnimation.size(); ++i) {
        if (storedName(lsAnimation[i]->nameAnimation, ANIMATION::kNameSize) == name) {
            setAnimationByIndex(i);
            return;
        }
    }
}

void ANIMATION_MANAGER::restartAnimation() {
    if (ANIMATION* current = getAnimation()) current->restartAnimation();
}

const char* ANIMATION_MANAGER::getNameAnimation() const { return getNameAnimation(indexCurrentAnimation); }

const char* ANIMATION_MANAGER::getNameAnimation(unsigned index) const {
    return index < lsAnimation.size() ? lsAnimation[index]->nameAnimation : nullptr;
}

bool ANIMATION_MANAGER::isEndedAnimation() const {
    return indexCurrentAnimation < lsAnimation.size() && lsAnimation[indexCurrentAnimation]->isEndedAnim;
}

void ANIMATION_MANAGER::removeAnimation(unsigned index) {
    if (index >= lsAnimation.size()) return;
    lsAnimation.erase(lsAnimation.begin() + index);
    indexCurrentAnimation = lsAnimation.empty() ? 0 : static_cast<unsigned>(lsAnimation.size() - 1);
}

void ANIMATION_MANAGER::releaseAnimation() { lsAnimation.clear(); }

bool ANIMATION_MANAGER::setTexture(const MESH_ZEQ* mesh, const char* fileNameTexture, unsigned stage, bool hasAlpha) {
    ANIMATION* current = getAnimation();
    if (current == nullptr) return false;
    TEXTURE* texture = TEXTURE_MANAGER::getInstance()->load(fileNameTexture, hasAlpha);
    if (texture == nullptr) return false;
    if (stage != 0) {
        current->fx.textureStage2 = texture;
        return true;
    }
    // The mesh is the shared cached asset: every drawable using it shows the change.
    return mesh != nullptr && texturizeFrames(*mesh, *current, *texture);
}

}  // namespace zeq
