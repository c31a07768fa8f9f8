// Arbitrary bytes as an image file, loaded through TEXTURE_MANAGER over a
// real headless GL context. The first byte picks the file's extension (and
// with it the decoder) and the alpha flag; the rest is the file, written into
// a temporary directory on the search list. A load that succeeds must give a
// texture of a size GL accepts and the pixel budget holds; a GIF load must
// name one key per frame, within the frame limit and the budget.
//
// TrueType is left out: font-fuzz.cpp covers the font path.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "core_zeq/file-util.h"
#include "core_zeq/texture-manager.h"
#include "support/fuzz-gl-workspace.h"

namespace {

constexpr const char* kExtensions[] = {"png", "jpg", "gif", "bmp", "tga", "psd", "hdr", "pic", "pnm", "uberimg"};
constexpr std::size_t kExtensionCount = sizeof(kExtensions) / sizeof(kExtensions[0]);
constexpr std::uint8_t kAlphaBit = 0x80;

// What the pixel budget counts for one image or one GIF frame.
std::uint64_t canvasBytes(unsigned width, unsigned height) { return std::uint64_t{width} * height * 4; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string file = test_support::fuzzGlWorkspace("texture-load-fuzz") + "/input." + kExtensions[data[0] % kExtensionCount];
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    util::addPath(file.c_str());
    const bool hasAlpha = (data[0] & kAlphaBit) != 0;
    zeq::TEXTURE_MANAGER* manager = zeq::TEXTURE_MANAGER::getInstance();
    if (const zeq::TEXTURE* texture = manager->load(file.c_str(), hasAlpha)) {
        const auto max = static_cast<unsigned>(manager->maxTextureSize);
        if (texture->idTexture == 0 || texture->width == 0 || texture->height == 0 || texture->width > max ||
            texture->height > max || canvasBytes(texture->width, texture->height) > manager->pixelBudgetBytes)
            std::abort();
    }
    zeq::INFO_GIF info;
    if (manager->loadGIF(file.c_str(), info) &&
        (info.lsFrameName.size() != info.totalFrame || info.lsDelay.size() != info.totalFrame ||
         info.totalFrame > manager->maxGifFrames ||
         info.totalFrame * canvasBytes(info.width, info.height) > manager->pixelBudgetBytes))
        std::abort();
    // Every input starts from an empty cache, as after a lost context.
    zeq::TEXTURE_MANAGER::release();
    return 0;
}
