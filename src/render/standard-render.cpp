#include "render/standard-render.h"

#include "core_zeq/animation-manager.h"
#include "core_zeq/device.h"
#include "core_zeq/draw-batch.h"
#include "core_zeq/mesh-zeq.h"
#include "core_zeq/renderizable.h"
#include "core_zeq/shader.h"
#include "core_zeq/texture.h"

namespace zeq {

namespace {

// setWorldMatrix's work, internal so that the sprite path inlines it: an
// exported function is called through the PLT and never inlined.
void composeWorldMatrix(const RENDERIZABLE& object, const DEVICE& device) {
    VEC3 position = object.position;
    // Only x and y are screen coordinates; z still orders and places the object.
    if (!object.is3d && object.is2dScreen) device.transformeScreen2dToWorld2d_scaled(position.x, position.y, position);
    const MATRIX& viewProjection = object.is3d ? device.camera.matrixVP : device.camera.matrixVP2d;
    MatrixWorldViewProjection(&SHADER::modelView, &SHADER::mvpMatrix, &position, &object.angle, &object.scale,
                              &viewProjection);
}

}  // namespace

void setWorldMatrix(const RENDERIZABLE& object, const DEVICE& device) { composeWorldMatrix(object, device); }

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

namespace {

// The step by the device's frame time and the world matrix of whatever
// animation is current after its end callbacks; null when there is none.
ANIMATION* stepAndPlace(RENDERIZABLE& object, ANIMATION_MANAGER& animations, const MESH_ZEQ* mesh) {
    const DEVICE* device = COMMON_DEVICE::device;
    ANIMATION* animation = animations.getAnimation();
    if (mesh == nullptr || animation == nullptr || device == nullptr) return nullptr;
    animation->updateAnimation(device->delta, &object, animations.onEndAnimation, animations.onEndFx);
    // An end callback may have switched, removed or released the animations:
    // draw whatever is current now, never the pointer taken before.
    animation = animations.getAnimation();
    if (animation == nullptr) return nullptr;
    composeWorldMatrix(object, *device);
    return animation;
}

// The GL state the animation draws with: blend function, effect values,
// blend equation.
void setDrawState(RENDERIZABLE& object, ANIMATION& animation) {
    object.renderState.set(animation.blendState);
    animation.fx.shader.update();
    animation.fx.setBlendOp();
}

// Hands the draw to the device's batch through `take` (DRAW_BATCH::add or
// DRAW_BATCH::extend); true when the batch took it.
bool handToBatch(const ANIMATION& animation, BUFFER_GL& frame, unsigned idTexture1,
                 bool (DRAW_BATCH::*take)(const SHADER&, const BUFFER_GL&, unsigned, BLEND_OPENGLES, int)) {
    DEVICE* device = COMMON_DEVICE::device;
    if (device == nullptr || !device->batchDraws ||
        !(device->drawBatch.*take)(animation.fx.shader, frame, idTexture1, animation.blendState,
                                   animation.fx.blendOperation))
        return false;
    // As after the frame's own draw.
    frame.idTexture1 = idTexture1;
    return true;
}

}  // namespace

ANIMATION* prepareStandardDraw(RENDERIZABLE& object, ANIMATION_MANAGER& animations, const MESH_ZEQ* mesh) {
    ANIMATION* animation = stepAndPlace(object, animations, mesh);
    if (animation != nullptr) setDrawState(object, *animation);
    return animation;
}

bool drawMerged(const ANIMATION& animation, BUFFER_GL& frame, unsigned idTexture1) {
    return handToBatch(animation, frame, idTexture1, &DRAW_BATCH::add);
}

bool renderStandard(RENDERIZABLE& object, ANIMATION_MANAGER& animations, MESH_ZEQ* mesh) {
    ANIMATION* animation = stepAndPlace(object, animations, mesh);
    if (animation == nullptr) return false;
    const TEXTURE* second = animation->fx.textureStage2;
    const unsigned idTexture1 = second ? second->idTexture : 0;
    // A negative frame index turns into one past every frame: nothing is drawn.
    const unsigned frame = static_cast<unsigned>(animation->indexFrame);
    BUFFER_MESH* buffer = mesh->getBuffer(frame);
    BUFFER_GL* frameGl = buffer != nullptr ? buffer->bufferGL.get() : nullptr;
    // A draw that joins the pending run as it is needs none of its GL state
    // set: the run's first draw set the same, and the run sets it again when
    // it is drawn.
    if (frameGl != nullptr && handToBatch(*animation, *frameGl, idTexture1, &DRAW_BATCH::extend)) return true;
    setDrawState(object, *animation);
    if (frameGl != nullptr && drawMerged(*animation, *frameGl, idTexture1)) return true;
    return mesh->render(frame, &animation->fx.shader, idTexture1);
}

}  // namespace zeq
