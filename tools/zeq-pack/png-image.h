// PNG pictures as the packer reads them: 8-bit RGBA pixels, top row first,
// decoded with lodepng, and cells cut out of a sprite sheet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zeq_pack {

struct PNG_IMAGE {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<std::uint8_t> rgba;  // width x height x 4 bytes, top row first

    // Some pixel is not fully opaque.
    bool hasTransparency() const;
    // The pixels without their alpha, for opaque pictures.
    std::vector<std::uint8_t> rgb() const;
    // The width x height pixels whose top-left corner is (x, y); the cell
    // must lie inside the picture.
    PNG_IMAGE cell(unsigned x, unsigned y, unsigned cellWidth, unsigned cellHeight) const;
};

// The picture in `path`; throws PACK_ERROR naming `argument` when the file
// cannot be read or is no PNG.
PNG_IMAGE readPng(const std::string& path, const std::string& argument);

}  // namespace zeq_pack
