// The process-wide texture cache every drawable and asset loader goes
// through: one TEXTURE per base name, alive until release(). Also the frames
// of animated GIFs, colour targets of off-screen rendering and PNG saving.
// GL thread only; a GL context must be current when the manager is created.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core_zeq/image-resource.h"
#include "core_zeq/renderizable.h"
#include "core_zeq/texture.h"

namespace zeq {

struct INFO_GIF {
    std::vector<std::string> lsFrameName;  // cache key of each frame, in order
    std::vector<float> lsDelay;            // display time of each frame, seconds
    unsigned totalFrame = 0;
    unsigned width = 0;
    unsigned height = 0;
};

class TEXTURE_MANAGER {
public:
    static constexpr std::size_t kPathCapacity = 255;

    // Owned textures; a failed load leaves its name mapped to null.
    std::unordered_map<std::string, std::unique_ptr<TEXTURE>> lsTexture;
    char path[kPathCapacity] = {0};
    int maxTextureSize = 0;
    // Budgets a host may lower or raise after getInstance(). No image is
    // decoded unless width x height x 4 bytes fit pixelBudgetBytes, nor a GIF
    // unless its frames x canvas x 4 bytes do and it has at most
    // maxGifFrames frames; a file over either is refused with a logged error.
    static constexpr std::uint64_t kDefaultPixelBudgetBytes = std::uint64_t{256} << 20;
    static constexpr unsigned kDefaultMaxGifFrames = 1024;
    std::uint64_t pixelBudgetBytes = kDefaultPixelBudgetBytes;
    unsigned maxGifFrames = kDefaultMaxGifFrames;

    static TEXTURE_MANAGER* instanceTextureManager;
    static TEXTURE_MANAGER* getInstance();
    static void release();
    // Sampling follows a switch that the last asset loaded sets, and a
    // restore loads the drawables in another order than the game did, so a
    // texture made again after a lost context would be sampled as whatever
    // loaded before it. Before a stop the manager notes how each texture was
    // sampled; textures made again under those names are sampled the same
    // until the restore is over.
    static void keepSamplingForRestore();
    static void forgetSamplingForRestore();

    virtual ~TEXTURE_MANAGER() = default;

    TEXTURE* load(const char* fileName, bool hasAlpha);
    TEXTURE* load(unsigned width, unsigned height, const unsigned char* pixels, const char* name,
                  unsigned short depth, unsigned short channels);
    TEXTURE* load(unsigned width, unsigned height, const unsigned char* pixels, const char* name,
                  unsigned short depth, unsigned short channels, bool hasAlpha);
    TEXTURE* load(const IMAGE_RESOURCE* resource);
    TEXTURE* loadTTF(const char* fileName, std::vector<stbtt_aligned_quad*>* quads, std::vector<VEC2>* sizes,
                     float heightLetter, bool saveAsPng);
    TEXTURE* createTextureRenderTarget(RENDERIZABLE_TO_TARGET* target, const char* name, bool hasAlpha);
    bool loadGIF(const char* fileName, INFO_GIF& info);

    bool existTexture(const char* name);
    const char* getFilePathTexture(const char* fileName, const char* unused);
    void setPath(const char* newPath);
    // Written into the writable directory; `errorMessage`, when given, must
    // hold kErrorCapacity characters.
    static constexpr std::size_t kErrorCapacity = 255;
    bool saveDataAsPNG(const char* fileName, std::vector<unsigned char>& pixels, unsigned channels, unsigned width,
                       unsigned height, char* errorMessage);

private:
    // How each texture of this manager is sampled (TEXTURE::no_filter).
    std::unordered_map<std::string, bool> samplingOf;
    static std::unordered_map<std::string, bool> samplingBeforeStop;

    TEXTURE_MANAGER();
    TEXTURE* cached(const std::string& key) const;
    TEXTURE* store(const std::string& key, std::unique_ptr<TEXTURE> texture);
    bool fitsGl(unsigned width, unsigned height) const;
    void loadGifFromCache(const std::string& baseName, INFO_GIF& info) const;
    bool decodeGif(const char* fileName, const std::string& baseName, INFO_GIF& info);
};

}  // namespace zeq
