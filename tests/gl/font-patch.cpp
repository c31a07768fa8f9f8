/*
 * Reads and edits a TrueType file as a plain byte string. Lookups run from the table directory to
 * a table and, for glyphs, through 'loca' to an outline in 'glyf'. Positions are worked out afresh
 * from the current bytes on each call, so an earlier patch to the directory or to 'head' changes
 * what later calls find.
 */
#include "gl/font-patch.h"

#include <stdexcept>

namespace font_patch {

namespace {

constexpr std::size_t kDirectoryAt = 12;
constexpr std::size_t kRecordSize = 16;
constexpr std::size_t kIndexToLocFormatAt = 50;
constexpr std::size_t kNumGlyphsAt = 4;
constexpr std::uint16_t kPlatformUnicode = 0;
constexpr std::uint16_t kPlatformMicrosoft = 3;
constexpr std::uint16_t kPlatformIso = 2;  // read by nobody here
constexpr std::uint16_t kGroupFormat = 12;

}  // namespace

void FONT::need(std::size_t at, std::size_t count) const {
    // Testing at first keeps the subtraction from wrapping, and at + count, which could overflow,
    // is never formed. With 10 bytes, at 8 and count 2 pass; at 9 and count 2 throw.
    if (at > bytes_.size() || count > bytes_.size() - at) throw std::out_of_range("font patch past the file");
}

std::uint16_t FONT::u16(std::size_t at) const {
    need(at, 2);
    // char may be signed, so without the casts a byte such as 0xFF would sign-extend and spoil the
    // other half.
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes_[at]) << 8 |
                                      static_cast<unsigned char>(bytes_[at + 1]));
}

std::uint32_t FONT::u32(std::size_t at) const { return static_cast<std::uint32_t>(u16(at)) << 16 | u16(at + 2); }

void FONT::put16(std::size_t at, std::uint16_t value) {
    need(at, 2);
    bytes_[at] = static_cast<char>(value >> 8);
    bytes_[at + 1] = static_cast<char>(value & 0xFF);
}

void FONT::put32(std::size_t at, std::uint32_t value) {
    put16(at, static_cast<std::uint16_t>(value >> 16));
    put16(at + 2, static_cast<std::uint16_t>(value & 0xFFFF));
}

std::size_t FONT::record(const char* tag) const {
    for (std::size_t t = 0; t < u16(4); ++t) {
        // Records follow the header back to back: the third one (t = 2) sits at 12 + 2 * 16 = 44.
        const std::size_t at = kDirectoryAt + t * kRecordSize;
        if (bytes_.compare(at, 4, tag, 4) == 0) return at;
    }
    throw std::invalid_argument(std::string("the font has no table ") + tag);
}

bool FONT::longOffsets() const { return u16(table("head") + kIndexToLocFormatAt) == 1; }

std::size_t FONT::glyphCount() const { return u16(table("maxp") + kNumGlyphsAt); }

std::size_t FONT::locaEntry(std::size_t g) const { return table("loca") + g * (longOffsets() ? 4 : 2); }

std::size_t FONT::glyphStart(std::size_t g) const {
    // Short entries hold half the byte offset, so a stored 50 means 100 bytes into 'glyf'.
    const std::size_t offset = longOffsets() ? u32(locaEntry(g)) : std::size_t{u16(locaEntry(g))} * 2;
    return table("glyf") + offset;
}

// With short entries the offset must be even and below 131072 to read back unchanged, since half
// of it is stored in 16 bits.
void FONT::setGlyphOffset(std::size_t g, std::size_t offsetInGlyf) {
    if (longOffsets())
        put32(locaEntry(g), static_cast<std::uint32_t>(offsetInGlyf));
    else
        put16(locaEntry(g), static_cast<std::uint16_t>(offsetInGlyf / 2));
}

int FONT::contours(std::size_t g) const {
    // An empty glyph has no header of its own; reading at its start would return bytes of whatever
    // follows.
    if (glyphEnd(g) == glyphStart(g)) return 0;
    // The count is signed: 0xFFFF becomes -1, which marks a composite.
    return static_cast<std::int16_t>(u16(glyphStart(g)));
}

std::vector<std::size_t> FONT::glyphsWith(int least, std::size_t count) const {
    std::vector<std::size_t> found;
    for (std::size_t g = 0; g < glyphCount() && found.size() < count; ++g) {
        const int c = contours(g);
        if (least < 0 ? c < 0 : c >= least) found.push_back(g);
    }
    // Throwing instead of returning a short list lets callers index up to count - 1 unchecked.
    if (found.size() < count) throw std::invalid_argument("the font has too few such glyphs");
    return found;
}

void FONT::keepOnlySegmentMap() {
    const std::size_t cmap = table("cmap");
    for (std::size_t r = 0; r < u16(cmap + 2); ++r) {
        const std::size_t at = cmap + 4 + 8 * r;
        // A subtable opens with its format. Only the platform in the record changes; the subtable
        // itself stays in place.
        if (u16(cmap + u32(at + 4)) == kGroupFormat) put16(at, kPlatformIso);
    }
}

std::size_t FONT::unicodeSubtable() const {
    const std::size_t cmap = table("cmap");
    std::size_t chosen = 0;
    for (std::size_t r = 0; r < u16(cmap + 2); ++r) {
        const std::size_t at = cmap + 4 + 8 * r;
        const std::uint16_t platform = u16(at);
        const std::uint16_t encoding = u16(at + 2);
        // There is no break, so a later matching record replaces an earlier one.
        if (platform == kPlatformUnicode || (platform == kPlatformMicrosoft && (encoding == 1 || encoding == 10)))
            chosen = cmap + u32(at + 4);
    }
    if (chosen == 0) throw std::invalid_argument("the font has no Unicode subtable");
    return chosen;
}

}  // namespace font_patch
