/*
 * Draws text from a table of block letters, each filled as a shape on the canvas. Text is looked
 * up character by character, and every glyph found goes through the same layers: shadow, outline,
 * gradient fill and, for beveled styles, a light strip on exposed block tops. Each layer is
 * finished for the whole text before the next begins, so the calls in drawText must keep their
 * order. Measuring and drawing share one step from glyph to glyph, which keeps a measured width
 * true to what is drawn.
 */
#include "pixel-font.h"

#include <cmath>

namespace demo_art {

namespace {

// Every row needs kGlyphColumns characters, since isBlock reads by column without checking the
// string's length.
struct GLYPH {
    char character;
    const char* rows[kGlyphRows];  // '#' is a block
};

constexpr GLYPH kGlyphs[] = {
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
    {'C', {" ####", "#    ", "#    ", "#    ", "#    ", "#    ", " ####"}},
    {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {'G', {" ####", "#    ", "#    ", "#  ##", "#   #", "#   #", " ####"}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'I', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "#####"}},
    {'J', {"  ###", "    #", "    #", "    #", "#   #", "#   #", " ### "}},
    {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'Q', {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "## ##", "#   #"}},
    {'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
    {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
    {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
    {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {'3', {"#### ", "    #", "    #", " ### ", "    #", "    #", "#### "}},
    {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
    {'6', {" ### ", "#    ", "#    ", "#### ", "#   #", "#   #", " ### "}},
    {'7', {"#####", "    #", "   # ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
    {'9', {" ### ", "#   #", "#   #", " ####", "    #", "    #", " ### "}},
    {'!', {"  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "     ", "  #  "}},
    {'-', {"     ", "     ", "     ", " ### ", "     ", "     ", "     "}},
    {'.', {"     ", "     ", "     ", "     ", "     ", "     ", "  #  "}},
};

// The result points into the static table, so it stays valid. A space or a lower-case letter has
// no entry and gives null, which drawText skips.
const GLYPH* glyphOf(char c) {
    for (const GLYPH& glyph : kGlyphs)
        if (glyph.character == c) return &glyph;
    return nullptr;
}

// Cells off the grid count as empty, and the range is tested before the row is read. Callers rely
// on this when they ask about neighbours at -1 or past the last cell.
bool isBlock(const GLYPH& glyph, int column, int row) {
    return column >= 0 && row >= 0 && column < kGlyphColumns && row < kGlyphRows && glyph.rows[row][column] == '#';
}

// Five blocks and one of space: a block of 4 gives a step of 24.
float advance(const LETTERING& style) { return (kGlyphColumns + 1) * style.block; }

// One layer of a glyph: the union of its blocks, each grown by `grow` on
// every side. Filled as one shape, so that the seams between blocks are not
// blended twice.
void drawBlocks(CANVAS& canvas, const GLYPH& glyph, float x, float y, const LETTERING& style, float grow,
                const PAINT& paint) {
    // Adding `grow` to the corner radius keeps the border equally wide around corners. With a
    // block of 10, a bevel and an outline of 3, the fill's corners have radius 2 and the outline's
    // 5.
    const float rounding = grow + (style.beveled ? style.block * 0.2f : 0);
    const SHAPE blocks = [&glyph, x, y, grow, rounding, block = style.block](float px, float py) {
        // floor rather than a plain cast, which rounds towards zero: a point 0.3 blocks left of
        // the glyph belongs to column -1, not 0. Looking one cell around is enough as long as
        // `grow` is no more than one block.
        const int column = static_cast<int>(std::floor((px - x) / block));
        const int row = static_cast<int>(std::floor((py - y) / block));
        // A grown block reaches into its neighbours' cells; look at them too.
        for (int r = row - 1; r <= row + 1; ++r)
            for (int c = column - 1; c <= column + 1; ++c) {
                if (!isBlock(glyph, c, r)) continue;
                const BOX box{x + c * block - grow, y + r * block - grow, x + (c + 1) * block + grow,
                              y + (r + 1) * block + grow};
                if (roundedRectangle(box, rounding)(px, py)) return true;
            }
        return false;
    };
    canvas.fill({x - grow, y - grow, x + kGlyphColumns * style.block + grow, y + kGlyphRows * style.block + grow},
                blocks, paint);
}

}  // namespace

// The last glyph has no space after it, so three characters with a block of 4 measure 3 * 24 - 4 =
// 68. Without the early return, empty text would be one block less than nothing. Outline and
// shadow are not counted.
float textWidth(const std::string& text, const LETTERING& style) {
    if (text.empty()) return 0;
    return static_cast<float>(text.size()) * advance(style) - style.block;
}

void drawText(CANVAS& canvas, const std::string& text, float x, float y, const LETTERING& style) {
    const float glyphHeight = kGlyphRows * style.block;
    const COLOUR shadow = rgb(0x140a28, 0.55f);
    const COLOUR outline = rgb(0x1c1030);
    const COLOUR highlight = rgb(0xffffff, 0.45f);
    // Layer by layer over the whole text, so no glyph's shadow lands on its neighbour's fill.
    const auto eachGlyph = [&](const auto& draw) {
        // The position comes from the index, so a character without a glyph still leaves a
        // full-width gap.
        for (std::size_t i = 0; i < text.size(); ++i)
            if (const GLYPH* glyph = glyphOf(text[i])) draw(*glyph, x + static_cast<float>(i) * advance(style));
    };
    eachGlyph([&](const GLYPH& g, float gx) {
        // Grown by the outline too, because the shadow is that of the outlined letter, not of the
        // bare blocks.
        drawBlocks(canvas, g, gx + style.shadow, y + style.shadow, style, style.outline, solid(shadow));
    });
    // This paints the whole grown silhouette. The fill then covers its middle, and what remains
    // visible is the border.
    eachGlyph([&](const GLYPH& g, float gx) { drawBlocks(canvas, g, gx, y, style, style.outline, solid(outline)); });
    eachGlyph([&](const GLYPH& g, float gx) {
        // The gradient runs over the glyph's full height rather than each block's, so all letters
        // shade alike.
        drawBlocks(canvas, g, gx, y, style, 0, verticalGradient(y, style.top, y + glyphHeight, style.bottom));
    });
    if (!style.beveled) return;
    // A light strip along the top of every block that has no block above it.
    eachGlyph([&](const GLYPH& g, float gx) {
        for (int row = 0; row < kGlyphRows; ++row)
            for (int column = 0; column < kGlyphColumns; ++column) {
                // In the top row the cell above is off the grid and so empty, which gives those
                // blocks a strip. A T gets five strips along its bar and none down its stem.
                if (!isBlock(g, column, row) || isBlock(g, column, row - 1)) continue;
                const float left = gx + column * style.block, top = y + row * style.block;
                // For a block of 10 the strip is 7 wide and 2 high, and its corner radius of 1
                // makes the ends fully round.
                const BOX strip{left + style.block * 0.15f, top + style.block * 0.1f, left + style.block * 0.85f,
                                top + style.block * 0.3f};
                canvas.fill(strip, roundedRectangle(strip, style.block * 0.1f), solid(highlight));
            }
    });
}

}  // namespace demo_art
