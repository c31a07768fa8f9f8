// Checks an image file's bytes before stb_image or lodepng sees them: the
// format recognised the way stb recognises it, each format's header read
// for its size, and a file refused when stb would misread it (a JPEG
// Huffman table of more than 256 codes, an HDR file, which stb's reader can
// loop on forever at the end of its data and the engine's 8-bit textures
// cannot hold anyway) or would make an image out of bytes the file does not
// have (a BMP, TGA, PSD, PNM or GIF cut short). Also the pixel budget every
// decode must fit. Depends on the GIF scan and the PNM reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zeq {
namespace image_check {

enum class IMAGE_FORMAT { UNKNOWN, PNG, BMP, GIF, PSD, PIC, JPEG, PNM, HDR, TGA };

struct IMAGE_FACTS {
    IMAGE_FORMAT format = IMAGE_FORMAT::UNKNOWN;
    // The header's size; 0 x 0 for the formats whose size the check does not
    // read (PNG, JPEG, PIC: lodepng_inspect or stbi_info tell it).
    unsigned width = 0;
    unsigned height = 0;
    // A PNM of 16-bit samples, which the engine decodes itself.
    bool widePnm = false;
};

// The format stb_image would decode the data as, tried in stb's order.
IMAGE_FORMAT formatOf(const unsigned char* data, std::size_t size);

// False, with `reason` saying why, when the data must not reach stb.
bool check(const unsigned char* data, std::size_t size, IMAGE_FACTS& facts, std::string& reason);

// False, with `reason`, when width x height x 4 bytes exceed `budgetBytes`
// or a side is 0 or above `maxSide` (GL_MAX_TEXTURE_SIZE).
bool fitsBudget(unsigned width, unsigned height, std::uint64_t budgetBytes, unsigned maxSide, std::string& reason);

}  // namespace image_check
}  // namespace zeq
