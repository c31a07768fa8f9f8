/*
 * Parses a list of letter codes and code ranges into a bit set with one bit per code, checking
 * both ends of each range against the engine's own glyph limits.
 */
#include "letter-range.h"

#include <sstream>

#include "core_zeq/texture.h"
#include "pack-error.h"
#include "text-values.h"

namespace zeq_pack {

namespace {

constexpr long kFirstBaked = zeq::TEXTURE::kFirstGlyph;
constexpr long kLastBaked = zeq::TEXTURE::kGlyphSlots - 1;

long code(const std::string& text, const std::string& argument) {
    return parseWhole(text, kFirstBaked, kLastBaked, argument);
}

}  // namespace

const std::string kEveryBakedLetter = std::to_string(kFirstBaked) + "-" + std::to_string(kLastBaked);

LETTER_SET parseLetterRange(const std::string& text, const std::string& argument) {
    if (text.empty()) throw PACK_ERROR(argument, "expected FIRST-LAST[,FIRST-LAST...], such as 32-126");
    LETTER_SET letters;
    std::istringstream pieces(text + ",");  // so that a trailing comma shows as an empty piece
    for (std::string piece; std::getline(pieces, piece, ',');) {
        if (piece.empty()) throw PACK_ERROR(argument, "an empty range between commas");
        const std::size_t dash = piece.find('-');
        // Without a dash substr() takes the whole piece, so "65" is the range 65-65.
        const long first = code(piece.substr(0, dash), argument);
        const long last = dash == std::string::npos ? first : code(piece.substr(dash + 1), argument);
        if (first > last) throw PACK_ERROR(argument, "'" + piece + "': FIRST is above LAST");
        // Setting a bit twice changes nothing, so ranges may overlap or come in any order; 32-126
        // sets 95 bits.
        for (long c = first; c <= last; ++c) letters.set(static_cast<std::size_t>(c));
    }
    return letters;
}

}  // namespace zeq_pack
