/*
 * Shows one shared texture on a quad the view owns, and rebuilds it from an identity string after
 * the graphics context is lost. Loading obtains the texture, builds quad and collision box, copies
 * the texture's id into the quad's subset and then records the identity. Rendering needs buffer,
 * texture and animation together. Stopping drops all three but keeps the identity, which the
 * restore parses and passes back to the file load.
 */
#include "render/texture-view.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

constexpr const char* kIdentityKey = "texture";
// key, name, width, height, alpha
constexpr std::size_t kIdentityFields = 5;
constexpr int kNoScene = 0;

// Measures with a first snprintf, then writes with a second. The buffer has one extra character
// for the terminator, popped at the end; a format error gives an empty string.
template <typename... ARGS>
std::string formatted(const char* format, ARGS... args) {
    const int length = std::snprintf(nullptr, 0, format, args...);
    if (length < 0) return std::string();
    std::string out(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(out.data(), out.size(), format, args...);
    out.pop_back();
    return out;
}

std::vector<std::string> fieldsOf(const std::string& identity) {
    std::vector<std::string> fields;
    util::split(fields, identity.c_str(), '|');
    return fields;
}

}  // namespace

// The 2D screen flag wins: with both flags set the view isn't 3D. A null scene gives scene id -1.
TEXTURE_VIEW::TEXTURE_VIEW(const SCENE* scene, bool is3d_, bool is2dScreen_)
    : RENDERIZABLE(scene ? scene->getIdScene() : -1, TYPE_CLASS_TEXTURE, is3d_ && !is2dScreen_, is2dScreen_) {
    device->addRenderizable(this);
}

TEXTURE_VIEW::TEXTURE_VIEW(bool is3d_, bool is2dScreen_)
    : RENDERIZABLE(kNoScene, TYPE_CLASS_TEXTURE, is3d_ && !is2dScreen_, is2dScreen_) {}

TEXTURE_VIEW::~TEXTURE_VIEW() {
    enableRender = false;
    // Removing a view that never registered does nothing.
    if (device) device->removeRenderizable(this);
    frame.release();
    releaseAnimation();
}

// Releasing first leaves the new animation as the only one. The result is false when its program
// didn't load.
bool TEXTURE_VIEW::resetAnimation() {
    releaseAnimation();
    addAnimation();
    ANIMATION* animation = getAnimation();
    return animation != nullptr && animation->fx.shader.isLoad();
}

// Copies the texture's id and alpha flag into the subset, which is what gets drawn. It does
// nothing until a quad exists, so it must follow setFrame, and must run again when the texture
// changes.
void TEXTURE_VIEW::drawTexture() {
    if (frame.idTexture0.empty()) return;
    frame.idTexture0[0] = texture ? texture->idTexture : 0;
    frame.useAlpha[0] = texture && texture->useAlpha ? 1 : 0;
}

bool TEXTURE_VIEW::load(const char* fileName_, float width, float height, bool hasAlpha) {
    if (texture != nullptr) return true;
    if (fileName_ == nullptr || !resetAnimation()) return false;
    texture = TEXTURE_MANAGER::getInstance()->load(fileName_, hasAlpha);
    // The manager's own report may not name the file (a failed host look-up).
    if (texture == nullptr) return log_util::fail(__LINE__, __FILE__, "texture view: no texture [%s]", fileName_);
    const float drawnWidth = width > 0 ? width : static_cast<float>(texture->getWidth());
    const float drawnHeight = height > 0 ? height : static_cast<float>(texture->getHeight());
    if (!setFrame(drawnWidth, drawnHeight)) return false;
    drawTexture();
    // Stores the sizes as passed, not as drawn: a width of 0 stays 0, so a restore takes the
    // texture's own width again. It also replaces the drawn sizes that setFrame writes into an
    // identity left from an earlier load.
    fileName = formatted("texture|%s|%f|%f|%d", util::getBaseName(fileName_), width, height, hasAlpha ? 1 : 0);
    updateAABB();
    return true;
}

bool TEXTURE_VIEW::load(const IMAGE_RESOURCE* resource) {
    if (texture != nullptr) return true;
    if (resource == nullptr) return false;
    texture = TEXTURE_MANAGER::getInstance()->load(resource);
    if (texture == nullptr) return false;
    if (!setFrame(static_cast<float>(resource->width), static_cast<float>(resource->height))) return false;
    if (!resetAnimation()) return false;
    drawTexture();
    fileName = formatted("texture|%s|%u|%u|%d", resource->name ? resource->name : "", resource->width,
                         resource->height, 1);
    updateAABB();
    return true;
}

// The quad comes first, so when it fails the box and the identity keep their old sizes.
bool TEXTURE_VIEW::setFrame(float width, float height) {
    if (!resizeViewQuad(frame, width, height)) return false;
    sizeViewBox(infoPhysics, width, height);
    updateRestoreTexture(width, height);
    return true;
}

// The square keeps the picture it showed: a released buffer would forget
// the subset's texture and draw none.
bool TEXTURE_VIEW::setFrame(float size) { return setFrame(size, size); }

void TEXTURE_VIEW::updateRestoreTexture(float width, float height) {
    // Empty during a first load, because the identity is recorded only after setFrame.
    if (fileName.empty()) return;
    const std::vector<std::string> fields = fieldsOf(fileName);
    if (fields.size() < kIdentityFields || fields[0] != kIdentityKey) return;
    // With setFrame(50, 20), "texture|a.png|0.000000|0.000000|1" becomes
    // "texture|a.png|50.000000|20.000000|1"; name and alpha carry over.
    fileName = formatted("texture|%s|%f|%f|%s", fields[1].c_str(), width, height, fields[4].c_str());
}

bool TEXTURE_VIEW::setTexture(const MESH_ZEQ* mesh, const char* fileNameTexture, unsigned stage, bool hasAlpha) {
    if (stage != 0) return ANIMATION_MANAGER::setTexture(mesh, fileNameTexture, stage, hasAlpha);
    // Held in a local until it is known to be good, so a failed load leaves the current picture in
    // place.
    TEXTURE* loaded = TEXTURE_MANAGER::getInstance()->load(fileNameTexture, hasAlpha);
    if (loaded == nullptr) return false;
    texture = loaded;
    drawTexture();
    return true;
}

// The subset keeps its old id, but isLoaded turns false and render stops there. A later load is no
// longer cut short by its check for a set texture.
void TEXTURE_VIEW::setTextureToNull() { texture = nullptr; }
TEXTURE* TEXTURE_VIEW::getTexture() const { return texture; }
std::string TEXTURE_VIEW::getFileNameTexture() const { return texture ? texture->fileName : std::string(); }
BUFFER_GL* TEXTURE_VIEW::getFrame() { return &frame; }

INFO_PHYSICS* TEXTURE_VIEW::getInfoPhysics() const { return const_cast<INFO_PHYSICS*>(&infoPhysics); }
MESH_ZEQ* TEXTURE_VIEW::getMesh() const { return nullptr; }
bool TEXTURE_VIEW::isLoaded() const { return frame.isLoadedBuffer() && texture != nullptr && !lsAnimation.empty(); }
FX* TEXTURE_VIEW::getFx() const { return currentFx(*this); }
ANIMATION_MANAGER* TEXTURE_VIEW::getAnimationManager() { return this; }

bool TEXTURE_VIEW::isOnFrustum() {
    if (!frame.isLoadedBuffer()) return false;
    return IS_ON_FRUSTUM(this).isOnFrustum(is3d, is2dScreen);
}

bool TEXTURE_VIEW::render() {
    // Without a texture (setTextureToNull) the quad would show whatever unit 0 holds.
    if (!isLoaded() || device == nullptr) return false;
    // Stepping the animation comes before drawQuad, which expects the world matrix to be set.
    ANIMATION* animation = stepCurrentAnimation(*this, *this);
    return animation != nullptr && drawQuad(*animation, frame);
}

bool TEXTURE_VIEW::onRestoreDevice() {
    // Must be cleared before load, which would otherwise return true at once and rebuild nothing.
    texture = nullptr;
    const std::vector<std::string> fields = fieldsOf(fileName);
    if (fields.size() != kIdentityFields || fields[0] != kIdentityKey) {
        frame.release();
        return false;
    }
    const std::string name = fields[1];
    // A stored "0.000000" parses to 0, which makes load use the texture's own size.
    return load(name.c_str(), std::strtof(fields[2].c_str(), nullptr), std::strtof(fields[3].c_str(), nullptr),
                fields[4] == "1");
}

// The animations go too, while their programs still belong to the context:
// deleted after a restore, their old names could be another object's new ones.
// The restore builds the view's one animation afresh either way.
void TEXTURE_VIEW::onStop() {
    // The identity string is left alone, since onRestoreDevice needs it.
    release();
    releaseAnimation();
}

void TEXTURE_VIEW::release() {
    texture = nullptr;
    frame.release();
}

}  // namespace zeq
