/*
 * Decodes a picture to find its size and whether a pixel is not opaque, sending .png names to
 * readPng and others through stb_image.
 */
#include "tiled-picture.h"

#include <stb_image.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>

#include "input-file.h"
#include "pack-error.h"
#include "png-image.h"

namespace zeq_pack {

namespace {

constexpr int kRgba = 4;
constexpr int kAlpha = 3;
constexpr unsigned char kOpaque = 255;
// As for PNG pictures: far above the largest texture a phone's GL takes.
constexpr int kMostPixelsPerSide = 16384;

// Memory from stbi_load has to go back through stbi_image_free; as unique_ptr's deleter this also
// happens when an exception is thrown.
struct STB_FREE {
    void operator()(unsigned char* pixels) const { stbi_image_free(pixels); }
};

bool isPng(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    // std::tolower is undefined for negative values other than EOF, hence the unsigned char
    // parameter.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".png";
}

}  // namespace

PICTURE_SIZE measurePicture(const std::string& path, const std::string& where) {
    if (isPng(path)) {
        const PNG_IMAGE picture = readPng(path, where);
        return {picture.width, picture.height, picture.hasTransparency()};
    }
    requireReadableFile(path, where);
    int width = 0, height = 0, channels = 0;
    // stbi_info reads the header without decoding the pixels, so an oversized picture is refused
    // before memory for them is taken.
    if (stbi_info(path.c_str(), &width, &height, &channels) == 0)
        throw PACK_ERROR(where, std::string("cannot read it as a picture: ") + stbi_failure_reason());
    if (width > kMostPixelsPerSide || height > kMostPixelsPerSide)
        throw PACK_ERROR(where, std::to_string(width) + "x" + std::to_string(height) + " pixels; at most " +
                                    std::to_string(kMostPixelsPerSide) + " a side");
    // Asking for four channels makes stb_image fill in an alpha of 255 where the file has none, so
    // the scan below can rely on one layout; channels still receives the file's own count.
    const std::unique_ptr<unsigned char, STB_FREE> pixels(stbi_load(path.c_str(), &width, &height, &channels, kRgba));
    if (!pixels) throw PACK_ERROR(where, std::string("cannot read it as a picture: ") + stbi_failure_reason());
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    bool hasAlpha = false;
    for (std::size_t i = 0; i < count && !hasAlpha; ++i) hasAlpha = pixels.get()[i * kRgba + kAlpha] != kOpaque;
    return {static_cast<unsigned>(width), static_cast<unsigned>(height), hasAlpha};
}

}  // namespace zeq_pack
