#include "render/standard-render.h"

#include "core_zeq/animation-manager.h"
#include "core_zeq/device.h"
#include "core_zeq/draw-batch.h"
#include "core_zeq/mesh-zeq.h"
#include "core_zeq/renderizable.h"
#include "core_zeq/shader.h"
#include "core_zeq/texture.h"

namespace zeq {

void setWorldMatrix(const RENDERIZABLE& object, const DEVICE& device) {
    VEC3 position = object.position;
    // Only x and y are screen coordinates; z still orders and places the object.
    if (!object.is3d && object.is2dScreen) device.transformeScreen2dToWorld2d_scaled(position.x, position.y, position);
    MatrixTranslationRotationScale(&SHADER::modelView, &position, &object.angle, &object.scale);
    const MATRIX& viewProjection = object.is3d ? device.camera.matrixVP : device.camera.matrixVP2d;
    MatrixMultiply(&SHADER::mvpMatrix, &SHADER::modelView, &viewProjection);
}

ANIMATION* stepCurrentAnimation(RENDERIZABLE& object, ANIMATION_MANAGER& animations, bool advance) {
    const DEVICE* device = COMMON_DEVICE::device;
    ANIMATION* animation = animations.getAnimation();
    if (animation == nullptr || device == nullptr) return nullptr;
    setWorldMatrix(object, *device);
    object.renderState.set(animation->blendState);
    if (!advance) return animation;
    animation->updateAnimation(device->delta, &object, animations.onEndAnimation, animations.onEndFx);
    // An end callback may have switched or removed the animations.
    return animations.getAnimation();
}

ANIMATION* prepareStandardDraw(RENDERIZABLE& object, ANIMATION_MANAGER& animations, const MESH_ZEQ* mesh) {
    const DEVICE* device = COMMON_DEVICE::device;
    ANIMATION* animation = animations.getAnimation();
    if (mesh == nullptr || animation == nullptr || device == nullptr) return nullptr;
    animation->updateAnimation(device->delta, &object, animations.onEndAnimation, animations.onEndFx);
    // An end callback may have switched, removed or released the animations:
    // draw whatever is current now, never the pointer taken before.
    animation = animations.getAnimation();
    if (animation == nullptr) return nullptr;
    setWorldMatrix(object, *device);
    object.renderState.set(animation->blendState);
    animation->fx.shader.update();
    animation->fx.setBlendOp();
    return animation;
}

bool drawMerged(const ANIMATION& animation, BUFFER_GL& frame, unsigned idTexture1) {
    DEVICE* device = COMMON_DEVICE::device;
    if (device == nullptr || !device->batchDraws ||
        !device->drawBatch.add(animation.fx.shader, frame, idTexture1, animation.blendState,
                               animation.fx.blendOperation))
        return false;
    // As after the frame's own draw.
    frame.idTexture1 = idTexture1;
    return true;
}

bool renderStandard(RENDERIZABLE& object, ANIMATION_MANAGER& animations, MESH_ZEQ* mesh) {
    ANIMATION* animation = prepareStandardDraw(object, animations, mesh);
    if (animation == nullptr) return false;
    const TEXTURE* second = animation->fx.textureStage2;
    const unsigned idTexture1 = second ? second->idTexture : 0;
    // A negative frame index turns into one past every frame: nothing is drawn.
    const unsigned frame = static_cast<unsigned>(animation->indexFrame);
    BUFFER_MESH* buffer = mesh->getBuffer(frame);
    if (buffer != nullptr && buffer->bufferGL && drawMerged(*animation, *buffer->bufferGL, idTexture1)) return true;
    return mesh->render(frame, &animation->fx.shader, idTexture1);
}

}  // namespace zeq
