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

// The most decoded pixels one GIF may ask for. stb keeps every frame as a
// whole RGBA canvas at once, whatever the size of the frame's own rectangle,
// so a small file of many one-pixel frames on a large canvas would
// otherwise ask for gigabytes before a single texture is made.
constexpr std::uint64_t kMaxDecodedGifBytes = std::uint64_t{256} << 20;

// GIF block structure (GIF87a and GIF89a).
constexpr std::size_t kGifHeaderSize = 6;            // "GIF87a" / "GIF89a"
constexpr std::size_t kGifScreenDescriptorSize = 7;
constexpr std::size_t kGifScreenPackedOffset = 4;    // within the screen descriptor
constexpr std::size_t kGifImageDescriptorSize = 9;   // after its introducer byte
constexpr std::size_t kGifImagePackedOffset = 8;
constexpr unsigned char kGifColourTableFlag = 0x80;
constexpr unsigned char kGifColourTableSizeBits = 0x07;
constexpr std::size_t kGifBytesPerColour = 3;
constexpr unsigned char kGifExtension = 0x21;
constexpr unsigned char kGifImage = 0x2C;

// Bytes of the colour table a packed field announces (2^(n + 1) colours).
std::size_t colourTableBytes(unsigned char packed) {
    if ((packed & kGifColourTableFlag) == 0) return 0;
    return kGifBytesPerColour << ((packed & kGifColourTableSizeBits) + 1);
}

// Skips a chain of data sub-blocks up to its zero-length terminator; false
// when the data ends first.
bool skipSubBlocks(const unsigned char* data, std::size_t size, std::size_t& at) {
    while (at < size) {
        const std::size_t length = data[at++];
        if (length == 0) return true;
        at += length;
    }
    return false;
}

// How many frames stb can decode at most: the image descriptors met while
// walking the blocks, up to the trailer, the end of the data or a byte
// that starts no block (where stb stops as well).
std::uint64_t countGifImages(const unsigned char* data, std::size_t size) {
    if (size < kGifHeaderSize + kGifScreenDescriptorSize) return 0;
    std::size_t at = kGifHeaderSize + kGifScreenDescriptorSize +
                     colourTableBytes(data[kGifHeaderSize + kGifScreenPackedOffset]);
    std::uint64_t images = 0;
    while (at < size) {
        const unsigned char introducer = data[at++];
        if (introducer == kGifExtension) {
            ++at;  // the extension's label
            if (!skipSubBlocks(data, size, at)) break;
        } else if (introducer == kGifImage) {
            ++images;
            if (size - at < kGifImageDescriptorSize) break;
            const unsigned char packed = data[at + kGifImagePackedOffset];
            at += kGifImageDescriptorSize + colourTableBytes(packed);
            ++at;  // the LZW minimum code size
            if (!skipSubBlocks(data, size, at)) break;
        } else {
            break;  // the trailer (0x3B), or something that is not a GIF block
        }
    }
    return images;
}

bool isGif(const std::vector<unsigned char>& file) {
    return file.size() >= kGifHeaderSize && std::memcmp(file.data(), "GIF8", 4) == 0;
}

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
    if (!texture_io::readWholeFile(path.c_str(), file) || file.size() > static_cast<std::size_t>(INT32_MAX))
        return false;
    const int length = static_cast<int>(file.size());
    int w = 0;
    int h = 0;
    int components = 0;
    // The canvas size is checked before stb allocates a canvas per frame.
    if (!stbi_info_from_memory(file.data(), length, &w, &h, &components) || w <= 0 || h <= 0 ||
        !texture_io::pixelBytes(static_cast<unsigned>(w), static_cast<unsigned>(h), kRgba,
                                static_cast<unsigned>(maxTextureSize > 0 ? maxTextureSize : 0), nullptr))
        return false;
    const std::uint64_t canvasBytes = static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h) * kRgba;
    if (isGif(file) && countGifImages(file.data(), file.size()) * canvasBytes > kMaxDecodedGifBytes) return false;
    int* rawDelays = nullptr;
    int frames = 0;
    std::unique_ptr<unsigned char, STB_FREE> pixels(
        stbi_load_gif_from_memory(file.data(), length, &rawDelays, &w, &h, &frames, &components, kRgba));
    std::unique_ptr<int, DELAYS_FREE> delays(rawDelays);
    if (!pixels || w <= 0 || h <= 0 || frames <= 0) return false;

    const std::size_t frameBytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * kRgba;
    for (int i = 0; i < frames; ++i) {
        auto texture = std::make_unique<TEXTURE>();
        if (!texture->loadFromData(pixels.get() + frameBytes * static_cast<std::size_t>(i), static_cast<unsigned>(w),
                                   static_cast<unsigned>(h), kDepth8, kRgba, true))
            break;
        info.width = static_cast<unsigned>(w);
        info.height = static_cast<unsigned>(h);
        // stb reports milliseconds; the GIF itself stores hundredths. A frame
        // without a delay (a single image has none) shows for one unit.
        const int milliseconds = delays ? delays.get()[i] : 0;
        auto delay = static_cast<std::uint16_t>(milliseconds / kMillisecondsPerDelayUnit);
        if (delay == 0) delay = kDefaultDelay;
        const std::string key = frameKey(static_cast<std::size_t>(i), baseName);
        texture->fileName = withDelay(key, delay);
        texture->useAlpha = true;
        store(key, std::move(texture));
        info.lsFrameName.push_back(key);
        info.lsDelay.push_back(delay * kSecondsPerDelayUnit);
    }
    return true;
}

}  // namespace zeq
