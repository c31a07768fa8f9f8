/*
 * Loads a PNG file into RGBA bytes and cuts or strips those bytes for the callers. readPng()
 * checks the file, then its header, then decodes; the PNG_IMAGE methods work on the decoded bytes
 * and leave the picture unchanged.
 */
#include "png-image.h"

#include <lodepng.h>

#include "input-file.h"
#include "pack-error.h"

namespace zeq_pack {

namespace {

constexpr unsigned kRgba = 4;
constexpr unsigned kRgb = 3;
constexpr unsigned kAlpha = 3;
constexpr std::uint8_t kOpaque = 255;
constexpr unsigned kBitsPerChannel = 8;
// Far above the largest texture a phone's GL takes; a larger picture is a
// mistake, refused before its pixels are decoded.
constexpr unsigned kMostPixelsPerSide = 16384;

}  // namespace

// Looks at bytes 3, 7, 11 and so on, and stops at the first below 255. A picture without pixels
// counts as opaque.
bool PNG_IMAGE::hasTransparency() const {
    for (std::size_t i = kAlpha; i < rgba.size(); i += kRgba)
        if (rgba[i] != kOpaque) return true;
    return false;
}

// Copies three bytes of every four, so two pixels shrink from 8 bytes to 6.
std::vector<std::uint8_t> PNG_IMAGE::rgb() const {
    std::vector<std::uint8_t> result;
    result.reserve(rgba.size() / kRgba * kRgb);
    for (std::size_t i = 0; i < rgba.size(); i += kRgba) result.insert(result.end(), &rgba[i], &rgba[i] + kRgb);
    return result;
}

// Nothing is checked here: a cell past the edge would read wrong pixels or beyond the buffer. In a
// 32 pixel wide sheet, cell(16, 16, 16, 16) starts at byte (16 * 32 + 16) * 4 = 2112 and takes 64
// bytes from each row.
PNG_IMAGE PNG_IMAGE::cell(unsigned x, unsigned y, unsigned cellWidth, unsigned cellHeight) const {
    PNG_IMAGE result;
    result.width = cellWidth;
    result.height = cellHeight;
    result.rgba.reserve(std::size_t{cellWidth} * cellHeight * kRgba);
    for (unsigned row = y; row < y + cellHeight; ++row) {
        const auto begin = rgba.begin() + (std::size_t{row} * width + x) * kRgba;
        result.rgba.insert(result.rgba.end(), begin, begin + std::size_t{cellWidth} * kRgba);
    }
    return result;
}

PNG_IMAGE readPng(const std::string& path, const std::string& argument) {
    requireReadableFile(path, argument);
    std::vector<std::uint8_t> file;
    unsigned code = lodepng::load_file(file, path);
    PNG_IMAGE image;
    lodepng::State state;
    // Reads only the header, so the size limit below applies before memory for the pixels is
    // taken.
    if (code == 0) code = lodepng_inspect(&image.width, &image.height, &state, file.data(), file.size());
    if (code != 0) throw PACK_ERROR(argument, std::string("cannot read it as PNG: ") + lodepng_error_text(code));
    if (image.width > kMostPixelsPerSide || image.height > kMostPixelsPerSide)
        throw PACK_ERROR(argument, std::to_string(image.width) + "x" + std::to_string(image.height) +
                                       " pixels; at most " + std::to_string(kMostPixelsPerSide) + " a side");
    // Any PNG colour type and bit depth comes out as 8-bit RGBA, which the fixed four-byte steps
    // above rely on.
    code = lodepng::decode(image.rgba, image.width, image.height, file, LCT_RGBA, kBitsPerChannel);
    if (code != 0) throw PACK_ERROR(argument, std::string("cannot read it as PNG: ") + lodepng_error_text(code));
    return image;
}

}  // namespace zeq_pack
