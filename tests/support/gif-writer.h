// Animated GIFs written byte by byte, so that a test controls every field a
// GIF reader looks at: canvas size, frame count, delays and each frame's
// disposal. Every frame covers the whole canvas in one colour of a fixed
// four-colour palette; its LZW data sends a clear code before every pixel,
// which any decoder reads and which never grows the code table.
#pragma once

#include <string>
#include <vector>

namespace test_support {

// Palette indices.
enum GIF_COLOUR : unsigned { GIF_RED = 0, GIF_LIME = 1, GIF_BLUE = 2, GIF_WHITE = 3 };

struct GIF_FRAME {
    GIF_COLOUR colour = GIF_RED;
    unsigned disposal = 0;  // 0-3 as the graphic control block stores it; 3 restores the previous frame
    unsigned delay = 10;    // hundredths of a second
};

// The bytes of a GIF89a file of `frames` on a width x height canvas, ending
// with its trailer.
std::string writeGif(unsigned width, unsigned height, const std::vector<GIF_FRAME>& frames);

}  // namespace test_support
