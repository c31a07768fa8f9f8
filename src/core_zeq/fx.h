// The effect of one animation: a GL program built from a pixel and a vertex
// stage, each animated by its own EFFECT_SHADER, plus the second texture the
// pixel stage samples and the blend equation to draw with.
#pragma once

#include <memory>

#include "core_zeq/effect-shader.h"
#include "core_zeq/shader.h"
#include "core_zeq/type-animation.h"

namespace zeq {

class SHADER_CFG;
class TEXTURE;

// glBlendEquation values of an FX's blendOperation.
enum BLEND_OPERATION : int {
    BLEND_OPERATION_ADD = 1,
    BLEND_OPERATION_SUBTRACT = 2,
    BLEND_OPERATION_REVERSE_SUBTRACT = 3,
    BLEND_OPERATION_MIN = 4,  // needs the blend-minmax extension
    BLEND_OPERATION_MAX = 5,  // needs the blend-minmax extension
};

class FX {
public:
    std::unique_ptr<EFFECT_SHADER> fxPS;
    std::unique_ptr<EFFECT_SHADER> fxVS;
    SHADER shader;
    TEXTURE* textureStage2 = nullptr;  // shared, not owned
    int blendOperation = BLEND_OPERATION_ADD;

    FX();
    virtual ~FX() = default;
    FX(const FX&) = delete;
    FX& operator=(const FX&) = delete;

    bool loadNewShader(SHADER_CFG* pixel, SHADER_CFG* vertex, TYPE_ANIMATION typePS, float timePS,
                       TYPE_ANIMATION typeVS, float timeVS);

    bool setVarPShader(const char* name, const float* value);
    bool setMinVarPShader(const char* name, const float* value);
    bool setMaxVarPShader(const char* name, const float* value);
    int getVarPShader(const char* name, float* out) const;
    int getMinVarPShader(const char* name, float* out) const;
    int getMaxVarPShader(const char* name, float* out) const;
    bool setVarVShader(const char* name, const float* value);
    bool setMinVarVShader(const char* name, const float* value);
    bool setMaxVarVShader(const char* name, const float* value);
    int getVarVShader(const char* name, float* out) const;
    int getMinVarVShader(const char* name, float* out) const;
    int getMaxVarVShader(const char* name, float* out) const;

    const std::vector<std::unique_ptr<VAR_SHADER>>* getVarsPS() const;
    const std::vector<std::unique_ptr<VAR_SHADER>>* getVarsVS() const;
    const char* getCodePS() const;
    const char* getCodeVS() const;

    bool setTypePS(TYPE_ANIMATION type);
    bool setTypeVS(TYPE_ANIMATION type);
    TYPE_ANIMATION getTypePS() const;
    TYPE_ANIMATION getTypeVS() const;
    bool setTimePS(float seconds);
    bool setTimeVS(float seconds);
    float getTimePS() const;
    float getTimeVS() const;

    void setBlendOp() const;
    static void setBlendDefaultOp();
};

}  // namespace zeq
