// The check a TrueType file passes before stb_truetype may read it.
// stb_truetype trusts every offset, count and flag in a font; a damaged or
// hostile file makes it read past the data, recurse without end, assert or
// rasterise for minutes. This check walks what the atlas bake reads (the
// table directory, head, hhea, hmtx, maxp, loca, every glyph in glyf, and
// the Unicode cmap subtable stb picks) and refuses a font whose reads would
// leave the tables or whose glyphs are too complex to bake in bounded time.
// Kerning (kern, GPOS) is not checked: nothing in the engine reads it.
// Depends on nothing but the standard library.
#pragma once

#include <cstddef>
#include <string>

namespace zeq {
namespace truetype_check {

// A glyph, its components counted in, may hold at most this many points and
// contours. Real text faces stay far below (DejaVu's most complex glyph has
// 521 points); beyond them the bake's time and memory grow with no use to a
// game's letters.
constexpr unsigned kMaxGlyphPoints = 4096;
constexpr unsigned kMaxGlyphContours = 512;
// Composite glyphs: how deeply components may nest and how many one glyph
// may name. stb_truetype recurses once per level.
constexpr unsigned kMaxCompositeDepth = 8;
constexpr unsigned kMaxComponents = 64;

// True when the font in `bytes` (a single TrueType font, not a collection)
// may be handed to stb_truetype; otherwise false, with `fault` set to one
// sentence naming the table at fault ("table 'glyf': ...").
bool acceptFont(const unsigned char* bytes, std::size_t size, std::string& fault);

}  // namespace truetype_check
}  // namespace zeq
