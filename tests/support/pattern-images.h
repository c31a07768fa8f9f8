// One small picture written by ImageMagick in every format the engine
// decodes: 4 x 2 pixels of eight colours (or eight greys for PGM), so that
// a row, a channel or a sample out of place shows, and what a texture of it
// must read back.
#pragma once

#include <string>
#include <vector>

#include "support/gl-fixture.h"
#include "support/temp-dir.h"

namespace test_support {

constexpr unsigned kPatternWidth = 4;
constexpr unsigned kPatternHeight = 2;

struct PATTERN_IMAGE {
    const char* name;     // the file written; its extension picks ImageMagick's writer
    const char* options;  // ImageMagick options after the picture
    bool grey;
};

// Every file the pattern is written as: PNG, BMP, TGA and PSD (plain and
// run-length), PPM and PGM of 8 and 16 bits, GIF, JPEG (baseline and
// progressive), Radiance HDR.
const std::vector<PATTERN_IMAGE>& patternImages();

// The bytes of patternImages()'s `name`, written into `dir`; empty (and a
// test failure) when there is no such image or convert failed.
std::string writePatternImage(const TEMP_DIR& dir, const std::string& name);

// The pattern's pixels, row by row from the top, opaque.
std::vector<RGBA8> patternPixels(bool grey);

}  // namespace test_support
