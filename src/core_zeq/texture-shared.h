// Texture cache with shared ownership: the same loads as TEXTURE_MANAGER,
// keyed by the whole name passed in, each returning a shared TEXTURE that
// lives as long as its users; the cache holds only weak references. Loads
// return the (possibly still empty) texture even when loading failed.
// The engine itself uses TEXTURE_MANAGER; this is for hosts that want
// textures freed when their last user goes.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core_zeq/image-resource.h"
#include "core_zeq/renderizable.h"
#include "core_zeq/texture.h"

namespace zeq {

class TEXTURE_SHARED {
public:
    static constexpr std::size_t kPathCapacity = 255;
    static constexpr std::size_t kErrorCapacity = 255;

    std::unordered_map<std::string, std::weak_ptr<TEXTURE>> lsTexture;
    char path[kPathCapacity] = {0};
    int maxTextureSize = 0;

    static TEXTURE_SHARED* instanceTextureShared;
    static TEXTURE_SHARED* getInstance();
    static void release();

    virtual ~TEXTURE_SHARED() = default;

    // The live texture cached under `name`, or a new empty one now cached there.
    std::shared_ptr<TEXTURE> loadFromCache(const std::string& name);
    std::shared_ptr<TEXTURE> load(const char* fileName, bool hasAlpha);
    std::shared_ptr<TEXTURE> load(unsigned width, unsigned height, const unsigned char* pixels, const char* name,
                                  unsigned short depth, unsigned short channels);
    std::shared_ptr<TEXTURE> load(unsigned width, unsigned height, const unsigned char* pixels, const char* name,
                                  unsigned short depth, unsigned short channels, bool hasAlpha);
    std::shared_ptr<TEXTURE> load(const IMAGE_RESOURCE* resource);
    std::shared_ptr<TEXTURE> loadTTF(const char* fileName, std::vector<stbtt_aligned_quad*>* quads,
                                     std::vector<VEC2>* sizes, float heightLetter);
    std::shared_ptr<TEXTURE> createTextureRenderTarget(RENDERIZABLE_TO_TARGET* target, const char* name,
                                                       bool hasAlpha);

    bool existTexture(const char* name);
    void setPath(const char* newPath);
    bool saveDataAsPNG(const char* fileName, std::vector<unsigned char>& pixels, unsigned channels, unsigned width,
                       unsigned height, char* errorMessage);

private:
    TEXTURE_SHARED();
    bool fitsGl(unsigned width, unsigned height) const;
};

}  // namespace zeq
