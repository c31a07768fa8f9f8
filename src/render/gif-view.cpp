#include "render/gif-view.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "core_zeq/animation.h"
#include "core_zeq/device.h"
#include "core_zeq/file-util.h"
#include "core_zeq/log-util.h"
#include "core_zeq/scene.h"
#include "core_zeq/texture-manager.h"
#include "core_zeq/texture.h"
#include "render/asset-drawable.h"
#include "render/standard-render.h"
#include "render/texture-quad.h"

namespace zeq {

namespace {

constexpr char kIdentitySeparator = '|';
// gif name, width, height
constexpr std::size_t kIdentityFields = 3;
// A frame whose delay is not a positive time is shown for one GIF delay
// unit, as the texture manager does for a delay of 0.
constexpr float kShortestDelay = 0.01f;
// Frame changes one draw may make. A stall of many seconds on short frames
// would otherwise walk through thousands of them; the rest of such a stall
// is dropped.
constexpr unsigned kMaxFrameChangesPerDraw = 1024;
// The clear of renderToRestore: white, fully transparent.
constexpr float kRestoreClear[4] = {1, 1, 1, 0};

// "%f" of any float fits: 39 integer digits, a sign, a point and 6 decimals.
constexpr std::size_t kFloatTextSize = 48;

std::string identityOf(const std::string& gifName, float width, float height) {
    char sizes[2 * (kFloatTextSize + 1) + 1];
    std::snprintf(sizes, sizeof(sizes), "%c%f%c%f", kIdentitySeparator, width, kIdentitySeparator, height);
    return gifName + sizes;
}

std::vector<std::string> fieldsOf(const std::string& identity) {
    std::vector<std::string> fields;
    util::split(fields, identity.c_str(), kIdentitySeparator);
    return fields;
}

// True when the play mode no longer moves the frame index.
bool framesStand(const ANIMATION& animation) {
    const TYPE_ANIMATION mode = animation.typeAnim;
    if (mode == TYPE_ANIMATION_PAUSED) return true;
    const bool once =
        mode == TYPE_ANIMATION_FORWARD || mode == TYPE_ANIMATION_BACKWARD || mode == TYPE_ANIMATION_PING_PONG;
    return once && animation.isEndedAnim;
}

// The time that takes the animation's elapsed time up to its interval, made
// large enough that the float sum reaches it whatever the rounding, so that
// exactly one frame change follows.
float timeToFrameChange(const ANIMATION& animation) {
    float time = std::max(animation.interval - animation.elapsed, std::numeric_limits<float>::min());
    while (animation.elapsed + time < animation.interval) time = std::nextafter(time, HUGE_VALF);
    return time;
}

}  // namespace

GIF_VIEW::GIF_VIEW(const SCENE* scene, bool is3d_, bool is2dScreen_)
    : RENDERIZABLE(scene ? scene->getIdScene() : -1, TYPE_CLASS_GIF, is3d_ && !is2dScreen_, is2dScreen_) {
    device->addRenderizable(this);
}

GIF_VIEW::~GIF_VIEW() {
    enableRender = false;
    if (device) device->removeRenderizable(this);
    release();
    releaseAnimation();
}

bool GIF_VIEW::createAnimationAndShader2Texture() {
    releaseAnimation();
    addAnimation();
    const ANIMATION* animation = getAnimation();
    return animation != nullptr && animation->fx.shader.isLoad();
}

bool GIF_VIEW::load(const char* gifName, float width, float height) {
    if (!lsTexture.empty()) return true;
    if (gifName == nullptr) return false;
    return build(gifName, width, height, TYPE_ANIMATION_FORWARD_LOOP, 0);
}

bool GIF_VIEW::build(const char* gifName, float width, float height, TYPE_ANIMATION mode, std::int32_t frame) {
    // The name is the first field of the identity string: a separator in it
    // would make the view impossible to restore.
    if (std::string(gifName).find(kIdentitySeparator) != std::string::npos)
        return log_util::fail(__LINE__, __FILE__, "gif view: '%c' in the file name [%s]", kIdentitySeparator,
                              gifName);
    bufferQuad.release();
    if (!createAnimationAndShader2Texture())
        return log_util::fail(__LINE__, __FILE__, "gif view: the program does not build [%s]", gifName);
    TEXTURE_MANAGER* textures = TEXTURE_MANAGER::getInstance();
    INFO_GIF info;
    if (!textures->loadGIF(gifName, info))
        return log_util::fail(__LINE__, __FILE__, "gif view: no GIF frames in [%s]", gifName);
    if (!setFrame(width > 0 ? width : static_cast<float>(info.width),
                  height > 0 ? height : static_cast<float>(info.height)))
        return log_util::fail(__LINE__, __FILE__, "gif view: no quad for [%s]", gifName);
    for (std::size_t i = 0; i < info.lsFrameName.size(); ++i) {
        TEXTURE* texture = textures->load(info.lsFrameName[i].c_str(), true);
        if (texture == nullptr) {
            lsTexture.clear();
            lsDelay.clear();
            return log_util::fail(__LINE__, __FILE__, "gif view: frame %zu of [%s] is not a texture", i + 1,
                                  gifName);
        }
        lsTexture.push_back(texture);
        lsDelay.push_back(i < info.lsDelay.size() ? info.lsDelay[i] : kShortestDelay);
    }
    ANIMATION* animation = getAnimation();
    const auto last = static_cast<std::int32_t>(lsTexture.size() - 1);
    animation->typeAnim = mode;
    animation->initialFrame = 0;
    animation->finalFrame = last;
    animation->indexFrame = std::clamp(frame, std::int32_t{0}, last);
    animation->interval = delayOf(animation->indexFrame);
    showFrameTexture(lsTexture[static_cast<std::size_t>(animation->indexFrame)]);
    fileName = identityOf(gifName, width, height);
    updateAABB();
    return true;
}

bool GIF_VIEW::setFrame(float width, float height) {
    if (!resizeViewQuad(bufferQuad, width, height)) return false;
    // GIF frames always blend, also on the first quad, which had no flag to keep.
    bufferQuad.useAlpha[0] = 1;
    sizeViewBox(infoPhysics, width, height);
    const std::vector<std::string> fields = fieldsOf(fileName);
    if (fields.size() == kIdentityFields) fileName = identityOf(fields[0], width, height);
    return true;
}

// The square keeps the winding of every other quad: the back face is culled,
// so the opposite winding would draw nothing.
bool GIF_VIEW::setFrame(float size) { return setFrame(size, size); }

BUFFER_GL* GIF_VIEW::getFrame() { return &bufferQuad; }

TEXTURE* GIF_VIEW::getTexture() const {
    if (indexCurrentAnimation >= lsAnimation.size()) return nullptr;
    const auto frame = static_cast<std::size_t>(lsAnimation[indexCurrentAnimation]->indexFrame);
    return frame < lsTexture.size() ? lsTexture[frame] : nullptr;
}

bool GIF_VIEW::setTexture(const MESH_ZEQ* mesh, const char* fileNameTexture, unsigned stage, bool hasAlpha) {
    if (stage != 0) return ANIMATION_MANAGER::setTexture(mesh, fileNameTexture, stage, hasAlpha);
    const ANIMATION* animation = getAnimation();
    if (animation == nullptr) return false;
    const auto frame = static_cast<std::size_t>(animation->indexFrame);
    if (frame >= lsTexture.size()) return false;
    TEXTURE* loaded = TEXTURE_MANAGER::getInstance()->load(fileNameTexture, hasAlpha);
    if (loaded == nullptr) return false;
    lsTexture[frame] = loaded;
    showFrameTexture(loaded);
    return true;
}

void GIF_VIEW::setTextureToNull() {
    const ANIMATION* animation = getAnimation();
    if (animation == nullptr) return;
    const auto frame = static_cast<std::size_t>(animation->indexFrame);
    if (frame < lsTexture.size()) lsTexture[frame] = nullptr;
}

void GIF_VIEW::fillvertexQuadTexture(VEC3* position, VEC3* normal, VEC2* uv, float width, float height) {
    fillQuad(position, normal, uv, viewHalfSide(width), viewHalfSide(height));
}

void GIF_VIEW::showFrameTexture(const TEXTURE* texture) {
    if (bufferQuad.idTexture0.empty()) return;
    bufferQuad.idTexture0[0] = texture ? texture->idTexture : 0;
    bufferQuad.useAlpha[0] = 1;
}

float GIF_VIEW::delayOf(std::int32_t frame) const {
    const auto index = static_cast<std::size_t>(frame);
    const float delay = index < lsDelay.size() ? lsDelay[index] : (lsDelay.empty() ? kShortestDelay : lsDelay[0]);
    return delay > 0 && std::isfinite(delay) ? delay : kShortestDelay;
}

// The animation steps every frame it passes in one update by a single
// interval: after a short frame, a long one would go by as fast as the short
// one, or be skipped. So the frame time is handed over one frame change at a
// time, each measured with the delay of the frame it leaves.
void GIF_VIEW::advanceFrames(ANIMATION* animation, float delta) {
    if (!(delta > 0) || !std::isfinite(delta)) return;
    // Time spent towards the next change is never negative; a host's odd
    // value would otherwise take countless tiny steps to reach the interval.
    if (!(animation->elapsed >= 0) || !std::isfinite(animation->elapsed)) animation->elapsed = 0;
    float remaining = delta;
    for (unsigned change = 0; change < kMaxFrameChangesPerDraw; ++change) {
        animation->interval = delayOf(animation->indexFrame);
        if (framesStand(*animation) || remaining < animation->interval - animation->elapsed) {
            animation->updateAnimation(remaining, this, onEndAnimation, onEndFx);
            return;
        }
        const float step = timeToFrameChange(*animation);
        animation->updateAnimation(step, this, onEndAnimation, onEndFx);
        remaining -= step;
        // An end callback may have switched or released the animations.
        if (getAnimation() != animation || !(remaining > 0)) return;
    }
}

bool GIF_VIEW::render() {
    if (!bufferQuad.isLoadedBuffer() || device == nullptr) return false;
    ANIMATION* animation = getAnimation();
    if (animation == nullptr) return false;
    setWorldMatrix(*this, *device);
    renderState.set(animation->blendState);
    advanceFrames(animation, device->delta);
    animation = getAnimation();
    if (animation == nullptr) return false;
    const auto frame = static_cast<std::size_t>(animation->indexFrame);
    if (frame < lsTexture.size()) {
        animation->interval = delayOf(animation->indexFrame);
        showFrameTexture(lsTexture[frame]);
    }
    // A cleared frame (setTextureToNull) would show whatever unit 0 holds.
    if (bufferQuad.idTexture0[0] == 0) return false;
    return drawQuad(*animation, bufferQuad);
}

bool GIF_VIEW::renderToRestore() {
    if (device == nullptr) return false;
    glClearColor(kRestoreClear[0], kRestoreClear[1], kRestoreClear[2], kRestoreClear[3]);
    glClearDepthf(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    device->camera.updateCam(false, device->backBufferWidth, device->backBufferHeight);
    return render();
}

bool GIF_VIEW::onRestoreDevice() {
    const std::vector<std::string> fields = fieldsOf(fileName);
    if (fields.size() != kIdentityFields) return false;
    rememberAnimation();
    lsTexture.clear();
    lsDelay.clear();
    const std::string gifName = fields[0];
    return build(gifName.c_str(), std::strtof(fields[1].c_str(), nullptr), std::strtof(fields[2].c_str(), nullptr),
                 restoreMode, restoreFrame);
}

void GIF_VIEW::onStop() {
    rememberAnimation();
    release();
    releaseAnimation();
}

// Only a loaded view's animation says where the GIF was: a failed restore
// leaves a fresh animation behind, paused at frame 0.
void GIF_VIEW::rememberAnimation() {
    const ANIMATION* animation = getAnimation();
    if (animation == nullptr || lsTexture.empty()) return;
    restoreMode = animation->typeAnim;
    restoreFrame = animation->indexFrame;
}

void GIF_VIEW::release() {
    lsTexture.clear();
    lsDelay.clear();
    bufferQuad.release();
}

INFO_PHYSICS* GIF_VIEW::getInfoPhysics() const { return const_cast<INFO_PHYSICS*>(&infoPhysics); }
MESH_ZEQ* GIF_VIEW::getMesh() const { return nullptr; }
bool GIF_VIEW::isLoaded() const { return bufferQuad.isLoadedBuffer() && !lsTexture.empty() && !lsAnimation.empty(); }
FX* GIF_VIEW::getFx() const { return currentFx(*this); }
ANIMATION_MANAGER* GIF_VIEW::getAnimationManager() { return this; }

bool GIF_VIEW::isOnFrustum() {
    if (!bufferQuad.isLoadedBuffer()) return false;
    return IS_ON_FRUSTUM(this).isOnFrustum(is3d, is2dScreen);
}

}  // namespace zeq
