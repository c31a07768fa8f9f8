// TEXTURE_MANAGER::loadGIF: one cached texture per frame of an animated GIF,
// keyed "1-name.gif", "2-name.gif", ...; each frame's delay rides after a
// zero byte in the texture's fileName so a cached load recovers it.
#include <stb_image.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "core_zeq/file-util.h"
#include "core_zeq/gif-scan.h"
#include "core_zeq/image-check.h"
#include "core_zeq/texture-io.h"
#include "core_zeq/texture-manager.h"

namespace zeq {

namespace {

constexpr int kRgba = 4;
constexpr unsigned short kDepth8 = 8;
constexpr float kSecondsPerDelayUnit = 0.01f;  // GIF delays count hundredths of a second
// A cached frame whose name carries no delay shows for one unit.
constexpr std::uint16_t kDefaultDelay = 1;
constexpr int kMillisecondsPerDelayUnit = 10;
constexpr std::size_t kDelayTail = 3;  // zero byte + two delay bytes

std::string frameKey(std::size_t index, const std::string& base) { return std::to_string(index + 1) + "-" + base; }

std::string withDelay(const std::string& key, std::uint16_t delay) {
    std::string name = key;
    name.push_back('\0');
    name.push_back(static_cast<char>(delay & 0xFF));
    name.push_back(static_cast<char>(delay >> 8));
    return name;
}

std::uint16_t delayOf(const std::string& fileName, const std::string& key) {
    if (fileName.size() != key.size() + kDelayTail || fileName[key.size()] != '\0') return kDefaultDelay;
    const auto low = static_cast<unsigned char>(fileName[key.size() + 1]);
    const auto high = static_cast<unsigned char>(fileName[key.size() + 2]);
    return static_cast<std::uint16_t>(low | (high << 8));
}

struct GIF_LIMITS {
    std::uint64_t budgetBytes;
    std::uint64_t maxFrames;
    unsigned maxSide;
};

// False with `reason` for a GIF that must not reach stb_image: one cut
// short, over the frame limit or the pixel budget, or one stb would read
// out of bounds.
bool gifFits(const std::vector<unsigned char>& file, const GIF_LIMITS& limits, gif_scan::GIF_LAYOUT& layout,
             std::string& reason) {
    if (file.size() > static_cast<std::size_t>(INT32_MAX)) {
        reason = "is larger than 2 GiB";
        return false;
    }
    if (!gif_scan::scan(file.data(), file.size(), layout, reason)) return false;
    if (layout.restoresPreviousAfterFirstFrame) {
        reason = "disposes a frame after the first to the previous one, which stb_image cannot decode safely";
        return false;
    }
    if (layout.frames > limits.maxFrames) {
        reason = "has " + std::to_string(layout.frames) + " frames, more than the limit of " +
                 std::to_string(limits.maxFrames);
        return false;
    }
    if (!image_check::fitsBudget(layout.width, layout.height, limits.budgetBytes, limits.maxSide, reason))
        return false;
    // stb keeps every frame as a whole canvas at once.
    const std::uint64_t canvasBytes = static_cast<std::uint64_t>(layout.width) * layout.height * kRgba;
    if (layout.frames * canvasBytes > limits.budgetBytes) {
        reason = "has " + std::to_string(layout.frames) + " frames of " + std::to_string(canvasBytes) +
                 " bytes each, over the pixel budget of " + std::to_string(limits.budgetBytes);
        return false;
    }
    return true;
}

struct DELAYS_FREE {
    void operator()(int* p) const { std::free(p); }
};
struct STB_FREE {
    void operator()(unsigned char* p) const { stbi_image_free(p); }
};

}  // namespace

bool TEXTURE_MANAGER::loadGIF(const char* fileName, INFO_GIF& info) {
    info = INFO_GIF();
    if (fileName == nullptr) return false;
    const char* base = util::getBaseName(fileName);
    if (base == nullptr || *base == 0) return false;
    const std::string baseName = base;
    if (cached(frameKey(0, baseName)))
        loadGifFromCache(baseName, info);
    else if (!decodeGif(fileName, baseName, info))
        return false;
    info.totalFrame = static_cast<unsigned>(info.lsFrameName.size());
    return info.totalFrame >= 1;
}

void TEXTURE_MANAGER::loadGifFromCache(const std::string& baseName, INFO_GIF& info) const {
    const TEXTURE* first = cached(frameKey(0, baseName));
    info.width = first->width;
    info.height = first->height;
    for (std::size_t i = 0;; ++i) {
        const std::string key = frameKey(i, baseName);
        const TEXTURE* frame = cached(key);
        if (frame == nullptr) break;
        info.lsFrameName.push_back(key);
        info.lsDelay.push_back(delayOf(frame->fileName, key) * kSecondsPerDelayUnit);
    }
}

bool TEXTURE_MANAGER::decodeGif(const char* fileName, const std::string& baseName, INFO_GIF& info) {
    const std::string path = fileName[0] == '#' ? baseName : util::getFullPath(baseName.c_str(), nullptr);
    std::vector<unsigned char> file;
    if (!texture_io::readWholeFile(path.c_str(), file)) {
        texture_io::logRefusal(path.c_str(), "cannot be read");
        return false;
    }
    const GIF_LIMITS limits{pixelBudgetBytes, maxGifFrames,
                            maxTextureSize > 0 ? static_cast<unsigned>(maxTextureSize) : 0};
    gif_scan::GIF_LAYOUT layout;
    std::string reason;
    if (!gifFits(file, limits, layout, reason)) {
        texture_io::logRefusal(path.c_str(), reason);
        return false;
    }
    int w = 0;
    int h = 0;
    int frames = 0;
    int components = 0;
    int* rawDelays = nullptr;
    std::unique_ptr<unsigned char, STB_FREE> pixels(stbi_load_gif_from_memory(
        file.data(), static_cast<int>(file.size()), &rawDelays, &w, &h, &frames, &components, kRgba));
    std::unique_ptr<int, DELAYS_FREE> delays(rawDelays);
    // stb ends at the first frame it cannot decode and returns the frames
    // before it as if the file ended there.
    if (!pixels || static_cast<unsigned>(w) != layout.width || static_cast<unsigned>(h) != layout.height ||
        frames <= 0 || static_cast<std::uint64_t>(frames) != layout.frames) {
        texture_io::logRefusal(path.c_str(), "has " + std::to_string(layout.frames) +
                                                 " frames, of which stb_image decoded " + std::to_string(frames));
        return false;
    }

    const std::size_t frameBytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * kRgba;
    std::vector<std::unique_ptr<TEXTURE>> textures;
    for (int i = 0; i < frames; ++i) {
        auto texture = std::make_unique<TEXTURE>();
        if (!texture->loadFromData(pixels.get() + frameBytes * static_cast<std::size_t>(i), layout.width,
                                   layout.height, kDepth8, kRgba, true)) {
            texture_io::logRefusal(path.c_str(), "could not upload frame " + std::to_string(i + 1));
            return false;
        }
        textures.push_back(std::move(texture));
    }
    info.width = layout.width;
    info.height = layout.height;
    for (int i = 0; i < frames; ++i) {
        // stb reports milliseconds; the GIF itself stores hundredths. A frame
        // without a delay (a single image has none) shows for one unit.
        const int milliseconds = delays ? delays.get()[i] : 0;
        auto delay = static_cast<std::uint16_t>(milliseconds / kMillisecondsPerDelayUnit);
        if (delay == 0) delay = kDefaultDelay;
        const std::string key = frameKey(static_cast<std::size_t>(i), baseName);
        TEXTURE& texture = *textures[static_cast<std::size_t>(i)];
        texture.fileName = withDelay(key, delay);
        texture.useAlpha = true;
        store(key, std::move(textures[static_cast<std::size_t>(i)]));
        info.lsFrameName.push_back(key);
        info.lsDelay.push_back(delay * kSecondsPerDelayUnit);
    }
    return true;
}

}  // namespace zeq
