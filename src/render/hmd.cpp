#include "render/hmd.h"

#include <cstdio>
#include <string>

#include "core_zeq/camera.h"
#include "core_zeq/device.h"
#include "core_zeq/log-util.h"
#include "core_zeq/texture.h"

namespace zeq {

namespace {

constexpr std::size_t kNameCapacity = 64;
// Each eye gets half of the screen, and its centre is a quarter of the
// screen's width in from that side.
constexpr float kHalf = 0.5f;
constexpr float kLeftEyeCentre = 0.25f;
constexpr float kRightEyeCentre = 0.75f;

}  // namespace

HMD::HMD(const SCENE* scene) : RENDER_2_TEXTURE(scene, false, true) {}

HMD::~HMD() { bufferQuadRight.release(); }

bool HMD::load() {
    // Every call numbers a new name, so a view loaded again after a lost
    // context never meets an older view's texture in the manager's cache.
    static unsigned num = 0;
    ++num;
    char name[kNameCapacity];
    std::snprintf(name, sizeof name, "texture_dynamic_%u", num);
    if (texture != nullptr) return true;
    return loadUnder(name);
}

bool HMD::loadUnder(const char* name) {
    const float backWidth = device->getBackBufferWidth(), backHeight = device->getBackBufferHeight();
    const unsigned widthTexture = static_cast<unsigned>(backWidth * kHalf);
    const unsigned heightTexture = static_cast<unsigned>(backHeight);
    if (widthTexture == 0 || heightTexture == 0)
        return log_util::fail(__LINE__, __FILE__, "head-mounted view: no back buffer to size it by (%gx%g)",
                              backWidth, backHeight);
    width = static_cast<int>(widthTexture);
    height = static_cast<int>(heightTexture);
    if (!createTarget(name, false)) return false;
    const unsigned widthQuad = static_cast<unsigned>(device->getScaleBackBufferWidth() * kHalf);
    const unsigned heightQuad = static_cast<unsigned>(device->getScaleBackBufferHeight());
    if (!loadQuadOfTarget(bufferQuad, static_cast<float>(widthQuad), static_cast<float>(heightQuad)) ||
        !loadQuadOfTarget(bufferQuadRight, static_cast<float>(widthQuad), static_cast<float>(heightQuad))) {
        release();
        return log_util::fail(__LINE__, __FILE__, "head-mounted view [%s]: GL gave no buffer for its quads", name);
    }
    alwaysRenderize = true;
    writeIdentity(name, widthQuad, heightQuad);
    return true;
}

// The 3D pass sees the scene from the device camera's eye towards its
// focus; the up vector stays the view's own.
void HMD::followDeviceCamera() {
    camera3d.position = device->camera.position;
    camera3d.focus = device->camera.focus;
    camera2d.position.x = device->camera.position2d.x;
    camera2d.position.y = device->camera.position2d.y;
}

// The target pass runs before the frame's quads are drawn: the camera is
// followed here too, so the texture shows this frame's view, the first
// frame included.
bool HMD::render2Texture() {
    followDeviceCamera();
    return RENDER_2_TEXTURE::render2Texture();
}

bool HMD::renderVR(BUFFER_GL* quad) {
    // The animation steps once per frame, with the left eye.
    return quad != nullptr && drawQuadOfTarget(*quad, quad == &bufferQuad);
}

bool HMD::render() {
    followDeviceCamera();
    const float screenWidth = device->getScaleBackBufferWidth();
    position.x = screenWidth * kLeftEyeCentre;
    position.y = device->getScaleBackBufferHeight() * kHalf;
    if (!renderVR(&bufferQuad)) return false;
    position.x = screenWidth * kRightEyeCentre;
    return renderVR(&bufferQuadRight);
}

bool HMD::isOnFrustum() {
    followDeviceCamera();
    return RENDER_2_TEXTURE::isOnFrustum();
}

INFO_PHYSICS* HMD::getInfoPhysics() const { return nullptr; }

// Rebuilt while its context lives (cloned onto), the view takes its texture
// again under the same name, instead of leaving it cached beside a new one
// that nothing would ever show or free.
bool HMD::onRestoreDevice() {
    const std::string kept = texture != nullptr ? texture->fileName : std::string();
    dropBeforeRebuild(kept.c_str());
    return kept.empty() ? load() : loadUnder(kept.c_str());
}

void HMD::onStop() {
    RENDER_2_TEXTURE::onStop();
    bufferQuadRight.release();
}

void HMD::release() {
    RENDER_2_TEXTURE::release();
    bufferQuadRight.release();
}

}  // namespace zeq
