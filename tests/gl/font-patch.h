// A TrueType file held in memory for tests that damage one field of a real
// font: its tables found by tag, big-endian reads and writes checked against
// the file's size, its glyphs found through 'loca'. Depends on nothing but
// the standard library; the font's bytes are the caller's (a Debian font).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace font_patch {

class FONT {
public:
    explicit FONT(std::string bytes) : bytes_(std::move(bytes)) {}

    const std::string& bytes() const { return bytes_; }
    std::string& bytes() { return bytes_; }

    std::uint16_t u16(std::size_t at) const;
    std::uint32_t u32(std::size_t at) const;
    void put16(std::size_t at, std::uint16_t value);
    void put32(std::size_t at, std::uint32_t value);

    // Where the directory record of `tag` sits; throws when the font has none.
    std::size_t record(const char* tag) const;
    // Offset and length of table `tag` as its record gives them.
    std::size_t table(const char* tag) const { return u32(record(tag) + 8); }
    std::size_t tableLength(const char* tag) const { return u32(record(tag) + 12); }

    std::size_t glyphCount() const;
    // Where glyph `g`'s loca entry sits, and where its outline starts and ends in the file.
    std::size_t locaEntry(std::size_t g) const;
    std::size_t glyphStart(std::size_t g) const;
    std::size_t glyphEnd(std::size_t g) const { return glyphStart(g + 1); }
    void setGlyphOffset(std::size_t g, std::size_t offsetInGlyf);
    // Contour count of glyph g (negative for a composite); 0 for an empty glyph.
    int contours(std::size_t g) const;
    // The first glyphs with at least `least` contours, or composites when `least` is negative.
    std::vector<std::size_t> glyphsWith(int least, std::size_t count) const;

    // Makes format 4 the Unicode subtable stb reads, by turning every
    // format 12 record into a platform nothing reads.
    void keepOnlySegmentMap();
    // The subtable stb reads: the last Unicode record's.
    std::size_t unicodeSubtable() const;

private:
    void need(std::size_t at, std::size_t count) const;
    bool longOffsets() const;

    std::string bytes_;
};

}  // namespace font_patch
