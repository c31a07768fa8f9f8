#include "render/render-2-texture.h"

#include <GLES2/gl2.h>
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "core_zeq/animation.h"
#include "core_zeq/device.h"
#include "core_zeq/file-util.h"
#include "core_zeq/info-draw-mode.h"
#include "core_zeq/log-util.h"
#include "core_zeq/texture-io.h"
#include "core_zeq/texture-manager.h"
#include "core_zeq/texture-render-target.h"
#include "core_zeq/texture.h"
#include "render/asset-drawable.h"
#include "render/standard-render.h"
#include "render/texture-quad.h"

namespace zeq {

namespace {

constexpr const char* kIdentityKey = "rende2texture";
// key, texture name, quad width and height, texture width and height, alpha
constexpr std::size_t kIdentityFields = 7;
constexpr std::size_t kIdentityCapacity = 253;
constexpr float kCubeHalfDepth = 1;
// Two triangles, 0-1-2 and 2-1-3, wound as the texture view's quad.
constexpr unsigned short kQuadIndices[] = {0, 1, 2, 2, 1, 3};
constexpr int kQuadIndexCount = 6;
constexpr int kRgbaBytes = 4;
constexpr int kRgbBytes = 3;
constexpr const char* kParentDirectory = "..";

// The file layer writes only below the writable directory, but it would
// still follow ".." out of it.
bool leavesWritableDirectory(const char* name) {
    std::vector<std::string> pieces;
    util::split(pieces, name, util::getCharDirSeparator());
    return std::find(pieces.begin(), pieces.end(), kParentDirectory) != pieces.end();
}

// The smaller of the two GL limits a target's texture and depth buffer obey.
int largestTargetSide() {
    GLint texture = 0, renderBuffer = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderBuffer);
    return std::min(texture, renderBuffer);
}

}  // namespace

RENDER_2_TEXTURE::RENDER_2_TEXTURE(const SCENE* scene, bool is3d_, bool is2dScreen_)
    : RENDERIZABLE_TO_TARGET(scene, TYPE_CLASS_RENDER_TO_TEXTURE, is3d_ && !is2dScreen_, is2dScreen_) {
    device->addRenderizable(this);
    device->addObjectRender2Texture(this);
    isRender2Texture = false;
}

// Objects that silently stopped drawing because their target went away
// would be a plain fault: they go back to the normal draw lists.
RENDER_2_TEXTURE::~RENDER_2_TEXTURE() {
    enableRender = false;
    clear();
    if (device) {
        device->removeObjectRender2Texture(this);
        device->removeRenderizable(this);
    }
    bufferQuad.release();
    releaseAnimation();
}

bool RENDER_2_TEXTURE::load(unsigned widthQuad, unsigned heightQuad, unsigned widthTexture, unsigned heightTexture,
                            const char* nameTexture, bool alpha, int* idTexture) {
    if (texture != nullptr) return true;
    if (widthTexture == 0 || heightTexture == 0 || nameTexture == nullptr || nameTexture[0] == 0)
        return log_util::fail(__LINE__, __FILE__, "render target needs a texture size and name, got %ux%u [%s]",
                              widthTexture, heightTexture, nameTexture ? nameTexture : "null");
    const unsigned backWidth = static_cast<unsigned>(device->getBackBufferWidth());
    const unsigned backHeight = static_cast<unsigned>(device->getBackBufferHeight());
    if (widthTexture > backWidth || heightTexture > backHeight) {
        log_util::log_tag(log_util::TYPE_LOG_WARN, "WARN",
                          "Dynamic texture textue requested size major then backbuffer.\n BackBuffer Width [%d] "
                          "Height [%d]\n Texture Width [%d] Height [%d]",
                          static_cast<int>(backWidth), static_cast<int>(backHeight), static_cast<int>(widthTexture),
                          static_cast<int>(heightTexture));
        widthTexture = std::min(widthTexture, backWidth);
        heightTexture = std::min(heightTexture, backHeight);
        if (widthTexture == 0 || heightTexture == 0)
            return log_util::fail(__LINE__, __FILE__, "render target [%s]: no back buffer to size it by", nameTexture);
    }
    width = static_cast<int>(widthTexture);
    height = static_cast<int>(heightTexture);
    if (!createTarget(nameTexture, alpha)) return false;
    if (!loadQuadOfTarget(bufferQuad, static_cast<float>(widthQuad), static_cast<float>(heightQuad))) {
        releaseTarget();
        return log_util::fail(__LINE__, __FILE__, "render target [%s]: GL gave no buffer for its quad", nameTexture);
    }
    if (idTexture) *idTexture = static_cast<int>(texture->idTexture);
    writeIdentity(nameTexture, widthQuad, heightQuad);
    if (infoPhysics.lsCube.empty()) infoPhysics.lsCube.push_back(std::make_unique<CUBE>());
    infoPhysics.lsCube[0]->halfDim =
        VEC3(static_cast<float>(widthQuad) / 2, static_cast<float>(heightQuad) / 2, kCubeHalfDepth);
    updateAABB();
    return true;
}

bool RENDER_2_TEXTURE::createTarget(const char* nameTexture, bool alpha) {
    const int largest = largestTargetSide();
    if (width > largest || height > largest)
        return log_util::fail(__LINE__, __FILE__, "render target [%s] of %dx%d is larger than GL allows (%d)",
                              nameTexture, width, height, largest);
    texture = TEXTURE_MANAGER::getInstance()->createTextureRenderTarget(this, nameTexture, alpha);
    if (texture != nullptr) {
        if (role == ROLE::UNDECIDED) role = frameBuffer != 0 ? ROLE::ORIGINAL : ROLE::COPY;
        if (role == ROLE::ORIGINAL && frameBuffer == 0) takeFrameBufferFromCopy();
        // Released and loaded again: the texture stayed cached for its
        // copies, and no copy had a frame buffer to hand over.
        if (role == ROLE::ORIGINAL && frameBuffer == 0 && !attachRenderTarget(*this, *texture)) texture = nullptr;
    }
    if (texture == nullptr)
        return log_util::fail(__LINE__, __FILE__, "render target [%s] of %dx%d: GL could not complete its frame buffer",
                              nameTexture, width, height);
    if (!createAnimationAndShader2Render2Texture()) {
        releaseTarget();
        return log_util::fail(__LINE__, __FILE__, "render target [%s]: its program does not compile", nameTexture);
    }
    return true;
}

void RENDER_2_TEXTURE::takeFrameBufferFromCopy() {
    for (RENDERIZABLE_TO_TARGET* other : device->lsRenderToTarget) {
        auto* copy = dynamic_cast<RENDER_2_TEXTURE*>(other);
        if (copy == nullptr || copy == this || copy->role != ROLE::COPY || copy->texture != texture ||
            copy->frameBuffer == 0)
            continue;
        frameBuffer = copy->frameBuffer;
        depthBuffer = copy->depthBuffer;
        RENDERIZABLE_TO_TARGET::texture = copy->RENDERIZABLE_TO_TARGET::texture;
        // The copy's held objects had nowhere else to go.
        copy->clear();
        copy->frameBuffer = copy->depthBuffer = copy->RENDERIZABLE_TO_TARGET::texture = 0;
        return;
    }
}

void RENDER_2_TEXTURE::fillvertexQuad(VEC3* position_, VEC3* normal, VEC2* uv, float width_, float height_) {
    const float a = width_ / 2, b = height_ / 2;
    const VEC3 corners[kQuadVertices] = {VEC3(-a, -b, 0), VEC3(-a, b, 0), VEC3(a, -b, 0), VEC3(a, b, 0)};
    const VEC2 texels[kQuadVertices] = {VEC2(0, 0), VEC2(0, 1), VEC2(1, 0), VEC2(1, 1)};
    for (unsigned i = 0; i < kQuadVertices; ++i) {
        position_[i] = corners[i];
        normal[i] = VEC3(0, 0, 1);
        uv[i] = texels[i];
    }
}

bool RENDER_2_TEXTURE::loadQuadOfTarget(BUFFER_GL& quad, float widthQuad, float heightQuad) {
    VEC3 vertex[kQuadVertices], normal[kQuadVertices];
    VEC2 uv[kQuadVertices];
    fillvertexQuad(vertex, normal, uv, widthQuad, heightQuad);
    const int start = 0, count = kQuadIndexCount;
    const util::INFO_DRAW_MODE mode;
    quad.release();
    if (!quad.loadBuffer(vertex, normal, uv, kQuadVertices, kQuadIndices, 1, &start, &count, &mode)) return false;
    quad.idTexture0[0] = texture->idTexture;
    quad.useAlpha[0] = texture->useAlpha ? 1 : 0;
    return true;
}

bool RENDER_2_TEXTURE::createAnimationAndShader2Render2Texture() {
    releaseAnimation();
    addAnimation();
    ANIMATION* animation = getAnimation();
    return animation != nullptr && animation->fx.shader.isLoad();
}

void RENDER_2_TEXTURE::writeIdentity(const char* nameTexture, unsigned widthQuad, unsigned heightQuad) {
    char identity[kIdentityCapacity + 1];
    std::snprintf(identity, sizeof identity, "%s|%s|%u|%u|%u|%u|%s", kIdentityKey, nameTexture, widthQuad, heightQuad,
                  static_cast<unsigned>(width), static_cast<unsigned>(height),
                  texture && texture->useAlpha ? "true" : "false");
    fileName = identity;
}

std::vector<RENDERIZABLE*>& RENDER_2_TEXTURE::listFor(const RENDERIZABLE* object) {
    return object->is3d ? lsObject3d : lsObject2d;
}

bool RENDER_2_TEXTURE::addObject2Render(RENDERIZABLE* object) {
    if (object == nullptr) return log_util::fail(__LINE__, __FILE__, "render target: no object to draw");
    if (object == this)
        return log_util::fail(__LINE__, __FILE__, "render target [%s] cannot draw into its own texture",
                              fileName.c_str());
    // A copy of another target shows that target's texture but has no frame
    // buffer: nothing could ever be drawn into it.
    if (frameBuffer == 0)
        return log_util::fail(__LINE__, __FILE__, "render target [%s] has no frame buffer to draw into",
                              fileName.c_str());
    if (object->isRender2Texture) return true;
    std::vector<RENDERIZABLE*>& list = listFor(object);
    if (std::find(list.begin(), list.end(), object) != list.end()) return true;
    list.push_back(object);
    object->isRender2Texture = true;
    return true;
}

bool RENDER_2_TEXTURE::removeObject2Render(RENDERIZABLE* object) {
    if (object == nullptr) return false;
    std::vector<RENDERIZABLE*>& list = listFor(object);
    const auto found = std::find(list.begin(), list.end(), object);
    if (found == list.end()) return false;
    list.erase(found);
    object->isRender2Texture = false;
    return true;
}

void RENDER_2_TEXTURE::removeFromRender2Texture(RENDERIZABLE* object) {
    if (object == nullptr || !object->isRender2Texture) return;
    for (std::vector<RENDERIZABLE*>* list : {&lsObject2d, &lsObject3d})
        list->erase(std::remove(list->begin(), list->end(), object), list->end());
}

void RENDER_2_TEXTURE::clear() {
    for (std::vector<RENDERIZABLE*>* list : {&lsObject2d, &lsObject3d}) {
        for (RENDERIZABLE* object : *list) object->isRender2Texture = false;
        list->clear();
    }
}

// The main loop's culling rules do not apply inside the texture; the flag
// is cleared for the call so an object's own checks do not skip the draw.
bool RENDER_2_TEXTURE::drawHeld(std::vector<RENDERIZABLE*>& list) {
    for (RENDERIZABLE* object : list) {
        if (!object->enableRender) continue;
        const bool always = object->alwaysRenderize;
        object->alwaysRenderize = false;
        const bool drawn = object->render();
        object->alwaysRenderize = always;
        if (!drawn) return false;
    }
    return true;
}

bool RENDER_2_TEXTURE::render2Texture() {
    if (!lsObject3d.empty()) {
        // The quad's aspect when it has one; a view without a cube (the
        // head-mounted one) is seen through its texture's.
        float viewWidth = static_cast<float>(width), viewHeight = static_cast<float>(height);
        if (!infoPhysics.lsCube.empty() && infoPhysics.lsCube[0]->halfDim.x > 0 &&
            infoPhysics.lsCube[0]->halfDim.y > 0) {
            viewWidth = 2 * infoPhysics.lsCube[0]->halfDim.x;
            viewHeight = 2 * infoPhysics.lsCube[0]->halfDim.y;
        }
        camera3d.enableMode3D(device, viewWidth, viewHeight);
        const VEC3 eye = camera3d.position;
        for (RENDERIZABLE* object : lsObject3d) {
            const VEC3 d = object->position - eye;
            object->sortKey = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        }
        std::stable_sort(lsObject3d.begin(), lsObject3d.end(),
                         [](const RENDERIZABLE* a, const RENDERIZABLE* b) { return a->sortKey > b->sortKey; });
        if (!drawHeld(lsObject3d)) return false;
    }
    if (!lsObject2d.empty()) {
        camera2d.enableMode2D(device, static_cast<float>(width), static_cast<float>(height));
        for (RENDERIZABLE* object : lsObject2d) object->sortKey = object->position.z;
        std::stable_sort(lsObject2d.begin(), lsObject2d.end(),
                         [](const RENDERIZABLE* a, const RENDERIZABLE* b) { return a->sortKey > b->sortKey; });
        if (!drawHeld(lsObject2d)) return false;
    }
    return true;
}

bool RENDER_2_TEXTURE::drawQuadOfTarget(BUFFER_GL& quad, bool advanceAnimation) {
    if (!quad.isLoadedBuffer() || device == nullptr) return false;
    if (hideQuad) return true;
    ANIMATION* animation = stepCurrentAnimation(*this, *this, advanceAnimation);
    return animation != nullptr && drawQuad(*animation, quad);
}

bool RENDER_2_TEXTURE::render() { return drawQuadOfTarget(bufferQuad, true); }

void RENDER_2_TEXTURE::flip_vertically(unsigned char* pixels, int width_, int height_, int bytesPerPixel) {
    if (pixels == nullptr || width_ <= 0 || height_ <= 1 || bytesPerPixel <= 0) return;
    const std::size_t row = static_cast<std::size_t>(width_) * static_cast<std::size_t>(bytesPerPixel);
    std::vector<unsigned char> scratch(row);
    for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom) {
        unsigned char* a = pixels + row * static_cast<std::size_t>(top);
        unsigned char* b = pixels + row * static_cast<std::size_t>(bottom);
        std::memcpy(scratch.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, scratch.data(), row);
    }
}

// The pixels come from the target's own frame buffer, whatever is bound when
// the call is made: a game calls this from its logic, with the screen bound.
bool RENDER_2_TEXTURE::saveAsPNG(const char* name, int x, int y, int regionWidth, int regionHeight) {
    if (name == nullptr) return log_util::fail(__LINE__, __FILE__, "file name to save png is null");
    if (!isLoaded()) return log_util::fail(__LINE__, __FILE__, "render to texture is not loaded!");
    if (RENDERIZABLE_TO_TARGET::texture == 0 || texture == nullptr || frameBuffer == 0)
        return log_util::fail(__LINE__, __FILE__, "texture is not created!");
    if (strcasecmp(name, fileName.c_str()) == 0)
        return log_util::fail(__LINE__, __FILE__, "file name texture in is the same as render2texture [%s]!",
                              fileName.c_str());
    if (leavesWritableDirectory(name))
        return log_util::fail(__LINE__, __FILE__, "png name [%s] leaves the writable directory", name);
    // Sums in long long: x + width may pass what an int holds.
    const long long right = static_cast<long long>(x) + regionWidth;
    const long long top = static_cast<long long>(y) + regionHeight;
    if (x < 0 || y < 0 || regionWidth < 1 || regionHeight < 1 || right > width || top > height)
        return log_util::fail(__LINE__, __FILE__, "size expected [0-0 %dx%d] got [%d-%d %dx%d]", width, height, x, y,
                              regionWidth, regionHeight);
    const std::size_t count = static_cast<std::size_t>(regionWidth) * static_cast<std::size_t>(regionHeight);
    std::vector<unsigned char> rgba(count * kRgbaBytes);
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    glReadPixels(x, y, regionWidth, regionHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    const GLenum error = glGetError();
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    if (error != GL_NO_ERROR)
        return log_util::fail(__LINE__, __FILE__, "Failed to read pixel [%s]", log_util::getDescriptionError(error));
    std::vector<unsigned char> rgb(count * kRgbBytes);
    for (std::size_t i = 0; i < count; ++i)
        std::memcpy(&rgb[i * kRgbBytes], &rgba[i * kRgbaBytes], kRgbBytes);
    flip_vertically(rgb.data(), regionWidth, regionHeight, kRgbBytes);
    std::string failure;
    if (!texture_io::savePng(name, rgb.data(), kRgbBytes, static_cast<unsigned>(regionWidth),
                             static_cast<unsigned>(regionHeight), failure))
        return log_util::fail(__LINE__, __FILE__, "%s", failure.c_str());
    return true;
}

// The frame and depth buffers are the target's (the manager keeps only the
// texture); they go while their context still exists, since a new context
// may hand out the same names to other objects.
void RENDER_2_TEXTURE::releaseTarget() {
    clear();
    deleteTargetBuffers();
}

void RENDER_2_TEXTURE::deleteTargetBuffers() {
    texture = nullptr;
    bufferQuad.release();
    if (depthBuffer != 0) glDeleteRenderbuffers(1, &depthBuffer);
    if (frameBuffer != 0) glDeleteFramebuffers(1, &frameBuffer);
    depthBuffer = frameBuffer = 0;
    RENDERIZABLE_TO_TARGET::texture = 0;
}

void RENDER_2_TEXTURE::release() {
    releaseTarget();
    fileName.clear();
}

// The animation's program belongs to the context too; the restore compiles
// a new one.
void RENDER_2_TEXTURE::onStop() {
    releaseTarget();
    releaseAnimation();
}

void RENDER_2_TEXTURE::forgetLostContext() {
    texture = nullptr;
    frameBuffer = depthBuffer = RENDERIZABLE_TO_TARGET::texture = 0;
}

// The engine always stops before a restore, and the stop forgets the texture:
// one still here means the context lives (an object cloned onto a loaded
// target), so what the rebuild replaces is deleted now.
void RENDER_2_TEXTURE::dropBeforeRebuild(const char* nameTexture) {
    if (texture == nullptr) {
        forgetLostContext();
        return;
    }
    const char* base = nameTexture != nullptr ? util::getBaseName(nameTexture) : nullptr;
    if (base == nullptr || texture->fileName != base) {
        // Another target's texture from now on, or none: a target that
        // cannot draw into it any more gives its objects back, and the load
        // decides again whether it draws into its texture or only shows it.
        clear();
        role = ROLE::UNDECIDED;
    } else if (frameBuffer != 0) {
        // It goes on drawing into the texture it shows, with what it holds
        // (a copy that took over from its original included).
        role = ROLE::ORIGINAL;
    }
    deleteTargetBuffers();
}

bool RENDER_2_TEXTURE::onRestoreDevice() {
    std::vector<std::string> fields;
    util::split(fields, fileName.c_str(), '|');
    const bool isIdentity = fields.size() == kIdentityFields && fields[0] == kIdentityKey && !fields[1].empty();
    dropBeforeRebuild(isIdentity ? fields[1].c_str() : nullptr);
    if (!isIdentity) return false;
    // The string holds the quad size the cube was made from, and a fresh
    // copy has no cube yet.
    const unsigned widthQuad = static_cast<unsigned>(std::atoi(fields[2].c_str()));
    const unsigned heightQuad = static_cast<unsigned>(std::atoi(fields[3].c_str()));
    const int widthTexture = std::atoi(fields[4].c_str());
    const int heightTexture = std::atoi(fields[5].c_str());
    if (widthTexture <= 0 || heightTexture <= 0) return false;
    return load(widthQuad, heightQuad, static_cast<unsigned>(widthTexture), static_cast<unsigned>(heightTexture),
                fields[1].c_str(), fields[6] == "true", nullptr);
}

INFO_PHYSICS* RENDER_2_TEXTURE::getInfoPhysics() const { return const_cast<INFO_PHYSICS*>(&infoPhysics); }
MESH_ZEQ* RENDER_2_TEXTURE::getMesh() const { return nullptr; }
bool RENDER_2_TEXTURE::isLoaded() const { return bufferQuad.isLoadedBuffer(); }
FX* RENDER_2_TEXTURE::getFx() const { return currentFx(*this); }
ANIMATION_MANAGER* RENDER_2_TEXTURE::getAnimationManager() { return this; }

bool RENDER_2_TEXTURE::isOnFrustum() {
    if (!bufferQuad.isLoadedBuffer() || isRender2Texture) return false;
    return IS_ON_FRUSTUM(this).isOnFrustum(is3d, is2dScreen);
}

}  // namespace zeq
