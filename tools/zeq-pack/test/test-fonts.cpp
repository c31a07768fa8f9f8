/*
 * Builds font files by reading DejaVuSans into memory, changing the bytes there and writing the
 * result out; the one without tables comes from a fixed header instead. TrueType stores numbers
 * with the high byte first, so the helpers put them together byte by byte. To break the glyphs,
 * the code goes from the table directory to loca, and from there to the glyphs in glyf.
 */
#include "test-fonts.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace pack_test {

namespace {

// Where the TrueType layout keeps what the broken copy needs.
constexpr std::size_t kTableCountAt = 4;
constexpr std::size_t kDirectoryAt = 12;
constexpr std::size_t kRecordSize = 16;
constexpr std::size_t kIndexToLocFormatAt = 50;  // in 'head'
constexpr std::size_t kNumGlyphsAt = 4;          // in 'maxp'
constexpr std::size_t kCompoundFlagsAt = 10;     // in a glyph, after its contour count and box
// The 10 bytes of contour count and box plus the 2 bytes of flags: the least a glyph needs to take
// both writes.
constexpr std::size_t kGlyphHeader = 12;

std::vector<char> dejaVuSans() {
    std::ifstream in(kDejaVuSans, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

std::uint32_t u16(const std::vector<char>& b, std::size_t at) {
    // char may be signed: without the cast, 0xF0 would widen to 0xFFFFFFF0 and spoil the high
    // byte. With it, 0x12 0xF0 gives 0x12F0.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b.at(at)) << 8 | static_cast<unsigned char>(b.at(at + 1)));
}

std::uint32_t u32(const std::vector<char>& b, std::size_t at) { return u16(b, at) << 16 | u16(b, at + 2); }

void put16(std::vector<char>& b, std::size_t at, std::uint16_t value) {
    b.at(at) = static_cast<char>(value >> 8);
    b.at(at + 1) = static_cast<char>(value & 0xFF);
}

// A record starts with its 4-byte tag and holds the table's offset at byte 8: record 2 lies at 12
// + 2 * 16 = 44, its offset at 52. A result of 0 means no such table, as the file's header lies
// there.
std::size_t tableAt(const std::vector<char>& font, const char* tag) {
    for (std::size_t t = 0; t < u16(font, kTableCountAt); ++t) {
        const std::size_t record = kDirectoryAt + t * kRecordSize;
        if (std::equal(tag, tag + 4, font.begin() + static_cast<std::ptrdiff_t>(record))) return u32(font, record + 8);
    }
    return 0;
}

}  // namespace

void writeCutFont(const std::string& path, std::size_t bytes) {
    std::vector<char> font = dejaVuSans();
    font.resize(std::min(font.size(), bytes));
    std::ofstream(path, std::ios::binary).write(font.data(), static_cast<std::streamsize>(font.size()));
}

void writeFontWithoutTables(const std::string& path) {
    // sfnt version 1.0, 0 tables, and the three search fields.
    const char header[12] = {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::ofstream(path, std::ios::binary).write(header, sizeof(header));
}


void writeFontWithBrokenGlyphs(const std::string& path) {
    std::vector<char> font = dejaVuSans();
    const std::size_t head = tableAt(font, "head"), maxp = tableAt(font, "maxp");
    const std::size_t loca = tableAt(font, "loca"), glyf = tableAt(font, "glyf");
    const bool longOffsets = u16(font, head + kIndexToLocFormatAt) != 0;
    // The short form stores half the byte offset, so a stored 150 means 300.
    auto glyphAt = [&](std::size_t g) {
        return longOffsets ? u32(font, loca + 4 * g) : 2 * u16(font, loca + 2 * g);
    };
    for (std::size_t g = 0; g < u16(font, maxp + kNumGlyphsAt); ++g) {
        const std::size_t start = glyf + glyphAt(g);
        // loca has one entry more than there are glyphs, so g + 1 is valid for the last glyph too.
        if (glyf + glyphAt(g + 1) < start + kGlyphHeader) continue;  // an empty glyph
        put16(font, start, 0xFFFF);                  // -1 contours: a compound glyph
        put16(font, start + kCompoundFlagsAt, 0);    // its parts placed by matching points
    }
    std::ofstream(path, std::ios::binary).write(font.data(), static_cast<std::streamsize>(font.size()));
}

}  // namespace pack_test
