// Font assets for the text tests, written with the asset writer: every
// letter is a solid quad of its own width and the font's letter height,
// centred on its frame's origin, so a text's ink is exactly the boxes the
// layout gives its letters. Also the TrueType font the pixel tests use.
#pragma once

#include <string>
#include <vector>

#include "asset-writer/asset-writer.h"

namespace render_test {

// DejaVuSans from Debian's fonts-dejavu-core: a real font nobody here made.
constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct QUAD_LETTER {
    unsigned char code;
    unsigned width;
};

struct QUAD_FONT {
    std::vector<QUAD_LETTER> letters;
    unsigned heightLetter = 8;
    short spaceX = 0;
    short spaceY = 0;
    std::string texture = "#FFFFFF";
};

// One frame per letter, in order; the caller adds the animations.
asset_writer::ASSET quadFontAsset(const QUAD_FONT& font);

}  // namespace render_test
