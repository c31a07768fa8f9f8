/*
 * Keeps a table of file names with their convert options, and the pixel values expected from them.
 * writePatternImage looks a name up, puts the colour or grey picture in front of its options and
 * has convertImage write and read the file. The pictures and patternPixels describe the same eight
 * pixels twice, so they must change together.
 */
#include "support/pattern-images.h"

#include <gtest/gtest.h>

#include "support/image-magick.h"

namespace test_support {

namespace {

// Each pair of parentheses makes one row: +append joins four pixels left to right, and -append
// stacks the two rows, the first on top. The text goes through a shell, hence the escaped
// parentheses and the quotes around rgb().
const char* const kColours =
    "-size 1x1 \\( xc:red xc:lime xc:blue xc:white +append \\) "
    "\\( xc:black xc:yellow 'xc:rgb(51,102,153)' xc:magenta +append \\) -append +repage";
const char* const kGreys =
    "-size 1x1 \\( xc:black xc:white 'xc:gray(128)' 'xc:gray(64)' +append \\) "
    "\\( 'xc:gray(10)' 'xc:gray(200)' 'xc:gray(30)' 'xc:gray(250)' +append \\) -append +repage";

}  // namespace

const std::vector<PATTERN_IMAGE>& patternImages() {
    // ImageMagick keeps 16 bits a sample unless told otherwise. Its TGA
    // writer (6.9.11) stores rows top first whatever origin it declares, so
    // the TGA files declare the top-left origin they have.
    static const std::vector<PATTERN_IMAGE> images = {
        {"pattern.png", "-depth 8", false},
        {"pattern.bmp", "-depth 8", false},
        {"pattern.tga", "-depth 8 -compress None -orient TopLeft", false},
        {"pattern-rle.tga", "-depth 8 -compress RLE -orient TopLeft", false},
        {"pattern.psd", "-depth 8 -compress None", false},
        {"pattern-rle.psd", "-depth 8 -compress RLE", false},
        {"pattern.ppm", "-depth 8", false},
        {"pattern16.ppm", "-depth 16", false},
        {"greys.pgm", "-depth 8", true},
        {"greys16.pgm", "-depth 16", true},
        {"pattern.gif", "", false},
        {"pattern.jpg", "-quality 100 -sampling-factor 1x1", false},
        {"pattern-progressive.jpg", "-quality 100 -sampling-factor 1x1 -interlace Plane", false},
        {"pattern.hdr", "", false},
    };
    return images;
}

std::string writePatternImage(const TEMP_DIR& dir, const std::string& name) {
    for (const PATTERN_IMAGE& image : patternImages())
        if (name == image.name) {
            // For "greys16.pgm" this gives the grey picture followed by "-depth 16", written under
            // that same name.
            std::string bytes = convertImage(dir, std::string(image.grey ? kGreys : kColours) + " " + image.options,
                                             image.name);
            if (bytes.empty()) ADD_FAILURE() << "convert could not write " << name;
            return bytes;
        }
    ADD_FAILURE() << "no pattern image " << name;
    return std::string();
}

// The order is that of the picture strings above: index 6 is the third pixel of the second row.
// There the colour (51, 102, 153) has three different channels, so swapped red and blue would read
// 153, 102, 51.
std::vector<RGBA8> patternPixels(bool grey) {
    if (grey) return {{0, 0, 0, 255},    {255, 255, 255, 255}, {128, 128, 128, 255}, {64, 64, 64, 255},
                      {10, 10, 10, 255}, {200, 200, 200, 255}, {30, 30, 30, 255},    {250, 250, 250, 255}};
    return {{255, 0, 0, 255}, {0, 255, 0, 255},   {0, 0, 255, 255},    {255, 255, 255, 255},
            {0, 0, 0, 255},   {255, 255, 0, 255}, {51, 102, 153, 255}, {255, 0, 255, 255}};
}

}  // namespace test_support
