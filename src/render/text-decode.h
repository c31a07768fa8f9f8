// Letter codes of a text's bytes: the two-byte UTF-8 sequences of the
// Latin-1 range become the one code of the letter, any other code point a
// font cannot hold becomes kNoLetter, and bytes that are not UTF-8 stand for
// themselves, so single-byte texts draw as before. No dependencies.
#pragma once

#include <string>

namespace zeq {

// The one code no font has a slot for: drawn as a missing letter.
constexpr unsigned char kNoLetter = 0xFF;

struct DECODED_LETTER {
    unsigned char code;
    unsigned size;  // bytes consumed, 1 to 4
};

// The letter starting at byte `index` (< text.size()); never reads past the end.
DECODED_LETTER decodeLetter(const std::string& text, unsigned index);

// Whether `text` is well-formed UTF-8 (every lead byte followed by its
// continuation bytes; no 0xC0, 0xC1 or 0xF5 to 0xFF).
bool isUtf8(const std::string& text);

// The code of the sequence 0xC3 `ch`: the accented capitals and small
// letters the fonts hold in their lower slots are moved up to their Latin-1
// codes; anything else, and any other lead byte, gives `ch`.
unsigned char latinLetterOf(unsigned char ch, unsigned char lead);

}  // namespace zeq
