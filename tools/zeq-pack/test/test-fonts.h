// TrueType files for the packer's font tests: DejaVuSans (Debian's
// fonts-dejavu-core, a real font nobody here wrote) and broken copies of it.
#pragma once

#include <cstddef>
#include <string>

namespace pack_test {

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The first `bytes` bytes of DejaVuSans: its table directory points past the end.
void writeCutFont(const std::string& path, std::size_t bytes);
// A TrueType header with no tables at all: whole, and yet nothing to bake.
void writeFontWithoutTables(const std::string& path);
// DejaVuSans with every glyph turned into a compound glyph of a kind
// stb_truetype does not handle (it would assert on the first glyph it
// bakes): its tables lie where they should, and the TrueType check refuses
// the glyphs.
void writeFontWithBrokenGlyphs(const std::string& path);

}  // namespace pack_test
