/*
 * Caches textures by name through weak pointers, so a texture goes when its last user drops it and
 * the next load under that name makes a new one. The loads check their arguments, take an object
 * from loadFromCache, return it at once if it is loaded, and otherwise fill it in place. A failed
 * load therefore leaves an empty object that a later call under the same name tries again.
 */
#include "core_zeq/texture-shared.h"

#include <cstdio>
#include <cstring>

#include "core_zeq/texture-io.h"
#include "core_zeq/texture-render-target.h"

namespace zeq {

TEXTURE_SHARED* TEXTURE_SHARED::instanceTextureShared = nullptr;

namespace {
constexpr unsigned short kRgba = 4;
}  // namespace

// The limit is read from GL once, so a context must be current at the first getInstance(); if the
// query yields 0, fitsGl refuses every size.
TEXTURE_SHARED::TEXTURE_SHARED() : maxTextureSize(queryMaxTextureSize()) {}

TEXTURE_SHARED* TEXTURE_SHARED::getInstance() {
    if (instanceTextureShared == nullptr) instanceTextureShared = new TEXTURE_SHARED();
    return instanceTextureShared;
}

void TEXTURE_SHARED::release() {
    // Only weak references go with the cache: textures still in use live on, but a later
    // getInstance() starts empty and no longer finds them.
    delete instanceTextureShared;
    instanceTextureShared = nullptr;
}

bool TEXTURE_SHARED::fitsGl(unsigned width, unsigned height) const {
    // The test for a positive limit comes first because a negative one would turn into a huge
    // unsigned number. With a limit of 4096, a side of 4096 passes and 4097 does not.
    return maxTextureSize > 0 && width <= static_cast<unsigned>(maxTextureSize) &&
           height <= static_cast<unsigned>(maxTextureSize);
}

std::shared_ptr<TEXTURE> TEXTURE_SHARED::loadFromCache(const std::string& name) {
    // A new name gets an empty weak pointer, whose lock() is null just like that of an expired
    // one, so both cases go on to make a texture.
    std::weak_ptr<TEXTURE>& entry = lsTexture[name];
    if (std::shared_ptr<TEXTURE> live = entry.lock()) return live;
    auto texture = std::make_shared<TEXTURE>();
    entry = texture;
    return texture;
}

std::shared_ptr<TEXTURE> TEXTURE_SHARED::load(const char* fileName, bool hasAlpha) {
    if (fileName == nullptr) return nullptr;
    std::shared_ptr<TEXTURE> texture = loadFromCache(fileName);
    // The flag is not part of the key: while a texture loaded with alpha lives, asking for it
    // without alpha returns the same one.
    if (texture->isLoaded()) return texture;
    if (texture->load(fileName, hasAlpha)) {
        texture->fileName = fileName;
        // Overrides what the loader chose; a .ttf atlas, for instance, is uploaded with alpha on
        // whatever was asked.
        texture->useAlpha = hasAlpha;
    }
    return texture;
}

std::shared_ptr<TEXTURE> TEXTURE_SHARED::load(unsigned width, unsigned height, const unsigned char* pixels,
                                              const char* name, unsigned short depth, unsigned short channels) {
    return load(width, height, pixels, name, depth, channels, channels == kRgba);
}

std::shared_ptr<TEXTURE> TEXTURE_SHARED::load(unsigned width, unsigned height, const unsigned char* pixels,
                                              const char* name, unsigned short depth, unsigned short channels,
                                              bool hasAlpha) {
    // Checked before the lookup, so a refused size adds no entry and gives null, even when the
    // name is live.
    if (name == nullptr || !fitsGl(width, height)) return nullptr;
    std::shared_ptr<TEXTURE> texture = loadFromCache(name);
    if (texture->isLoaded()) return texture;
    if (texture->loadFromData(pixels, width, height, depth, channels, hasAlpha)) texture->fileName = name;
    return texture;
}

std::shared_ptr<TEXTURE> TEXTURE_SHARED::load(const IMAGE_RESOURCE* resource) {
    if (resource == nullptr || resource->name == nullptr || !fitsGl(resource->width, resource->height))
        return nullptr;
    std::shared_ptr<TEXTURE> texture = loadFromCache(resource->name);
    if (texture->isLoaded()) return texture;
    if (texture->loadFromResourceData(resource)) texture->fileName = resource->name;
    return texture;
}

std::shared_ptr<TEXTURE> TEXTURE_SHARED::loadTTF(const char* fileName, std::vector<stbtt_aligned_quad*>* quads,
                                                 std::vector<VEC2>* sizes, float heightLetter) {
    if (fileName == nullptr) return nullptr;
    // The letter height is not part of the key: while an atlas made at 32 lives, a call for 48
    // returns it and leaves `quads` and `sizes` untouched.
    std::shared_ptr<TEXTURE> texture = loadFromCache(fileName);
    if (texture->isLoaded()) return texture;
    if (texture->loadTTF(fileName, quads, sizes, heightLetter, false)) texture->fileName = fileName;
    return texture;
}

std::shared_ptr<TEXTURE> TEXTURE_SHARED::createTextureRenderTarget(RENDERIZABLE_TO_TARGET* target, const char* name,
                                                                   bool hasAlpha) {
    if (target == nullptr || name == nullptr || *name == 0 || target->width <= 0 || target->height <= 0 ||
        !fitsGl(static_cast<unsigned>(target->width), static_cast<unsigned>(target->height)))
        return nullptr;
    std::shared_ptr<TEXTURE> texture = loadFromCache(name);
    // The target is left untouched here; its GL names are set only when the texture is created.
    if (texture->isLoaded()) return texture;
    if (createRenderTargetTexture(*target, hasAlpha, *texture)) texture->fileName = name;
    return texture;
}

bool TEXTURE_SHARED::existTexture(const char* name) {
    if (name == nullptr) return false;
    // find() rather than [], so that asking about a name does not add it.
    auto found = lsTexture.find(name);
    if (found == lsTexture.end()) return false;
    std::shared_ptr<TEXTURE> live = found->second.lock();
    return live && live->isLoaded();
}

void TEXTURE_SHARED::setPath(const char* newPath) {
    if (newPath == nullptr) return;
    std::strncpy(path, newPath, kPathCapacity - 1);
    // strncpy writes no terminator when the source fills the count: of a 300-character path the
    // first 254 are kept and ended here.
    path[kPathCapacity - 1] = 0;
}

bool TEXTURE_SHARED::saveDataAsPNG(const char* fileName, std::vector<unsigned char>& pixels, unsigned channels,
                                      unsigned width, unsigned height, char* errorMessage) {
    return texture_io::savePixels(fileName, pixels, channels, width, height, errorMessage, kErrorCapacity);
}

}  // namespace zeq
