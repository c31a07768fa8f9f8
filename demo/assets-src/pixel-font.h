// The demo's lettering: a 5 x 7 block font (capitals, digits and a little
// punctuation) and the chunky style every word of the demo is drawn in —
// each font pixel a block with a dark outline, a drop shadow, a vertical
// gradient and, for big letters, a rounded bevel. Depends on the canvas.
#pragma once

#include <string>

#include "canvas.h"

namespace demo_art {

constexpr int kGlyphColumns = 5;
constexpr int kGlyphRows = 7;

struct LETTERING {
    float block;          // size of one font pixel
    float outline;        // dark border around the blocks
    float shadow;         // drop shadow offset, down and right
    COLOUR top, bottom;   // fill gradient over a glyph's height
    bool beveled;         // rounded blocks with a light top edge; small text reads better flat
};

// Width in pixels of `text` in that lettering (one block of space between glyphs).
float textWidth(const std::string& text, const LETTERING& style);

// Draws `text` with the top-left corner of its first glyph at (x, y).
// Characters the font lacks are drawn as spaces.
void drawText(CANVAS& canvas, const std::string& text, float x, float y, const LETTERING& style);

}  // namespace demo_art
