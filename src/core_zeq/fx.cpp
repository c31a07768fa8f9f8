/*
 * Combines a pixel and a vertex stage into one GL program and gives access by name to the
 * variables of each stage. Loading prepares the stages, discards the old variables and program,
 * links anew and only then adds variables, because adding them needs the new program's id. The
 * named setters and getters all pass through setSlot and getSlot, which pick one of a variable's
 * three value arrays. Each stage's effect also holds the animation type and time, and the time
 * feeds the step calculation whenever a value is written. The blend functions act on the GL state
 * directly, apart from the program.
 */
#include "core_zeq/fx.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstring>

#include "core_zeq/log-util.h"
#include "core_zeq/shader-cfg.h"

namespace zeq {

namespace {

constexpr unsigned kSlots = 4;  // the accessors take and give four floats

// Selects which of a variable's arrays setSlot and getSlot work on, so that one body serves
// current, minimum and maximum.
enum VALUE_SLOT { SLOT_CURRENT, SLOT_MIN, SLOT_MAX };

float* slotOf(VAR_SHADER& v, VALUE_SLOT slot) {
    return slot == SLOT_CURRENT ? v.current : slot == SLOT_MIN ? v.minValue : v.maxValue;
}

// Writes one of a variable's value arrays, then recomputes its steps so that
// they follow the (possibly new) ends.
bool setSlot(const EFFECT_SHADER& effect, const char* name, const float* value, VALUE_SLOT slot) {
    // The effect can be const because only the variable behind its shader pointer changes. The
    // caller's array must hold four floats even for a variable that uses fewer.
    if (effect.shader == nullptr || value == nullptr) return false;
    VAR_SHADER* v = effect.shader->getVarByName(name);
    if (v == nullptr) return false;
    std::copy(value, value + kSlots, slotOf(*v, slot));
    // The ends are copied to locals so that set() is not handed pointers into the very variable it
    // works on.
    float min[kSlots], max[kSlots];
    std::copy(v->minValue, v->minValue + kSlots, min);
    std::copy(v->maxValue, v->maxValue + kSlots, max);
    v->set(min, max, effect.timeAnim);
    return true;
}

// Copies four floats whatever the variable's size, so out needs room for four; the return value is
// the variable's sizeVar. On failure it returns 0 and leaves out untouched.
int getSlot(const EFFECT_SHADER& effect, const char* name, float* out, VALUE_SLOT slot) {
    if (effect.shader == nullptr || out == nullptr) return 0;
    VAR_SHADER* v = effect.shader->getVarByName(name);
    if (v == nullptr) return 0;
    const float* from = slotOf(*v, slot);
    std::copy(from, from + kSlots, out);
    return v->sizeVar;
}

// The new time goes through the effect rather than straight into timeAnim, and is refused while
// the stage has no shader.
bool setTime(EFFECT_SHADER& effect, float seconds) {
    if (effect.shader == nullptr) return false;
    return effect.setNewTimeAnim(seconds);
}

// Adds the described variables the linked program has, each with the ends
// of its own description. (Pairing stage variables with descriptions by
// position would hand a variable the ends of another once the compiler has
// dropped one that comes before it.)
void addVariables(BASE_SHADER* stage, SHADER_CFG& description, unsigned program, float seconds) {
    if (stage == nullptr) return;
    for (const auto& var : description.lsVar) {
        // A description that addVar rejects is skipped, so the lookup on the next line only asks
        // for a variable that was just added.
        if (!stage->addVar(var->name.c_str(), var->varType, var->defaultValue, program)) continue;
        stage->getVarByName(var->name.c_str())->set(var->minValue, var->maxValue, seconds);
    }
}

// GL_MIN and GL_MAX exist on OpenGL ES 2.0 only through this extension.
bool hasBlendMinMax() {
    // Queried on the first call and kept for the rest of the process, so that call needs a current
    // GL context; a null answer counts as not available.
    static const bool available = [] {
        const GLubyte* extensions = glGetString(GL_EXTENSIONS);
        return extensions != nullptr &&
               std::strstr(reinterpret_cast<const char*>(extensions), "GL_EXT_blend_minmax") != nullptr;
    }();
    return available;
}

}  // namespace

FX::FX() : fxPS(std::make_unique<EFFECT_SHADER>()), fxVS(std::make_unique<EFFECT_SHADER>()) {}

bool FX::loadNewShader(SHADER_CFG* pixel, SHADER_CFG* vertex, TYPE_ANIMATION typePS, float timePS,
                       TYPE_ANIMATION typeVS, float timeVS) {
    // A null description keeps the stage already loaded, so one stage can be replaced while the
    // other is linked again as it is.
    BASE_SHADER* pixelStage =
        pixel ? fxPS->loadEffect(pixel->fileName.c_str(), pixel->code.c_str(), typePS) : fxPS->shader;
    BASE_SHADER* vertexStage =
        vertex ? fxVS->loadEffect(vertex->fileName.c_str(), vertex->code.c_str(), typeVS) : fxVS->shader;
    // The variables were added against the old program's id, so they go before that program is
    // released and a new one linked.
    if (fxPS->shader) fxPS->shader->releaseVars();
    if (fxVS->shader) fxVS->shader->releaseVars();
    shader.releaseShader();
    // With neither description given, both stages are detached and the compile step receives two
    // null stages.
    if (pixel == nullptr && vertex == nullptr) {
        fxPS->shader = nullptr;
        fxVS->shader = nullptr;
        pixelStage = vertexStage = nullptr;
    }
    // A failure returns before the times and variables are touched; the former program and
    // variables have already been released by then.
    if (!shader.compileShader(pixelStage, vertexStage)) return false;
    // The effect keeps the time it was loaded with, so that later changes of
    // its ends move at the same speed and getTime reports it.
    if (pixel) {
        fxPS->timeAnim = timePS;
        addVariables(pixelStage, *pixel, shader.idProgram, timePS);
    }
    if (vertex) {
        fxVS->timeAnim = timeVS;
        addVariables(vertexStage, *vertex, shader.idProgram, timeVS);
    }
    return true;
}

bool FX::setVarPShader(const char* name, const float* value) { return setSlot(*fxPS, name, value, SLOT_CURRENT); }
bool FX::setMinVarPShader(const char* name, const float* value) { return setSlot(*fxPS, name, value, SLOT_MIN); }
bool FX::setMaxVarPShader(const char* name, const float* value) { return setSlot(*fxPS, name, value, SLOT_MAX); }
int FX::getVarPShader(const char* name, float* out) const { return getSlot(*fxPS, name, out, SLOT_CURRENT); }
int FX::getMinVarPShader(const char* name, float* out) const { return getSlot(*fxPS, name, out, SLOT_MIN); }
int FX::getMaxVarPShader(const char* name, float* out) const { return getSlot(*fxPS, name, out, SLOT_MAX); }
bool FX::setVarVShader(const char* name, const float* value) { return setSlot(*fxVS, name, value, SLOT_CURRENT); }
bool FX::setMinVarVShader(const char* name, const float* value) { return setSlot(*fxVS, name, value, SLOT_MIN); }
bool FX::setMaxVarVShader(const char* name, const float* value) { return setSlot(*fxVS, name, value, SLOT_MAX); }
int FX::getVarVShader(const char* name, float* out) const { return getSlot(*fxVS, name, out, SLOT_CURRENT); }
int FX::getMinVarVShader(const char* name, float* out) const { return getSlot(*fxVS, name, out, SLOT_MIN); }
int FX::getMaxVarVShader(const char* name, float* out) const { return getSlot(*fxVS, name, out, SLOT_MAX); }

// The pointer leads to the stage's own list, not a copy. Loading a shader releases those
// variables, so fetch it again afterwards. Null means the stage has no shader, which differs from
// an empty list.
const std::vector<std::unique_ptr<VAR_SHADER>>* FX::getVarsPS() const {
    return fxPS->shader ? &fxPS->shader->getVars() : nullptr;
}

const std::vector<std::unique_ptr<VAR_SHADER>>* FX::getVarsVS() const {
    return fxVS->shader ? &fxVS->shader->getVars() : nullptr;
}

const char* FX::getCodePS() const { return fxPS->shader ? fxPS->shader->getCode() : nullptr; }
const char* FX::getCodeVS() const { return fxVS->shader ? fxVS->shader->getCode() : nullptr; }

// The type is stored on the effect, not the shader, but is accepted only while a shader is loaded,
// matching getTypePS, which reports paused without one.
bool FX::setTypePS(TYPE_ANIMATION type) {
    if (fxPS->shader == nullptr) return false;
    fxPS->typeAnim = type;
    return true;
}

bool FX::setTypeVS(TYPE_ANIMATION type) {
    if (fxVS->shader == nullptr) return false;
    fxVS->typeAnim = type;
    return true;
}

TYPE_ANIMATION FX::getTypePS() const { return fxPS->shader ? fxPS->typeAnim : TYPE_ANIMATION_PAUSED; }
TYPE_ANIMATION FX::getTypeVS() const { return fxVS->shader ? fxVS->typeAnim : TYPE_ANIMATION_PAUSED; }
bool FX::setTimePS(float seconds) { return setTime(*fxPS, seconds); }
bool FX::setTimeVS(float seconds) { return setTime(*fxVS, seconds); }
// Zero stands for a stage without a shader, even if the effect still holds an earlier time.
float FX::getTimePS() const { return fxPS->shader ? fxPS->timeAnim : 0; }
float FX::getTimeVS() const { return fxVS->shader ? fxVS->timeAnim : 0; }

// Sets global GL state that stays in force for later draws until another call changes it;
// setBlendDefaultOp returns it to addition. A value outside the listed operations leaves the
// equation alone.
void FX::setBlendOp() const {
    switch (blendOperation) {
        case BLEND_OPERATION_ADD: glBlendEquation(GL_FUNC_ADD); return;
        case BLEND_OPERATION_SUBTRACT: glBlendEquation(GL_FUNC_SUBTRACT); return;
        case BLEND_OPERATION_REVERSE_SUBTRACT: glBlendEquation(GL_FUNC_REVERSE_SUBTRACT); return;
        case BLEND_OPERATION_MIN:
        case BLEND_OPERATION_MAX:
            if (!hasBlendMinMax()) {
                // Shared by all effects, so the warning is logged once per process and not at
                // every draw.
                static bool warned = false;
                if (!warned)
                    log_util::log_tag(log_util::TYPE_LOG_WARN, "WARN",
                                      "blend operations min and max need GL_EXT_blend_minmax; the blend "
                                      "equation is left as it was");
                warned = true;
                return;
            }
            glBlendEquation(blendOperation == BLEND_OPERATION_MIN ? GL_MIN_EXT : GL_MAX_EXT);
            return;
        default: return;
    }
}

void FX::setBlendDefaultOp() { glBlendEquation(GL_FUNC_ADD); }

}  // namespace zeq
